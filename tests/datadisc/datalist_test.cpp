// The data window's list of the open folder: its order (folders first, names
// without case), the current and selected row after Remove, the event pass
// while a long folder is listed, and the row texts it is made of.
#include "datadisc/dataView.h"
#include "datawindow_testing.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <set>
#include <vector>

using kv::frmDataCD;
using kvtest::DataWindowFixture;
using kvtest::fileEntry;

namespace {

// The list's order by its definition: folders first, then names compared
// without case, ties in the order the entries were added.
QStringList expectedOrder(const kv::FolderNode *folder)
{
    std::vector<const kv::FolderObjects *> entries;
    for (const kv::FolderObjects &e : folder->entries)
        entries.push_back(&e);
    std::stable_sort(entries.begin(), entries.end(), [](const kv::FolderObjects *a, const kv::FolderObjects *b) {
        if (a->isFolder != b->isFolder)
            return a->isFolder;
        return QString::compare(a->Name, b->Name, Qt::CaseInsensitive) < 0;
    });
    QStringList names;
    for (const kv::FolderObjects *e : entries)
        names << e->Name;
    return names;
}

} // namespace

TEST_F(DataWindowFixture, TheListIsInTheOrderOfNamesWithoutCase)
{
    window();
    kv::DataProject &p = w->project;
    kv::FolderNode *root = p.root();
    // Letters whose case folding is not their lower case, pairs of UTF-16
    // halves (U+10400 folds to U+10428), characters on either side of them,
    // names alike but for case (ties keep the order they were added in).
    const QStringList files = {"b",       "A",      "\u00E4",        "\u00C4x",      "\u00DF",  "SS",
                               "\u03A3",  "\u03C2", "\u03C3a",       "\U00010400b", "\U00010428a",
                               "\uE000",  "\uFFFD", "\u0130",         "i",           "\u212A",  "k",
                               "Ab",      "aB",     "_x",             "x_",          "10",      "9",     ""};
    for (const QString &name : files) {
        kv::FolderObjects e = fileEntry(name, 1);
        e.OrigName = QStringLiteral("key ") + QString::number(files.indexOf(name));
        p.addFile(root, e);
    }
    kvtest::addFolder(p, root, "zeta");
    kvtest::addFolder(p, root, "Alpha");
    w->loadFolderObjects(root->Key);
    EXPECT_EQ(column(0), expectedOrder(root));
    EXPECT_EQ(column(2).mid(0, 2), (QStringList{"0", "0"}));

    // A rename leaves the row where it is; the next updateSize sorts it in.
    QTreeWidgetItem *renamed = row("b");
    ASSERT_NE(renamed, nullptr);
    renamed->setText(0, "0 first");
    root->entries.item(renamed->data(0, frmDataCD::TagRole).toString())->Name = "0 first";
    EXPECT_NE(column(0), expectedOrder(root));
    w->updateSize();
    EXPECT_EQ(column(0), expectedOrder(root));

    // Remove after a rename sorts as well; a Remove alone keeps the order.
    row("SS")->setText(0, "zz");
    root->entries.item(row("zz")->data(0, frmDataCD::TagRole).toString())->Name = "zz";
    w->listFiles->setCurrentItem(row("k"));
    const QStringList shown = column(0);
    w->mnuRemoveFile->trigger();
    EXPECT_EQ(column(0), expectedOrder(root));
    // The row above the removed one became the current row; it is the
    // current and only selected row after that sort too.
    ASSERT_NE(w->listFiles->currentItem(), nullptr);
    EXPECT_EQ(w->listFiles->currentItem()->text(0), shown.value(shown.indexOf("k") - 1));
    EXPECT_EQ(w->listFiles->selectedItems(), QList<QTreeWidgetItem *>{w->listFiles->currentItem()});
    w->listFiles->clearSelection();
    row("A")->setSelected(true);
    w->mnuRemoveFile->trigger();
    EXPECT_EQ(column(0), expectedOrder(root));
    EXPECT_TRUE(kvtest::modelConsistent(p));
}

TEST_F(DataWindowFixture, RemoveLeavesTheCurrentRowWhereTheListPutsIt)
{
    // Rows f000, f001, ...: the current row before, the selected rows, and
    // the row that is current (and the only one selected) afterwards: the
    // nearest row left above a removed current row, else the one below.
    struct Case {
        int rows;
        int current; // -1: none
        std::vector<int> selected;
        int after; // -1: none
    };
    const auto range = [](int from, int to) {
        std::vector<int> v;
        for (int r = from; r <= to; ++r)
            v.push_back(r);
        return v;
    };
    const std::vector<Case> cases = {
        {5, 2, {2}, 1},
        {5, 0, {0}, 1},
        {5, 0, {0, 1, 3}, 2},
        {5, 4, {4}, 3},
        {8, 5, {0, 1, 2, 3, 5, 7}, 4},
        {5, 3, {0, 1}, 3},       // the current row stays
        {5, -1, {1, 2}, -1},     // no current row: none afterwards
        {5, 2, {}, 2},           // nothing selected: nothing goes
        {3, 1, {0, 1, 2}, -1},   // everything goes
        {200, 100, range(10, 150), 9},
        {200, 10, range(0, 150), 151},
        {200, 199, range(0, 199), -1},
        {200, 50, range(60, 190), 50},
    };
    window();
    kv::DataProject &p = w->project;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, current " << c.current << ", "
                                        << c.selected.size() << " selected");
        kv::FolderNode *folder = kvtest::addFolder(p, p.root(), QStringLiteral("case %1").arg(&c - cases.data()));
        QStringList names;
        for (int r = 0; r < c.rows; ++r) {
            names << QStringLiteral("f%1").arg(r, 3, 10, QLatin1Char('0'));
            p.addFile(folder, fileEntry(names.back(), 1 + r));
        }
        w->rebuildTree();
        w->loadFolderObjects(folder->Key);
        QItemSelectionModel *selection = w->listFiles->selectionModel();
        selection->setCurrentIndex(c.current < 0 ? QModelIndex() : w->listFiles->model()->index(c.current, 0),
                                   QItemSelectionModel::NoUpdate);
        w->listFiles->clearSelection();
        for (const int r : c.selected)
            w->listFiles->topLevelItem(r)->setSelected(true);
        double left = 0;
        QStringList kept;
        for (int r = 0; r < c.rows; ++r) {
            if (std::find(c.selected.begin(), c.selected.end(), r) == c.selected.end()) {
                kept << names[r];
                left += 1 + r;
            }
        }

        w->mnuRemoveFile->trigger();
        EXPECT_EQ(column(0), kept);
        EXPECT_EQ(p.root()->entries.item(folder->entryKey)->Size, left);
        const QTreeWidgetItem *current = w->listFiles->currentItem();
        EXPECT_EQ(current ? current->text(0) : QString("none"), c.after < 0 ? QString("none") : names[c.after]);
        QStringList selectedNow;
        for (const QTreeWidgetItem *row : w->listFiles->selectedItems())
            selectedNow << row->text(0);
        EXPECT_EQ(selectedNow, c.after < 0 ? QStringList() : QStringList{names[c.after]});
    }
    EXPECT_TRUE(kvtest::modelConsistent(p));
}

TEST_F(DataWindowFixture, ALongFolderIsListedWhileEventsAreHandled)
{
    window();
    kv::DataProject &p = w->project;
    kv::FolderNode *folder = kvtest::addFolder(p, p.root(), "many");
    constexpr int kFiles = 20000;
    for (int i = kFiles; i > 0; --i)
        p.addFile(folder, fileEntry(QStringLiteral("file %1.dat").arg(i, 5, 10, QLatin1Char('0')), 1));
    w->rebuildTree();
    bool handled = false;
    QTimer::singleShot(0, w, [&] { handled = true; });
    w->loadFolderObjects(folder->Key);
    EXPECT_TRUE(handled) << "no event pass while the folder was listed";
    ASSERT_EQ(w->listFiles->topLevelItemCount(), kFiles);
    EXPECT_EQ(w->listFiles->topLevelItem(0)->text(0), "file 00001.dat");
    EXPECT_EQ(w->listFiles->topLevelItem(kFiles - 1)->text(0), "file 20000.dat");
}

TEST(DataListTexts, SizesAndIconKeys)
{
    const struct {
        double bytes;
        const char *text;
    } sizes[] = {{0, "0"},           {1, "1"},           {999, "999"},        {1000, "1,000"},
                 {2.5, "2"},         {3.5, "4"},         {1234567, "1,234,567"}, {-1234567, "-1,234,567"},
                 {-999, "-999"},     {1e15, "1,000,000,000,000,000"}};
    for (const auto &s : sizes)
        EXPECT_EQ(kv::formatByteCount(s.bytes, QLocale::c()), QString::fromUtf8(s.text)) << s.bytes;
    EXPECT_EQ(kv::formatByteCount(1234567, QLocale(QLocale::German)), "1.234.567");

    const struct {
        const char *source;
        bool folder;
        const char *key;
    } keys[] = {{"/a/b/notes.TXT", false, "icontxt"},
                {"/a/b/noext", false, "iconnovalidextension"},
                {"/a/dir.d/noext", false, "iconnovalidextension"},
                {"/a/b/trailing.", false, "iconnovalidextension"},
                {"/a/b/.bashrc", false, "iconbashrc"},
                {"/a/b/archive.tar.GZ", false, "icongz"},
                {"/a/b/SETUP.EXE", false, "exe123.5"},
                {"/a/b/app.ico", false, "ico123.5"},
                {"/a/b/x.txt", true, "folder"},
                {"", false, "iconnovalidextension"}};
    for (const auto &k : keys) {
        kv::FolderObjects e;
        e.SourcePath = QString::fromUtf8(k.source);
        e.isFolder = k.folder;
        EXPECT_EQ(kv::iconKeyFor(e, "123.5"), QString::fromUtf8(k.key)) << k.source;
    }
}
