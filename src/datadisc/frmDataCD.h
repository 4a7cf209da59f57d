#pragma once
// The data disc project window (data CD, data DVD, DVD-Video): the folder
// tree of the project on the left, the open folder's entries on the right,
// the buttons, and a status bar with the total size and the capacity bar.
// The project itself is `project`; the tree and the list only show it.
#include "datadisc/dataIcons.h"
#include "datadisc/dataProject.h"

#include <QHash>
#include <QProgressBar>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv {

class DOSOutputs;

// A progress bar with a 64-bit range (a DVD's capacity does not fit the
// widget's int); the widget shows the same proportion.
class DataProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;
    void setMaximum64(qint64 maximum);
    void setValue64(qint64 value);
    qint64 maximum64() const { return m_maximum; }
    qint64 value64() const { return m_value; }

private:
    void show64();
    qint64 m_maximum = 100;
    qint64 m_value = 0;
};

class frmDataCD : public QWidget {
    Q_OBJECT
public:
    explicit frmDataCD(QWidget *parent = nullptr);
    ~frmDataCD() override;

    // Item data of the tree and the list: a node's Key, a row's key ("Key"
    // and the name it was filled with), its tag (the entry's OrigName) and
    // its icon key.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int IconRole = Qt::UserRole + 2;

    // The project the window shows.
    DataProject project;
    // The project kind: data CD both False, data DVD only blnDVD,
    // DVD-Video both True.
    bool &blnDVD = project.blnDVD;
    bool &blnDVDVideo = project.blnDVDVideo;
    // The project holds something the user added.
    bool &blnDirty = project.blnDirty;
    // mkisofs gains "-cache-inodes " (not for DVD-Video); set by the settings.
    bool &blnCacheInodes = project.blnCacheInodes;
    // The image file of an image-mode compile.
    QString strISOFilename;

    // --- controls ------------------------------------------------------
    QTreeWidget *treeFolders = nullptr;
    QLabel *imgSplitter = nullptr;
    QFrame *picSplitter = nullptr;
    QTreeWidget *listFiles = nullptr;
    QPushButton *cmdAddFiles = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdRemoveFile = nullptr;
    QPushButton *cmdISOSettings = nullptr;
    QCheckBox *chkCreateISO = nullptr;
    QPushButton *cmdBurn = nullptr;
    QFrame *sbStatusBar = nullptr;
    DataProgressBar *pbCopyProgress = nullptr;
    QLabel *picIcon = nullptr;
    // The list's icons (ImageList, and its copy while entries are added)
    // and the tree's two folder images.
    IconList ImageList;
    IconList ImageListCopy;
    IconList ImageListTree;

    // The pop-up menu of the list and its items.
    QMenu *mnuDataCD = nullptr;
    QAction *mnuAddFiles = nullptr;
    QAction *mnuAddFolder = nullptr;
    QAction *mnuRemoveFile = nullptr;
    QAction *mnuClearList = nullptr;
    QAction *mnuNewFolder = nullptr;
    QAction *mnuEditDest = nullptr;
    QAction *mnuSortableLabel = nullptr;
    QAction *mnuISOSettings = nullptr;
    QAction *mnuChecksum = nullptr;
    QAction *mnuAutoWrite = nullptr;

    // The window's own tool runner (mkisofs of an image compile).
    DOSOutputs *objDOS = nullptr;

    // --- state ---------------------------------------------------------
    QString strCompileCaption;
    QString strWindowCaption;
    bool blnSplitterMoving = false;
    int intSplitterMinimum = 1500;
    int intSplitterOffset = 0;
    int intProgressBaseWidth = 0;
    // Index of the node whose contents the list shows; 0: none.
    qint16 intOpenNode = 0;
    bool blnCancel = false;
    bool blnImageListEnabled = false;
    // The seconds-since-midnight timer of the exe and ico icon keys.
    std::function<double()> timerSource;

    // --- procedures ----------------------------------------------------
    // The load steps; dataCDWindow() runs them once the window exists.
    void Form_Load();
    void Form_Activate();
    int MsgBoxOverMe(const QString &Prompt, int Buttons = 0, const QString &Title = QString(),
                     qintptr hWndOver = 0, int Timeout = 0);
    void enableControls(bool Enable);
    void enableTooltips(bool Enable);
    void resizeAll();
    // Copies the window's settings into the main window's variables.
    void saveSettings();
    // The path list of the project (written before a compile).
    QString strFileList;
    // The mkisofs arguments of the last getIsoCommand.
    QString strIsoCommand;
    // Builds strIsoCommand from the ISO options dialog and the project;
    // returns "True".
    QString getIsoCommand();

    // A new empty project (DVD-Video: with VIDEO_TS and AUDIO_TS).
    void ClearList();
    // Shows the text as the root's (the volume label); Key and Tag stay.
    void setRootText(const QString &text);

    // Fills the list with the folder of that Key and makes it the open one.
    void loadFolderObjects(const QString &loadFolder);
    // Widens the Size column when `largest` bytes would not show whole.
    void fitSizeColumn(double largest);
    // True: the list's icons come from ImageList; False: from a fresh copy.
    void enableImageList(bool Enable);
    // Total size text, capacity bar, the list's order and the tree's.
    void updateSize();

    // The node selected in the tree (the current folder).
    FolderNode *selectedNode() const;
    // The entry a row of the list shows (found by the row's tag).
    FolderObjects *rowEntry(const QTreeWidgetItem *row) const;
    QTreeWidgetItem *treeItem(const FolderNode *node) const { return m_treeItems.value(node, nullptr); }
    // The tree item of a node the model has just made.
    QTreeWidgetItem *addTreeNode(FolderNode *node);
    // The whole tree again from the model.
    void rebuildTree();
    // Selects the node in the tree (no node-click run).
    void selectNode(const FolderNode *node);

    // --- adding (files, folders, drops) ----------------------------------
    // The pre-scan's count and the walks' count of the current addition.
    double sglItemsFound = 0;
    double sglItemsAdded = 0;
    double PreScanAlt(const QString &SearchFolder);
    // Adds a folder from this computer under the node of parentKey.
    double addFolderTree(const QString &SearchFolder, const QString &parentKey, bool topLevel, bool contentsOnly);
    // A folder made in the project (the last part of `key`) under the node
    // of parentKey; with an empty parent key the root of a new project.
    void addFolderNode(const QString &key, const QString &parentKey, bool startEdit);
    // strFiles[0] a folder, then names of files in it: into the selected folder.
    void addFiles(const QStringList &strFiles);
    void cmdAddFiles_Click();
    void cmdBrowse_Click();
    // Files and folders dropped onto the list, as full paths in drop order.
    void listFiles_OLEDragDrop(const QStringList &paths);
    void cmdBurn_Click();
    // Writes the path list (and the checksum file) of the project: True
    // when it holds entries. A file that could not be made or read is
    // reported by the Compile handler.
    bool buildFileList();
    // One line of the window's own mkisofs run.
    void objDOS_ReceiveOutputs(const QString &CommandOutputs);
    // The window's own mkisofs run is active.
    bool blnWritingISO = false;
    // The main window's last folder and Folder Contents Only state of this
    // project kind.
    QString &currentFolderOfKind();
    qint16 &addFolderContentsOfKind();

    // --- editing -------------------------------------------------------
    // End of a row's name edit: false refuses it (the old name stays);
    // NewString may be changed and is what the row then shows.
    bool listFiles_AfterLabelEdit(const QString &rowTag, QString &NewString);
    // End of a node's label edit, the same way.
    bool treeFolders_AfterLabelEdit(const QString &nodeKey, QString &NewString);
    void treeFolders_KeyDown(int KeyCode);
    void mnuEditDest_Click();
    void mnuNewFolder_Click();
    void mnuRemoveFile_Click();
    // Takes the node and everything below it out of the tree view.
    void removeTreeNode(const FolderNode *node);

    // Panel 1 of the status bar.
    QString statusPanelText() const;
    void setStatusPanelText(const QString &text);

    // Handlers.
    void treeFolders_NodeClick(QTreeWidgetItem *item);
    void listFiles_DblClick();
    void listFiles_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void listFiles_MouseUp(Qt::MouseButton Button, const QPoint &globalPos);
    void imgSplitter_MouseDown(int x);
    void imgSplitter_MouseMove(int x);
    void imgSplitter_MouseUp();
    void cmdISOSettings_Click();
    void mnuSortableLabel_Click();
    // The pop-up menu at the mouse position.
    void showPopupMenu(const QPoint &globalPos);

    // The twips rectangle a control was last placed at.
    static QRect twipsOf(const QWidget *control);
    // The window's outer size in twips.
    int widthTwips() const;
    int heightTwips() const;
    void setSizeTwips(int width, int height);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void loadWindowSettings();
    void placeStatusBar();
    void setTwips(QWidget *control, int left, int top, int width, int height);
    friend class DataWindowWalkHost;
    void startCancellable();
    // What the current addition left out (or added empty): the box at its end.
    void reportLeftOut();
    QIcon rowIcon(const QString &key) const;
    void setRowIcon(QTreeWidgetItem *row, const QString &key);
    void insertSorted(QTreeWidgetItem *parent, QTreeWidgetItem *child);
    void sortChildren(QTreeWidgetItem *parent);
    // The list's rows stay in the order updateSize gives them until a row
    // is added or a text it sorts on changes; updateSize then sorts again.
    void watchListOrder();
    bool m_listOrdered = true;
    // The receiver of the list's signals for that: a member, so that they
    // no longer reach the window once its destruction has begun.
    QObject m_listOrderWatch;
    // Takes the rows (top to bottom, with their row numbers) out of the list.
    void removeListRows(const std::vector<int> &doomed, const std::vector<QTreeWidgetItem *> &rows);

    QHash<const FolderNode *, QTreeWidgetItem *> m_treeItems;
    QString m_fileListError;
    // Entries the current addition left out, and the first one's path.
    qint64 m_leftOutCount = 0;
    QString m_firstLeftOut;
    // The failure the window's own mkisofs run printed last (its text
    // stays in the status panel after the run), and whether Cancel ended it.
    QString m_isoRunFailure;
    bool m_isoRunCancelled = false;
    QLabel *m_panel1 = nullptr;
    QLabel *m_panel2 = nullptr;
    bool m_selecting = false;
    int m_splitterBarLeft = 0;
    int m_nameColumn = 1750;
    // The width (twips) the Size column needs for the largest size listed.
    int m_sizeColumnNeed = 0;
};

// The window, created (hidden) on first use and kept until exit.
frmDataCD *dataCDWindow();
bool dataCDWindowLoaded();
// Unloads it (at exit).
void unloadDataCDWindow();

} // namespace kv
