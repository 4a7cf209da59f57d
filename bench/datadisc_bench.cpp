// The data project at scale: a 100,000-entry path list (no checksum), and
// 100,000 files added one by one at depth 6, the first and the last 10,000
// timed apart (they should cost the same: additions do not grow with the
// project).
#include "datadisc/dataProject.h"
#include "datadisc/fileList.h"
#include "datadisc/folderWalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using kv::DataProject;
using kv::FolderNode;
using kv::FolderObjects;

namespace {

// Builds an entry in memory only; the source path is made-up text and no such file is created
// here. Name and OrigName start out equal.
FolderObjects file(const QString &name, double size)
{
    FolderObjects e;
    e.Name = e.OrigName = name;
    e.Size = size;
    e.SourcePath = QStringLiteral("/home/user/some source folder/") + name;
    return e;
}

// A folder is recorded twice under the same name: as a child node in the tree and as an entry with
// isFolder set in its parent. The new node is returned so the caller can fill it or nest another
// folder in it.
FolderNode *folder(DataProject &p, FolderNode *parent, const QString &name)
{
    FolderNode *n = p.addChildNode(parent, name);
    FolderObjects e;
    e.Name = e.OrigName = name;
    e.isFolder = true;
    e.IconKey = QStringLiteral("folder");
    p.insertEntry(parent, e);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Holds the path list and the file tree; its destructor deletes both when main returns, early
    // returns included.
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    constexpr int kEntries = 100000;

    // 1. The path list of 1,000 folders of 99 files each (100,000 entries).
    {
        DataProject p;
        p.newProject(QStringLiteral("BENCH"));
        for (int f = 0; f < 1000; ++f) {
            // Each round adds one folder entry and 99 file entries, so 1,000 rounds give 1,000 +
            // 99,000 = 100,000.
            FolderNode *n = folder(p, p.root(), QStringLiteral("folder=%1").arg(f));
            for (int i = 0; i < 99; ++i)
                p.addFile(n, file(QStringLiteral("file %1.dat").arg(i), 1000));
        }
        kv::FileListOptions options;
        options.tempFolder = tmp.path();
        QElapsedTimer t;
        t.start();
        const kv::FileListResult r = kv::buildFileList(p, options);
        const qint64 ms = t.elapsed();
        std::printf("path list: %lld entries, %lld bytes, %lld ms (target under 1000 ms)%s\n",
                    static_cast<long long>(p.entryCount()), static_cast<long long>(QFile(r.strFileList).size()),
                    static_cast<long long>(ms), r.written ? "" : " NOT WRITTEN");
    }

    // 2. 100,000 files one by one into a folder at depth 6.
    {
        DataProject p;
        p.newProject(QStringLiteral("BENCH"));
        FolderNode *n = p.root();
        // n moves down one level each round, so it ends on level6, whose parent chain runs through
        // level5 to level1.
        for (int d = 1; d <= 6; ++d)
            n = folder(p, n, QStringLiteral("level%1").arg(d));
        QElapsedTimer t;
        qint64 first = 0;
        qint64 last = 0;
        t.start();
        for (int i = 0; i < kEntries; ++i) {
            // Read before file 10000 is added, so it covers exactly files 0 to 9999. Making each
            // entry and its name is part of the time.
            if (i == 10000)
                first = t.nsecsElapsed();
            // Restarting at i = 90000, before that file is added, drops the 80,000 files in
            // between; the reading after the loop covers 90000 to 99999.
            if (i == kEntries - 10000)
                t.restart();
            p.addFile(n, file(QStringLiteral("f%1.bin").arg(i), 4096));
        }
        last = t.nsecsElapsed();
        std::printf("adding at depth 6: first 10,000 files %.2f ms, last 10,000 files %.2f ms (ratio %.2f), "
                    "total %.0f bytes\n",
                    first / 1e6, last / 1e6, first ? double(last) / double(first) : 0.0, p.dblTotalSize);
    }
    // 3. A 100,000-file tree on disk added (pre-scan and walk) next to
    //    find listing the same tree with its sizes; both on a warm cache.
    {
        const QString tree = tmp.filePath(QStringLiteral("tree"));
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b) {
                // This local string hides the folder() helper inside the loop. 10 x 10 folders of
                // 1,000 files make the 100,000; the files stay empty, as nothing is written to
                // them.
                const QString folder = QStringLiteral("%1/a%2/b%3").arg(tree).arg(a).arg(b);
                QDir().mkpath(folder);
                for (int i = 0; i < 1000; ++i) {
                    QFile f(QStringLiteral("%1/file%2.dat").arg(folder).arg(i));
                    if (!f.open(QIODevice::WriteOnly))
                        return 1;
                }
            }
        // Printing %s makes find look up the size of each file. Its output is discarded, and the
        // time measured around this call includes starting the process.
        const auto runFind = [&] {
            QProcess find;
            find.setStandardOutputFile(QProcess::nullDevice());
            find.start(QStringLiteral("find"), {tree, QStringLiteral("-printf"), QStringLiteral("%s\n")});
            find.waitForFinished(-1);
        };
        runFind(); // warm the cache
        // -1 marks that no run has been timed yet, since 0 ms is a possible result.
        qint64 findBest = -1;
        qint64 addBest = -1;
        qint64 entries = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            runFind();
            const qint64 findMs = t.elapsed();
            // A new project for each run, so the walk starts from an empty one and entries counts
            // a single tree. The timer restarts after this setup.
            DataProject p;
            p.newProject(QStringLiteral("BENCH"));
            kv::FolderWalkHost host;
            kv::FolderWalker walker(p, host);
            t.restart();
            walker.addFolderTree(tree, p.root(), true, false);
            const qint64 addMs = t.elapsed();
            entries = p.entryCount();
            findBest = findBest < 0 ? findMs : qMin(findBest, findMs);
            addBest = addBest < 0 ? addMs : qMin(addBest, addMs);
        }
        std::printf("folder walk: %lld entries added in %lld ms, find %lld ms (ratio %.2f, target within 2)\n",
                    static_cast<long long>(entries), static_cast<long long>(addBest),
                    static_cast<long long>(findBest), findBest ? double(addBest) / double(findBest) : 0.0);
    }
    return 0;
}
