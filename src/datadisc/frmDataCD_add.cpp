// Adding to the data project: Add Files, Add Folder, folders made in the
// project and what is dropped onto the list.
#include "datadisc/frmDataCD.h"

#include "mainservices/mainServices.h"
#include "common/browseFolder.h"
#include "common/functions.h"
#include "common/strings.h"
#include "datadisc/folderWalk.h"
#include "datadisc/frmISOSettings.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

namespace kv {

// The window's answers to a walk.
class DataWindowWalkHost : public FolderWalkHost {
public:
    explicit DataWindowWalkHost(frmDataCD *w) : m_w(w) {}
    void statusText(const QString &text) override { m_w->setStatusPanelText(text); }
    void progressMaximum(int maximum) override { m_w->pbCopyProgress->setMaximum64(maximum); }
    void progressValue(int value) override { m_w->pbCopyProgress->setValue64(value); }
    // Runs the window's pending events in the middle of a walk. Without it a click that sets
    // blnCancel would not be handled before the walk had returned, and the progress bar and status
    // text would not repaint.
    void pump() override { QCoreApplication::processEvents(); }
    bool cancelRequested() override { return m_w->blnCancel; }
    void folderExists() override
    {
        m_w->MsgBoxOverMe(str(QStringLiteral("msgFolderExists")), vbExclamation + vbOKOnly, QString());
    }
    // The model makes the node first; the tree item follows at once, so that treeItem() finds it
    // for the rest of the walk.
    void nodeAdded(FolderNode *node) override { m_w->addTreeNode(node); }
    void walkStarting() override
    {
        if (QTreeWidgetItem *root = m_w->treeItem(m_w->project.root()))
            root->setExpanded(false);
    }
    void walkEnded(FolderNode *parent) override
    {
        if (QTreeWidgetItem *root = m_w->treeItem(m_w->project.root()))
            root->setExpanded(true);
        // 0 means that the list shows no folder. selectNode() runs no node-click, so the list is
        // not filled here; the callers do that with loadFolderObjects() after the walk.
        m_w->intOpenNode = 0;
        m_w->selectNode(parent);
    }
    bool fileNotAdded(const QString &prompt) override
    {
        // True lets the walk go on. Any answer but Cancel counts as going on.
        return m_w->MsgBoxOverMe(prompt, vbInformation + vbOKCancel, QString()) != vbCancel;
    }
    void entryLeftOut(const QString &path) override
    {
        // The old count is tested before it rises, so the path is stored for the first entry
        // alone: three entries left out give a count of 3 and the path of the first.
        if (m_w->m_leftOutCount++ == 0)
            m_w->m_firstLeftOut = path;
    }

private:
    frmDataCD *m_w;
};

namespace {

// The folder and the name of a full path.
void splitPath(const QString &path, QString &folder, QString &name)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/home/a.txt" has its last slash at 5 and gives "/home" and "a.txt". For "/a.txt" the slash
    // is at 0, where left(0) would give an empty folder, so "/" is set instead.
    folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    name = path.mid(slash + 1);
}

} // namespace

// Returns a reference, so callers both read and assign the remembered folder through it. Without a
// main window they get a static string, and what they assign then does not reach the main window's
// state.
QString &frmDataCD::currentFolderOfKind()
{
    static QString none;
    MainWindowServices *main = mainServices();
    if (!main)
        return none;
    MainState &state = main->state();
    // DVD-Video is tested first because blnDVD is True for that kind as well; the other order
    // would pick the data DVD's folder.
    if (blnDVDVideo)
        return state.dataCurrentFolderDVDVideo;
    return blnDVD ? state.dataCurrentFolderDVD : state.dataCurrentFolder;
}

qint16 &frmDataCD::addFolderContentsOfKind()
{
    static qint16 none = 0;
    MainWindowServices *main = mainServices();
    if (!main)
        return none;
    MainState &state = main->state();
    if (blnDVDVideo)
        return state.intdvdvAddFolderContents;
    return blnDVD ? state.intdvdAddFolderContents : state.intAddFolderContents;
}

double frmDataCD::PreScanAlt(const QString &SearchFolder)
{
    // The walker lives for this one call. The count goes back as the result, and the window's own
    // sglItemsFound is left as it was.
    DataWindowWalkHost host(this);
    FolderWalker walker(project, host);
    return walker.PreScanAlt(SearchFolder);
}

double frmDataCD::addFolderTree(const QString &SearchFolder, const QString &parentKey, bool topLevel,
                                bool contentsOnly)
{
    DataWindowWalkHost host(this);
    FolderWalker walker(project, host);
    // The walker is new in each call, so the window's counts are copied in and back out. Several
    // calls in a row therefore add up unless the caller zeroes the counts first, and the window's
    // fields stay at their old values while the walk runs.
    walker.sglItemsFound = sglItemsFound;
    walker.sglItemsAdded = sglItemsAdded;
    const double added = walker.addFolderTree(SearchFolder, project.node(parentKey), topLevel, contentsOnly);
    sglItemsFound = walker.sglItemsFound;
    sglItemsAdded = walker.sglItemsAdded;
    return added;
}

void frmDataCD::addFolderNode(const QString &key, const QString &parentKey, bool startEdit)
{
    QString made;
    if (parentKey.isEmpty()) {
        project.newProject(key);
        rebuildTree();
        intOpenNode = qint16(project.root()->Index);
    } else if (FolderNode *parent = project.node(parentKey)) {
        // The part after the last backslash: "A\B" gives "B". Without a backslash lastIndexOf
        // gives -1, so mid(0) takes the whole key.
        const QString name = key.mid(key.lastIndexOf(QLatin1Char('\\')) + 1);
        if (FolderNode *node = project.addFolderNode(parent, name)) {
            // The text is taken from the node, not from the requested name, because the search for
            // the row below needs the name the node really has.
            made = node->Text;
            addTreeNode(node);
            if (QTreeWidgetItem *p = treeItem(parent))
                p->setExpanded(true);
        }
    }
    // The list is filled before the search below, since the new folder's row exists only from then
    // on. If another folder than the parent is selected, no row is expected to match and no edit
    // starts.
    if (FolderNode *selected = selectedNode())
        loadFolderObjects(selected->Key);
    if (!startEdit || made.isEmpty())
        return;
    // The new folder's row, ready for its name.
    const QString rowKey = QStringLiteral("Key") + made;
    for (int i = 0; i < listFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = listFiles->topLevelItem(i);
        if (row->data(0, KeyRole).toString() == rowKey) {
            listFiles->clearSelection();
            listFiles->setCurrentItem(row);
            listFiles->editItem(row, 0);
            break;
        }
    }
}

void frmDataCD::addFiles(const QStringList &strFiles)
{
    DataWindowWalkHost host(this);
    FolderWalker walker(project, host);
    walker.addFiles(selectedNode(), strFiles);
}

// Leaves the controls disabled and the list's icons on the copy. The caller has to end with
// enableImageList(true) and enableControls(true), and then reportLeftOut() for the entries counted
// since this call.
void frmDataCD::startCancellable()
{
    // Compile stays usable as Cancel: its tag goes, for good.
    cmdBurn->setProperty("Tag", QString());
    cmdBurn->setText(str(QStringLiteral("msgCancel")));
    enableControls(false);
    enableImageList(false);
    m_leftOutCount = 0;
    m_firstLeftOut.clear();
}

void frmDataCD::reportLeftOut()
{
    if (m_leftOutCount == 0)
        return;
    MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgEntriesLeftOut")), QString::number(m_leftOutCount),
                                     m_firstLeftOut),
                 vbInformation + vbOKOnly, QString());
    m_leftOutCount = 0;
    m_firstLeftOut.clear();
}

void frmDataCD::cmdAddFiles_Click()
{
    QStringList files;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.filter = QStringLiteral("All File Types (*.*)|*.*");
    request.initialFolder = currentFolderOfKind();
    request.parent = this;
    request.multiSelect = true;
    const QString answer = prompt().fileDialog(request);
    // Sets the working directory to the program folder after the dialog, also when it was
    // cancelled.
    QDir::setCurrent(platform::programFolder());
    enableControls(false);
    if (!answer.isEmpty()) {
        files = answer.split(QChar(0));
        // Several files come as the folder followed by the names, one file as a single full path.
        // The single path is split so that addFiles() gets the same shape: "/home/a.txt" becomes
        // "/home", "a.txt".
        if (files.size() > 1) {
            sortArray(files);
        } else {
            QString folder;
            QString name;
            splitPath(files[0], folder, name);
            files = QStringList{folder, name};
        }
        currentFolderOfKind() = files[0];
        enableImageList(false);
        addFiles(files);
        enableImageList(true);
    }
    if (FolderNode *node = selectedNode())
        loadFolderObjects(node->Key);
    updateSize();
    enableControls(true);
}

void frmDataCD::cmdBrowse_Click()
{
    const QString chosen = browseForFolder(currentFolderOfKind(), this, str(QStringLiteral("msgBrowseForFolder")), 1,
                                           addFolderContentsOfKind(), str(QStringLiteral("msgFolderContentsOnly")));
    if (chosen.isEmpty())
        return;
    // blnBrowseCheck is read after browseForFolder() has returned, as it carries the state of the
    // dialog's check box.
    const bool contentsOnly = blnBrowseCheck == 1;
    // This stands before the assignments below, so a refused root folder is not remembered for the
    // next dialog.
    if (isRootFolder(chosen) && !contentsOnly) {
        MsgBoxOverMe(str(QStringLiteral("msgToAddRootFolder")), vbInformation + vbOKOnly, QString());
        return;
    }
    currentFolderOfKind() = chosen;
    addFolderContentsOfKind() = blnBrowseCheck;

    if (blnDVDVideo) {
        // The disc is labelled after the film's folder.
        QDir dir(chosen);
        QString name = dir.dirName();
        const QString upper = name.toUpper();
        // For "/films/Film/VIDEO_TS" the parent's name "Film" becomes the label. For "/VIDEO_TS"
        // the parent is the root, the name stays empty and the label is not changed.
        if (upper == u"VIDEO_TS" || upper == u"AUDIO_TS")
            name = dir.cdUp() && !dir.isRoot() ? dir.dirName() : QString();
        if (!name.isEmpty()) {
            frmISOSettings *iso = isoSettingsWindow();
            if (iso->chkCompliantPVD->isChecked())
                name = isoFilter(name, false, false, false, false);
            setRootText(name);
            iso->txtLabel->setText(name);
        }
    }

    // Comes after the early returns, because only the end of this method enables the controls
    // again.
    startCancellable();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Read after the pending events have run, since they may change the selection. The counts are
    // zeroed because addFolderTree() carries them into its walker.
    FolderNode *target = selectedNode();
    sglItemsFound = 0;
    sglItemsAdded = 0;
    addFolderTree(chosen, target ? target->Key : QString(), true, contentsOnly);
    if (FolderNode *node = selectedNode())
        loadFolderObjects(node->Key);
    enableImageList(true);
    enableControls(true);
    updateSize();
    reportLeftOut();
}

void frmDataCD::listFiles_OLEDragDrop(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    startCancellable();
    FolderNode *target = selectedNode();
    // The key is kept so that the target can be looked up again after the walks.
    const QString key = target ? target->Key : QString();
    DataWindowWalkHost host(this);
    FolderWalker walker(project, host);

    // A root folder dropped alone has its contents added, as it has no folder name of its own to
    // use.
    if (paths.size() == 1 && QFileInfo(paths[0]).isDir() && isRootFolder(paths[0])) {
        walker.addFolderTree(paths[0], target, true, true);
    } else {
        setStatusPanelText(str(QStringLiteral("msgAddingFolders")));
        walker.sglItemsAdded = 0;
        walker.sglItemsFound = 0;
        blnDirty = true;
        // Each file from its own folder (grouped by folder, each group
        // sorted), each folder walked from its own path.
        QStringList folders;
        QList<QStringList> groups;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            // isDir() follows links, so a link to a folder is sorted out by isSymLink() and
            // handled like a file instead of being walked.
            if (info.isDir() && !info.isSymLink()) {
                folders << path;
                walker.sglItemsFound += walker.PreScanAlt(path);
                continue;
            }
            QString folder;
            QString name;
            splitPath(path, folder, name);
            // "/a/x", "/b/y", "/a/z" give the groups "/a", "x", "z" and "/b", "y". The folder
            // stays the first string, which is what this search compares.
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const QStringList &g) { return g.first() == folder; });
            if (group == groups.end())
                groups.append(QStringList{folder, name});
            else
                group->append(name);
        }
        for (QStringList &group : groups) {
            sortArray(group);
            walker.addFiles(target, group);
        }
        if (QTreeWidgetItem *root = treeItem(project.root()))
            root->setExpanded(false);
        // One walker serves the whole drop, so its counts run on from folder to folder against the
        // total of the scans above. A root folder among the dropped paths gives its contents only.
        for (const QString &folder : folders)
            walker.addFolderTree(folder, target, false, isRootFolder(folder));
    }
    sglItemsFound = walker.sglItemsFound;
    sglItemsAdded = walker.sglItemsAdded;

    if (QTreeWidgetItem *root = treeItem(project.root()))
        root->setExpanded(true);
    intOpenNode = 0;
    if (FolderNode *node = project.node(key)) {
        selectNode(node);
        loadFolderObjects(node->Key);
    }
    updateSize();
    enableImageList(true);
    enableControls(true);
    // Comes last, so the message box appears when the list, the size and the controls are up to
    // date.
    reportLeftOut();
}

} // namespace kv
