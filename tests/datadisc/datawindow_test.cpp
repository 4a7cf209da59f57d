// The data project window: layout, splitter, busy state, captions, the list
// of the open folder with its icons, keys and menu, and the size display.
#include "datawindow_testing.h"

#include "common/languageRegistry.h"
#include "common/languages.h"
#include "common/msgbox.h"
#include "datadisc/dataIcons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using kv::frmDataCD;
using kvtest::DataWindowFixture;

namespace {

// Expected geometry is written in twips as left, top, width, height, so it compares directly with
// the rectangle twipsOf returns for a widget.
QRect tw(int left, int top, int width, int height)
{
    return QRect(left, top, width, height);
}

// The widths are read from the list's "columnTwips" property, one value per column. A missing
// property or a column past its end gives 0, not a crash.
int columnTwips(frmDataCD *w, int c)
{
    return w->listFiles->property("columnTwips").toList().value(c).toInt();
}

// Counts what the list asks for and hands out a red square, or nothing.
struct CountingIcons : kv::FileIconSource {
    QStringList asked;
    // Installing happens on construction and the destructor puts the former source back, so the
    // counting lasts exactly as long as the object's scope.
    CountingIcons() { previous = kv::setFileIconSource(this); }
    ~CountingIcons() override { kv::setFileIconSource(previous); }
    QIcon iconFor(const QString &path) override
    {
        // The path is noted before the file is looked for, so a question about a missing file
        // counts too.
        asked << path;
        // A null icon for a missing file lets a test reach the case where the list has to make its
        // own blank picture.
        if (!QFileInfo::exists(path))
            return QIcon();
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return QIcon(red);
    }
    kv::FileIconSource *previous = nullptr;
};

// sendEvent delivers at once, so the handler has run when this returns. The event carries no text;
// a test of typed letters has to build its own event.
void sendKey(QWidget *to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(to, &press);
}

// The texts of the visible items of a menu when it pops up (it is closed again at once).
QStringList popupItems(QMenu *menu, const std::function<void()> &trigger)
{
    QStringList items;
    // The slot writes to a local list, and the connection ends after one popup so that a later
    // popup of the same menu cannot write to a list that is gone.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        for (QAction *a : menu->actions())
            if (a->isVisible())
                items << (a->isSeparator() ? QString("-") : a->text());
        // The close is queued, so it runs once the menu is up. That also works when the trigger
        // blocks in the menu's own event loop.
        QTimer::singleShot(0, menu, &QMenu::close);
    }, Qt::SingleShotConnection);
    trigger();
    // When the trigger returns at once, the queued close has not run yet. Waiting here keeps the
    // menu from staying open into the next step.
    kvtest::waitUntil([&] { return !menu->isVisible(); }, 2000);
    return items;
}

} // namespace

// The window is 9000 twips wide against a design width of 7065, so 1935 twips are left to hand
// out. The list takes them all (3505 + 1935 = 5440), as does the progress bar, while the tree and
// the buttons keep their widths.
TEST_F(DataWindowFixture, LayoutFollowsTheSavedSizeAndTheProjectKind)
{
    main.main.dataWidth = 9000;
    main.main.dataHeight = 6000;
    window();
    EXPECT_EQ(w->widthTwips(), 9000);
    EXPECT_EQ(frmDataCD::twipsOf(w->listFiles), tw(2120, 120, 5440, 5085));
    EXPECT_EQ(frmDataCD::twipsOf(w->treeFolders), tw(120, 120, 1935, 5085));
    // The buttons share one left edge, 135 twips right of the list's end at 2120 + 5440 = 7560.
    for (QPushButton *b : {w->cmdAddFiles, w->cmdBrowse, w->cmdRemoveFile, w->cmdISOSettings, w->cmdBurn})
        EXPECT_EQ(frmDataCD::twipsOf(b).left(), 7695) << b->objectName().toStdString();
    // The Burn button follows the bottom edge: 4590 here at height 6000, 2190 in the next test at
    // height 3600. Browse stays at 540 from the top.
    EXPECT_EQ(frmDataCD::twipsOf(w->cmdBurn).top(), 4590);
    EXPECT_EQ(frmDataCD::twipsOf(w->cmdBrowse).top(), 540);
    EXPECT_EQ(frmDataCD::twipsOf(w->chkCreateISO).topLeft(), QPoint(7715, 4260));
    // The two visible columns share the list width less 905: 5440 - 905 = 4535 = 3685 + 850. For a
    // DVD the size column gets 1000, and Name gives up the 150.
    EXPECT_EQ(columnTwips(w, 0), 3685);
    EXPECT_EQ(columnTwips(w, 1), 850);
    // The third column is hidden by its zero width. It holds "0" for folders and "1" for files,
    // which other tests read through column(2).
    EXPECT_EQ(w->listFiles->header()->sectionSize(2), 0);
    EXPECT_EQ(frmDataCD::twipsOf(w->pbCopyProgress).width(), w->intProgressBaseWidth + 1935);
    w->blnDVD = true;
    w->resizeAll();
    EXPECT_EQ(columnTwips(w, 0), 3535);
    EXPECT_EQ(columnTwips(w, 1), 1000);
}

// Both saved values are under the minimum. 240 pixels at 15 twips are 3600, while the design's 238
// would be 3570, so the larger one counts.
TEST_F(DataWindowFixture, ASmallSavedSizeKeepsTheDesignSizeAndTheMinimumHeightWins)
{
    main.main.dataWidth = 6000;
    main.main.dataHeight = 3000;
    window();
    EXPECT_EQ(w->widthTwips(), 7065);
    EXPECT_EQ(w->heightTwips(), 3600) << "240 pixels beat the 238 of the design";
    EXPECT_EQ(frmDataCD::twipsOf(w->listFiles), tw(2120, 120, 3505, 2685));
    EXPECT_EQ(frmDataCD::twipsOf(w->cmdBurn).top(), 2190);
    w->blnDVD = true;
    w->resizeAll();
    EXPECT_EQ(columnTwips(w, 0), 1600);
    EXPECT_EQ(columnTwips(w, 1), 1000);
    // Saving stores the size the window really has, so the values that were too small in the
    // settings are replaced.
    w->saveSettings();
    EXPECT_EQ(main.main.dataWidth, 7065);
    EXPECT_EQ(main.main.dataHeight, 3600);
}

// The mouse handlers take x in twips relative to the splitter bar. picSplitter is the marker shown
// during a drag; imgSplitter and the panes are checked after MouseUp.
TEST_F(DataWindowFixture, SplitterStopsAtItsMinimumAndComesBackWhenTheWindowNarrows)
{
    main.main.dataWidth = 9000;
    window();
    // Dragged to 500 twips from the left edge.
    w->imgSplitter_MouseDown(20);
    EXPECT_TRUE(w->picSplitter->isVisibleTo(w));
    EXPECT_EQ(frmDataCD::twipsOf(w->picSplitter).width(), 60);
    // The bar stands at 2025 and was gripped 20 twips in, so -1505 means a left edge of 2025 -
    // 1505 - 20 = 500. The marker stops at 1500 instead.
    w->imgSplitter_MouseMove(500 - 2025 + 20);
    EXPECT_EQ(frmDataCD::twipsOf(w->picSplitter).left(), 1500);
    w->imgSplitter_MouseUp();
    EXPECT_FALSE(w->picSplitter->isVisibleTo(w));
    EXPECT_EQ(frmDataCD::twipsOf(w->imgSplitter).left(), 1500);
    // The panes move by the distance from 2060: 1500 - 2060 = -560, so the tree is 1935 - 560 =
    // 1375 wide and the list starts at 2120 - 560 = 1560.
    EXPECT_EQ(frmDataCD::twipsOf(w->treeFolders).width(), 1375);
    EXPECT_EQ(frmDataCD::twipsOf(w->listFiles).left(), 1560);

    // Far to the right: held where the list's Name column keeps 1500.
    w->imgSplitter_MouseDown(20);
    w->imgSplitter_MouseMove(8000);
    // The limit is worked out from the layout the first drag left, and read before MouseUp,
    // because a finished drag moves the list's left edge that it is based on.
    const int limit = frmDataCD::twipsOf(w->listFiles).left() + columnTwips(w, 0) - 1500;
    EXPECT_EQ(frmDataCD::twipsOf(w->picSplitter).left(), limit);
    w->imgSplitter_MouseUp();
    EXPECT_EQ(w->intSplitterOffset, limit - 2060);
    // The next step proves something only with an offset above 310: at the design width dx is 0,
    // and the reset needs 0 + 310 to be below the offset.
    ASSERT_GT(w->intSplitterOffset, 310);

    // Narrowed until dx + 310 is below the offset: the splitter goes back.
    w->setSizeTwips(7065, 6000);
    EXPECT_EQ(w->intSplitterOffset, 0);
    EXPECT_EQ(frmDataCD::twipsOf(w->imgSplitter).left(), 2025);
    EXPECT_EQ(frmDataCD::twipsOf(w->treeFolders).width(), 1935);
}

// The kind flags and the tooltip menu tick are plain state; Form_Activate turns them into captions
// and tooltips, so it is called after each change.
TEST_F(DataWindowFixture, CaptionsTooltipsAndTheBusyState)
{
    window();
    const struct {
        bool dvd, video;
        const char *caption;
    } kinds[] = {{false, false, "Data CD Mastering"}, {true, false, "Data DVD Mastering"},
                 {true, true, "DVD Video Mastering"}};
    // The last case has both flags set and shows that the video caption wins over the plain DVD
    // one.
    for (const auto &k : kinds) {
        w->blnDVD = k.dvd;
        w->blnDVDVideo = k.video;
        w->Form_Activate();
        EXPECT_EQ(w->windowTitle(), QString(k.caption));
    }
    EXPECT_EQ(w->chkCreateISO->toolTip(), "Create ISO image file instead of disc");
    EXPECT_EQ(w->pbCopyProgress->toolTip(), "Amount used of 80 minute disc");
    main.checkedMenus.remove("mnuMouseOver");
    w->Form_Activate();
    EXPECT_EQ(w->chkCreateISO->toolTip(), "");
    EXPECT_EQ(w->pbCopyProgress->toolTip(), "");

    w->show();
    // The button text and the cancel flag are set as during a running job, so that the checks
    // after enableControls(true) show that it resets both.
    w->cmdBurn->setText("&Cancel");
    w->blnCancel = true;
    w->enableControls(false);
    // The element type is spelled out because the widgets are of different classes, and a bare
    // braced list of them would have no common type to deduce.
    for (QWidget *c : std::initializer_list<QWidget *>{w->treeFolders, w->listFiles, w->cmdAddFiles, w->cmdBrowse,
                                                       w->cmdRemoveFile, w->cmdISOSettings, w->chkCreateISO,
                                                       w->cmdBurn, w->imgSplitter})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(kv::isCloseButtonGreyed(w));
    // The close request must be refused while busy, not just the button greyed, since close() does
    // not go through the title bar.
    w->close();
    EXPECT_TRUE(w->isVisible()) << "no close while busy";
    w->enableControls(true);
    EXPECT_TRUE(w->cmdBurn->isEnabled());
    EXPECT_EQ(w->cmdBurn->text(), "&Compile");
    EXPECT_FALSE(w->blnCancel);
    // Once idle, closing only hides: the window object stays loaded, as the last check shows.
    w->close();
    EXPECT_FALSE(w->isVisible()) << "the close box hides";
    EXPECT_TRUE(kv::dataCDWindowLoaded());
}

// Pictures are kept in ImageList under an entry's IconKey, and the icon source is asked only for a
// key that has no picture yet. The test counts those questions over two listings.
TEST_F(DataWindowFixture, TheListShowsFoldersFirstWithSizesAndSharedIcons)
{
    CountingIcons icons;
    const QString src = home.path() + "/src";
    // These files must exist on disk because CountingIcons answers only for existing paths.
    // gone.doc is left out on purpose.
    home.writeFile("src/z.txt", "z");
    home.writeFile("src/Y.TXT", "y");
    home.writeFile("src/noext", "n");
    home.writeFile("src/one.exe", "1");
    home.writeFile("src/two.exe", "2");
    window();
    // Exe icon keys contain the timer reading, so a fixed reading makes them predictable: "exe"
    // and 36000.25 give "exe36000.25".
    w->timerSource = [] { return 36000.25; };
    kv::DataProject &p = w->project;
    kv::FolderNode *root = p.root();
    kvtest::addFolder(p, root, "b");
    kvtest::addFolder(p, root, "A");
    p.addFile(root, kvtest::fileEntry("z.txt", 1, src + "/z.txt"));
    p.addFile(root, kvtest::fileEntry("Y.TXT", 1, src + "/Y.TXT"));
    p.addFile(root, kvtest::fileEntry("noext", 1234567, src + "/noext"));
    p.addFile(root, kvtest::fileEntry("one.exe", 1, src + "/one.exe"));
    p.addFile(root, kvtest::fileEntry("two.exe", 1, src + "/two.exe"));
    p.addFile(root, kvtest::fileEntry("gone.doc", 1, src + "/gone.doc"));
    w->loadFolderObjects(root->Key);

    // Folders come first and each group is sorted without regard to case: "A" before "b" although
    // b was added first, and "Y.TXT" before "z.txt".
    EXPECT_EQ(column(0), (QStringList{"A", "b", "gone.doc", "noext", "one.exe", "two.exe", "Y.TXT", "z.txt"}));
    EXPECT_EQ(column(2), (QStringList{"0", "0", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(row("noext")->text(1), "1,234,567");
    EXPECT_EQ(row("A")->text(1), "0");
    // The row key is "Key" and the entry's original name. It is not the shown text, so it stays
    // the same when the entry is renamed.
    EXPECT_EQ(row("z.txt")->data(0, frmDataCD::KeyRole).toString(), "Keyz.txt");
    // The extension is lowered for the key, so .txt and .TXT share one picture. A name without an
    // extension gets a fixed key.
    EXPECT_EQ(root->entries.item("z.txt")->IconKey, "icontxt");
    EXPECT_EQ(root->entries.item("Y.TXT")->IconKey, "icontxt");
    EXPECT_EQ(root->entries.item("noext")->IconKey, "iconnovalidextension");
    EXPECT_EQ(root->entries.item("one.exe")->IconKey, "exe36000.25");
    EXPECT_EQ(root->entries.item("A")->IconKey, "folder");
    // One question per key: the text files share theirs, the two exe files
    // listed at one timer reading too.
    EXPECT_EQ(icons.asked.count(src + "/z.txt") + icons.asked.count(src + "/Y.TXT"), 1);
    // one.exe is listed first and fills the key that both exe files share at this reading, so
    // two.exe is never asked about.
    EXPECT_EQ(icons.asked.count(src + "/two.exe"), 0);
    // A source that is gone: a blank (white) picture under its key.
    const QImage blank = w->ImageList.picture("icondoc").toImage();
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(blank.pixelColor(8, 8), QColor(Qt::white));
    EXPECT_EQ(w->ImageList.picture("icontxt").toImage().pixelColor(8, 8), QColor(Qt::red));

    // Listing again asks for nothing new but the exe icons of the new reading.
    icons.asked.clear();
    w->timerSource = [] { return 36001.5; };
    w->loadFolderObjects(root->Key);
    // The txt, doc and extensionless pictures are still stored, even the blank one for gone.doc.
    // Only the exe key is new, and one.exe fills it for both.
    EXPECT_EQ(icons.asked, QStringList{src + "/one.exe"});
    EXPECT_EQ(root->entries.item("two.exe")->IconKey, "exe36001.5");
}

TEST_F(DataWindowFixture, RowsOfEntriesNamedAlikeAreAllListed)
{
    window();
    kv::DataProject &p = w->project;
    kv::FolderNode *root = p.root();
    for (const char *name : {"a", "b", "c"})
        p.addFile(root, kvtest::fileEntry(name, 1));
    // Name is written directly because renameEntry would refuse a neighbour's name. The point is
    // that rows are told apart even when their texts are equal.
    root->entries.item("b")->Name = "a"; // renamed like its neighbour
    w->loadFolderObjects(root->Key);
    EXPECT_EQ(column(0), (QStringList{"a", "a", "c"}));
    // The row after the two equal ones must still lead to its own entry, which a lookup by shown
    // text or a dropped row would upset.
    EXPECT_EQ(w->rowEntry(w->listFiles->topLevelItem(2))->OrigName, "c");
}

// The folder and files go straight into the project, behind the window's back, so the tree has to
// be rebuilt and the list loaded before any key is sent.
TEST_F(DataWindowFixture, EnterOpensFoldersAndFilesAndTheListKeys)
{
    window();
    kv::DataProject &p = w->project;
    kv::FolderNode *root = p.root();
    kv::FolderNode *sub = kvtest::addFolder(p, root, "sub");
    p.addFile(root, kvtest::fileEntry("f.txt", 3, "/elsewhere/f.txt"));
    p.addFile(root, kvtest::fileEntry("g.txt", 3, "/elsewhere/g.txt"));
    w->rebuildTree();
    w->loadFolderObjects(root->Key);
    // Node indexes start at 1, so 1 is the root.
    EXPECT_EQ(w->intOpenNode, 1);

    w->listFiles->setCurrentItem(row("sub"));
    sendKey(w->listFiles, Qt::Key_Return);
    EXPECT_EQ(w->selectedNode(), sub);
    EXPECT_EQ(w->intOpenNode, sub->Index);
    // Copies of a QIcon share their cache key, so equal keys mean the same picture: open for the
    // listed folder, closed for the one just left.
    EXPECT_EQ(w->treeItem(sub)->icon(0).cacheKey(), w->ImageListTree.icon("folder_open").cacheKey());
    EXPECT_EQ(w->treeItem(root)->icon(0).cacheKey(), w->ImageListTree.icon("folder").cacheKey());

    // A click on a node lists it; the open node again changes nothing.
    w->treeFolders->setCurrentItem(w->treeItem(root));
    EXPECT_EQ(w->intOpenNode, 1);
    EXPECT_EQ(column(0), (QStringList{"sub", "f.txt", "g.txt"}));
    w->listFiles->setCurrentItem(row("f.txt"));
    // The main Enter key is Key_Return, the keypad's is Key_Enter with the keypad modifier. The
    // first was tried on the folder, this one on a file.
    sendKey(w->listFiles, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(prompts.service->asked.size(), 1);
    // Opening goes through the prompt service, which only records it, so the path need not exist
    // and no program is started.
    EXPECT_EQ(prompts.service->asked[0].kind, "openExternal");
    EXPECT_EQ(prompts.service->asked[0].text, "/elsewhere/f.txt");

    w->listFiles->clearSelection();
    // Select-all wants Ctrl alone; with Shift added the cleared selection must stay empty.
    sendKey(w->listFiles, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w->listFiles->selectedItems().isEmpty());
    sendKey(w->listFiles, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->listFiles->selectedItems().size(), 3);

    int removes = 0;
    // Counting the action's trigger shows that the Delete key takes the same way as the menu item.
    QObject::connect(w->mnuRemoveFile, &QAction::triggered, w, [&] { ++removes; });
    sendKey(w->listFiles, Qt::Key_Delete);
    EXPECT_EQ(removes, 1);

    const QStringList visible = {"&Remove Item", "&Clear Project",   "-", "&New Folder",     "Re&name Item",
                                 "-",            "Sortable &Label",  "Confirm &Settings", "-",
                                 "Write Checksum", "-",              "Automatic &Write"};
    // The window is shown first so that the menu can really pop up. The key and the right button
    // must then offer the same items.
    w->show();
    EXPECT_EQ(popupItems(w->mnuDataCD, [&] { sendKey(w->listFiles, Qt::Key_Menu); }), visible);
    EXPECT_EQ(popupItems(w->mnuDataCD, [&] {
                  // The release goes to the viewport, which is the widget that receives mouse
                  // events in a Qt item view.
                  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), w->listFiles->viewport()->mapToGlobal(QPointF(5, 5)),
                                 Qt::RightButton, Qt::NoButton, Qt::NoModifier);
                  QCoreApplication::sendEvent(w->listFiles->viewport(), &up);
              }),
              visible);
}

// Each case starts on a row other than the expected one, so a search that does nothing fails. From
// "c.txt" the search must also pass the end of the list and go on at the top.
TEST_F(DataWindowFixture, ATypedLetterGoesToTheFirstRowItBegins)
{
    window();
    kv::DataProject &p = w->project;
    for (const char *name : {"c.txt", "Bee.txt", "a.txt", "b.txt"})
        p.addFile(p.root(), kvtest::fileEntry(name, 1));
    kvtest::addFolder(p, p.root(), "Archive");
    w->rebuildTree();
    w->loadFolderObjects(p.root()->Key);
    ASSERT_EQ(column(0), (QStringList{"Archive", "a.txt", "b.txt", "Bee.txt", "c.txt"}));
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char *text, *from, *row;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", "c.txt", "Archive"},
        {Qt::Key_A, Qt::ShiftModifier, "A", "c.txt", "Archive"},
        {Qt::Key_B, Qt::NoModifier, "b", "c.txt", "b.txt"},
        {Qt::Key_C, Qt::NoModifier, "c", "a.txt", "c.txt"},
    };
    for (const auto &c : cases) {
        // Qt joins letters typed in quick succession into one search text. Without the reset, the
        // "b" of a later case would be added to the letters before it.
        w->listFiles->keyboardSearch(QString()); // a fresh search
        w->listFiles->setCurrentItem(row(c.from));
        // The event carries the letter as text, because the search goes by the text and not by the
        // key code.
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, c.text);
        QCoreApplication::sendEvent(w->listFiles, &press);
        ASSERT_NE(w->listFiles->currentItem(), nullptr) << c.text;
        EXPECT_EQ(w->listFiles->currentItem()->text(0), QString(c.row)) << c.text;
    }
    // Ctrl+A still selects every row, and selects, not searches.
    w->listFiles->clearSelection();
    sendKey(w->listFiles, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->listFiles->selectedItems().size(), 5);
}

TEST_F(DataWindowFixture, MenuTicksToggleAndIsoSettingsRoundTrip)
{
    main.main.blnAutoWriteData = true;
    window();
    EXPECT_TRUE(w->mnuAutoWrite->isChecked());
    EXPECT_FALSE(w->mnuISOSettings->isChecked());
    EXPECT_FALSE(w->mnuChecksum->isChecked());
    // Triggering twice shows the tick going both ways and leaves each action as it was found.
    for (QAction *a : {w->mnuAutoWrite, w->mnuISOSettings, w->mnuChecksum}) {
        const bool before = a->isChecked();
        a->trigger();
        EXPECT_NE(a->isChecked(), before) << a->objectName().toStdString();
        a->trigger();
        EXPECT_EQ(a->isChecked(), before);
    }

    // ISO Settings: the dialog loads the flags, shows modally, stores them.
    main.main.bJoliet = false;
    bool shownModal = false;
    // The click below blocks while the dialog is modal, so the steps inside it are queued first
    // and run in the dialog's own event loop. Hiding the dialog lets the click return.
    QTimer::singleShot(0, [&] {
        kv::frmISOSettings *iso = kv::isoSettingsWindow();
        shownModal = iso->isVisible() && iso->isModal();
        // The box must be clear because bJoliet was set to false just before. The tick made here
        // reaches bJoliet only when the dialog is done.
        EXPECT_FALSE(iso->chkJoliet->isChecked());
        iso->chkJoliet->setChecked(true);
        iso->hide();
    });
    w->cmdISOSettings->click();
    EXPECT_TRUE(shownModal);
    EXPECT_TRUE(main.main.bJoliet);
}

// The bar's real amounts can be larger than an int, so they are read as 64-bit values, while
// value() and maximum() are a scaled int pair.
TEST_F(DataWindowFixture, SizeDisplayAndCapacity)
{
    window();
    w->updateSize();
    EXPECT_EQ(w->statusPanelText(), "Total Size: 0");
    EXPECT_EQ(w->pbCopyProgress->value64(), 0);
    w->project.addFile(w->project.root(), kvtest::fileEntry("big", 800000000));
    w->updateSize();
    EXPECT_EQ(w->statusPanelText(), "Total Size: 800,000,000");
    EXPECT_EQ(w->pbCopyProgress->maximum64(), 734003008);
    // 800,000,000 bytes are more than the CD's 734,003,008, so the bar stops at its maximum while
    // the text still shows the full size.
    EXPECT_EQ(w->pbCopyProgress->value64(), 734003008);
    EXPECT_EQ(w->pbCopyProgress->value(), w->pbCopyProgress->maximum());
    w->blnDVD = true;
    w->updateSize();
    EXPECT_EQ(w->pbCopyProgress->maximum64(), 4706074624);
    EXPECT_EQ(w->pbCopyProgress->value64(), 800000000);
    // The scaled pair is compared as a fraction, about 0.17 here, with a small tolerance for
    // rounding to whole steps.
    EXPECT_NEAR(double(w->pbCopyProgress->value()) / w->pbCopyProgress->maximum(), 800000000 / 4706074624.0, 1e-6);
}

TEST_F(DataWindowFixture, BoxesGoOverTheWindowOrTheDesktop)
{
    window();
    // A hidden window must not be the parent of a box, so the first one is recorded with no window
    // under it.
    w->MsgBoxOverMe("hidden", kv::vbOKOnly);
    w->show();
    w->MsgBoxOverMe("shown", kv::vbOKOnly);
    ASSERT_EQ(prompts.service->asked.size(), 2);
    EXPECT_EQ(prompts.service->asked[0].over, nullptr);
    EXPECT_EQ(prompts.service->asked[1].over, w);
}

TEST_F(DataWindowFixture, TheLanguageTemplateSection)
{
    window();
    const auto entry = kv::registeredLanguageWindow(w);
    ASSERT_TRUE(entry.has_value());
    // The registered entry alone is passed in, so the template holds just this window's section
    // besides its heading lines.
    const QStringList lines = kv::languageTemplateLines("English", "today", "1.2", {*entry});
    const qsizetype at = lines.indexOf("[frmDataCD]");
    ASSERT_GE(at, 0);
    const QStringList section = lines.mid(at + 1);
    EXPECT_EQ(section.value(0), "frmDataCD=Data CD Mastering");
    // Captions are written unchanged, with their mnemonic marks and the leading space of the image
    // file box.
    for (const char *line : {"cmdAddFiles=&Add Files", "cmdBrowse=Add F&older", "cmdBurn=&Compile",
                             "chkCreateISO= Image &File", "mnuRemoveFile=&Remove Item", "mnuChecksum=Write Checksum",
                             "mnuAutoWrite=Automatic &Write"})
        EXPECT_TRUE(section.contains(line)) << line;
    for (const QString &line : section)
        EXPECT_FALSE(line.endsWith("[dis]")) << line.toStdString();
}
