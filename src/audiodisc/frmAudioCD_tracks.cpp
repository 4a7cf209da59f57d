// The audio window's track commands: adding files, folders and drops, and
// editing the list (remove, move, sort, gaps, open, context menu, keys).
#include "audiodisc/frmAudioCD.h"

#include "mainservices/mainServices.h"
#include "audiodisc/addTracks.h"
#include "common/browseFolder.h"
#include "common/errors.h"
#include "common/functions.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>

namespace kv {

namespace {

// Null when there are no main window services. The commands here then start in an empty folder
// path and remember nothing.
MainState *mainState()
{
    MainWindowServices *main = mainServices();
    return main ? &main->state() : nullptr;
}

// Handling one round of events can post new ones, hence several rounds. Slots can run in here, so
// a caller must not rely on state that another command could change meanwhile.
void yieldToEvents(int times)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

// Pads to at least two digits: 7 gives "07", 12 stays "12" and 100 stays "100", since the width is
// only a minimum.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The list's mouse, key and drop handling, beside the view's own.
class ListFilesFilter : public QObject {
public:
    explicit ListFilesFilter(frmAudioCD *window) : QObject(window), m_window(window) {}

protected:
    // Returning true swallows the event, false passes it on to the view. The filter sits on both
    // the list and its viewport, so each case checks which of them it was called for; keys are
    // taken from the list, mouse and drops from the viewport.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QTreeView *list = m_window->listFiles;
        switch (event->type()) {
        case QEvent::KeyPress: {
            if (watched != list)
                break;
            auto *key = static_cast<QKeyEvent *>(event);
            // Holds all the modifiers, not just Shift, without the keypad flag. The Ctrl+A test
            // below compares for equality, so Ctrl+Shift+A goes on to the view, whereas Menu and
            // Delete are taken with any modifiers.
            const Qt::KeyboardModifiers shift = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_Menu) {
                m_window->showListMenu(QCursor::pos());
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                m_window->mnuRemoveFile_Click();
                return true;
            }
            if (key->key() == Qt::Key_A && shift == Qt::ControlModifier) {
                list->selectAll();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only the right button is consumed; a left release has to reach the view, which
            // finishes its own selection handling with it.
            if (watched == list->viewport() && mouse->button() == Qt::RightButton) {
                m_window->showListMenu(mouse->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::ContextMenu:
            // Shown on the release of the button and by the menu key above.
            return watched == list || watched == list->viewport();
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            if (watched != list->viewport())
                break;
            // The enter and move events both derive from QDropEvent, so one cast serves them.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasUrls()) {
                // Copy is forced so that the source does not take the drop for a move and remove
                // its files.
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                // Ignored and still consumed: the refusal stands because the view's own drag
                // handling does not get to see the event.
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            if (watched != list->viewport())
                break;
            auto *drop = static_cast<QDropEvent *>(event);
            // The local paths are copied out before anything is added, because adding handles
            // further events while this one is still open. URLs that are not local files are left
            // out, and a drop of nothing else adds nothing.
            QStringList paths;
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (!paths.isEmpty())
                m_window->listFiles_OLEDragDrop(paths);
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    frmAudioCD *m_window;
};

} // namespace

// Meant to run once for a window: connections to lambdas are not checked for duplicates, so a
// second call would run each command twice per click. It also connects the playlist and file name
// commands through connectListCommands.
void frmAudioCD::connectTrackCommands()
{
    auto *filter = new ListFilesFilter(this);
    // The window's destructor removes it before the list goes (see there).
    filter->setObjectName(QStringLiteral("listFilesFilter"));
    // Keys arrive at the list itself, mouse and drop events at its viewport, so the filter is
    // needed on both.
    listFiles->installEventFilter(filter);
    listFiles->viewport()->installEventFilter(filter);
    // With this policy Qt leaves the right button to the ordinary mouse events, and the filter
    // opens the menu on the button's release.
    listFiles->setContextMenuPolicy(Qt::PreventContextMenu);
    listFiles->setAcceptDrops(true);
    listFiles->viewport()->setAcceptDrops(true);
    // The header sends sectionClicked only when its sections are clickable, and sorting by column
    // click depends on that signal.
    listFiles->header()->setSectionsClickable(true);

    // A failure of a command ends it; the window stays.
    auto guarded = [](void (frmAudioCD::*command)(), frmAudioCD *w) {
        // Copies the member pointer and the window pointer, as both parameters are gone once
        // guarded has returned.
        return [command, w] {
            try {
                (w->*command)();
            } catch (const std::exception &) {
            }
        };
    };
    connect(mnuAddFiles, &QAction::triggered, this, guarded(&frmAudioCD::mnuAddFiles_Click, this));
    connect(cmdAddFiles, &QPushButton::clicked, this, guarded(&frmAudioCD::mnuAddFiles_Click, this));
    connect(mnuAddFolder, &QAction::triggered, this, guarded(&frmAudioCD::mnuAddFolder_Click, this));
    connect(cmdAddFolder, &QPushButton::clicked, this, guarded(&frmAudioCD::mnuAddFolder_Click, this));
    connect(mnuRemoveFile, &QAction::triggered, this, guarded(&frmAudioCD::mnuRemoveFile_Click, this));
    connect(mnuTrackUp, &QAction::triggered, this, guarded(&frmAudioCD::mnuTrackUp_Click, this));
    connect(cmdUp, &QPushButton::clicked, this, guarded(&frmAudioCD::mnuTrackUp_Click, this));
    connect(mnuTrackDown, &QAction::triggered, this, guarded(&frmAudioCD::mnuTrackDown_Click, this));
    connect(cmdDown, &QPushButton::clicked, this, guarded(&frmAudioCD::mnuTrackDown_Click, this));
    connect(mnuPause, &QAction::triggered, this, guarded(&frmAudioCD::mnuPause_Click, this));
    connect(listFiles->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        listFiles_ColumnClick(column);
    });
    connect(listFiles, &QAbstractItemView::doubleClicked, this, [this] { listFiles_DblClick(); });
    connectListCommands();
}

// --- adding -------------------------------------------------------------------------------

void frmAudioCD::addTrack(const QString &path, const QString &Pause, const QString &Start, const QString &Length)
{
    // 1. The window stays live through long batches.
    yieldToEvents(3);
    // 2. Track lists go to their readers; unknown types drop out.
    switch (trackFileKind(path)) {
    // The Pause, Start and Length arguments are not passed on to a list. A playlist comes back
    // here once for each of its entries, and each entry is then sorted by kind in the same way.
    case TrackFileKind::CueSheet: importCUEFile(path); return;
    case TrackFileKind::TocFile: importTOCFile(path); return;
    case TrackFileKind::Playlist: importTrackList(path); return;
    case TrackFileKind::Other: return;
    case TrackFileKind::Audio: break;
    }
    // 3. Without its decoder a type is skipped silently.
    if (!patternsAccept(strAudioPatterns, upperExtension(path)))
        return;
    // 4. The album texts are found again from the tags later.
    m_project->strAlbumTitle.clear();
    // Both texts are cleared even when the file is refused further down; the album catalog is
    // kept.
    m_project->strAlbumArtist.clear();

    // 5-10. The first failure shows the header message and the addition goes
    // on with what it has; a second one ends this addition.
    bool trapping = true;
    // Returns true for the first failure, after showing the message, and false for later ones. An
    // unreadable header shows the message and goes on with blank info; if building the record then
    // fails too, the addition ends without a second message. A file thus gets this message at most
    // once.
    auto failure = [&]() {
        if (!trapping)
            return false;
        trapping = false;
        MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgCouldNotReadHeader")), QFileInfo(path).fileName()),
                     vbExclamation);
        return true;
    };
    AudioFileInfo info;
    try {
        // mediaInfoQuery, when set, replaces the real reading of the file's header.
        info = mediaInfoQuery ? mediaInfoQuery(path) : getMediaInfo(path);
    } catch (const ProgramError &) {
        info = AudioFileInfo();
        if (!failure())
            return;
    }
    // 6. The CD audio format rule.
    const QString refusal = formatRefusal(info, path);
    // An empty text means the format is accepted. Blank info from an unreadable header goes
    // through the same rule.
    if (!refusal.isEmpty()) {
        MsgBoxOverMe(refusal, vbInformation | vbOKOnly);
        return;
    }
    // 7-10. The record and its row.
    try {
        // The count is taken before the row is added, so it is the number of tracks ahead of this
        // one: 0 for the first.
        const AudioObjects t = trackRecord(info, path, Pause, Start, Length, mnuCDText->isChecked(),
                                           chk2secgap->isChecked(), m_project->count());
        // Reached only when the record was built whole, so a failure in trackRecord leaves no
        // partial row behind.
        m_project->addTrack(t, mnuCDText->isChecked());
    } catch (const ProgramError &) {
        failure();
    }
}

void frmAudioCD::addFolder(const QString &folder)
{
    enableControls(false);
    // The list of files is settled before the first one is added; files that appear in the folder
    // later are not picked up.
    const QStringList paths = folderTrackFiles(folder);
    // Each addTrack handles events, and the list would repaint for each new row if updates stayed
    // on.
    listFiles->setUpdatesEnabled(false);
    for (const QString &path : paths)
        addTrack(path, QString(), QStringLiteral("00:00:00"), QString());
    listFiles->setUpdatesEnabled(true);
    updateTotalTime();
    enableControls(true);
}

void frmAudioCD::mnuAddFiles_Click()
{
    MainState *main = mainState();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.filter = addFilesFilter(strAudioPatterns);
    request.initialFolder = main ? main->audioCurrentFolder : QString();
    request.parent = this;
    request.multiSelect = true;
    const QString answer = prompt().fileDialog(request);
    // A multiple selection comes back as one string, split here into the folder and the names. A
    // cancelled dialog yields no names, and the command ends before anything is changed.
    const FileSelection selection = splitFileSelection(answer);
    if (selection.names.isEmpty()) {
        enableControls(true);
        return;
    }
    // The dialog may have changed the current folder.
    QDir::setCurrent(platform::programFolder());
    enableControls(false);
    if (main)
        main->audioCurrentFolder = selection.folder;
    yieldToEvents(3);
    listFiles->setUpdatesEnabled(false);
    // Restores painting, the total and the controls however the loop ends. The guarded wrapper
    // swallows an exception, so without this the window would stay open but disabled, with a list
    // that no longer repaints.
    struct Resume {
        frmAudioCD *w;
        ~Resume()
        {
            w->listFiles->setUpdatesEnabled(true);
            w->updateTotalTime();
            w->enableControls(true);
        }
    } resume{this};
    for (const QString &name : selection.names) {
        const QString path = joinFolder(selection.folder, name);
        // Sends the lists straight to their readers, as addTrack would. The default takes audio
        // files and unknown types alike, and addTrack drops the unknown ones.
        switch (trackFileKind(path)) {
        case TrackFileKind::TocFile: importTOCFile(path); break;
        case TrackFileKind::CueSheet: importCUEFile(path); break;
        case TrackFileKind::Playlist: importTrackList(path); break;
        default: addTrack(path, QString(), QStringLiteral("00:00:00"), QString()); break;
        }
    }
}

void frmAudioCD::mnuAddFolder_Click()
{
    MainState *main = mainState();
    const QString folder =
        browseForFolder(main ? main->audioCurrentFolder : QString(), this, str(QStringLiteral("msgBrowseForFolder")));
    if (folder.isEmpty())
        return;
    // Remembered before the adding starts, so the next dialog opens here even if the adding fails
    // partway.
    if (main)
        main->audioCurrentFolder = folder;
    addFolder(folder);
}

void frmAudioCD::listFiles_OLEDragDrop(const QStringList &paths)
{
    enableControls(false);
    QStringList files;
    files << QString(); // sortArray keeps element 0 in place
    // Folders are added as they are met, plain files only after the loop. Dropping b.mp3, a folder
    // and a.mp3 puts the folder's tracks first, then the two files in the order sortArray gives
    // them.
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir())
            addFolder(path);
        else
            files << path;
    }
    sortArray(files);
    // The placeholder has to go before the loop, or addTrack would be called with an empty path.
    files.removeFirst();
    listFiles->setUpdatesEnabled(false);
    // The const view keeps the range loop from detaching the Qt list, which could copy it.
    for (const QString &path : std::as_const(files))
        addTrack(path, QString(), QStringLiteral("00:00:00"), QString());
    listFiles->setUpdatesEnabled(true);
    updateTotalTime();
    enableControls(true);
}

// --- editing ------------------------------------------------------------------------------

void frmAudioCD::mnuRemoveFile_Click()
{
    QItemSelectionModel *selection = listFiles->selectionModel();
    // The current row stays where it is; when it goes, the row that moves
    // into its place (or the last one) becomes current.
    const int current = currentRow();
    // Becomes the current row's place after the removals: it drops by one for each removed row
    // that stood above it.
    int newCurrent = current;
    int r = 0;
    // original counts the rows as they were, r as they are now; r moves on only when a row stays.
    // With rows 0 to 4, current row 3 and rows 1 and 3 selected, the first removal lowers
    // newCurrent to 2 and the second leaves it. Place 2 then holds the old row 4, which becomes
    // current.
    for (int original = 0; r < m_project->count(); ++original) {
        if (selection->isSelected(m_project->index(r, AudioProject::ColTrack))) {
            m_project->removeTrack(r); // the next row moves into this place
            if (original < current)
                --newCurrent;
        } else {
            ++r;
        }
    }
    // qMin covers the removal of the last row: with only row 4 of five removed, newCurrent is 4
    // but the last place is now 3. The new current row is also selected, so another Delete removes
    // it next. With no current row before, or an empty list now, nothing is set.
    if (m_project->count() > 0 && current >= 0)
        selection->setCurrentIndex(m_project->index(qMin(newCurrent, m_project->count() - 1), AudioProject::ColTrack),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    updateTotalTime();
}

void frmAudioCD::keepCurrentRowInView(int row)
{
    const QModelIndex index = m_project->index(row, AudioProject::ColTrack);
    // Select without a clear adds the row to the selection, so other selected rows stay selected.
    listFiles->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    listFiles->scrollTo(index);
}

void frmAudioCD::mnuTrackUp_Click()
{
    // Rows count from 0, so the first row and the -1 of no current row are both stopped by k <= 0.
    const int k = currentRow();
    if (m_project->count() < 2 || k <= 0)
        return;
    // Positions in row order, the two swapped, then the rows themselves.
    m_project->renumber();
    // Position texts count from 1. For k = 2, renumbering gives "01", "02", "03"; row 2 then takes
    // "02" and row 1 takes "03", and the move puts them in that order. The texts are set before
    // the move because k and k - 1 still mean the old places.
    m_project->setPosition(k, twoDigits(k));
    m_project->setPosition(k - 1, twoDigits(k + 1));
    m_project->moveRow(k, k - 1);
    keepCurrentRowInView(k - 1);
}

void frmAudioCD::mnuTrackDown_Click()
{
    const int k = currentRow();
    // The last row has nothing below it to change places with, and no current row gives a negative
    // k.
    if (m_project->count() < 2 || k < 0 || k >= m_project->count() - 1)
        return;
    m_project->renumber();
    // The mirror of moving up: for k = 0 the row takes "02" and the one below it "01", then the
    // two change places.
    m_project->setPosition(k, twoDigits(k + 2));
    m_project->setPosition(k + 1, twoDigits(k + 1));
    m_project->moveRow(k, k + 1);
    keepCurrentRowInView(k + 1);
}

void frmAudioCD::listFiles_ColumnClick(int column)
{
    // Only the track column sorts; a click on another column keeps the order and just renumbers.
    if (column == AudioProject::ColTrack)
        m_project->sortByLabel();
    m_project->renumber();
}

void frmAudioCD::mnuPause_Click()
{
    const int current = currentRow();
    if (current < 0)
        return;
    // The pause comes from the row as listed, the pregap type from the track record. Both are
    // copied before the loop, which writes to every track, the current one included.
    const QString pause = m_project->row(current).pause;
    const QString type = m_project->track(current).PregapType;
    for (int r = 0; r < m_project->count(); ++r) {
        AudioObjects &t = m_project->track(r);
        t.Pause = pause;
        t.PregapType = type;
        // The record is changed through a reference, so its row has to be refreshed separately to
        // show the new pause.
        m_project->refreshRow(r);
    }
    updateTotalTime();
}

void frmAudioCD::listFiles_DblClick()
{
    const int current = currentRow();
    if (current < 0)
        return;
    // The shell's failure is not reported.
    prompt().openExternal(m_project->track(current).FullPath);
}

void frmAudioCD::showListMenu(const QPoint &globalPos)
{
    // popup returns at once instead of waiting for a choice, so the event filter that calls this
    // is not held up while the menu is open.
    mnuList->popup(globalPos);
}

} // namespace kv
