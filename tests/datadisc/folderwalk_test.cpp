// Folder walks and file additions over the model, on trees made here.
#include "common/strings.h"
#include "datadisc/folderWalk.h"
#include "datatesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

using kv::DataProject;
using kv::FolderNode;
using kv::FolderObjects;
using kv::FolderWalker;

namespace {

// The parent folders are made first, so a test can name a deep path in one call. Sizes from 1 to
// 99999 are written as real bytes. Larger ones are set by resize, which leaves a hole, so the
// files of 3 and 4 GB take next to no room on a file system with sparse files. An ASSERT here
// returns from this helper alone, and the calling test runs on.
void makeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    if (size > 0 && size < 100000) {
        f.write(QByteArray(size, 'x'));
    } else if (size > 0) {
        ASSERT_TRUE(f.resize(size)); // sparse
    }
}

// What the walk asked of the window.
struct Host : kv::FolderWalkHost {
    // Calls in the order they arrive; one test compares the whole list. Pumps and progress values
    // are kept out of it because their number depends on timing and sizes, and the list would no
    // longer be predictable.
    QStringList calls;
    int pumps = 0;
    // The answer to each cancelRequested(). The cancel test changes it from a zero timer, so it
    // flips inside pump(), in the middle of a walk.
    bool cancel = false;
    std::function<void()> onPump;
    std::function<void(int)> onProgress;
    // What fileNotAdded() answers: true goes on with the next file, false ends the addition.
    bool goOn = true;
    QStringList notAdded;
    // The last bar position reported, or -1 while there was none.
    int lastValue = -1;
    void statusText(const QString &t) override { calls << "status " + t; }
    void progressMaximum(int m) override { calls << QString("max %1").arg(m); }
    void progressValue(int v) override
    {
        lastValue = v;
        if (onProgress)
            onProgress(v);
    }
    void pump() override
    {
        ++pumps;
        // No event loop runs around these tests, so this is where the single-shot timers of the
        // cancel test fire. Without it host.cancel would stay false.
        QCoreApplication::processEvents();
        if (onPump)
            onPump();
    }
    bool cancelRequested() override { return cancel; }
    void folderExists() override { calls << "folderExists"; }
    void walkStarting() override { calls << "starting"; }
    void walkEnded(FolderNode *parent) override { calls << "ended " + parent->Key; }
    bool fileNotAdded(const QString &prompt) override
    {
        notAdded << prompt;
        return goOn;
    }
    QStringList leftOut;
    void entryLeftOut(const QString &path) override { leftOut << path; }
};

// Every node and entry of the model, one line each, for comparisons.
QStringList dump(const DataProject &p)
{
    // Nothing is sorted here, so comparing two dumps also compares the order of nodes and entries.
    QStringList out;
    for (const auto &n : p.nodes()) {
        out << QString("node %1 | %2 | %3").arg(n->Key, n->Text, n->Tag);
        // The cast to qint64 prints a size as plain digits, where a floating-point 3000000122
        // could come out in exponent form. isFolder prints as 1 or 0.
        for (const FolderObjects &e : n->entries)
            out << QString("  %1 %2 %3 %4 %5").arg(e.OrigName, e.Name).arg(e.isFolder).arg(qint64(e.Size)).arg(e.SourcePath);
    }
    out << QString("total %1").arg(qint64(p.dblTotalSize));
    return out;
}

class FolderWalkFixture : public ::testing::Test {
protected:
    // Each test starts from a model of one node, the root with key CD, and no entries. The strings
    // are loaded first because the tests compare message texts literally.
    void SetUp() override
    {
        kv::loadDefaultStrings();
        src = dir.path() + "/src";
        project.newProject("CD");
    }
    // Declared first and so destroyed last: the project and the host are gone before the tree is
    // removed from the disk.
    QTemporaryDir dir;
    QString src;
    DataProject project;
    Host host;
};

} // namespace

TEST_F(FolderWalkFixture, AFolderTreeBecomesNodesEntriesAndSizes)
{
    makeFile(src + "/top.txt", 10);
    makeFile(src + "/a;b=c.txt", 5);
    makeFile(src + "/.hidden", 3);
    makeFile(src + "/.svn/entries", 4);
    makeFile(src + "/docs/r1.txt", 100);
    makeFile(src + "/docs/.svn/entries", 4);
    makeFile(src + "/docs/sub/deep.txt", 7);
    makeFile(src + "/line\nbreak.txt", 2);
    // Above 2147483647, the largest signed 32-bit number, so a size squeezed through an int on its
    // way to the total would show.
    makeFile(src + "/big.bin", 3000000000);
    QDir().mkpath(src + "/empty");

    FolderWalker walker(project, host);
    const double added = walker.addFolderTree(src, project.root(), true, false);
    EXPECT_EQ(added, 3000000122.0);
    EXPECT_EQ(walker.sglItemsFound, 8) << "a;b=c.txt big.bin docs empty top.txt r1.txt sub deep.txt";
    EXPECT_EQ(walker.sglItemsAdded, 8);
    EXPECT_TRUE(project.blnDirty);
    EXPECT_TRUE(kvtest::modelConsistent(project));
    // A folder shows up twice: as an entry of its parent, with the size of what lies below it
    // (docs is 100 + 7), and as a node with its own entries. In a;b=c.txt both ';' and '=' become
    // '_', while the source path keeps the name on the disk.
    const QStringList expected = {
        "node CD | CD | CD",
        "  src src 1 3000000122 " + src,
        "node CD\\src | src | CD\\src",
        "  a_b_c.txt a_b_c.txt 0 5 " + src + "/a;b=c.txt",
        "  big.bin big.bin 0 3000000000 " + src + "/big.bin",
        "  docs docs 1 107 " + src + "/docs",
        "  empty empty 1 0 " + src + "/empty",
        "  top.txt top.txt 0 10 " + src + "/top.txt",
        "node CD\\src\\docs | docs | CD\\src\\docs",
        "  r1.txt r1.txt 0 100 " + src + "/docs/r1.txt",
        "  sub sub 1 7 " + src + "/docs/sub",
        "node CD\\src\\docs\\sub | sub | CD\\src\\docs\\sub",
        "  deep.txt deep.txt 0 7 " + src + "/docs/sub/deep.txt",
        "node CD\\src\\empty | empty | CD\\src\\empty",
        "total 3000000122",
    };
    EXPECT_EQ(dump(project), expected);
    EXPECT_TRUE(project.root()->Sorted);
    EXPECT_EQ(host.calls.first(), "status Adding Folders...");
    EXPECT_EQ(host.calls.last(), "ended CD");
    // The pre-scan has the first half of the bar and the walk the second, so 200 means the walk
    // reached its end.
    EXPECT_EQ(host.lastValue, 200);

    // The same folder again: refused after the pre-scan, nothing changes.
    const QStringList before = dump(project);
    host.calls.clear();
    walker.addFolderTree(src, project.root(), true, false);
    // The walk's end is reported on a refusal too, so each "starting" here has its "ended".
    EXPECT_EQ(host.calls, (QStringList{"status Adding Folders...", "starting", "max 200", "folderExists", "ended CD"}));
    EXPECT_EQ(dump(project), before);

    // Contents only into CD\X: X grows by the total once, its subfolders become nodes below it.
    DataProject q;
    q.newProject("CD");
    FolderNode *x = q.addFolderNode(q.root(), "X");
    FolderWalker inX(q, host);
    inX.addFolderTree(src + "/docs", x, true, true);
    // A node's size is held by its entry in the parent, which is why X is looked up among the
    // root's entries. It is 100 + 7, with the 7 of sub counted once.
    EXPECT_EQ(q.root()->entries.item("X")->Size, 107);
    EXPECT_EQ(q.dblTotalSize, 107);
    EXPECT_NE(q.node("CD\\X\\sub"), nullptr);
    EXPECT_TRUE(x->entries.contains("r1.txt"));
    EXPECT_TRUE(kvtest::modelConsistent(q));
}

// The cleaned name is the key within a node, so two names on the disk can meet in one key. ';'
// (0x3B) comes before '=' (0x3D), so c;d.txt is met first and its 4 bytes stay.
TEST_F(FolderWalkFixture, NamesThatCleanAlikeKeepTheFirstAndTheModelWhole)
{
    makeFile(src + "/a;b/in.txt", 1);   // folder a_b
    makeFile(src + "/a_b", 2);          // a file of the same key: left out
    makeFile(src + "/c=d.txt", 3);
    makeFile(src + "/c;d.txt", 4);      // cleans to the key of c=d.txt
    FolderWalker walker(project, host);
    walker.addFolderTree(src, project.root(), true, false);
    const FolderNode *n = project.node("CD\\src");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->entries.count(), 2);
    EXPECT_TRUE(n->entries.item("a_b")->isFolder);
    EXPECT_EQ(n->entries.item("c_d.txt")->Size, 4) << "c;d.txt sorts before c=d.txt";
    // in.txt with 1 and c;d.txt with 4. The 2 and 3 bytes of the files left out must not reach any
    // sum.
    EXPECT_EQ(project.dblTotalSize, 5);
    EXPECT_EQ(walker.sglItemsAdded, 3);
    EXPECT_TRUE(kvtest::modelConsistent(project));
}

TEST_F(FolderWalkFixture, LinksFifosAndADeepChain)
{
    makeFile(src + "/real.txt", 42);
    makeFile(dir.path() + "/outside/o.txt", 1);
    // This link leads to the folder that holds src, so a walk that followed it would come round to
    // src again and again.
    ASSERT_EQ(::symlink("..", QFile::encodeName(src + "/up").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + "/outside").constData(),
                        QFile::encodeName(src + "/out").constData()), 0);
    ASSERT_EQ(::symlink("real.txt", QFile::encodeName(src + "/alias.txt").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(src + "/dangling").constData()), 0);
    // Opening a FIFO for reading waits for a writer, so the walk has to know it by its type and
    // leave it alone.
    ASSERT_EQ(::mkfifo(QFile::encodeName(src + "/pipe").constData(), 0600), 0);
    QString chain = src + "/chain";
    // A path of a little over 2000 characters: very deep, yet below the 4096 bytes Linux allows
    // for one path.
    for (int i = 0; i < 1000; ++i)
        chain += "/d";
    QDir().mkpath(chain);
    makeFile(chain + "/leaf.txt", 9);

    QElapsedTimer t;
    t.start();
    FolderWalker walker(project, host);
    walker.addFolderTree(src, project.root(), true, false);
    EXPECT_LT(t.elapsed(), 60000);
    const FolderNode *n = project.node("CD\\src");
    ASSERT_NE(n, nullptr);
    QStringList names;
    for (const FolderObjects &e : n->entries)
        names << e.OrigName;
    // Links to folders, the dangling link and the FIFO are missing. The link to a file stays under
    // its own name, with the size and path of its target.
    EXPECT_EQ(names, (QStringList{"alias.txt", "chain", "real.txt"}));
    EXPECT_EQ(n->entries.item("alias.txt")->Size, 42);
    // The canonical path is compared because the temporary folder may itself lie below a link.
    EXPECT_EQ(n->entries.item("alias.txt")->SourcePath, QFileInfo(src + "/real.txt").canonicalFilePath());
    // The root, src, and then the folder chain with its 1000 folders d.
    EXPECT_EQ(project.nodeCount(), 1 + 1 + 1001);
    QString key = "CD\\src\\chain";
    for (int i = 0; i < 1000; ++i)
        key += "\\d";
    ASSERT_NE(project.node(key), nullptr);
    EXPECT_TRUE(project.node(key)->entries.contains("leaf.txt"));
    // The 9 bytes of leaf.txt have been passed up through 1000 levels.
    EXPECT_EQ(n->entries.item("chain")->Size, 9);
    EXPECT_TRUE(kvtest::modelConsistent(project));
}

TEST_F(FolderWalkFixture, CancelInThePreScanAddsNothingAndInTheWalkKeepsWhatWasTaken)
{
    // 600 files of one byte each, so the total size is also the number of files taken.
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 100; ++i)
            makeFile(src + QString("/f%1/file%2.txt").arg(f).arg(i, 3, 10, QChar('0')), 1);

    FolderWalker walker(project, host);
    // A zero timer waits for the next pump, so the cancel arrives during the pre-scan, which has
    // to pump at least once for this to pass.
    QTimer::singleShot(0, [&] { host.cancel = true; });
    EXPECT_EQ(walker.addFolderTree(src, project.root(), true, false), 0);
    EXPECT_EQ(project.nodeCount(), 1);
    EXPECT_EQ(project.entryCount(), 0);
    EXPECT_FALSE(project.blnDirty);

    // Cancel once the walk has begun (the bar past its first half): a timer
    // the next pump delivers.
    host.cancel = false;
    // Progress calls past 100 keep coming, and this flag lets the first of them alone set the
    // timer.
    bool armed = false;
    host.onProgress = [&](int v) {
        if (v > 100 && !armed) {
            armed = true;
            QTimer::singleShot(0, [&] { host.cancel = true; });
        }
        // Slow enough that 50 entries outlast the 5 ms between pumps.
        QThread::msleep(1);
    };
    walker.addFolderTree(src, project.root(), true, false);
    EXPECT_TRUE(host.cancel);
    EXPECT_GT(project.entryCount(), 1);
    EXPECT_LT(project.dblTotalSize, 600);
    // A cancelled walk still hands its partial sum up to the ancestors, or the entry and the total
    // would part here.
    EXPECT_EQ(project.root()->entries.item("src")->Size, project.dblTotalSize);
    EXPECT_TRUE(kvtest::modelConsistent(project));
}

TEST_F(FolderWalkFixture, AddingFiles)
{
    makeFile(src + "/a.txt", 1);
    makeFile(src + "/b.txt", 2);
    makeFile(src + "/big.bin", 4000000000);
    makeFile(src + "/x;y.txt", 3);
    FolderNode *a = project.addFolderNode(project.root(), "A");
    FolderWalker walker(project, host);

    // The first string is the folder, the rest are names below it. The second a.txt is skipped
    // without a prompt: the list of prompts checked further down holds just the missing file.
    walker.addFiles(a, {src, "a.txt", "b.txt", "a.txt", "big.bin", "x;y.txt"});
    QStringList names;
    for (const FolderObjects &e : a->entries)
        names << e.OrigName;
    EXPECT_EQ(names, (QStringList{"a.txt", "b.txt", "big.bin", "x_y.txt"}));
    EXPECT_EQ(a->entries.item("x_y.txt")->SourcePath, src + "/x;y.txt");
    // 1 + 2 + 4000000000 + 3.
    EXPECT_EQ(project.root()->entries.item("A")->Size, 4000000006.0) << "a.txt counted once";
    EXPECT_EQ(project.dblTotalSize, 4000000006.0);
    EXPECT_TRUE(project.blnDirty);
    EXPECT_GE(host.pumps, 1);

    // A file that is not there: its place below the root; Cancel ends the
    // addition, and the ancestors still get what was added before.
    FolderNode *b = project.addFolderNode(a, "B");
    host.goOn = false;
    walker.addFiles(b, {src, "a.txt", "missing.txt", "b.txt"});
    // The place is shown without the root's key: the node CD\A\B gives \A\B.
    EXPECT_EQ(host.notAdded, QStringList{"The following file could not be added:\r\n\r\n\\A\\B\\missing.txt"});
    EXPECT_EQ(b->entries.count(), 1);
    EXPECT_EQ(a->entries.item("B")->Size, 1);
    // The 4000000006 from before plus the one byte of a.txt in B, passed up over two levels.
    EXPECT_EQ(project.root()->entries.item("A")->Size, 4000000007.0);
    // A folder, a FIFO and a name with a line break are reported alike.
    host.goOn = true;
    host.notAdded.clear();
    ASSERT_EQ(::mkfifo(QFile::encodeName(src + "/pipe").constData(), 0600), 0);
    // goOn is true again, so the addition goes past each refusal and prompts three times.
    walker.addFiles(b, {dir.path(), "src", "src/pipe", "two\nlines"});
    EXPECT_EQ(host.notAdded.size(), 3);
    EXPECT_TRUE(kvtest::modelConsistent(project));
}

TEST_F(FolderWalkFixture, ShownNamesAreTakenAndATakenSubfolderIsLeftOutAlone)
{
    makeFile(src + "/Docs/d.txt", 1);
    makeFile(src + "/more/Old/o.txt", 2);
    makeFile(src + "/more/F/f.txt", 3);
    FolderWalker walker(project, host);
    FolderNode *root = project.root();
    walker.addFolderTree(src + "/Docs", root, true, false);
    project.addFile(root, kvtest::fileEntry("a.txt", 4));
    // Renaming changes the shown name alone. The entry keeps its original name as key and the node
    // stays CD\Docs, which is why contains("Old") is false below although a folder is shown as
    // Old.
    ASSERT_TRUE(project.renameEntry(root, "Docs", "Old"));
    ASSERT_TRUE(project.renameEntry(root, "a.txt", "F"));
    const QStringList before = dump(project);

    // A folder named like a renamed folder or a renamed file: refused.
    for (const char *folder : {"/more/Old", "/more/F"}) {
        host.calls.clear();
        walker.addFolderTree(src + folder, root, true, false);
        EXPECT_EQ(host.calls.filter("folderExists").size(), 1) << folder;
        EXPECT_EQ(dump(project), before) << folder;
    }
    // A file named like a renamed folder: skipped like one of a taken key.
    makeFile(src + "/files/Old", 5);
    makeFile(src + "/files/F", 6);
    walker.addFiles(root, {src + "/files", "Old", "F"});
    EXPECT_FALSE(root->entries.contains("Old"));
    EXPECT_TRUE(root->entries.contains("F")) << "a renamed file's name: the compile reports the clash";
    EXPECT_TRUE(host.notAdded.isEmpty());

    // Contents only into the root: Old (a shown name) and Docs (an existing
    // node) are told of and left out, each alone; the rest comes in.
    makeFile(src + "/c/Docs/x.txt", 7);
    makeFile(src + "/c/Old/y.txt", 8);
    makeFile(src + "/c/new/z.txt", 9);
    makeFile(src + "/c/Old.txt", 10);
    makeFile(src + "/c/Old2/Old", 11); // inside a new folder, no shown names
    host.calls.clear();
    walker.addFolderTree(src + "/c", root, true, true);
    EXPECT_EQ(host.calls.filter("folderExists").size(), 2);
    // Still d.txt alone: x.txt was not merged into the existing node.
    EXPECT_EQ(project.node("CD\\Docs")->entries.count(), 1);
    EXPECT_NE(project.node("CD\\new"), nullptr);
    EXPECT_TRUE(project.node("CD\\Old2")->entries.contains("Old"));
    EXPECT_TRUE(root->entries.contains("Old.txt"));
    EXPECT_FALSE(root->entries.contains("Old"));
    // d.txt, a.txt, files/F, z.txt, Old.txt and Old2/Old. The 5 of files/Old and the 7 and 8 from
    // the two refused subfolders are missing.
    EXPECT_EQ(project.dblTotalSize, 1 + 4 + 6 + 9 + 10 + 11);
    EXPECT_TRUE(kvtest::modelConsistent(project));
}

TEST_F(FolderWalkFixture, NamesThatCannotBeTakenAreToldToTheHost)
{
    makeFile(src + "/good.txt", 1);
    makeFile(src + "/sub/two\nlines.txt", 2);
    makeFile(src + "/sub/ok.txt", 3);
    // The byte 0xE9 before a '.' is not valid UTF-8, so a QString path cannot name this file. Read
    // back, the byte turns into U+FFFD, as expected below.
    const kvtest::RawNameFile latin1(src, "caf\xe9.txt");
    ASSERT_TRUE(latin1.made());
    FolderWalker walker(project, host);
    walker.addFolderTree(src, project.root(), true, false);
    EXPECT_EQ(host.leftOut, (QStringList{src + "/caf" + QChar(0xFFFD) + ".txt", src + "/sub/two\nlines.txt"}));
    EXPECT_EQ(walker.sglItemsAdded, 3) << "good.txt sub ok.txt, and nothing for what is left out";
    // good.txt with 1 and ok.txt with 3.
    EXPECT_EQ(project.dblTotalSize, 4);

    // A folder of such names alone counts nothing, adds nothing, and still tells.
    QDir().mkpath(dir.path() + "/odd");
    const kvtest::RawNameFile odd(dir.path() + "/odd", "\xff");
    ASSERT_TRUE(odd.made());
    host.leftOut.clear();
    walker.addFolderTree(dir.path() + "/odd", project.root(), true, false);
    EXPECT_EQ(host.leftOut, QStringList{dir.path() + "/odd/" + QChar(0xFFFD)});
    // An empty subfolder became a node in the first test; a chosen folder with nothing to take
    // does not.
    EXPECT_EQ(project.node("CD\\odd"), nullptr);
    // And a folder that is not there at all.
    host.leftOut.clear();
    walker.addFolderTree(dir.path() + "/none", project.root(), true, false);
    EXPECT_EQ(host.leftOut, QStringList{dir.path() + "/none"});
    EXPECT_TRUE(kvtest::modelConsistent(project));
}
