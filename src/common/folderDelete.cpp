/*
 * Deletes a folder tree after checking on canonical paths that it lies inside its container.
 * deletableFolder makes that check, deleteFolderInside opens the parent, and removeEntryAt then
 * works downwards from that descriptor, each level naming its entries relative to the open folder
 * above it.
 */
#include "common/folderDelete.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Removes the entry `name` of the open folder `parentFd` with everything
// below it. Links are removed as links: nothing outside is ever reached.
void removeEntryAt(int parentFd, const char *name)
{
    struct stat st = {};
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(parentFd, name, 0);
        return;
    }
    // With O_NOFOLLOW the open fails if the name has become a link since the fstatat above.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // A read-only folder keeps its entries: make it writable for us first.
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(fd, st.st_mode | S_IRWXU);
    DIR *dir = ::fdopendir(fd);
    // On success the DIR owns fd and closedir closes it; after a failure it is still ours to
    // close.
    if (!dir) {
        ::close(fd);
        return;
    }
    // All names are gathered before the first removal, because POSIX leaves open what readdir
    // returns for entries removed during the scan.
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName != "." && entryName != "..")
            names.append(entryName);
    }
    for (const QByteArray &entryName : std::as_const(names))
        removeEntryAt(::dirfd(dir), entryName.constData());
    ::closedir(dir);
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}
} // namespace

QString deletableFolder(const QString &folder, const QString &container)
{
    if (folder.isEmpty() || container.isEmpty())
        return QString();
    const QFileInfo target(folder);
    if (target.isSymLink() || !target.isDir())
        return QString();
    // Resolves links and ".." in the path, so the prefix test below compares real locations.
    const QString canonical = target.canonicalFilePath();
    QString inside = QFileInfo(container).canonicalFilePath();
    if (canonical.isEmpty() || inside.isEmpty())
        return QString();
    // The closing slash keeps "/work" from matching "/workshop".
    if (!inside.endsWith(QLatin1Char('/')))
        inside += QLatin1Char('/');
    // A container "/" is a prefix of itself, which is why the length is compared too.
    if (!canonical.startsWith(inside) || canonical.size() <= inside.size())
        return QString();
    return canonical;
}

bool deleteFolderInside(const QString &folder, const QString &container)
{
    const QString canonical = deletableFolder(folder, container);
    if (canonical.isEmpty())
        return false;
    const QFileInfo canonicalInfo(canonical);
    const QByteArray parent = QFile::encodeName(canonicalInfo.absolutePath());
    const QByteArray name = QFile::encodeName(canonicalInfo.fileName());
    const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return false;
    struct stat st = {};
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
        removeEntryAt(parentFd, name.constData());
    // removeEntryAt reports nothing, so the outcome is read from the disk. An entry that could not
    // be removed leaves its folder non-empty, the AT_REMOVEDIR call fails, and the name is still
    // found here.
    const bool gone = ::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    ::close(parentFd);
    return gone;
}

} // namespace kv
