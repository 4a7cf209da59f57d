// Editing the data project: renaming in the list and in the tree, new
// folders, removing rows and folders.
#include "datadisc/frmDataCD.h"

#include "common/functions.h"
#include "datadisc/frmISOSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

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
    const int n = listFiles->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        if (i >= listFiles->topLevelItemCount())
            break;
        QTreeWidgetItem *row = listFiles->topLevelItem(i);
        if (!row->isSelected())
            continue;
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
        // The row goes in every case; one whose entry is missing leaves the sizes alone.
        delete row;
        --i;
    }
    if (listFiles->topLevelItemCount() > 0) {
        if (QTreeWidgetItem *current = listFiles->currentItem())
            current->setSelected(true);
    }
    updateSize();
}

} // namespace kv
