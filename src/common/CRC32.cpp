#include "common/CRC32.h"

#include "common/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <libdeflate.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <unistd.h>

namespace kv {

namespace {
// Large reads: the checksum then runs at the speed of the disk.
constexpr qint64 kBlock = 1024 * 1024;
// Pending events are handled at most this often while a file is read.
constexpr qint64 kEventIntervalMs = 5;

// The read buffer starts on a page: the kernel copies into a buffer that
// starts a few bytes into a page several times slower.
struct FreeBuffer {
    void operator()(char *p) const { std::free(p); }
};

std::unique_ptr<char[], FreeBuffer> pageAlignedBuffer(qint64 size)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    void *p = nullptr;
    if (::posix_memalign(&p, size_t(page > 0 ? page : 4096), size_t(size)) != 0)
        throw std::bad_alloc();
    return std::unique_ptr<char[], FreeBuffer>(static_cast<char *>(p));
}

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
    // libdeflate takes and returns the finished value (the inverted register).
    m_register = ~quint32(libdeflate_crc32(~m_register, data, size_t(size)));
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

    QFile file(strFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ProgramError(file.error() == QFileDevice::PermissionsError ? errPermissionDenied : errPathFileAccess);

    // Straight to the descriptor, up to the end of the file whatever size it
    // claims (a file of the kernel's may claim 0 bytes and fail to read).
    const auto buffer = pageAlignedBuffer(kBlock);
    const int fd = file.handle();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), size_t(kBlock));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ProgramError(errDeviceIO);
        if (n == 0)
            break;
        fold(buffer.get(), n);
        total += n;
        if (sinceEvents.elapsed() >= kEventIntervalMs) {
            processPendingEvents();
            sinceEvents.restart();
        }
    }
    file.close();
    processPendingEvents();

    if (total == 0)
        return QStringLiteral("00000000");
    return QStringLiteral("%1").arg(quint32(~m_register), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace kv
