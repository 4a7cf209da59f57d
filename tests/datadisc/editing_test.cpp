// Editing the data project: renames in the list and the tree, new folders,
// removing rows and folders, the label, a new project.
#include "app/settingsFile.h"
#include "datadisc/fileList.h"
#include "datawindow_testing.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

using kv::DataProject;
using kv::FolderNode;
using kvtest::addFolder;
using kvtest::DataWindowFixture;
using kvtest::fileEntry;

namespace {

// Builds a real image from the project's file list and returns its paths as Rock Ridge shows them,
// sorted. A failure comes back as one marked text, so the comparison in the test fails and says
// why.
QStringList isoListing(const DataProject &project, const QString &folder)
{
    QStringList listed;
    const QString genisoimage = kvtest::findTool("genisoimage");
    const QString isoinfo = kvtest::findTool("isoinfo");
    if (genisoimage.isEmpty() || isoinfo.isEmpty())
        return {"<no tools>"};
    kv::FileListOptions options;
    options.tempFolder = folder;
    const kv::FileListResult r = kv::buildFileList(project, options);
    QByteArray out;
    const QString iso = folder + "/x.iso";
    // With -graft-points each line of the list names a place on the disc and a source, which is
    // how a renamed entry gets its new name without touching the source file.
    if (kvtest::runProgram(genisoimage, {"-o", iso, "-input-charset", "utf-8", "--path-list", r.strFileList,
                                         "-graft-points", "-J", "-r", "-quiet"},
                           &out) != 0)
        return {"<genisoimage failed> " + QString::fromUtf8(out)};
    kvtest::runProgram(isoinfo, {"-R", "-f", "-i", iso}, &out);
    listed = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    // Sorting makes the result independent of the order in which isoinfo walks the image.
    listed.sort();
    return listed;
}

// One line per node, in node order: the fixed Key, a space, then the Tag. A rename may change only
// the second part.
QStringList dumpTags(const DataProject &p)
{
    QStringList out;
    for (const auto &n : p.nodes())
        out << n->Key + " " + n->Tag;
    return out;
}

// Types a name into the open editor of a view and presses Enter.
void typeName(QAbstractItemView *view, const QString &text)
{
    // An editor that was closed may still be a child of the viewport, so hidden ones are passed
    // over.
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : view->viewport()->findChildren<QLineEdit *>())
        if (!e->isHidden())
            editor = e;
    // A failed ASSERT leaves only this helper and the calling test goes on. It also needs a
    // function returning void.
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    // The item delegate commits on Enter through a queued call, so the new name reaches the model
    // only when events are processed.
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletions. Doing it here removes the closed editor
    // before the next one is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void key(QWidget *to, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(to, &press);
}

} // namespace

// Folders are nested three deep so that a rename at the top has to reach every Tag below it. The
// file "B.txt" stands beside the renamed folder and must not move with it.
TEST(DataEditing, RenamesMoveTheDiscPathsAndKeepTheKeys)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    QTemporaryDir dir;
    // All entries use this one real file as their source, because genisoimage has to read it; only
    // the places on the disc differ.
    const QString src = dir.path() + "/f.txt";
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("file");
    f.close();
    DataProject p;
    p.newProject("CD");
    FolderNode *a = addFolder(p, p.root(), "A");
    FolderNode *b = addFolder(p, a, "B");
    FolderNode *c = addFolder(p, b, "C");
    p.addFile(c, fileEntry("f.txt", 4, src));
    p.addFile(a, fileEntry("g.txt", 4, src));
    p.addFile(p.root(), fileEntry("B.txt", 4, src));

    // The entry is addressed by its original name and the result is the name really given, or
    // nothing when refused.
    ASSERT_EQ(p.renameEntry(p.root(), "A", "Papers"), QString("Papers"));
    EXPECT_EQ(dumpTags(p), (QStringList{"CD CD", "CD\\A CD\\Papers", "CD\\A\\B CD\\Papers\\B", "CD\\A\\B\\C CD\\Papers\\B\\C"}));
    EXPECT_EQ(isoListing(p, dir.path()),
              (QStringList{"/B.txt", "/Papers", "/Papers/B", "/Papers/B/C", "/Papers/B/C/f.txt", "/Papers/g.txt"}));

    // The same folder is renamed again, this time through its node. Its Key is still CD\A, so the
    // lookup below goes on using "A".
    ASSERT_EQ(p.renameFolder(a, "Docs"), QString("Docs"));
    EXPECT_EQ(dumpTags(p), (QStringList{"CD CD", "CD\\A CD\\Docs", "CD\\A\\B CD\\Docs\\B", "CD\\A\\B\\C CD\\Docs\\B\\C"}));
    EXPECT_EQ(p.root()->entries.item("A")->OrigName, "A");
    EXPECT_EQ(p.root()->entries.item("A")->Name, "Docs");
    EXPECT_EQ(a->Text, "Docs");
    EXPECT_EQ(isoListing(p, dir.path()),
              (QStringList{"/B.txt", "/Docs", "/Docs/B", "/Docs/B/C", "/Docs/B/C/f.txt", "/Docs/g.txt"}));
    EXPECT_TRUE(kvtest::modelConsistent(p));
}

TEST(DataEditing, RefusedAndKeptNames)
{
    DataProject p;
    p.newProject("CD");
    addFolder(p, p.root(), "A");
    p.addFile(p.root(), fileEntry("B.txt", 4));
    p.addFile(p.root(), fileEntry("x.txt", 4));
    // The Tags are kept from before the refused names, to show that a refusal changes nothing at
    // all.
    const auto tags = dumpTags(p);
    // Blank names, line breaks, the two dot names and the name of a neighbour are refused, for a
    // file and for a folder alike.
    for (const char *refused : {"   ", "", "B.txt", "two\nlines", "cr\r", ".", ".."}) {
        EXPECT_FALSE(p.renameEntry(p.root(), "x.txt", refused).has_value()) << refused;
        EXPECT_FALSE(p.renameEntry(p.root(), "A", refused).has_value()) << refused;
    }
    EXPECT_EQ(p.root()->entries.item("x.txt")->Name, "x.txt");
    EXPECT_EQ(dumpTags(p), tags);
    const struct {
        // "b.TXT" is accepted beside "B.txt", since names clash only when their case agrees too.
        // Semicolons and slashes become underscores, while spaces at the ends are kept.
        const char *typed, *kept;
    } kept[] = {{"b.TXT", "b.TXT"}, {"a;b", "a_b"}, {" lead and trail ", " lead and trail "}, {"x\\y/z", "x_y_z"},
                {"...", "..."}, {". ", ". "}, {"x.txt", "x.txt"}};
    // The entry is found as "x.txt" in every round, whatever the round before called it. The last
    // round gives it that name again, which the check after the loop relies on.
    for (const auto &k : kept)
        EXPECT_EQ(p.renameEntry(p.root(), "x.txt", k.typed), QString(k.kept)) << k.typed;
    EXPECT_EQ(p.renameEntry(p.root(), "A", "x.txt"), std::nullopt) << "a folder takes no file's name either";
}

TEST_F(DataWindowFixture, ListRenameNewFolderAndRemove)
{
    window();
    DataProject &p = w->project;
    FolderNode *root = p.root();
    // The root's Key is read from the window rather than written out, and all Keys below start
    // with it.
    const QString R = root->Key;
    // A folder made here and named by the user.
    w->mnuNewFolder->trigger();
    typeName(w->listFiles, "X");
    // The folder was created as "New Folder" and keeps that Key; the typed X is only its Text.
    ASSERT_NE(p.node(R + "\\New Folder"), nullptr);
    EXPECT_EQ(p.node(R + "\\New Folder")->Text, "X");
    EXPECT_EQ(w->treeItem(p.node(R + "\\New Folder"))->text(0), "X");
    EXPECT_EQ(column(0), QStringList{"X"});
    w->mnuNewFolder->trigger();
    typeName(w->listFiles, "Docs");
    // The first folder is shown as X but still holds the Key "New Folder", so the second one needs
    // a number.
    EXPECT_NE(p.node(R + "\\New Folder(1)"), nullptr);
    // Inside Docs: the Tag follows Docs' current name.
    w->loadFolderObjects(R + "\\New Folder(1)");
    w->mnuNewFolder->trigger();
    typeName(w->listFiles, "   "); // blank: refused, the name stays
    FolderNode *inner = p.node(R + "\\New Folder(1)\\New Folder");
    ASSERT_NE(inner, nullptr);
    // The Tag is made of shown names, so it has Docs where the Key has "New Folder(1)".
    EXPECT_EQ(inner->Tag, R + "\\Docs\\New Folder");
    EXPECT_EQ(column(0), QStringList{"New Folder"});

    // Files below, then a folder row and a file row removed together.
    p.addFile(inner, fileEntry("deep.bin", 1000));
    p.addFile(p.node(R + "\\New Folder(1)"), fileEntry("mid.bin", 100));
    p.addFile(root, fileEntry("top.bin", 10));
    p.addFile(root, fileEntry("keep.bin", 1));
    w->loadFolderObjects(R + "\\New Folder(1)");
    ASSERT_EQ(column(0), (QStringList{"New Folder", "mid.bin"}));
    w->listFiles->topLevelItem(0)->setSelected(true);
    w->listFiles->topLevelItem(1)->setSelected(true);
    w->cmdRemoveFile->click();
    EXPECT_EQ(w->listFiles->topLevelItemCount(), 0);
    EXPECT_EQ(p.node(R + "\\New Folder(1)\\New Folder"), nullptr);
    // The emptied folder keeps its entry, whose size has to drop from 1100 to 0. It is looked up
    // by its original name, not as Docs.
    EXPECT_EQ(root->entries.item("New Folder(1)")->Size, 0);
    EXPECT_EQ(p.dblTotalSize, 11);
    EXPECT_TRUE(kvtest::modelConsistent(p));

    // Ctrl+A, Delete: the root's list is empty, nothing asked.
    w->loadFolderObjects(R);
    key(w->listFiles, Qt::Key_A, Qt::ControlModifier);
    key(w->listFiles, Qt::Key_Delete);
    EXPECT_EQ(w->listFiles->topLevelItemCount(), 0);
    // Only the root is left: deleting the rows for X and Docs takes their nodes away too.
    EXPECT_EQ(p.nodeCount(), 1);
    EXPECT_EQ(p.dblTotalSize, 0);
    EXPECT_TRUE(w->listFiles->selectedItems().isEmpty());
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    EXPECT_EQ(w->treeFolders->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(kvtest::modelConsistent(p));
}

TEST_F(DataWindowFixture, ListRenameRefusesTheNameOfANeighbour)
{
    window();
    DataProject &p = w->project;
    p.addFile(p.root(), fileEntry("a.txt", 1));
    p.addFile(p.root(), fileEntry("b.txt", 1));
    w->loadFolderObjects(p.root()->Key);
    w->listFiles->setCurrentItem(row("b.txt"));
    key(w->listFiles, Qt::Key_F2);
    typeName(w->listFiles, "a.txt");
    // The refused edit must not stay visible in the row; the list shows the entry's own name
    // again.
    EXPECT_EQ(column(0), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(p.root()->entries.item("b.txt")->Name, "b.txt");
    w->listFiles->setCurrentItem(row("b.txt"));
    // The menu item opens the same editor as F2. The semicolon shows that the row takes the
    // cleaned name, not the typed one.
    w->mnuEditDest->trigger();
    typeName(w->listFiles, "c;d.txt");
    EXPECT_EQ(column(0), (QStringList{"a.txt", "c_d.txt"}));
    EXPECT_EQ(p.root()->entries.item("b.txt")->Name, "c_d.txt");
    EXPECT_EQ(row("c_d.txt")->data(0, kv::frmDataCD::KeyRole).toString(), "Keyb.txt") << "the row key stays";

    // A row whose entry went missing: the row goes, the sizes stay.
    row("a.txt")->setData(0, kv::frmDataCD::TagRole, "gone");
    w->listFiles->clearSelection();
    row("a.txt")->setSelected(true);
    w->mnuRemoveFile->trigger();
    EXPECT_EQ(column(0), QStringList{"c_d.txt"});
    EXPECT_EQ(p.dblTotalSize, 2);
}

// loadFolderObjects also selects the folder in the tree, so the keys sent to the tree act on the
// folder loaded just before.
TEST_F(DataWindowFixture, TreeRenameDeleteAndClick)
{
    window();
    DataProject &p = w->project;
    FolderNode *root = p.root();
    FolderNode *a = addFolder(p, root, "A");
    FolderNode *b = addFolder(p, a, "B");
    p.addFile(b, fileEntry("f", 300));
    p.addFile(root, fileEntry("r", 7));
    w->rebuildTree();
    w->loadFolderObjects(a->Key);

    // F2 on the node, a new name: Text, Tag, the Tags below, the entry's Name.
    key(w->treeFolders, Qt::Key_F2);
    typeName(w->treeFolders, "Docs");
    EXPECT_EQ(a->Text, "Docs");
    // The root's Tag is the stem; renaming A changes its own Tag and that of B below it.
    EXPECT_EQ(a->Tag, root->Tag + "\\Docs");
    EXPECT_EQ(b->Tag, root->Tag + "\\Docs\\B");
    EXPECT_EQ(root->entries.item("A")->Name, "Docs");
    EXPECT_EQ(w->treeItem(a)->text(0), "Docs");
    key(w->treeFolders, Qt::Key_F2);
    typeName(w->treeFolders, "  ");
    EXPECT_EQ(w->treeItem(a)->text(0), "Docs") << "a refused edit shows the old text";

    // A click on the open folder does not reload it.
    w->listFiles->topLevelItem(0)->setText(0, "marker");
    w->treeFolders_NodeClick(w->treeItem(a));
    EXPECT_EQ(w->listFiles->topLevelItem(0)->text(0), "marker");

    // Delete on the root: only the refresh; on a folder: gone, unasked.
    w->loadFolderObjects(root->Key);
    key(w->treeFolders, Qt::Key_Delete);
    // The root cannot be deleted: root, A and B are all still there.
    EXPECT_EQ(p.nodeCount(), 3);
    w->loadFolderObjects(a->Key);
    key(w->treeFolders, Qt::Key_Delete);
    // Deleting A takes B and its file of 300 along, so one node and the 7 bytes of "r" remain, and
    // the selection falls back to the root.
    EXPECT_EQ(p.nodeCount(), 1);
    EXPECT_EQ(p.dblTotalSize, 7);
    EXPECT_FALSE(root->entries.contains("A"));
    EXPECT_EQ(w->statusPanelText(), "Total Size: 7");
    EXPECT_EQ(w->selectedNode(), root);
    EXPECT_EQ(column(0), QStringList{"r"});
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    EXPECT_TRUE(kvtest::modelConsistent(p));
}

// The label lives in two places, the root's Text and the ISO dialog's field, and every way of
// changing it has to update both.
TEST_F(DataWindowFixture, RootRenameSortableLabelAndANewProject)
{
    window();
    kv::frmISOSettings *iso = kv::isoSettingsWindow();
    FolderNode *root = w->project.root();
    const QString key0 = root->Key;
    const struct {
        // A compliant label is put in capitals with underscores for spaces; otherwise the typed
        // text is kept, even past 31 characters.
        bool compliant;
        const char *typed, *label;
    } cases[] = {{true, "my disc", "MY_DISC"}, {false, "my disc", "my disc"},
                 {false, "a label of forty characters, more than 31", "a label of forty characters, more than 31"}};
    for (const auto &c : cases) {
        // With signals blocked only the state of the box changes, so nothing tied to its toggling
        // can touch the label before the rename is tried.
        iso->chkCompliantPVD->blockSignals(true);
        iso->chkCompliantPVD->setChecked(c.compliant);
        iso->chkCompliantPVD->blockSignals(false);
        w->loadFolderObjects(root->Key);
        key(w->treeFolders, Qt::Key_F2);
        typeName(w->treeFolders, c.typed);
        EXPECT_EQ(root->Text, QString(c.label));
        EXPECT_EQ(w->treeItem(root)->text(0), QString(c.label));
        EXPECT_EQ(iso->txtLabel->text(), QString(c.label));
        // Unlike a folder's, the root's Tag does not follow the new name, so the Tags built on it
        // stay valid.
        EXPECT_EQ(root->Key, key0);
        EXPECT_EQ(root->Tag, key0);
    }

    // Sortable Label: a fresh stamp in the sortable form, kept at exit.
    w->mnuSortableLabel->setChecked(false);
    w->mnuSortableLabel->trigger();
    const QRegularExpression stamp("^\\d{6}_\\d{4}$");
    EXPECT_TRUE(stamp.match(iso->txtLabel->text()).hasMatch()) << iso->txtLabel->text().toStdString();
    EXPECT_EQ(root->Text, iso->txtLabel->text());
    EXPECT_TRUE(main.main.blnSortableDate);
    // The flag is looked for in the settings text as well, since that is what lasts after the
    // program ends.
    EXPECT_TRUE(kv::formatSettings(main.main, {}, {}).contains("SortableDate=True\r\n"));

    // A new DVD-Video project: two folders, VIDEO_TS listed, checksum greyed but ticked.
    iso->chkJoliet->setChecked(true);
    w->mnuChecksum->setChecked(true);
    w->blnDVD = true;
    w->blnDVDVideo = true;
    // Both kind flags are set before ClearList, which builds the new project from them: two
    // folders for DVD-Video, the root alone for data.
    w->ClearList();
    FolderNode *top = w->project.root();
    QTreeWidgetItem *topItem = w->treeItem(top);
    ASSERT_EQ(topItem->childCount(), 2);
    EXPECT_EQ(topItem->child(0)->text(0), "AUDIO_TS");
    EXPECT_EQ(topItem->child(1)->text(0), "VIDEO_TS");
    EXPECT_EQ(w->selectedNode()->Text, "VIDEO_TS");
    EXPECT_EQ(w->listFiles->topLevelItemCount(), 0);
    EXPECT_FALSE(w->mnuChecksum->isEnabled());
    // Greying must not clear the tick, so the user's choice is still there when a data project
    // enables the item again.
    EXPECT_TRUE(w->mnuChecksum->isChecked());
    EXPECT_TRUE(iso->chkJoliet->isChecked());
    EXPECT_FALSE(w->blnDirty);
    w->blnDVD = false;
    w->blnDVDVideo = false;
    w->mnuClearList->trigger();
    EXPECT_TRUE(w->mnuChecksum->isEnabled());
    EXPECT_EQ(w->project.nodeCount(), 1);
}

namespace {

// Every file and folder of an image as `isoinfo -R -J -l` lists it.
QStringList isoPaths(const QString &isoinfo, const QString &iso)
{
    // The long listing is parsed here, and not the plain path list, because it shows the names of
    // the Joliet tree.
    QByteArray out;
    if (kvtest::runProgram(isoinfo, {"-R", "-J", "-l", "-i", iso}, &out) != 0)
        return {"<isoinfo failed> " + QString::fromUtf8(out)};
    QStringList paths;
    QString folder;
    for (const QString &line : QString::fromUtf8(out).split('\n')) {
        if (line.startsWith("Directory listing of ")) {
            // The heading text is 21 characters long and what follows is the folder's path with
            // its closing slash, so a name can be appended as it is.
            folder = line.mid(21).trimmed();
            continue;
        }
        // The name starts after the closing bracket and two spaces. Lines without that mark are
        // not entries.
        const qsizetype bracket = line.indexOf("]  ");
        if (bracket < 0)
            continue;
        QString name = line.mid(bracket + 3);
        // One space at most is cut, as padding, so a name that ends in spaces itself does not lose
        // all of them.
        if (name.endsWith(' '))
            name.chop(1);
        if (name != "." && name != "..")
            paths << folder + name;
    }
    paths.sort();
    return paths;
}

} // namespace

TEST_F(DataWindowFixture, NoNameMakesTheImageDifferFromTheProject)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    KV_REQUIRE_TOOL(isoinfo, "isoinfo");
    // The program is started under the name mkisofs, so the real tool is linked by that name and
    // the settings point to the link.
    ASSERT_TRUE(QFile::link(genisoimage, home.external() + "/mkisofs"));
    main.main.strMkisofs = home.external() + "/mkisofs";
    main.main.bJoliet = true;
    main.main.bRockRidge = true;
    home.writeFile("src/Docs/d.txt", "d");
    home.writeFile("src/Docs/S/s.txt", "s");
    home.writeFile("disk/Old/o.txt", "o");
    home.writeFile("files/Old", "file named like the folder");
    home.writeFile("files/k.txt", "k");
    window();
    DataProject &p = w->project;
    FolderNode *root = p.root();
    // Returns the message boxes since the last call and empties the record, so each check sees
    // only what its own step has caused.
    const auto boxes = [&] {
        QStringList out;
        for (const auto &a : prompts.service->asked)
            if (a.kind == "msgBox")
                out << a.text;
        prompts.service->asked.clear();
        return out;
    };

    // Docs from disk, renamed Old in the list; "." and ".." are refused in
    // the list and in the tree like a blank name.
    prompts.service->answers = {QVariant(QVariantList{home.path() + "/src/Docs", 0})};
    w->cmdBrowse->click();
    w->listFiles->setCurrentItem(row("Docs"));
    key(w->listFiles, Qt::Key_F2);
    typeName(w->listFiles, "Old");
    // The folder shows as Old but its Key still ends in Docs, the name it had on disk.
    FolderNode *docs = p.node(root->Key + "\\Docs");
    ASSERT_NE(docs, nullptr);
    for (const char *dots : {".", ".."}) {
        w->listFiles->setCurrentItem(row("Old"));
        key(w->listFiles, Qt::Key_F2);
        typeName(w->listFiles, dots);
        EXPECT_EQ(column(0), QStringList{"Old"}) << dots;
        EXPECT_EQ(root->entries.item("Docs")->Name, "Old") << dots;
        w->treeFolders->setCurrentItem(w->treeItem(p.node(docs->Key + "\\S")));
        key(w->treeFolders, Qt::Key_F2);
        typeName(w->treeFolders, dots);
        EXPECT_EQ(w->treeItem(p.node(docs->Key + "\\S"))->text(0), "S") << dots;
        EXPECT_EQ(p.node(docs->Key + "\\S")->Tag, docs->Tag + "\\S") << dots;
        // Selecting S in the tree opened it in the list, so the root is loaded again for the next
        // round and the steps after the loop.
        w->loadFolderObjects(root->Key);
    }

    // A second folder Old from disk: refused, nothing added; a file named
    // Old: skipped, its neighbour taken.
    const QStringList tags = dumpTags(p);
    // The name on disk clashes with the shown name Old, not with a Key: the folder holding that
    // name is still keyed Docs.
    prompts.service->answers = {QVariant(QVariantList{home.path() + "/disk/Old", 0})};
    w->cmdBrowse->click();
    EXPECT_EQ(boxes(), QStringList{"ERROR: Folder already exists!"});
    EXPECT_EQ(dumpTags(p), tags);
    // The total is still the one byte each of d.txt and s.txt.
    EXPECT_EQ(p.dblTotalSize, 2);
    // The answer has the form of a multiple choice: the folder, then the file names, with a null
    // character between them.
    prompts.service->answers = {home.path() + "/files" + QChar(0) + "Old" + QChar(0) + "k.txt"};
    w->cmdAddFiles->click();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(column(0), (QStringList{"Old", "k.txt"}));
    w->listFiles->setCurrentItem(row("k.txt"));
    key(w->listFiles, Qt::Key_F2);
    typeName(w->listFiles, "..");
    EXPECT_EQ(column(0), (QStringList{"Old", "k.txt"}));
    EXPECT_TRUE(kvtest::modelConsistent(p));

    // The image holds what the project shows, under the names it shows.
    w->chkCreateISO->setChecked(true);
    const QString iso = home.path() + "/out.iso";
    prompts.service->answers = {iso};
    w->cmdBurn->click();
    const QStringList said = boxes();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("Writing finished successfully after ")) << said[0].toStdString();
    // Docs appears nowhere: its files stand below Old. The capital O sorts before the small k.
    EXPECT_EQ(isoPaths(isoinfo, iso), (QStringList{"/Old", "/Old/S", "/Old/S/s.txt", "/Old/d.txt", "/k.txt"}));
}
