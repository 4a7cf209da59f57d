#pragma once
// Standard CRC-32 (reflected polynomial 0xEDB88320, preset all ones, result
// inverted), as SFV checksum files use it. The register runs on from call to
// call: callers Clear() after each file.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kv {

class CRC32 {
public:
    // A new instance is cleared: Value() reads 0.
    CRC32();

    // Folds the bytes into the register and returns Value().
    qint32 AddBytes(const QByteArray &bytes);
    // The same as AddBytes; it does not clear first.
    qint32 CalculateBytes(const QByteArray &bytes);
    // The finished CRC-32 of everything folded in since the last Clear: the
    // register inverted.
    qint32 Value() const;
    // Stores newValue as the register itself (not inverted).
    void setValue(qint32 newValue);
    // Register to all ones.
    void Clear();
    // Folds the file's bytes in and returns Value() as 8 upper-case hex
    // digits; an empty file gives "00000000" and leaves the register alone.
    // Reads in large blocks and keeps the windows live meanwhile (an event
    // pass at most every 5 ms). A failing read raises errDeviceIO.
    // A missing file raises errFileNotFound, an unreadable one
    // errPermissionDenied or errDeviceIO.
    QString CalculateFile(const QString &strFilePath);

private:
    void fold(const char *data, qint64 size);
    quint32 m_register;
};

} // namespace kv
