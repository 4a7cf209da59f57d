/*
 * Serves positioned reads from a file or from bytes in memory, with the typed readers all passing
 * through read(). That method checks the position, zero-fills what lies past the end, and then
 * copies from memory, straight from the file, or through one cached block that fill() replaces. An
 * absent m_file marks the in-memory case, where m_data is the whole content rather than a cache.
 * Reads change the cache and the file position, so one reader must not be shared between threads
 * without locking.
 */
#include "audioinfo/bytereader.h"

#include "common/errors.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace kv {

ByteReader::ByteReader(const QString &path) : m_file(std::make_unique<QFile>(path))
{
    const QFileInfo fi(path);
    if (!fi.exists())
        throw ProgramError(errFileNotFound);
    if (!m_file->open(QIODevice::ReadOnly))
        throw ProgramError(m_file->error() == QFileDevice::PermissionsError || !fi.isReadable()
                               ? errPermissionDenied
                               : errPathFileAccess);
    // Fixed at opening; if the file shrinks afterwards, a read of the lost part fails with
    // errDeviceIO instead of giving zeros.
    m_size = m_file->size();
}

// m_size is taken from m_data after the move, which relies on m_data being declared before it.
ByteReader::ByteReader(QByteArray bytes) : m_data(std::move(bytes)), m_size(m_data.size()) {}

ByteReader::~ByteReader() = default;

void ByteReader::fill(qint64 blockStart)
{
    const qint64 want = std::min(blockSize, m_size - blockStart);
    m_data.resize(qsizetype(want));
    m_dataStart = blockStart;
    if (!m_file->seek(blockStart) || m_file->read(m_data.data(), want) != want) {
        // Emptied so that a later read can't take the half-filled block for valid data.
        m_data.clear();
        throw ProgramError(errDeviceIO);
    }
}

void ByteReader::read(qint64 pos, char *out, qint64 count)
{
    if (pos < 0)
        throw ProgramError(errBadRecordNumber);
    if (count < 0)
        throw ProgramError(errInvalidArgument);
    const qint64 available = pos >= m_size ? 0 : std::min(count, m_size - pos);
    // With 100 bytes of data, 4 bytes from position 98 give 2 real ones and 2 zeros.
    std::memset(out + available, 0, size_t(count - available));
    if (available == 0)
        return;
    if (!m_file) {
        std::memcpy(out, m_data.constData() + pos, size_t(available));
        return;
    }
    if (available >= blockSize) {
        // A large block goes straight from the file.
        if (!m_file->seek(pos) || m_file->read(out, available) != available)
            throw ProgramError(errDeviceIO);
        return;
    }
    qint64 done = 0;
    while (done < available) {
        const qint64 at = pos + done;
        // Blocks start at multiples of blockSize: position 70000 loads the block at 65536. An
        // empty cache fails this test too, so the first read fills it. A request here is shorter
        // than a block and touches two at most.
        if (at < m_dataStart || at >= m_dataStart + m_data.size())
            fill(at - at % blockSize);
        const qint64 inBlock = at - m_dataStart;
        const qint64 n = std::min(available - done, qint64(m_data.size()) - inBlock);
        std::memcpy(out + done, m_data.constData() + inBlock, size_t(n));
        done += n;
    }
}

QByteArray ByteReader::bytes(qint64 pos, qint64 count)
{
    if (count < 0)
        throw ProgramError(errInvalidArgument);
    // Can stay uninitialised because read() either sets every byte or throws.
    QByteArray out(qsizetype(count), Qt::Uninitialized);
    read(pos, out.data(), count);
    return out;
}

quint8 ByteReader::u8(qint64 pos)
{
    char c;
    read(pos, &c, 1);
    return quint8(c);
}

quint16 ByteReader::u16le(qint64 pos)
{
    unsigned char b[2];
    read(pos, reinterpret_cast<char *>(b), 2);
    return quint16(b[0] | (b[1] << 8));
}

quint32 ByteReader::u32le(qint64 pos)
{
    unsigned char b[4];
    read(pos, reinterpret_cast<char *>(b), 4);
    // Each byte is widened before shifting, as a high byte shifted by 24 would not fit a signed
    // int.
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint32 ByteReader::u32be(qint64 pos)
{
    unsigned char b[4];
    read(pos, reinterpret_cast<char *>(b), 4);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

quint32 ByteReader::u24be(qint64 pos)
{
    unsigned char b[3];
    read(pos, reinterpret_cast<char *>(b), 3);
    return quint32(b[0]) << 16 | quint32(b[1]) << 8 | quint32(b[2]);
}

quint64 ByteReader::u64le(qint64 pos)
{
    unsigned char b[8];
    read(pos, reinterpret_cast<char *>(b), 8);
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    return v;
}

bool ByteReader::matches(qint64 pos, QByteArrayView text)
{
    char buf[64];
    // Short signatures are compared on the stack, without allocating an array.
    if (text.size() > qsizetype(sizeof buf))
        return bytes(pos, text.size()) == text;
    read(pos, buf, text.size());
    return QByteArrayView(buf, text.size()) == text;
}

} // namespace kv
