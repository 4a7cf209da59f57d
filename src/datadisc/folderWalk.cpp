/*
 * Reads local folders with POSIX calls and copies what they hold into the project, reporting to
 * the host on the way. A top-level addFolderTree first counts entries with PreScanAlt, then walk
 * takes them; both read folders through listWalkFolder, so the count and the walk follow the same
 * rules on entry types. The walk keeps its own stack of open folders, and a folder's size reaches
 * its parent when that folder is finished. The counters and the last progress value are members,
 * started afresh by each top-level call.
 */
#include "datadisc/folderWalk.h"

#include "common/numbers.h"
#include "common/strings.h"

#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <deque>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

constexpr qint64 kPumpIntervalMs = 5;

QString joinPath(const QString &folder, const QString &name)
{
    // A folder that ends in a slash, as "/" does, gets no second one.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString lastComponent(const QString &path)
{
    // Trailing slashes go first, so "/a/b/" gives "b". The size check stops at a lone "/", for
    // which the result is empty.
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// A name this program can carry to the path list: valid UTF-8, no line end.
bool usableName(const char *raw, QString &name)
{
    // Encoding the decoded name again must give the same bytes, or the file could not be found
    // again by its QString. The name is filled in even when the answer is false, so the caller can
    // still report the entry.
    const QByteArray bytes(raw);
    name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes)
        return false;
    return !DataProject::hasLineBreak(name);
}

} // namespace

std::vector<WalkEntry> listWalkFolder(const QString &folder, bool withSizes, WalkSkips *skips)
{
    std::vector<WalkEntry> out;
    const QByteArray path = QFile::encodeName(folder);
    QStringList leftOut;
    DIR *dir = ::opendir(path.constData());
    if (!dir) {
        if (skips)
            skips->unlistable = true;
        return out;
    }
    const int fd = ::dirfd(dir);
    // The raw bytes travel with each entry because the sort below compares them, not the decoded
    // names.
    struct Raw {
        QByteArray name;
        WalkEntry entry;
    };
    std::vector<Raw> raws;
    while (const dirent *d = ::readdir(dir)) {
        if (d->d_name[0] == '.')
            continue; // hidden, "." and ".."
        QString name;
        if (!usableName(d->d_name, name)) {
            leftOut << joinPath(folder, name);
            continue;
        }
        unsigned char type = d->d_type;
        struct stat st {};
        bool haveStat = false;
        // Some file systems do not fill in d_type. One fstatat that does not follow links then
        // settles the kind, and its result is kept so that a regular file's size needs no second
        // call.
        if (type == DT_UNKNOWN) {
            if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            haveStat = true;
            // Whatever is neither folder, file nor link becomes DT_FIFO here, which the last
            // branch below leaves out.
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
        }
        WalkEntry e;
        e.name = name;
        e.source = joinPath(folder, name);
        if (type == DT_DIR) {
            e.isFolder = true;
        } else if (type == DT_REG) {
            if (withSizes) {
                if (!haveStat && ::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                e.size = qint64(st.st_size);
            }
        } else if (type == DT_LNK) {
            // A link counts as the regular file it leads to, else not at all.
            if (::fstatat(fd, d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            e.size = qint64(st.st_size);
            // Only the sized listing resolves the link. The pre-scan can therefore count a link
            // that the walk later drops because its target has no usable name, and the count is an
            // upper estimate in that case.
            if (withSizes) {
                char resolved[PATH_MAX];
                const QByteArray linkPath = QFile::encodeName(e.source);
                if (!::realpath(linkPath.constData(), resolved))
                    continue;
                QString target;
                if (!usableName(resolved, target)) {
                    leftOut << e.source;
                    continue;
                }
                e.source = target;
            }
        } else {
            continue; // FIFOs, devices, sockets
        }
        // The name is copied, since the next readdir may overwrite the buffer it stands in.
        raws.push_back({QByteArray(d->d_name), std::move(e)});
    }
    ::closedir(dir);
    // readdir promises no order, so the left-out paths are sorted before the host hears of them.
    if (skips) {
        leftOut.sort();
        skips->paths << leftOut;
    }
    // By character code (UTF-8 byte order is code point order).
    std::sort(raws.begin(), raws.end(), [](const Raw &a, const Raw &b) { return a.name < b.name; });
    out.reserve(raws.size());
    for (Raw &r : raws)
        out.push_back(std::move(r.entry));
    return out;
}

bool isRootFolder(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == u"/")
        return true;
    // QStorageInfo describes the volume that holds the path; the path is a mount point only when
    // that volume's root is the path itself.
    const QStorageInfo storage(p);
    return storage.isValid() && storage.rootPath() == p;
}

QString fileNotAddedText(const DataProject &project, const FolderNode *folder, const QString &name)
{
    const FolderNode *root = project.root();
    // Cutting the root's key off leaves the place below it. For the root itself nothing remains,
    // and the text ends in a backslash and the name.
    const QString below = folder && root ? folder->Key.mid(root->Key.size()) : QString();
    return str(QStringLiteral("msgIllegalFilename")) + QStringLiteral("\r\n\r\n") + below + QLatin1Char('\\') + name;
}

FolderWalker::FolderWalker(DataProject &project, FolderWalkHost &host)
    : m_project(project), m_host(host)
{
}

void FolderWalker::pump()
{
    // The timer is not valid before its first start, so the first call goes straight to the host.
    // It restarts after the host returns, so time spent there does not count towards the interval.
    if (m_sincePump.isValid() && m_sincePump.elapsed() < kPumpIntervalMs)
        return;
    m_host.pump();
    m_sincePump.restart();
}

void FolderWalker::showProgress(int value)
{
    if (value == m_shown)
        return;
    m_shown = value;
    m_host.progressValue(value);
}

bool FolderWalker::keyTaken(const FolderNode *folder, const QString &key) const
{
    // A name can be held by an entry of the folder or by a node, whose key is the folder's key, a
    // backslash and the name; either one blocks it.
    return folder->entries.contains(key) || m_project.node(folder->Key + QLatin1Char('\\') + key);
}

double FolderWalker::PreScanAlt(const QString &SearchFolder)
{
    // The pre-scan fills 0 to 100 of the bar, the walk 100 to 200.
    m_host.progressMaximum(200);
    std::deque<QString> queue{SearchFolder};
    double entries = 0;
    double taken = 0;
    double found = 0;
    while (!queue.empty()) {
        const QString folder = queue.front();
        queue.pop_front();
        ++taken;
        // The share is folders taken over folders known, the starting one included: 2 taken with 3
        // found gives 100 * 2 / 4 = 50. Finding more folders lowers it, so a value is shown only
        // when it exceeds the last one and the bar does not run backwards.
        if (found > 1) {
            const int value = int(roundHalfEven(100.0 * taken / (found + 1)));
            if (m_shown < value)
                showProgress(value);
        }
        for (const WalkEntry &e : listWalkFolder(folder, false)) {
            pump();
            if (m_host.cancelRequested())
                return 0;
            ++entries;
            if (e.isFolder) {
                queue.push_back(e.source);
                ++found;
            }
        }
    }
    return m_host.cancelRequested() ? 0 : entries;
}

double FolderWalker::addFolderTree(const QString &SearchFolder, FolderNode *parent, bool topLevel,
                                   bool contentsOnly)
{
    if (!parent)
        return 0;
    double total = 0;
    if (topLevel) {
        m_host.statusText(str(QStringLiteral("msgAddingFolders")));
        m_host.walkStarting();
        sglItemsAdded = 0;
        m_shown = -1;
        sglItemsFound = PreScanAlt(SearchFolder);
        // Zero means either nothing to take or a cancel. In both cases no node is made, so an
        // empty top-level folder does not enter the project.
        if (sglItemsFound != 0) {
            m_project.blnDirty = true;
            total = walk(SearchFolder, parent, contentsOnly);
        } else if (!m_host.cancelRequested()) {
            // Nothing to take; but a folder that cannot be listed, or whose
            // names cannot be taken, is not simply empty.
            WalkSkips skips;
            listWalkFolder(SearchFolder, false, &skips);
            if (skips.unlistable)
                m_host.entryLeftOut(SearchFolder);
            for (const QString &path : skips.paths)
                m_host.entryLeftOut(path);
        }
        // Reached after a cancel or an empty folder too, so each walkStarting gets its walkEnded.
        m_host.walkEnded(parent);
        return total;
    }
    return walk(SearchFolder, parent, contentsOnly);
}

std::vector<WalkEntry> FolderWalker::listForWalk(const QString &folder)
{
    WalkSkips skips;
    std::vector<WalkEntry> listing = listWalkFolder(folder, true, &skips);
    if (skips.unlistable)
        m_host.entryLeftOut(folder);
    for (const QString &path : skips.paths)
        m_host.entryLeftOut(path);
    return listing;
}

double FolderWalker::walk(const QString &SearchFolder, FolderNode *parent, bool contentsOnly)
{
    FolderNode *target = parent;
    // The names the receiving folder shows besides its keys: a folder may
    // take none of them, a file none that a folder shows.
    QHash<QString, bool> shown = m_project.renamedNames(parent);
    if (!contentsOnly) {
        const QString name = fileNameCheck(lastComponent(SearchFolder));
        // The outermost folder comes from the caller and not from a listing, so its name has not
        // passed the line-break filter yet.
        if (DataProject::hasLineBreak(name)) {
            m_host.entryLeftOut(SearchFolder);
            return 0;
        }
        target = shown.contains(name) ? nullptr : m_project.addChildNode(parent, name);
        if (!target) {
            m_host.folderExists();
            return 0;
        }
        m_host.nodeAdded(target);
        shown.clear(); // the new folder holds nothing yet
    }

    // One open folder of the walk: its node, its listing, what it took.
    struct Frame {
        FolderNode *target;
        std::vector<WalkEntry> entries;
        size_t next = 0;
        double total = 0;
        FolderObjects entry; // the folder's own entry, for its parent
    };
    std::vector<Frame> stack;
    stack.push_back({target, listForWalk(SearchFolder), 0, 0, {}});
    bool cancelled = false;
    double outermostTotal = 0;
    while (!stack.empty()) {
        // The reference holds for this round only: pushing a subfolder below may move the frames
        // in memory.
        Frame &f = stack.back();
        if (!cancelled && f.next < f.entries.size()) {
            // Pumps when the count is a multiple of 50, the very first round included; pump itself
            // limits how often the host is really called.
            if (qint64(sglItemsAdded) % 50 == 0)
                pump();
            // A cancel does not return at once. The flag sends the open folders one by one through
            // the closing part below, so what was already taken still gets its folder entries and
            // sizes.
            if (m_host.cancelRequested()) {
                cancelled = true;
                continue;
            }
            const WalkEntry &e = f.entries[f.next++];
            const QString clean = fileNameCheck(e.name);
            // Only the folder a contents-only walk fills held entries before.
            const bool filled = stack.size() == 1 && !shown.isEmpty();
            if (!e.isFolder) {
                if (keyTaken(f.target, clean) || (filled && shown.value(clean)))
                    continue; // skipped, counted nowhere
                FolderObjects file;
                file.Name = clean;
                file.OrigName = clean;
                file.SourcePath = e.source;
                file.Size = double(e.size);
                if (!m_project.insertEntry(f.target, file))
                    continue;
                ++sglItemsAdded;
                // Only files add to the project's total; folder sizes are sums of them and would
                // count the bytes twice.
                m_project.dblTotalSize += file.Size;
                f.total += file.Size;
            } else {
                FolderNode *child = filled && shown.contains(clean) ? nullptr : m_project.addChildNode(f.target, clean);
                if (!child) {
                    // Its name is taken: left out with all below it.
                    m_host.folderExists();
                    continue;
                }
                // Folders count as well as files, as they do in the pre-scan, so both numbers
                // measure the same thing.
                ++sglItemsAdded;
                m_host.nodeAdded(child);
                FolderObjects folder;
                folder.Name = clean;
                folder.OrigName = clean;
                folder.isFolder = true;
                folder.IconKey = QStringLiteral("folder");
                folder.SourcePath = e.source;
                std::vector<WalkEntry> listing = listForWalk(e.source);
                // From here on f must not be used; the next round fetches the new top frame, so
                // the subfolder is finished before its parent goes on.
                stack.push_back({child, std::move(listing), 0, 0, folder});
            }
            // With 30 of 120 entries taken the value is 100 + 25 = 125. The cap holds it at 200 if
            // more is taken than was counted, and the check avoids a division by zero when there
            // was no pre-scan.
            if (sglItemsFound > 0)
                showProgress(qMin(200, 100 + int(roundHalfEven(100.0 * sglItemsAdded / sglItemsFound))));
            continue;
        }
        // This folder is done (or cancelled): its entry goes to its parent.
        Frame done = std::move(stack.back());
        stack.pop_back();
        if (stack.empty()) {
            outermostTotal = done.total;
        } else {
            // The size is complete only now, which is why a folder's entry is inserted after its
            // contents and not when its node is made.
            done.entry.Size = done.total;
            m_project.insertEntry(stack.back().target, done.entry);
            stack.back().total += done.total;
        }
    }

    // The outermost frame has no parent frame to insert its entry, so that is done here, with the
    // name as the node shows it.
    if (!contentsOnly) {
        FolderObjects own;
        own.Name = target->Text;
        own.OrigName = target->Text;
        own.isFolder = true;
        own.IconKey = QStringLiteral("folder");
        own.SourcePath = SearchFolder;
        own.Size = outermostTotal;
        m_project.insertEntry(parent, own);
    }
    m_project.updateAncestors(parent, outermostTotal);
    return outermostTotal;
}

void FolderWalker::addFiles(FolderNode *folder, const QStringList &strFiles)
{
    if (!folder || strFiles.isEmpty())
        return;
    m_project.blnDirty = true;
    double sum = 0;
    // A renamed folder's shown name is taken as its key is.
    const QHash<QString, bool> shown = m_project.renamedNames(folder);
    for (qsizetype i = 1; i < strFiles.size(); ++i) {
        const QString path = joinPath(strFiles[0], strFiles[i]);
        const QByteArray encoded = QFile::encodeName(path);
        struct stat st {};
        // The path must survive encoding and decoding unchanged and lead to a regular file; stat
        // follows links, so the size taken below is the target's.
        const bool usable = !DataProject::hasLineBreak(path) && QFile::decodeName(encoded) == path &&
                            ::stat(encoded.constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (!usable) {
            // When the host answers false the loop ends, but the files already added stay and
            // their sum still goes to the ancestors below.
            if (!m_host.fileNotAdded(fileNotAddedText(m_project, folder, strFiles[i])))
                break;
            continue;
        }
        for (int n = 0; n < 3; ++n)
            pump();
        FolderObjects file;
        file.SourcePath = path;
        struct stat lst {};
        // A link is stored by its target's path. If realpath fails, the link's own path stays as
        // the source.
        if (::lstat(encoded.constData(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(encoded.constData(), resolved))
                file.SourcePath = QFile::decodeName(resolved);
        }
        file.Name = file.OrigName = fileNameCheck(lastComponent(strFiles[i]));
        file.Size = double(st.st_size);
        // The checks run from left to right, so insertEntry is tried only for a free name. A taken
        // one is skipped without a message to the host.
        if (keyTaken(folder, file.OrigName) || shown.value(file.OrigName) || !m_project.insertEntry(folder, file))
            continue;
        sum += file.Size;
        m_project.dblTotalSize += file.Size;
    }
    m_project.updateAncestors(folder, sum);
}

} // namespace kv
