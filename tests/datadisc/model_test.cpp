// The data project model: keys, tags, sizes and the duplicate rules.
#include "datatesting.h"

#include <gtest/gtest.h>

using kv::DataProject;
using kv::FolderNode;
using kv::FolderObjects;
using kvtest::addFolder;
using kvtest::fileEntry;
using kvtest::modelConsistent;

// Each test builds a DataProject in memory, changes it through the add and remove calls, then
// looks at nodes, entries and sizes. A folder is held twice: as a FolderNode found by its full
// key, such as CD\Docs, and as an entry in its parent's collection found by the bare name. Adds,
// removals and renames have to keep the two in step. A refused add returns false or null and must
// leave counts and sizes as they were. The tests share no state.
TEST(DataModel, FileNameCheckCleansTheFourSeparators)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"a=b;c", "a_b_c"}, {"a.b", "a.b"}, {"x\\y/z", "x_y_z"}, {"a;b=c.txt", "a_b_c.txt"},
        {" é blank ", " é blank "}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kv::fileNameCheck(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(DataModel, NewProjectIsARootAloneOrTheTwoDvdVideoFolders)
{
    // The first project gets a file and the dirty flag so that the second newProject() has
    // something to clear.
    DataProject p;
    p.newProject("CD");
    p.addFile(p.root(), fileEntry("x", 5));
    p.blnDirty = true;
    p.newProject("031028_1530");
    ASSERT_EQ(p.nodeCount(), 1);
    const FolderNode *root = p.root();
    EXPECT_EQ(root->Key, "031028_1530");
    EXPECT_EQ(root->Text, "031028_1530");
    EXPECT_EQ(root->Tag, "031028_1530");
    EXPECT_TRUE(root->Sorted);
    EXPECT_EQ(root->entries.count(), 0);
    EXPECT_EQ(p.dblTotalSize, 0);
    EXPECT_FALSE(p.blnDirty);
    EXPECT_EQ(p.entryCount(), 0);

    // The flag has to be set before newProject(), which creates the two folders. They land behind
    // the root, at positions 2 and 3, because nodeAt() counts from 1.
    p.blnDVDVideo = true;
    p.newProject("MOVIE");
    ASSERT_EQ(p.nodeCount(), 3);
    EXPECT_EQ(p.nodeAt(2)->Key, "MOVIE\\VIDEO_TS");
    EXPECT_EQ(p.nodeAt(3)->Key, "MOVIE\\AUDIO_TS");
    const FolderObjects *video = p.root()->entries.item("VIDEO_TS");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isFolder);
    EXPECT_EQ(video->Size, 0);
    EXPECT_EQ(video->SourcePath, "");
    EXPECT_EQ(video->IconKey, "folder");
    EXPECT_TRUE(modelConsistent(p));
}

TEST(DataModel, EntryKeysAreExactAndLineBreaksAreRefused)
{
    DataProject p;
    p.newProject("CD");
    FolderNode *root = p.root();
    EXPECT_TRUE(p.addFile(root, fileEntry("a.txt", 1)));
    EXPECT_TRUE(p.addFile(root, fileEntry("A.txt", 2))) << "a.txt and A.txt are two files on the disc";
    EXPECT_FALSE(p.addFile(root, fileEntry("a.txt", 4))) << "a taken key";
    // 1 + 2 = 3: the refused third file must not add its 4 bytes.
    EXPECT_EQ(p.dblTotalSize, 3);

    FolderObjects lf = fileEntry("x\ny", 1);
    EXPECT_FALSE(p.addFile(root, lf));
    // The name is harmless here; only the path argument carries the carriage return.
    FolderObjects cr = fileEntry("ok.txt", 1, "/source/bad\rname");
    EXPECT_FALSE(p.addFile(root, cr));
    // The name ok.txt is free only because the entry before it was refused. This time the line
    // break sits in the shown Name alone, which must be enough for a refusal.
    FolderObjects renamed = fileEntry("ok.txt", 1);
    renamed.Name = "shown\n";
    EXPECT_FALSE(p.addFile(root, renamed));
    EXPECT_EQ(p.addChildNode(root, "dir\r"), nullptr);
    EXPECT_EQ(p.addFolderNode(root, "new\nfolder"), nullptr);
    EXPECT_EQ(root->entries.count(), 2);
    EXPECT_TRUE(modelConsistent(p));
}

TEST(DataModel, LabelChangeKeepsKeyAndTagAndARenamedFolderKeepsItsKey)
{
    DataProject p;
    p.newProject("CD");
    // Only Text changes. Keys and tags below go on starting with CD, as the two checks on Docs and
    // Sub show.
    p.root()->Text = "NEWLABEL"; // the label changed later
    FolderNode *docs = addFolder(p, p.root(), "Docs");
    FolderNode *sub = addFolder(p, docs, "Sub");
    EXPECT_EQ(docs->Key, "CD\\Docs");
    EXPECT_EQ(sub->Tag, "CD\\Docs\\Sub");

    // The user names Docs "Papers": Text, Tag and the tags below follow.
    const QString oldTag = docs->Tag;
    // A rename takes four steps: the node's Text, its Tag, the Name of the entry in the parent,
    // and the tags below. The old tag has to be saved first, since ReTagChildren() needs both the
    // old and the new one.
    docs->Text = "Papers";
    docs->Tag = docs->parent->Tag + "\\Papers";
    p.root()->entries.item("Docs")->Name = "Papers";
    p.ReTagChildren(docs, oldTag, docs->Tag);
    EXPECT_EQ(docs->Key, "CD\\Docs");
    EXPECT_EQ(docs->Tag, "CD\\Papers");
    EXPECT_EQ(sub->Tag, "CD\\Papers\\Sub");
    // The disc path follows the tag without its root part: CD\Papers\Sub gives \Papers\Sub.
    EXPECT_EQ(p.discPath(sub), "\\Papers\\Sub");
    EXPECT_EQ(p.root()->entries.item("Docs")->OrigName, "Docs");

    // Lookups after the rename still use the old key, and the 7 bytes must reach the entry that is
    // still keyed Docs in the root.
    ASSERT_TRUE(p.addFile(p.node("CD\\Docs"), fileEntry("later.txt", 7)));
    EXPECT_TRUE(p.folder("CD\\Docs")->contains("later.txt"));
    EXPECT_EQ(p.root()->entries.item("Docs")->Size, 7);
    EXPECT_TRUE(p.addFile(p.node("CD"), fileEntry("top.txt", 1)));
    EXPECT_TRUE(modelConsistent(p));
}

TEST(DataModel, SizesReachEveryAncestorOnceAndNeverTheRoot)
{
    DataProject p;
    p.newProject("CD");
    FolderNode *a = addFolder(p, p.root(), "A");
    FolderNode *b = addFolder(p, a, "B");
    // The sizes also serve as names, "100", "200" and "300", so none is refused as a duplicate.
    // Counting a file twice on the way up would show as more than 600.
    for (double size : {100.0, 200.0, 300.0})
        p.addFile(b, fileEntry(QString::number(size), size));
    EXPECT_EQ(a->entries.item("B")->Size, 600);
    EXPECT_EQ(p.root()->entries.item("A")->Size, 600);
    EXPECT_EQ(p.dblTotalSize, 600);
    EXPECT_EQ(p.root()->entries.count(), 1) << "the root has no entry of its own";

    DataProject q;
    q.newProject("CD");
    FolderNode *qa = addFolder(q, q.root(), "A");
    q.addFile(qa, fileEntry("one", 1));
    // 4000000000 is beyond a signed 32-bit integer, and a float would round the sum 4000000001
    // back to 4000000000. A double holds it exactly.
    q.addFile(qa, fileEntry("big", 4000000000.0));
    EXPECT_EQ(q.root()->entries.item("A")->Size, 4000000001.0);
    EXPECT_EQ(q.dblTotalSize, 4000000001.0);
}

TEST(DataModel, ABackslashInTheLabelPlaysNoPartInWalksOrDiscPaths)
{
    DataProject p;
    // Cutting the key MY\DISC\A\B at its backslashes would give four parts for three levels, so a
    // walk up to the ancestors cannot rely on the key text.
    p.newProject("MY\\DISC");
    FolderNode *a = addFolder(p, p.root(), "A");
    FolderNode *b = addFolder(p, a, "B");
    p.addFile(b, fileEntry("f", 10));
    EXPECT_EQ(p.root()->entries.item("A")->Size, 10);
    EXPECT_EQ(a->entries.item("B")->Size, 10);
    EXPECT_EQ(p.discPath(b), "\\A\\B");
    EXPECT_EQ(p.discPath(p.root()), "");
    // Removing folder B by its entry must also take its 10 bytes off A, which leaves 0.
    EXPECT_TRUE(p.removeEntry(a, "B"));
    EXPECT_EQ(p.root()->entries.item("A")->Size, 0);
    EXPECT_TRUE(modelConsistent(p));
}

TEST(DataModel, NewFoldersTakeTheFirstFreeKey)
{
    DataProject p;
    p.newProject("CD");
    FolderNode *root = p.root();
    QStringList keys;
    for (int i = 0; i < 3; ++i)
        keys << p.addFolderNode(root, "New Folder")->Key;
    // The bare name is tried first, then numbers from 1, added without a blank.
    EXPECT_EQ(keys, (QStringList{"CD\\New Folder", "CD\\New Folder(1)", "CD\\New Folder(2)"}));
    EXPECT_EQ(p.nodeAt(3)->Text, "New Folder(1)");
    EXPECT_EQ(p.nodeAt(3)->Tag, "CD\\New Folder(1)");

    // A file of the wanted name blocks it as a node would.
    FolderNode *x = addFolder(p, root, "X");
    // The file has an entry but no node, so looking for a free node key alone would miss the
    // clash.
    p.addFile(x, fileEntry("New Folder", 3));
    EXPECT_EQ(p.addFolderNode(x, "New Folder")->Key, "CD\\X\\New Folder(1)");
    // So does an entry shown under it after a rename.
    p.addFile(x, fileEntry("other", 1));
    // X now shows New Folder, New Folder(1) and New Folder(2), the last one only as a changed
    // Name, so the next free number is 3.
    x->entries.item("other")->Name = "New Folder(2)";
    EXPECT_EQ(p.addFolderNode(x, "New Folder")->Key, "CD\\X\\New Folder(3)");
    // A folder from the computer whose name is taken is refused.
    EXPECT_EQ(p.addChildNode(root, "X"), nullptr);
    // Unlike addFolderNode(), addChildNode() does not look for a free number: a file of the same
    // name is enough for null.
    EXPECT_EQ(p.addChildNode(x, "New Folder"), nullptr);
    EXPECT_TRUE(modelConsistent(p));
}

TEST(DataModel, ScriptedAddsAndRemovesKeepTheModelConsistent)
{
    DataProject p;
    p.newProject("CD");
    FolderNode *root = p.root();
    // The steps look up nodes below the root by key each time, because a pointer kept from an
    // earlier step could belong to a node removed since. Only the root lives through the whole
    // script.
    const std::function<void()> steps[] = {
        [&] { p.addFile(root, fileEntry("r1", 5)); },
        [&] { addFolder(p, root, "A"); },
        [&] { p.addFile(p.node("CD\\A"), fileEntry("a1", 11)); },
        [&] { addFolder(p, p.node("CD\\A"), "B"); },
        [&] { p.addFile(p.node("CD\\A\\B"), fileEntry("b1", 13)); },
        [&] { p.addFile(p.node("CD\\A\\B"), fileEntry("b2", 17)); },
        [&] { addFolder(p, p.node("CD\\A\\B"), "C"); },
        [&] { p.addFile(p.node("CD\\A\\B\\C"), fileEntry("c1", 19)); },
        [&] { p.addFolderNode(p.node("CD\\A"), "New Folder"); },
        [&] { p.addFile(p.node("CD\\A\\New Folder"), fileEntry("n1", 23)); },
        [&] { EXPECT_TRUE(p.removeEntry(p.node("CD\\A\\B"), "b1")); },
        [&] { EXPECT_TRUE(p.removeFolder(p.node("CD\\A\\B\\C"))); },
        [&] { addFolder(p, p.node("CD\\A\\B"), "C"); }, // the same name again
        [&] { p.addFile(p.node("CD\\A\\B\\C"), fileEntry("c2", 29)); },
        [&] { EXPECT_TRUE(p.removeEntry(p.node("CD\\A"), "B")); },
        [&] { EXPECT_FALSE(p.removeEntry(p.node("CD\\A"), "B")); },
        [&] { addFolder(p, p.node("CD\\A\\New Folder"), "D"); },
        [&] { EXPECT_TRUE(p.removeFolder(p.node("CD\\A"))); },
        [&] { EXPECT_TRUE(p.removeEntry(root, "r1")); },
    };
    int step = 0;
    for (const auto &s : steps) {
        s();
        ++step;
        if (step == 15) {
            // Removing B took B, C and their collections with it.
            EXPECT_EQ(p.node("CD\\A\\B"), nullptr);
            EXPECT_EQ(p.node("CD\\A\\B\\C"), nullptr);
            // Before this step the files were r1 5, a1 11, b2 17, c2 29 and n1 23, together 85. B
            // held 17 + 29 = 46, which leaves 39.
            EXPECT_EQ(p.dblTotalSize, 5 + 11 + 23);
            EXPECT_EQ(root->entries.item("A")->Size, 11 + 23);
        }
        // Later steps build on earlier ones, so the test stops at the first step that breaks the
        // model.
        ASSERT_TRUE(modelConsistent(p)) << "after step " << step;
    }
    EXPECT_EQ(p.nodeCount(), 1);
    EXPECT_EQ(p.entryCount(), 0);
    EXPECT_EQ(p.dblTotalSize, 0);
    EXPECT_FALSE(p.removeFolder(root)) << "the root stays";
}

TEST(DataModel, RemoveChildrenTakesTheNodesBelowAndKeepsTheIndexesAbove)
{
    DataProject p;
    p.newProject("CD");
    FolderNode *a = addFolder(p, p.root(), "A");
    // The inner call returns B, which becomes the parent of C. The nodes are then CD, A, B, C and
    // Z with indexes 1 to 5.
    addFolder(p, addFolder(p, a, "B"), "C");
    FolderNode *z = addFolder(p, p.root(), "Z");
    p.RemoveChildren(a);
    EXPECT_EQ(p.node("CD\\A\\B"), nullptr);
    EXPECT_EQ(p.node("CD\\A\\B\\C"), nullptr);
    EXPECT_TRUE(a->children.empty());
    EXPECT_EQ(a->Index, 2);
    // Z moves from 5 to 3 because B and C, which stood before it, are gone; A stands before them
    // and keeps 2.
    EXPECT_EQ(z->Index, 3);
    EXPECT_EQ(p.nodeAt(3), z);
    EXPECT_EQ(p.entryCount(), 3) << "A, Z and A's entry B stay: the caller removes that";
}
