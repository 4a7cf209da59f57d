/*
 * Stores the drive records and moves driver option bits into the per-drive digit strings. The
 * collection spreads each entry over a vector of records, a list of keys and a hash from key to
 * position; add and clear change all three together, and the lookups rely on them agreeing.
 * getDeviceIndex turns a drive's display text into a position for at(), and StripDriverOptions
 * rewrites every record in place.
 */
#include "drives/DeviceInfo.h"

#include "common/errors.h"
#include "drives/drivetext.h"

#include <limits>

namespace kv {

namespace {
constexpr int errKeyInUse = 457;

void checkPosition(qsizetype position, qsizetype count)
{
    if (position < 0 || position >= count)
        throw ProgramError(errSubscript);
}
} // namespace

DeviceInfo &DeviceCollection::add(const QString &key, const DeviceInfo &record)
{
    // Tested before anything is stored, so a refused key leaves all three containers as they were.
    if (m_index.contains(key))
        throw ProgramError(errKeyInUse,
                           QStringLiteral("This key is already associated with an element of this collection"));
    // The record is copied to its own heap block; growth of the vector moves only the pointer, so
    // references returned earlier stay valid.
    m_items.push_back(std::make_unique<DeviceInfo>(record));
    m_keys.append(key);
    m_index.insert(key, qsizetype(m_items.size()) - 1);
    return *m_items.back();
}

DeviceInfo *DeviceCollection::item(qsizetype position)
{
    return position >= 0 && position < count() ? m_items[size_t(position)].get() : nullptr;
}

const DeviceInfo *DeviceCollection::item(qsizetype position) const
{
    return position >= 0 && position < count() ? m_items[size_t(position)].get() : nullptr;
}

DeviceInfo &DeviceCollection::at(qsizetype position)
{
    checkPosition(position, count());
    return *m_items[size_t(position)];
}

const DeviceInfo &DeviceCollection::at(qsizetype position) const
{
    checkPosition(position, count());
    return *m_items[size_t(position)];
}

DeviceInfo *DeviceCollection::find(const QString &key)
{
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? nullptr : m_items[size_t(*it)].get();
}

const DeviceInfo *DeviceCollection::find(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? nullptr : m_items[size_t(*it)].get();
}

void DeviceCollection::clear()
{
    // Destroys the records, so every pointer or reference obtained from the collection is dangling
    // afterwards.
    m_items.clear();
    m_keys.clear();
    m_index.clear();
}

qint16 getDeviceIndex(const DeviceCollection &devices, const QString &lun)
{
    const qsizetype colon = lun.indexOf(QLatin1Char(':'));
    const QString id = colon < 0 ? lun : lun.left(colon);
    // Starting at 0 makes "no match" look the same as a match on the first record. An empty
    // collection gives 0 too, which at() then rejects.
    qsizetype found = 0;
    for (qsizetype i = 0; i < devices.count(); ++i) {
        if (devices.at(i).DeviceID == id)
            found = i;
    }
    // Checked before the cast, which would otherwise wrap a position above 32767.
    if (found > std::numeric_limits<qint16>::max())
        throw ProgramError(errOverflow);
    return qint16(found);
}

namespace {
// Keeps the given digits and takes only the missing tail from the defaults: "21" against
// "3000110000" becomes "2100110000". Longer text is returned whole.
QString complete(const QString &options, const QString &defaults)
{
    if (options.size() >= defaults.size())
        return options;
    return options + defaults.mid(options.size());
}
} // namespace

QString completeWriterOptions(const QString &options)
{
    return complete(options, QLatin1String(kDefaultWriterOptions));
}

QString completeReaderOptions(const QString &options)
{
    return complete(options, QLatin1String(kDefaultReaderOptions));
}

void StripDriverOptions(DeviceCollection &devices)
{
    struct Fold {
        quint64 bit;
        bool writer;
        qsizetype position; // 1-based
        QChar digit;
    };
    // Each row says which digit a set bit dictates. Bits 0x50 on the writer string "3000110000"
    // set position 4 to 1 and position 5 to 0, giving "3001010000".
    static const Fold folds[] = {
        {0x10, true, 4, u'1'},       {0x40, true, 5, u'0'},        {0x200000, false, 4, u'0'},
        {0x10000, false, 6, u'1'},   {0x20000, false, 5, u'1'},
    };
    for (qsizetype i = 0; i < devices.count(); ++i) {
        DeviceInfo &r = devices.at(i);
        quint64 bits = drivetext::readHex(r.DriverOptions);
        // Both strings are completed first, so that every position in the table exists when it is
        // indexed.
        QString writer = completeWriterOptions(r.WriterOptions);
        QString reader = completeReaderOptions(r.ReaderOptions);
        for (const Fold &f : folds) {
            // A clear bit leaves the digit alone instead of setting the opposite value.
            if (!(bits & f.bit))
                continue;
            (f.writer ? writer : reader)[f.position - 1] = f.digit;
            // With the bit gone, a later run has no reason to overwrite a digit changed since.
            bits &= ~f.bit;
        }
        r.DriverOptions = drivetext::writeHex(bits);
        r.WriterOptions = writer;
        r.ReaderOptions = reader;
    }
}

} // namespace kv
