#include "common/CRC32.h"

#include "common/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <cerrno>
#include <unistd.h>

namespace kv {

namespace {
constexpr qint64 kBlock = 4096;
// Pending events are handled at most this often while a file is read.
constexpr qint64 kEventIntervalMs = 5;

void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
} // namespace

CRC32::CRC32()
    : m_register(0xFFFFFFFFu)
{
}

void CRC32::fold(const char *data, qint64 size)
{
    // zlib takes and returns the finished value (the inverted register).
    const uLong finished = crc32_z(uLong(~m_register), reinterpret_cast<const Bytef *>(data), z_size_t(size));
    m_register = ~quint32(finished);
}

qint32 CRC32::AddBytes(const QByteArray &bytes)
{
    if (!bytes.isEmpty())
        fold(bytes.constData(), bytes.size());
    return Value();
}

qint32 CRC32::CalculateBytes(const QByteArray &bytes)
{
    return AddBytes(bytes);
}

qint32 CRC32::Value() const
{
    return qint32(~m_register);
}

void CRC32::setValue(qint32 newValue)
{
    m_register = quint32(newValue);
}

void CRC32::Clear()
{
    m_register = 0xFFFFFFFFu;
}

QString CRC32::CalculateFile(const QString &strFilePath)
{
    const QFileInfo info(strFilePath);
    if (!info.exists() || !info.isFile())
        throw ProgramError(errFileNotFound);
    if (info.size() == 0)
        return QStringLiteral("00000000");

    QFile file(strFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ProgramError(file.error() == QFileDevice::PermissionsError ? errPermissionDenied : errPathFileAccess);

    qint64 remaining = info.size();
    char buffer[kBlock + 1];
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Straight to the descriptor: a 1 GiB file is a quarter of a million
    // reads, and the layers above it would cost more than the checksum.
    const int fd = file.handle();
    auto readFully = [fd](char *into, qint64 want) {
        qint64 got = 0;
        while (got < want) {
            const ssize_t n = ::read(fd, into + got, size_t(want - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw ProgramError(errDeviceIO);
            got += n;
        }
    };
    while (remaining > kBlock + 1) {
        readFully(buffer, kBlock);
        fold(buffer, kBlock);
        remaining -= kBlock;
        if (sinceEvents.elapsed() >= kEventIntervalMs) {
            processPendingEvents();
            sinceEvents.restart();
        }
    }
    // The last 1 to 4097 bytes in one read.
    readFully(buffer, remaining);
    fold(buffer, remaining);
    file.close();
    processPendingEvents();

    return QStringLiteral("%1").arg(quint32(~m_register), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace kv
