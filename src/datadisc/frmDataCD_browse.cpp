// Browsing the data project: the tree as a view of the model's nodes, the
// list of the open folder, its icons, keys and pop-up menu, and the size
// display.
#include "datadisc/frmDataCD.h"

#include "common/strings.h"
#include "datadisc/dataView.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <string_view>
#include <vector>

namespace kv {

namespace {

constexpr int kSortedRole = Qt::UserRole + 10;

bool textBefore(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Pending events are handled at most this often while the list is filled.
constexpr qint64 kEventIntervalMs = 5;

// A name as QString::compare without case sees it, appended to `out`: each
// UTF-16 unit case-folded, the low half of a surrogate pair as the folded
// code point of the pair. Two such keys compare as the names do.
void appendFoldedKey(std::vector<char32_t> &out, const QString &name)
{
    char32_t last = 0;
    for (const QChar c : name) {
        const char32_t unit = c.unicode();
        char32_t point = unit;
        if (QChar::isLowSurrogate(point) && QChar::isHighSurrogate(last))
            point = QChar::surrogateToUcs4(char16_t(last), char16_t(point));
        last = unit;
        out.push_back(QChar::toCaseFolded(point));
    }
}

// The list's order: folders (type "0") before files, each group by name
// without case, entries that tie in the order they were added; the same as
// sorting by name and then by the hidden type column, both stable. The names
// are folded once into one buffer, so a comparison reads neither rows nor
// scattered strings.
class ListOrder {
public:
    explicit ListOrder(qsizetype count) { m_keys.reserve(size_t(count)); }
    void add(bool file, const QString &name)
    {
        const size_t from = m_names.size();
        appendFoldedKey(m_names, name);
        m_keys.push_back({quint32(from), quint32(m_names.size() - from), quint32(m_keys.size()), file});
    }
    // The positions of what was added, in the list's order.
    std::vector<quint32> order()
    {
        const char32_t *base = m_names.data();
        std::stable_sort(m_keys.begin(), m_keys.end(), [base](const Key &a, const Key &b) {
            if (a.file != b.file)
                return b.file;
            return std::u32string_view(base + a.from, a.length) < std::u32string_view(base + b.from, b.length);
        });
        std::vector<quint32> out;
        out.reserve(m_keys.size());
        for (const Key &k : m_keys)
            out.push_back(k.index);
        return out;
    }

private:
    struct Key {
        quint32 from;
        quint32 length;
        quint32 index;
        bool file;
    };
    std::vector<char32_t> m_names;
    std::vector<Key> m_keys;
};

void orderRows(QList<QTreeWidgetItem *> &rows)
{
    ListOrder order(rows.size());
    for (const QTreeWidgetItem *row : std::as_const(rows))
        order.add(row->text(2) != u"0", row->text(0));
    const QList<QTreeWidgetItem *> before = rows;
    qsizetype i = 0;
    for (const quint32 at : order.order())
        rows[i++] = before[at];
}

} // namespace

// --- the tree ----------------------------------------------------------------------

FolderNode *frmDataCD::selectedNode() const
{
    const QTreeWidgetItem *item = treeFolders->currentItem();
    return item ? project.node(item->data(0, KeyRole).toString()) : nullptr;
}

void frmDataCD::insertSorted(QTreeWidgetItem *parent, QTreeWidgetItem *child)
{
    int lo = 0;
    int hi = parent->childCount();
    const QString text = child->text(0);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (textBefore(text, parent->child(mid)->text(0)))
            hi = mid;
        else
            lo = mid + 1;
    }
    parent->insertChild(lo, child);
}

void frmDataCD::sortChildren(QTreeWidgetItem *parent)
{
    if (!parent)
        return;
    parent->setData(0, kSortedRole, true);
    QList<QTreeWidgetItem *> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) { return textBefore(a->text(0), b->text(0)); });
    parent->addChildren(children);
}

QTreeWidgetItem *frmDataCD::addTreeNode(FolderNode *node)
{
    if (!node)
        return nullptr;
    auto *item = new QTreeWidgetItem;
    item->setText(0, node->Text);
    item->setData(0, KeyRole, node->Key);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_treeItems.insert(node, item);
    if (!node->parent) {
        item->setIcon(0, ImageListTree.icon(QStringLiteral("folder_open")));
        treeFolders->addTopLevelItem(item);
        return item;
    }
    item->setIcon(0, ImageListTree.icon(QStringLiteral("folder")));
    QTreeWidgetItem *parent = treeItem(node->parent);
    if (!parent) {
        treeFolders->addTopLevelItem(item);
    } else if (node->parent->Sorted) {
        if (!parent->data(0, kSortedRole).toBool())
            sortChildren(parent);
        insertSorted(parent, item);
    } else {
        parent->addChild(item);
    }
    return item;
}

void frmDataCD::rebuildTree()
{
    m_selecting = true;
    treeFolders->clear();
    m_treeItems.clear();
    for (const auto &node : project.nodes())
        addTreeNode(node.get());
    if (QTreeWidgetItem *root = treeItem(project.root()))
        treeFolders->setCurrentItem(root);
    m_selecting = false;
}

void frmDataCD::selectNode(const FolderNode *node)
{
    QTreeWidgetItem *item = treeItem(node);
    if (!item)
        return;
    m_selecting = true;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    treeFolders->setCurrentItem(item);
    treeFolders->scrollToItem(item);
    m_selecting = false;
}

void frmDataCD::treeFolders_NodeClick(QTreeWidgetItem *item)
{
    const FolderNode *node = item ? project.node(item->data(0, KeyRole).toString()) : nullptr;
    if (!node || node->Index == intOpenNode)
        return;
    loadFolderObjects(node->Key);
}

// --- the list ----------------------------------------------------------------------

FolderObjects *frmDataCD::rowEntry(const QTreeWidgetItem *row) const
{
    const FolderNode *node = selectedNode();
    if (!row || !node)
        return nullptr;
    FolderCollection *folder = project.folder(node->Key);
    return folder ? folder->item(row->data(0, TagRole).toString()) : nullptr;
}

QIcon frmDataCD::rowIcon(const QString &key) const
{
    return (blnImageListEnabled ? ImageList : ImageListCopy).icon(key);
}

void frmDataCD::setRowIcon(QTreeWidgetItem *row, const QString &key)
{
    row->setData(0, IconRole, key);
    row->setIcon(0, rowIcon(key));
}

void frmDataCD::loadFolderObjects(const QString &loadFolder)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    enableControls(false);
    cmdBurn->setEnabled(false);

    {
        // The old rows freed in the order they lie in memory rather than in
        // the list's: the same work, with far fewer cache misses in a long list.
        QList<QTreeWidgetItem *> old = listFiles->invisibleRootItem()->takeChildren();
        std::sort(old.begin(), old.end(), std::less<QTreeWidgetItem *>());
        qDeleteAll(old);
    }
    enableImageList(true);
    FolderNode *node = project.node(loadFolder);
    if (FolderCollection *folder = node ? &node->entries : nullptr) {
        const QString timer = timerText(timerSource ? timerSource() : secondsSinceMidnight());
        const QLocale locale;
        // The rows go into the view all at once, in the list's order: a view
        // that is handed rows while events are handled lays out every row
        // it holds on each pass. They are made in that order too, so that
        // the view's passes over them read memory in order. Icon keys and
        // icons first, in the folder's own order: the first file of a type
        // gives the type its icon.
        std::vector<FolderObjects *> entries;
        entries.reserve(size_t(folder->count()));
        ListOrder order(folder->count());
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        const auto pumpNow = [&sinceEvents] {
            if (sinceEvents.elapsed() >= kEventIntervalMs) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
        };
        for (const FolderObjects &listed : *folder) {
            pumpNow();
            // The collection's own entry (it hands out its entries read-only
            // so that no key changes behind its index; only IconKey is
            // written here), without looking its key up again.
            FolderObjects *entry = const_cast<FolderObjects *>(&listed);
            entry->IconKey = iconKeyFor(*entry, timer);
            if (!ImageList.contains(entry->IconKey))
                addAssociatedIcon(entry->SourcePath, picIcon, ImageList, entry->IconKey);
            entries.push_back(entry);
            order.add(!entry->isFolder, entry->Name);
        }
        QList<QTreeWidgetItem *> batch;
        batch.reserve(folder->count());
        double largest = 0;
        for (const quint32 at : order.order()) {
            pumpNow();
            const FolderObjects *entry = entries[at];
            auto *row = new QTreeWidgetItem;
            // The last column first: the row makes room for all three at once.
            row->setText(2, entry->isFolder ? QStringLiteral("0") : QStringLiteral("1"));
            row->setText(0, entry->Name);
            row->setData(0, KeyRole, QStringLiteral("Key") + entry->Name);
            row->setData(0, TagRole, entry->OrigName);
            row->setText(1, formatByteCount(entry->Size, locale));
            largest = qMax(largest, entry->Size);
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemNeverHasChildren);
            // A key still missing leaves the row without an icon.
            setRowIcon(row, entry->IconKey);
            batch.append(row);
        }
        listFiles->addTopLevelItems(batch);
        fitSizeColumn(largest);
        m_listOrdered = true;
    }

    if (node) {
        selectNode(node);
        if (intOpenNode != 0) {
            if (QTreeWidgetItem *open = treeItem(project.nodeAt(intOpenNode)))
                open->setIcon(0, ImageListTree.icon(QStringLiteral("folder")));
        }
        if (QTreeWidgetItem *item = treeItem(node))
            item->setIcon(0, ImageListTree.icon(QStringLiteral("folder_open")));
        intOpenNode = qint16(node->Index);
    }

    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    enableControls(true);
    cmdBurn->setEnabled(true);
    updateSize();
}

void frmDataCD::fitSizeColumn(double largest)
{
    // The text and the margins an item view draws it with, in twips.
    const int margin = 2 * (listFiles->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, listFiles) + 1);
    const int need = (listFiles->fontMetrics().horizontalAdvance(formatByteCount(largest)) + margin + 2) * 15;
    if (need == m_sizeColumnNeed)
        return;
    m_sizeColumnNeed = need;
    resizeAll();
}

void frmDataCD::enableImageList(bool Enable)
{
    if (Enable == blnImageListEnabled)
        return;
    blnImageListEnabled = Enable;
    if (!Enable)
        ImageListCopy.copyFrom(ImageList);
    for (int i = 0; i < listFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = listFiles->topLevelItem(i);
        const FolderObjects *entry = rowEntry(row);
        setRowIcon(row, entry ? entry->IconKey : row->data(0, IconRole).toString());
    }
}

void frmDataCD::updateSize()
{
    setStatusPanelText(str(QStringLiteral("msgTotalSize")) + formatByteCount(project.dblTotalSize));
    const qint64 capacity = blnDVD ? kDvdCapacity : kCdCapacity;
    pbCopyProgress->setMaximum64(capacity);
    pbCopyProgress->setValue64(project.dblTotalSize > double(capacity) ? capacity
                                                                        : qint64(project.dblTotalSize));
    // Folders first, each group by name; rows that are in that order already
    // (nothing added or renamed since the last time) stay as they are.
    if (!m_listOrdered) {
        // The sort keeps the current row and the selected rows.
        const QTreeWidgetItem *current = listFiles->currentItem();
        const QList<QTreeWidgetItem *> selected = listFiles->selectedItems();
        const QSet<const QTreeWidgetItem *> wasSelected(selected.cbegin(), selected.cend());
        QList<QTreeWidgetItem *> rows = listFiles->invisibleRootItem()->takeChildren();
        orderRows(rows);
        listFiles->addTopLevelItems(rows);
        m_listOrdered = true;
        const QAbstractItemModel *model = listFiles->model();
        QItemSelection again;
        int currentRow = -1;
        for (int r = 0, run = -1; r <= int(rows.size()); ++r) {
            const bool in = r < int(rows.size()) && wasSelected.contains(rows[r]);
            if (in && run < 0)
                run = r;
            if (!in && run >= 0) {
                again.select(model->index(run, 0), model->index(r - 1, 0));
                run = -1;
            }
            if (r < int(rows.size()) && rows[r] == current)
                currentRow = r;
        }
        if (currentRow >= 0)
            listFiles->selectionModel()->setCurrentIndex(model->index(currentRow, 0), QItemSelectionModel::NoUpdate);
        if (!again.isEmpty())
            listFiles->selectionModel()->select(again, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void frmDataCD::watchListOrder()
{
    QAbstractItemModel *model = listFiles->model();
    connect(model, &QAbstractItemModel::rowsInserted, &m_listOrderWatch, [this] { m_listOrdered = false; });
    connect(model, &QAbstractItemModel::modelReset, &m_listOrderWatch, [this] { m_listOrdered = false; });
    connect(model, &QAbstractItemModel::layoutChanged, &m_listOrderWatch, [this] { m_listOrdered = false; });
    connect(model, &QAbstractItemModel::dataChanged, &m_listOrderWatch,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                const bool sortColumn = (topLeft.column() <= 0 && bottomRight.column() >= 0) ||
                                        (topLeft.column() <= 2 && bottomRight.column() >= 2);
                const bool text = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
                if (sortColumn && text)
                    m_listOrdered = false;
            });
}

void frmDataCD::listFiles_DblClick()
{
    QTreeWidgetItem *row = listFiles->currentItem();
    const FolderNode *node = selectedNode();
    if (!row || !node)
        return;
    if (row->data(0, IconRole).toString() == u"folder") {
        loadFolderObjects(node->Key + QLatin1Char('\\') + row->data(0, TagRole).toString());
        return;
    }
    if (const FolderObjects *entry = rowEntry(row))
        prompt().openExternal(entry->SourcePath);
}

void frmDataCD::listFiles_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift)
{
    if (KeyCode == 93)
        showPopupMenu(QCursor::pos());
    if (KeyCode == 46)
        mnuRemoveFile->trigger();
    if (KeyCode == 113)
        mnuEditDest->trigger();
    if (KeyCode == 13)
        listFiles_DblClick();
    if (KeyCode == 65 && Shift == Qt::ControlModifier)
        listFiles->selectAll();
}

void frmDataCD::listFiles_MouseUp(Qt::MouseButton Button, const QPoint &globalPos)
{
    if (Button == Qt::RightButton)
        showPopupMenu(globalPos);
}

void frmDataCD::showPopupMenu(const QPoint &globalPos)
{
    mnuDataCD->popup(globalPos);
}

} // namespace kv
