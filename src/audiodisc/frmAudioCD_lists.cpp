// The audio window's track lists: playlists read and written, CUE sheets and
// TOC files read, the album names and CD-Text from file names.
#include "audiodisc/frmAudioCD.h"

#include "mainservices/mainServices.h"
#include "audiodisc/playlists.h"
#include "audiodisc/trackListImport.h"
#include "common/errors.h"
#include "common/languages.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTreeView>

namespace kv {

namespace {

// Null when there are no main window services; the callers check for that and fall back to
// defaults.
MainState *mainState()
{
    MainWindowServices *main = mainServices();
    return main ? &main->state() : nullptr;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

void frmAudioCD::connectListCommands()
{
    // Wraps a command so that a std::exception ends it inside the slot instead of passing into
    // Qt's event loop. Calling a _Click method directly goes round this wrapper.
    auto guarded = [this](void (frmAudioCD::*command)()) {
        return [this, command] {
            try {
                (this->*command)();
            } catch (const std::exception &) {
            }
        };
    };
    connect(mnuSaveTracklist, &QAction::triggered, this, guarded(&frmAudioCD::mnuSaveTracklist_Click));
    connect(mnuFilterFilename, &QAction::triggered, this, guarded(&frmAudioCD::mnuFilterFilename_Click));
}

// --- playlists ----------------------------------------------------------------------------

void frmAudioCD::importTrackList(const QString &path)
{
    // Told before any check, so it also hears of a list that is then skipped or cannot be opened.
    if (trackListReaderCalled)
        trackListReaderCalled(QStringLiteral("tracklist"), path);
    const QFileInfo info(path);
    // The canonical path resolves links and "..", so one file reached by two spellings gives one
    // key. It is empty for a file that does not exist, hence the absolute path in that case.
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    // A list that names itself, or one of the lists naming it, is skipped
    // like a missing entry.
    if (m_readingTrackLists.contains(key))
        return;
    // Comes after the nesting check, so a skipped list leaves the controls as its caller set them.
    enableControls(false);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        MsgBoxOverMe(str(QStringLiteral("msgCouldNotOpen")) + kCrLf + path, vbExclamation);
        enableControls(true);
        return;
    }
    // The whole list is in memory and the file closed before the first entry is added, because
    // adding handles events and may open further lists.
    const QString text = decodeTextFile(file.readAll());
    file.close();
    // Takes the key out again on every way out of the function, an exception included. A list is
    // thus barred only while it is being read: naming it twice in a row reads it twice, and it can
    // be imported again later.
    struct Reading {
        QSet<QString> &lists;
        QString key;
        ~Reading() { lists.remove(key); }
    } reading{m_readingTrackLists, key};
    m_readingTrackLists.insert(key);
    // addTrack sends an entry that is itself a playlist back to importTrackList. If A names B and
    // B names A, the set holds A and B when A comes up again; that entry returns at once and B
    // goes on with its next one.
    readTrackList(text, info.absolutePath(),
                  [this](const QString &entry) { addTrack(entry, QString(), QStringLiteral("00:00:00"), QString()); });
    updateTotalTime();
    enableControls(true);
}

void frmAudioCD::mnuSaveTracklist_Click()
{
    if (m_project->count() == 0)
        return;
    MainState *main = mainState();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.filter = QStringLiteral("m3u playlist (*.m3u)|*.m3u");
    // The folder is only read here; the one chosen for saving is not remembered, unlike in
    // mnuAddFiles_Click.
    request.initialFolder = main ? main->audioCurrentFolder : QString();
    request.parent = this;
    request.overwritePrompt = true;
    const QString name = prompt().fileDialog(request);
    if (name.isEmpty())
        return;
    // The dialog may have changed the current folder.
    QDir::setCurrent(platform::programFolder());
    QStringList paths;
    for (int r = 0; r < m_project->count(); ++r)
        paths << m_project->track(r).FullPath;
    const QByteArray text = trackListText(paths);
    // Written aside and put in place whole: a failure leaves an existing
    // list as it was.
    QSaveFile file(name);
    // The steps run left to right and the first failure ends the chain. A short write or the -1 of
    // a failed one differs from the size, so commit is not reached and QSaveFile discards its
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        MsgBoxOverMe(str(QStringLiteral("msgCouldNotOpen")) + kCrLf + name, vbExclamation);
}

void frmAudioCD::findAlbumNames()
{
    // The kv:: is needed: inside the class the plain name finds this member, which takes no
    // arguments. The callback lets the window handle events during the search.
    kv::findAlbumNames(*m_project, [] { QCoreApplication::processEvents(); });
}

// --- CD-Text from file names --------------------------------------------------------------

void frmAudioCD::mnuFilterFilename_Click()
{
    if (m_project->count() == 0)
        return;
    MainState *main = mainState();
    InputBoxRequest request;
    request.prompt = filterPrompt();
    request.title = QString::fromLatin1(kProgramTitle);
    // Offers the pattern of the last run, or a fixed one when there is no main window to remember
    // it.
    request.defaultText = main ? main->strCDTextFilter : QStringLiteral("%4 - %2");
    request.parent = this;
    const QRect frame = frameGeometry();
    // Pixels become twips at 15 each, and half of what the window has beyond 5445 is added to
    // centre the box. A left edge at 100 and a Width() of 9445 give 1500 + 2000 = 3500; a narrower
    // window gives a negative offset.
    request.xPosTwips = frame.left() * 15 + (Width() - 5445) / 2;
    request.yPosTwips = frame.top() * 15 + (Height() - 2220) / 2;
    const std::optional<QString> answer = prompt().inputBoxEx(request);
    // A cancelled box and an empty answer both end here, with the tracks and the remembered
    // pattern unchanged.
    if (!answer || answer->isEmpty())
        return;
    const QString pattern = *answer;
    // Yes limits the cut to the selected rows; any other answer takes them all. Yes with nothing
    // selected changes no track, though the pattern is still remembered.
    const bool selectedOnly = MsgBoxOverMe(str(QStringLiteral("msgFilterTracks")), vbQuestion | vbYesNo, QString()) == vbYes;
    const QList<int> rows = selectedRows();
    const QSet<int> selected(rows.begin(), rows.end());
    for (int r = 0; r < m_project->count(); ++r)
        if (!selectedOnly || selected.contains(r))
            cutFileName(m_project->track(r), pattern);
    if (main)
        main->strCDTextFilter = pattern;
    // cutFileName works on the track records in place, so the album names and the labels shown
    // have to be brought up to date afterwards.
    findAlbumNames();
    refreshTrackLabels(mnuCDText->isChecked());
}

// --- CUE sheets and TOC files -------------------------------------------------------------

void frmAudioCD::importCUEFile(const QString &path)
{
    if (trackListReaderCalled)
        trackListReaderCalled(QStringLiteral("cue"), path);
    importTrackListFile(path, false);
}

void frmAudioCD::importTOCFile(const QString &path)
{
    if (trackListReaderCalled)
        trackListReaderCalled(QStringLiteral("toc"), path);
    importTrackListFile(path, true);
}

// Shared reader for both formats: toc picks the parser and the wording of the messages. It adds
// the tracks but leaves the total time to its callers, which update it once after a whole batch.
void frmAudioCD::importTrackListFile(const QString &path, bool toc)
{
    enableControls(false);
    // Gives the controls back on the early return, at the normal end and when an exception passes
    // through. The messages below therefore appear while the controls are still disabled.
    struct Enable {
        frmAudioCD *w;
        ~Enable() { w->enableControls(true); }
    } enable{this};
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        MsgBoxOverMe(str(QStringLiteral("msgCouldNotOpen")) + kCrLf + path, vbExclamation);
        return;
    }
    const QString text = decodeTextFile(file.readAll());
    file.close();

    const QString folder = info.absolutePath();
    TrackListHost host;
    host.findFile = [folder](const QString &name) { return findListEntry(name, folder); };
    // mediaInfoQuery, when set, takes the place of getMediaInfo. Only a ProgramError is turned
    // into an empty result; other exceptions end the import.
    host.mediaInfo = [this](const QString &file) {
        try {
            return mediaInfoQuery ? mediaInfoQuery(file) : getMediaInfo(file);
        } catch (const ProgramError &) {
            // Its tracks are then dropped as those of an empty file.
            MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgCouldNotReadHeader")), QFileInfo(file).fileName()),
                         vbExclamation);
            return AudioFileInfo();
        }
    };
    host.askCdText = [this, toc] {
        return MsgBoxOverMe(str(toc ? QStringLiteral("msgTOCImportCDText") : QStringLiteral("msgCUEImportCDText")),
                            vbQuestion | vbYesNo, QString()) == vbYes;
    };
    host.notFound = [this](const QString &name) {
        MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgNotFound")), name), vbInformation | vbOKOnly, QString());
    };
    // What the parser may know of the current project. An empty project has no last row to ask, so
    // lastRowMillisecs then keeps its initial value.
    TrackListProject project;
    project.rowCount = m_project->count();
    if (project.rowCount > 0)
        project.lastRowMillisecs = m_project->track(project.rowCount - 1).Millisecs;
    project.albumTitle = m_project->strAlbumTitle;
    project.cdText = mnuCDText->isChecked();

    // The parser is given the text, the snapshot and the callbacks but not m_project; the changes
    // to the project are made below from what it returns.
    const TrackListImport result = toc ? importTocText(text, project, host) : importCueSheet(text, project, host);
    // An absent value keeps the album text as it is, while one that is present but empty
    // overwrites it. The artist and catalog below follow the same rule.
    if (result.albumTitle)
        m_project->strAlbumTitle = *result.albumTitle;
    if (result.albumArtist)
        m_project->strAlbumArtist = *result.albumArtist;
    if (result.albumCatalog)
        m_project->strAlbumCatalog = *result.albumCatalog;
    for (const AudioObjects &t : result.tracks)
        m_project->addTrack(t, project.cdText);
    refreshTrackLabels(project.cdText);
    // Errors do not undo the import: the tracks that were returned are already in the list when
    // the message appears.
    if (!result.errors.isEmpty())
        MsgBoxOverMe(trackListErrorMessage(str(toc ? QStringLiteral("msgTocError") : QStringLiteral("msgCueError")),
                                           result.errors),
                     vbExclamation);
}

} // namespace kv
