#pragma once
// The one way the audio header and tag readers read a file: bounds-checked,
// positioned reads over a read-only file or over bytes in memory.
//
// Positions are 64-bit offsets from the first byte (0). A read that reaches
// past the end of the data yields zero bytes for the missing part (a header
// cut short reads as zeros); a read before the start is an error
// (ProgramError 63, "Bad record number"). A file is read through a cache of
// whole blocks, never one call per byte, so forward and backward scans cost
// one file read per block.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace kv {

class ByteReader {
public:
    static constexpr qint64 blockSize = 64 * 1024;

    // Opens the file read-only. A missing file raises 53, one that may not be
    // read 70, any other failure to open 75.
    explicit ByteReader(const QString &path);
    // Reads the given bytes.
    explicit ByteReader(QByteArray bytes);
    ~ByteReader();
    ByteReader(const ByteReader &) = delete;
    ByteReader &operator=(const ByteReader &) = delete;

    // Number of bytes of the file or buffer.
    qint64 size() const { return m_size; }

    // Copies `count` bytes from `pos` into `out`, zeros past the end. A
    // negative position raises 63, a negative count 5, a failing read 57.
    void read(qint64 pos, char *out, qint64 count);
    // The same as a new array; `count` is the caller's bounded block size.
    QByteArray bytes(qint64 pos, qint64 count);

    quint8 u8(qint64 pos);
    quint16 u16le(qint64 pos);
    qint16 i16le(qint64 pos) { return qint16(u16le(pos)); }
    quint32 u32le(qint64 pos);
    qint32 i32le(qint64 pos) { return qint32(u32le(pos)); }
    quint32 u32be(qint64 pos);
    quint32 u24be(qint64 pos);
    quint64 u64le(qint64 pos);
    // True when the bytes at `pos` equal `text` exactly.
    bool matches(qint64 pos, QByteArrayView text);

private:
    void fill(qint64 blockStart);

    std::unique_ptr<QFile> m_file;
    QByteArray m_data;       // the whole buffer, or the cached block of the file
    qint64 m_dataStart = 0;  // file offset of m_data's first byte
    qint64 m_size = 0;
};

} // namespace kv
