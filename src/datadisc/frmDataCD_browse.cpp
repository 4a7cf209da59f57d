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
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace kv {

namespace {

constexpr int kSortedRole = Qt::UserRole + 10;

bool textBefore(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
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

    listFiles->clear();
    enableImageList(true);
    FolderNode *node = project.node(loadFolder);
    if (FolderCollection *folder = node ? &node->entries : nullptr) {
        const QString timer = timerText(timerSource ? timerSource() : secondsSinceMidnight());
        QList<QTreeWidgetItem *> batch;
        qsizetype i = 0;
        double largest = 0;
        for (const FolderObjects &listed : *folder) {
            ++i;
            if (i % 100 == 0) {
                listFiles->addTopLevelItems(batch);
                batch.clear();
                QCoreApplication::processEvents();
            }
            FolderObjects *entry = folder->item(listed.OrigName);
            auto *row = new QTreeWidgetItem;
            row->setText(0, entry->Name);
            row->setData(0, KeyRole, QStringLiteral("Key") + entry->Name);
            row->setData(0, TagRole, entry->OrigName);
            row->setText(1, formatByteCount(entry->Size));
            largest = qMax(largest, entry->Size);
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            row->setText(2, entry->isFolder ? QStringLiteral("0") : QStringLiteral("1"));
            row->setFlags(row->flags() | Qt::ItemIsEditable);
            entry->IconKey = iconKeyFor(*entry, timer);
            if (!ImageList.contains(entry->IconKey))
                addAssociatedIcon(entry->SourcePath, picIcon, ImageList, entry->IconKey);
            // Once more; a key still missing leaves the row without an icon.
            setRowIcon(row, entry->IconKey);
            batch.append(row);
        }
        listFiles->addTopLevelItems(batch);
        fitSizeColumn(largest);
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
    // By name, then by the hidden type column, both stable: folders first,
    // each group by name.
    QList<QTreeWidgetItem *> rows = listFiles->invisibleRootItem()->takeChildren();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) { return textBefore(a->text(0), b->text(0)); });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) { return a->text(2) < b->text(2); });
    listFiles->addTopLevelItems(rows);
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
