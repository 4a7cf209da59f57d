// Adding to the data project from the window: Add Files, Add Folder, drops
// and folders made in the project.
#include "datawindow_testing.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

using kvtest::DataWindowFixture;

namespace {

// Names come in the order the project stores the entries. That can differ from column(0), the
// order on screen, where folders stand first.
QStringList entryNames(const kv::FolderNode *n)
{
    QStringList out;
    for (const kv::FolderObjects &e : n->entries)
        out << e.OrigName;
    return out;
}

// sendEvent returns once the handler has finished, so the mime data must live until the second
// call is back. The events do not own it, which is why it is deleted here.
void drop(QWidget *onto, const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    // As a real drag: it enters (and is accepted), then drops.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(onto, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(onto, &event);
    delete mime;
}

class AddFixture : public DataWindowFixture {
protected:
    // The default content is one byte long, and the size sums in the tests count on that.
    QString file(const QString &relative, const QByteArray &content = "x")
    {
        home.writeFile(relative, content);
        return home.path() + "/" + relative;
    }
    // The prompt record also holds the file and folder dialogs, so message boxes are picked out by
    // kind. They pile up over the test unless asked is cleared in between.
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &a : prompts.service->asked)
            if (a.kind == "msgBox")
                out << a.text;
        return out;
    }
};

} // namespace

TEST_F(AddFixture, AddFilesTakesTheDialogsChoiceSortedIntoTheSelectedFolder)
{
    file("x/a.txt", "a");
    file("x/b.txt", "bb");
    main.main.dataCurrentFolder = home.path();
    window();
    // A choice of several files is one string: the folder, then the names, with a NUL between the
    // parts. b.txt is given before a.txt so that an unsorted addition would show.
    prompts.service->answers = {home.path() + "/x" + QChar(0) + "b.txt" + QChar(0) + "a.txt"};
    w->cmdAddFiles->click();
    ASSERT_EQ(prompts.service->asked.size(), 1);
    EXPECT_EQ(prompts.service->asked[0].text, "All File Types (*.*)|*.*");
    EXPECT_EQ(prompts.service->asked[0].detail, home.path());
    EXPECT_EQ(entryNames(w->project.root()), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(main.main.dataCurrentFolder, home.path() + "/x");
    EXPECT_EQ(column(0), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(w->statusPanelText(), "Total Size: 3");
    EXPECT_TRUE(w->cmdBurn->isEnabled());

    // One file: its full path; a missing one is named by its place.
    kv::FolderNode *d = w->project.addFolderNode(w->project.root(), "D");
    // The node was put straight into the project, so the tree has to be told of it. Loading it
    // makes D the folder that the next additions go to.
    w->addTreeNode(d);
    w->loadFolderObjects(d->Key);
    file("y/c.txt");
    prompts.service->answers = {home.path() + "/y/c.txt"};
    w->cmdAddFiles->click();
    EXPECT_EQ(entryNames(d), QStringList{"c.txt"});
    EXPECT_EQ(main.main.dataCurrentFolder, home.path() + "/y");
    prompts.service->answers = {home.path() + "/y" + QChar(0) + "gone.txt" + QChar(0) + "c.txt", kv::vbOK};
    w->cmdAddFiles->click();
    EXPECT_EQ(boxes(), QStringList{"The following file could not be added:\r\n\r\n\\D\\gone.txt"});
    EXPECT_EQ(prompts.service->asked.last().buttons, kv::vbInformation + kv::vbOKCancel);
    // This is 3 bytes from the first addition and 1 from c.txt. The second c.txt is in D already,
    // so it adds nothing to the total and raises no box.
    EXPECT_EQ(w->project.dblTotalSize, 4);

    // Cancel in the dialog: nothing added, the list refreshed.
    prompts.service->answers = {QString()};
    w->cmdAddFiles->click();
    EXPECT_EQ(w->project.dblTotalSize, 4);
    EXPECT_TRUE(w->treeFolders->isEnabled());
}

TEST_F(AddFixture, DropsTakeEachFileFromItsOwnFolderAndFoldersLast)
{
    file("x/a.txt", "from x");
    // This file is a decoy: if the folder of the first dropped path served for the whole drop,
    // b.txt would be taken from here.
    file("x/b.txt", "wrong b");
    file("y/b.txt", "right b");
    file("z/z.txt");
    file("z/m.txt");
    file("z/F/in.txt", "inside");
    window();
    drop(w->listFiles->viewport(), {home.path() + "/x/a.txt", home.path() + "/y/b.txt"});
    kv::FolderNode *root = w->project.root();
    ASSERT_EQ(entryNames(root), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(root->entries.item("b.txt")->SourcePath, home.path() + "/y/b.txt");
    EXPECT_EQ(root->entries.item("a.txt")->SourcePath, home.path() + "/x/a.txt");

    kv::FolderNode *t = w->project.addFolderNode(root, "T");
    w->addTreeNode(t);
    w->loadFolderObjects(t->Key);
    drop(w->listFiles->viewport(), {home.path() + "/z/z.txt", home.path() + "/z/F", home.path() + "/z/m.txt"});
    // F was dropped between the two files, yet it is stored after both, and the files are in
    // sorted order.
    EXPECT_EQ(entryNames(t), (QStringList{"m.txt", "z.txt", "F"}));
    ASSERT_NE(w->project.node(root->Key + "\\T\\F"), nullptr);
    // The entry of T in its parent carries the size of the whole subtree: one byte each for z.txt
    // and m.txt, and six for "inside" one level down.
    EXPECT_EQ(root->entries.item("T")->Size, 1 + 1 + 6);
    EXPECT_EQ(w->selectedNode(), t);
    EXPECT_EQ(column(0), (QStringList{"F", "m.txt", "z.txt"}));
    EXPECT_TRUE(w->project.blnDirty);
    EXPECT_EQ(w->cmdBurn->text(), "&Compile");
    EXPECT_TRUE(kvtest::modelConsistent(w->project));
}

TEST_F(AddFixture, AddFolderWithTheKindsStateTheRootRuleAndCancel)
{
    main.main.blnSortableDate = true;
    window();
    const QString label = w->project.root()->Key;
    // "/" without Folder Contents Only: refused, nothing stored.
    prompts.service->answers = {QVariant(QVariantList{"/", 0})};
    // The folder prompt answers with a pair: the chosen path and the state of Folder Contents
    // Only, 0 or 1.
    w->cmdBrowse->click();
    EXPECT_EQ(boxes(), QStringList{"To add a root folder please enable 'Folder Contents Only'"});
    EXPECT_EQ(main.main.dataCurrentFolder, "");

    // A folder with its contents; the box state is kept per kind.
    file("films/Movie/VIDEO_TS/VTS_01_1.VOB", "vob");
    file("films/Movie/VIDEO_TS/VIDEO_TS.IFO", "ifo");
    // From here the window works as a DVD project, so the folder and box state must go to the DVD
    // fields while the CD ones keep their values.
    w->blnDVD = true;
    prompts.service->answers = {QVariant(QVariantList{home.path() + "/films", 1})};
    w->cmdBrowse->click();
    EXPECT_EQ(main.main.dataCurrentFolderDVD, home.path() + "/films");
    EXPECT_EQ(main.main.intdvdAddFolderContents, 1);
    EXPECT_EQ(main.main.intAddFolderContents, 0);
    // With contents only, the chosen folder gives no level of its own: Movie hangs directly below
    // the root, without "films" between them.
    EXPECT_NE(w->project.node(label + "\\Movie\\VIDEO_TS"), nullptr);
    EXPECT_EQ(w->project.dblTotalSize, 6);
    EXPECT_EQ(w->cmdBurn->text(), "&Compile");
    EXPECT_EQ(w->cmdBurn->property("Tag").toString(), "") << "the Cancel role keeps the tag off";

    // Cancel pressed at once: the pre-scan stops, nothing is added.
    file("more/a.txt");
    file("more/b.txt");
    // The browse click below returns only when the addition is over, so the cancelling click is
    // queued first and runs when the pre-scan lets events through. During an addition this same
    // button means Cancel.
    QTimer::singleShot(0, [&] { w->cmdBurn->click(); });
    prompts.service->answers = {QVariant(QVariantList{home.path() + "/more", 0})};
    w->cmdBrowse->click();
    EXPECT_EQ(w->project.node(label + "\\more"), nullptr);
    // The flag has to be down again, or a leftover request could stop the next run.
    EXPECT_FALSE(w->blnCancel);
    EXPECT_EQ(w->cmdBurn->text(), "&Compile");
}

TEST_F(AddFixture, DvdVideoLabelsTheDiscAfterTheFilm)
{
    file("films/Movie/VIDEO_TS/VIDEO_TS.IFO", "ifo");
    window();
    w->blnDVD = true;
    w->blnDVDVideo = true;
    // Both kind flags must be set before this call, because the new project gets its VIDEO_TS
    // folder according to them.
    w->ClearList();
    kv::frmISOSettings *iso = kv::isoSettingsWindow();
    const struct {
        bool compliant;
        const char *label;
    } cases[] = {{true, "MOVIE"}, {false, "Movie"}};
    for (const auto &c : cases) {
        // With signals blocked the box changes its state without running the window's handlers, so
        // the label checked below comes from the addition alone.
        iso->chkCompliantPVD->blockSignals(true);
        iso->chkCompliantPVD->setChecked(c.compliant);
        iso->chkCompliantPVD->blockSignals(false);
        prompts.service->asked.clear();
        w->selectNode(w->project.root());
        prompts.service->answers = {QVariant(QVariantList{home.path() + "/films/Movie/VIDEO_TS", 0})};
        w->cmdBrowse->click();
        // The name comes from the folder that holds VIDEO_TS, not from the chosen folder. The
        // compliant setting turns "Movie" into "MOVIE", and the label field has to agree with the
        // root's text.
        EXPECT_EQ(w->project.root()->Text, QString(c.label));
        EXPECT_EQ(iso->txtLabel->text(), QString(c.label));
        // A new DVD-Video project holds VIDEO_TS already.
        EXPECT_EQ(boxes(), QStringList{"ERROR: Folder already exists!"});
        EXPECT_EQ(prompts.service->asked.last().buttons, kv::vbExclamation + kv::vbOKOnly);
    }
    // With VIDEO_TS selected and Folder Contents Only, the film goes into it.
    w->loadFolderObjects(w->project.nodeAt(2)->Key);
    // State 1 adds the files inside the chosen folder rather than the folder, so there is no
    // second VIDEO_TS to clash with the one in the project.
    prompts.service->answers = {QVariant(QVariantList{home.path() + "/films/Movie/VIDEO_TS", 1})};
    w->cmdBrowse->click();
    EXPECT_TRUE(w->project.nodeAt(2)->entries.contains("VIDEO_TS.IFO"));
    EXPECT_EQ(main.main.intdvdvAddFolderContents, 1);
}

TEST_F(AddFixture, NewFolderBesideAFileOfThatName)
{
    window();
    kv::FolderNode *root = w->project.root();
    w->project.addFile(root, kvtest::fileEntry("New Folder", 1));
    // The wanted key is taken by a file, not a folder. Names are shared between both kinds within
    // a folder, so the new one becomes "New Folder(1)".
    w->addFolderNode(root->Key + "\\New Folder", root->Key, false);
    EXPECT_NE(w->project.node(root->Key + "\\New Folder(1)"), nullptr);
    EXPECT_TRUE(root->entries.item("New Folder(1)")->isFolder);
    EXPECT_TRUE(column(0).contains("New Folder(1)"));
    EXPECT_TRUE(w->treeItem(root)->isExpanded());
    EXPECT_TRUE(kvtest::modelConsistent(w->project));
}

TEST_F(AddFixture, WhatAnAdditionLeavesOutIsNamedInOneBox)
{
    file("src/a.txt", "a");
    file("src/b.txt", "bb");
    file("src/two\nlines.txt");
    file("src/locked/inside.txt");
    // The byte E9 alone is not valid UTF-8, so the name cannot be decoded faithfully; the box
    // shows U+FFFD in its place.
    const kvtest::RawNameFile latin1(home.path() + "/src", "caf\xe9.txt");
    ASSERT_TRUE(latin1.made());
    const QString locked = home.path() + "/src/locked";
    const QByteArray lockedPath = QFile::encodeName(locked);
    ASSERT_EQ(::chmod(lockedPath.constData(), 0), 0);
    // The destructor gives the folder its permissions back on each way out of the test, including
    // a failed ASSERT or the skip below.
    struct Unlock {
        QByteArray path;
        ~Unlock() { ::chmod(path.constData(), 0755); }
    } unlock{lockedPath};
    const kvtest::PermissionsBind bind;
    if (!bind.applies() || QDir(locked).entryList(QDir::Files).contains("inside.txt"))
        GTEST_SKIP() << "a folder without permissions can still be listed here";

    window();
    // The three are the undecodable name, the name with a line break and the locked folder. The
    // box gives their number but names just the first.
    const QString expected = "Entries left out or added empty: 3\r\nThe first one:\r\n\r\n" + home.path() +
                             "/src/caf" + QChar(0xFFFD) + ".txt";
    prompts.service->answers = {QVariant(QVariantList{home.path() + "/src", 0})};
    w->cmdBrowse->click();
    kv::FolderNode *src = w->project.node(w->project.root()->Key + "\\src");
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(entryNames(src), (QStringList{"a.txt", "b.txt", "locked"}));
    EXPECT_EQ(w->project.dblTotalSize, 3);
    EXPECT_EQ(src->entries.item("locked")->Size, 0) << "added empty";
    EXPECT_EQ(boxes(), QStringList{expected});
    EXPECT_EQ(prompts.service->asked.last().buttons, kv::vbInformation + kv::vbOKOnly);
    EXPECT_TRUE(kvtest::modelConsistent(w->project));

    // A drop of the same folder says the same, once.
    w->ClearList();
    prompts.service->asked.clear();
    drop(w->listFiles->viewport(), {home.path() + "/src"});
    EXPECT_EQ(entryNames(w->project.node(w->project.root()->Key + "\\src")), (QStringList{"a.txt", "b.txt", "locked"}));
    EXPECT_EQ(boxes(), QStringList{expected});

    // The chosen folder itself cannot be listed: nothing added, and said so.
    w->ClearList();
    prompts.service->asked.clear();
    prompts.service->answers = {QVariant(QVariantList{locked, 0})};
    w->cmdBrowse->click();
    // One node is the root alone: unlike a locked subfolder, which is added empty, a locked folder
    // chosen directly leaves no node behind.
    EXPECT_EQ(w->project.nodeCount(), 1);
    EXPECT_EQ(boxes(), QStringList{"Entries left out or added empty: 1\r\nThe first one:\r\n\r\n" + locked});
}
