#pragma once
// One record per drive, the collection of all records in scan order, and
// the per-drive option digit strings.
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv {

// A drive record; members in their declaration order, no behaviour.
// `isWriter` and `MediaInserted` hold "True"/"False" (or "" before known).
class DeviceInfo {
public:
    QString DeviceName;
    QString FullName;
    QString Driver;
    QString DriverOptions;
    QString isWriter;
    QString ReaderOptions;
    QString WriterOptions;
    QString LastMediaType;
    QString MediaInserted;
    QString WriteSpeeds;
    QString DeviceID;
    qint16 Interfaces = 0;
    QString DeviceNumber;
    QString ReadFeatures;
    QString WriteFeatures;
    QString OtherFeatures;
    bool BufferProtection = false;
    qint16 BufferSize = 0;
    QString Firmware;
};

// The text form of a Boolean stored into `isWriter` or `MediaInserted`.
inline QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The drive records keyed "1", "2", ... in scan order. The main window's
// `AllDevices` is one of these. A record is reached by its 0-based position
// or by its key; records keep their address while the collection lives.
class DeviceCollection {
public:
    DeviceCollection() = default;
    DeviceCollection(const DeviceCollection &) = delete;
    DeviceCollection &operator=(const DeviceCollection &) = delete;
    DeviceCollection(DeviceCollection &&) = default;
    DeviceCollection &operator=(DeviceCollection &&) = default;

    qsizetype count() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // Appends a record under `key`; a key already present raises error 457.
    DeviceInfo &add(const QString &key, const DeviceInfo &record);
    // The record at `position`, or nullptr when there is none ("no drive").
    DeviceInfo *item(qsizetype position);
    const DeviceInfo *item(qsizetype position) const;
    // The record at `position`; raises "Subscript out of range" when missing.
    DeviceInfo &at(qsizetype position);
    const DeviceInfo &at(qsizetype position) const;
    // The record under `key`, or nullptr.
    DeviceInfo *find(const QString &key);
    const DeviceInfo *find(const QString &key) const;
    bool contains(const QString &key) const { return m_index.contains(key); }
    // The keys in item order.
    const QStringList &keys() const { return m_keys; }
    // Empties the collection (the interface switch does so before a rescan).
    void clear();

private:
    std::vector<std::unique_ptr<DeviceInfo>> m_items;
    QStringList m_keys;
    QHash<QString, qsizetype> m_index;
};

// Position of the last record whose DeviceID is the text of `lun` before its
// first ":" (the whole text without one); 0 when none matches.
qint16 getDeviceIndex(const DeviceCollection &devices, const QString &lun);

// Defaults of the option digit strings, used wherever a string is empty.
inline constexpr char kDefaultWriterOptions[] = "3000110000";
inline constexpr char kDefaultReaderOptions[] = "000000";

// The writer option string with its ten digit positions complete: empty or
// short strings are padded with the default's digits; the speed text after
// position 10 is kept.
QString completeWriterOptions(const QString &options);
// The reader option string padded to its six digits with the default's.
QString completeReaderOptions(const QString &options);

// Normalises every record's DriverOptions, completes its digit strings and
// folds the driver bits 0x10, 0x40, 0x200000, 0x10000 and 0x20000 out of
// DriverOptions into them. Run once at start-up.
void StripDriverOptions(DeviceCollection &devices);

} // namespace kv
