// Editing the data project: renaming in the list and in the tree, new
// folders, removing rows and folders.
#include "datadisc/frmDataCD.h"

#include "common/functions.h"
#include "datadisc/frmISOSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace kv {

// Hands the text of a finished name edit to the window, which may change
// or refuse it; code that sets a text does not pass here.
class LabelEditDelegate : public QStyledItemDelegate {
public:
    using Commit = std::function<bool(const QModelIndex &, QString &)>;
    LabelEditDelegate(QObject *parent, Commit commit) : QStyledItemDelegate(parent), m_commit(std::move(commit)) {}

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        QString text = line->text();
        if (m_commit(index, text))
            model->setData(index, text, Qt::EditRole);
    }

private:
    Commit m_commit;
};

void installLabelEditors(frmDataCD *w)
{
    w->listFiles->setItemDelegateForColumn(
        0, new LabelEditDelegate(w->listFiles, [w](const QModelIndex &index, QString &text) {
            return w->listFiles_AfterLabelEdit(index.data(frmDataCD::TagRole).toString(), text);
        }));
    w->treeFolders->setItemDelegate(new LabelEditDelegate(w->treeFolders, [w](const QModelIndex &index, QString &text) {
        return w->treeFolders_AfterLabelEdit(index.data(frmDataCD::KeyRole).toString(), text);
    }));
}

bool frmDataCD::listFiles_AfterLabelEdit(const QString &rowTag, QString &NewString)
{
    FolderNode *folder = selectedNode();
    const std::optional<QString> name = project.renameEntry(folder, rowTag, NewString);
    if (!name)
        return false;
    NewString = *name;
    if (FolderNode *node = project.node(folder->Key + QLatin1Char('\\') + rowTag)) {
        if (QTreeWidgetItem *item = treeItem(node))
            item->setText(0, *name);
    }
    return true;
}

bool frmDataCD::treeFolders_AfterLabelEdit(const QString &nodeKey, QString &NewString)
{
    FolderNode *node = project.node(nodeKey);
    if (!node)
        return false;
    if (node == project.root()) {
        QString name = fileNameCheck(NewString);
        if (name.trimmed().isEmpty() || DataProject::hasLineBreak(name))
            return false;
        frmISOSettings *iso = isoSettingsWindow();
        if (iso->chkCompliantPVD->isChecked())
            name = isoFilter(name, false, false, false, false);
        iso->txtLabel->setText(name);
        node->Text = name;
        NewString = name;
        return true;
    }
    const std::optional<QString> name = project.renameFolder(node, NewString);
    if (!name)
        return false;
    NewString = *name;
    // The open folder's list shows the renamed folder's entry when it is
    // the folder's parent.
    for (int i = 0; i < listFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = listFiles->topLevelItem(i);
        if (selectedNode() == node->parent && row->data(0, TagRole).toString() == node->entryKey)
            row->setText(0, *name);
    }
    return true;
}

void frmDataCD::removeTreeNode(const FolderNode *node)
{
    QTreeWidgetItem *item = treeItem(node);
    std::vector<const FolderNode *> stack{node};
    while (!stack.empty()) {
        const FolderNode *n = stack.back();
        stack.pop_back();
        m_treeItems.remove(n);
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    const bool was = m_selecting;
    m_selecting = true;
    delete item;
    m_selecting = was;
}

void frmDataCD::treeFolders_KeyDown(int KeyCode)
{
    FolderNode *node = selectedNode();
    if (KeyCode == 46 && node && node != project.root()) {
        removeTreeNode(node);
        project.removeFolder(node);
        intOpenNode = 0;
        if (FolderNode *now = selectedNode())
            loadFolderObjects(now->Key);
    }
    if (listFiles->topLevelItemCount() > 0) {
        if (QTreeWidgetItem *current = listFiles->currentItem())
            current->setSelected(true);
    }
    updateSize();
    if (KeyCode == 113) {
        if (QTreeWidgetItem *item = treeFolders->currentItem())
            treeFolders->editItem(item, 0);
    }
}

void frmDataCD::mnuEditDest_Click()
{
    if (QTreeWidgetItem *row = listFiles->currentItem())
        listFiles->editItem(row, 0);
}

void frmDataCD::mnuNewFolder_Click()
{
    if (FolderNode *parent = selectedNode())
        addFolderNode(parent->Key + QStringLiteral("\\New Folder"), parent->Key, true);
}

void frmDataCD::mnuRemoveFile_Click()
{
    // The selected rows, top to bottom, from the selection itself: asking
    // every row of a long list whether it is selected costs more than the
    // removal.
    std::vector<int> doomed;
    for (const QItemSelectionRange &range : listFiles->selectionModel()->selection()) {
        if (range.parent().isValid() || range.left() > 0 || range.right() < 0)
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r)
            doomed.push_back(r);
    }
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());

    std::vector<QTreeWidgetItem *> rows;
    rows.reserve(doomed.size());
    for (const int r : doomed) {
        QTreeWidgetItem *row = listFiles->topLevelItem(r);
        rows.push_back(row);
        FolderNode *folder = selectedNode();
        const QString tag = row->data(0, TagRole).toString();
        const FolderObjects *entry = rowEntry(row);
        if (folder && entry) {
            if (entry->isFolder) {
                if (FolderNode *child = project.node(folder->Key + QLatin1Char('\\') + tag))
                    removeTreeNode(child);
            }
            project.removeEntry(folder, tag);
        }
    }
    // The row goes in every case; one whose entry is missing leaves the sizes alone.
    removeListRows(doomed, rows);
    if (listFiles->topLevelItemCount() > 0) {
        if (QTreeWidgetItem *current = listFiles->currentItem())
            current->setSelected(true);
    }
    updateSize();
}

void frmDataCD::removeListRows(const std::vector<int> &doomed, const std::vector<QTreeWidgetItem *> &rows)
{
    if (doomed.empty())
        return;
    const int count = listFiles->topLevelItemCount();
    if (int(doomed.size()) == count) {
        listFiles->clear();
        return;
    }
    // The current row after the removal, as the list moves it when the
    // current row goes: the nearest row left above it, else below it. Made
    // the current and only selected row before the rows go, the view loses
    // neither its current row nor selected rows, and lays itself out once
    // afterwards instead of for every row and every change of selection.
    const auto gone = [&doomed](int r) { return std::binary_search(doomed.begin(), doomed.end(), r); };
    QItemSelectionModel *selection = listFiles->selectionModel();
    int current = selection->currentIndex().isValid() ? selection->currentIndex().row() : -1;
    if (current >= 0 && gone(current)) {
        int to = current - 1;
        while (to >= 0 && gone(to))
            --to;
        if (to < 0) {
            to = current + 1;
            while (to < count && gone(to))
                ++to;
        }
        current = to < count ? to : -1;
    }
    QTreeWidgetItem *stays = current >= 0 ? listFiles->topLevelItem(current) : nullptr;
    if (stays)
        selection->setCurrentIndex(listFiles->indexFromItem(stays),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        listFiles->clearSelection();

    // A few rows one by one from the bottom; many in one pass.
    if (doomed.size() <= 64) {
        for (auto r = doomed.rbegin(); r != doomed.rend(); ++r)
            delete listFiles->takeTopLevelItem(*r);
        return;
    }
    const bool ordered = m_listOrdered;
    const int scrolled = listFiles->verticalScrollBar()->value();
    QList<QTreeWidgetItem *> all = listFiles->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem *> left;
    left.reserve(all.size() - qsizetype(doomed.size()));
    for (int r = 0; r < int(all.size()); ++r) {
        if (!gone(r))
            left.append(all[r]);
    }
    for (QTreeWidgetItem *row : rows)
        delete row;
    listFiles->addTopLevelItems(left);
    m_listOrdered = ordered; // the rows left keep their order
    if (stays)
        selection->setCurrentIndex(listFiles->indexFromItem(stays), QItemSelectionModel::NoUpdate);
    listFiles->verticalScrollBar()->setValue(scrolled);
}

} // namespace kv
