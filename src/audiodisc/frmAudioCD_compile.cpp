// The audio window's compile: every track made into a WAV file in the working
// folder, authored.toc (and CDText.txt) written beside them, WaveGain over all
// of them when chosen, and the TOC handed to the main window. Also the list
// menu's Automatic Write, Apply WaveGain and Change Temp Folder.
#include "audiodisc/frmAudioCD.h"

#include "mainservices/mainServices.h"
#include "audiodisc/addTracks.h"
#include "audiodisc/authoredToc.h"
#include "common/browseFolder.h"
#include "common/cdtime.h"
#include "common/errors.h"
#include "common/folderDelete.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QTreeView>

#include <limits>

namespace kv {

namespace {

const QString kTagged = QStringLiteral("tagged");
const QString kCrLf = QStringLiteral("\r\n");

MainState *mainState()
{
    MainWindowServices *main = mainServices();
    return main ? &main->state() : nullptr;
}

// A file or a link (broken or not) at `path`.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes a file or a link itself, never what a link points to.
void removeEntry(const QString &path)
{
    if (entryExists(path) && !QFileInfo(path).isDir())
        QFile::remove(path);
}

// authored.toc and CDText.txt out of the working folder.
void removeCompiledToc(const QString &folder)
{
    for (const char *name : {kAuthoredTocName, kCdTextListName}) {
        const QString path = joinFolder(folder, QString::fromLatin1(name));
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

QString problemsText(const QList<TocProblem> &problems)
{
    QString text = str(QStringLiteral("msgTocError"));
    for (const TocProblem &p : problems) {
        text += kCrLf;
        if (p.track > 0)
            text += QString::number(p.track) + QStringLiteral(": ");
        text += p.field + QLatin1Char(' ') + p.value;
    }
    return text;
}

} // namespace

void frmAudioCD::connectCompileCommands()
{
    connect(cmdCompile, &QPushButton::clicked, this, [this] { cmdCompile_Click(); });
    // A checkable item has turned its tick over by the time these run.
    connect(mnuAutoWrite, &QAction::triggered, this, [this] {
        if (MainState *main = mainState())
            main->blnAutoWriteAudio = mnuAutoWrite->isChecked();
    });
    connect(mnuWaveGain, &QAction::triggered, this, [this] {
        if (MainState *main = mainState())
            main->blnWaveGain = mnuWaveGain->isChecked();
    });
    connect(mnuTempFolder, &QAction::triggered, this, [this] { mnuTempFolder_Click(); });
}

void frmAudioCD::mnuAutoWrite_Click()
{
    mnuAutoWrite->trigger();
}

void frmAudioCD::mnuWaveGain_Click()
{
    mnuWaveGain->trigger();
}

void frmAudioCD::mnuTempFolder_Click()
{
    MainState *main = mainState();
    if (!main)
        return;
    const QString chosen = browseForFolder(main->strTempFolder, this, str(QStringLiteral("msgBrowseForFolder")));
    if (chosen.isEmpty())
        return;
    const QString old = main->strTempName;
    if (!old.isEmpty() && QFileInfo(old).isDir()) {
        const int answer = MsgBoxOverMe(str(QStringLiteral("msgDeleteTemp")) + old + QStringLiteral("?"),
                                        vbQuestion + vbYesNoCancel);
        if (answer == vbYes && !deleteFolderInside(old, main->strTempFolder))
            MsgBoxOverMe(str(QStringLiteral("msgCannotDelete")) + old, vbExclamation);
    }
    // The next compile makes a new working folder, whatever became of the old.
    main->strTempFolder = chosen;
    main->strTempName.clear();
}

void frmAudioCD::selectRow(int row)
{
    if (row < 0 || row >= m_project->count())
        return;
    const QModelIndex index = m_project->index(row, AudioProject::ColTrack);
    listFiles->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    listFiles->scrollTo(index);
}

bool frmAudioCD::copyTrackFile(const QString &source, const QString &destination)
{
    QFile from(source);
    QFile to(destination);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 size = from.size();
    // The bar counts bytes, or KiB for a file too large for it.
    const int shift = size > std::numeric_limits<int>::max() ? 10 : 0;
    pbCopyProgress->setMaximum(int(size >> shift));
    pbCopyProgress->setValue(0);
    qint64 done = 0;
    bool whole = true;
    while (!from.atEnd() && done < size) {
        if (blnCompileCancel) {
            whole = false;
            break;
        }
        const QByteArray chunk = from.read(qMin(kCopyChunk, size - done));
        if (chunk.isEmpty() || to.write(chunk) != chunk.size()) {
            whole = false;
            break;
        }
        done += chunk.size();
        setStatusPanelText(1, QStringLiteral("Copying Track: ") + QString::number(currentRow() + 1) +
                                  QStringLiteral(" / ") + QString::number(m_project->count()));
        if (done >= size)
            break;
        pbCopyProgress->setValue(int(done >> shift));
        QCoreApplication::processEvents();
    }
    whole = whole && to.flush() && done == size;
    to.close();
    from.close();
    pbCopyProgress->setValue(0);
    if (!whole)
        QFile::remove(destination);
    return whole;
}

void frmAudioCD::cmdCompile_Click()
{
    if (cmdCompile->text() == str(QStringLiteral("msgCancel"))) {
        if (objDOS2)
            objDOS2->killInstantly();
        blnCompileCancel = true;
        return;
    }
    compileProject();
}

void frmAudioCD::compileProject()
{
    MainWindowServices *services = mainServices();
    if (!services)
        return;
    MainState &main = services->state();

    // 1. and 2.
    blnTracksWritten = false;
    const int count = m_project->count();
    if (count == 0) {
        MsgBoxOverMe(str(QStringLiteral("msgAddTracks")), vbInformation);
        return;
    }
    // A gap its audio cannot hold would only fail at the write: nothing is
    // decoded, and no TOC of an earlier compile is left to be written.
    if (const std::optional<TocProblem> misfit = gapMisfit(*m_project)) {
        if (!main.strTempName.isEmpty())
            removeCompiledToc(main.strTempName);
        MsgBoxOverMe(problemsText({*misfit}), vbExclamation);
        return;
    }

    // 3. and 4.
    const int barValue = pbCopyProgress->value();
    if (m_project->totalUsed > kDiscSeconds &&
        MsgBoxOverMe(str(QStringLiteral("msgOver80Mins")), vbQuestion + vbOKCancel) == vbCancel)
        return;

    // 5. The working folder is named once and kept.
    if (main.strTempName.isEmpty())
        main.strTempName = joinFolder(main.strTempFolder, newTempName(main.strTempFolder));
    const QString folder = main.strTempName;
    if (m_wavNamesFolder != folder) {
        m_wavNames.clear();
        m_wavNamesFolder = folder;
    }
    const bool waveGain = mnuWaveGain->isChecked();
    const bool cdText = mnuCDText->isChecked();

    // 6. Space for what has to be made.
    QList<CompileSpaceRow> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows.append({m_project->track(r).FullPath, m_project->track(r).Millisecs});
    const CompileSpace space = estimateCompileSpace(rows, folder, waveGain, m_wavNames);
    const FreeSpace free = freeSpaceProbe ? freeSpaceProbe(folder) : freeSpaceAt(folder);
    if (free.bytes >= 0 && space.neededMB(waveGain) > free.megabytes()) {
        MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgNoFreeSpace")), free.root), vbExclamation);
        return;
    }

    // 7. Busy: the button becomes Cancel, the rest is disabled.
    cmdCompile->setProperty("Tag", QString());
    cmdCompile->setText(str(QStringLiteral("msgCancel")));
    cmdCompile->setEnabled(true);
    enableControls(false);

    // 8. and 9.
    if (!QFileInfo(main.strTempFolder).isDir())
        QDir().mkdir(main.strTempFolder);
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    findAlbumNames();

    // 10. The TOC's header, written at once so a folder that cannot take it
    // is known before anything is decoded.
    const QString tocPath = joinFolder(folder, QString::fromLatin1(kAuthoredTocName));
    AuthoredTocWriter writer(*m_project, cdText);
    writer.begin();
    bool tocWritten = writer.save(folder);

    // 11. and 12.
    dtCompileStart = QDateTime::currentDateTime();
    QStringList waveGainFiles;
    QSet<QString> waveGainListed;
    int failedRow = -1;
    QString failedSource;
    for (int r = 0; tocWritten && r < count; ++r) {
        // A Cancel that came while nothing ran (between two tracks).
        if (blnCompileCancel)
            break;
        const QString source = m_project->track(r).FullPath;
        selectRow(r);
        if (cdText)
            writer.listTrack(r + 1);

        const CompileSource kind = compileSourceKind(source, waveGain);
        QString destination;
        QString trackFile; // "" plays the source itself
        bool made = false; // this compile wrote the destination
        bool ok = true;
        if (kind != CompileSource::InPlace) {
            destination = joinFolder(folder, m_wavNames.claim(source, preferredWorkingName(source, waveGain)));
            trackFile = destination;
        }
        const QFileInfo dst(destination);
        switch (kind) {
        case CompileSource::Decoded: {
            const std::optional<DecoderFormat> format = decoderFormat(QFileInfo(source).suffix());
            strCurrentTool = format ? format->label : QString();
            if (!format || !decoders.contains(format->label)) {
                ok = false;
            } else if (entryExists(destination)) {
                // Made by an earlier compile; one without audio is made again next time.
                ok = dst.isFile() && !dst.isSymLink() && wavFileHasAudio(destination);
                if (!ok)
                    removeEntry(destination);
            } else {
                made = true;
                try {
                    ok = decodeMp3(decoderArguments(decoders.value(format->label), source, destination), source,
                                   destination);
                } catch (const ProgramError &) {
                    ok = false;
                }
            }
            break;
        }
        case CompileSource::InPlace:
            strCurrentTool = QStringLiteral("wav");
            break;
        case CompileSource::Linked: {
            strCurrentTool = QStringLiteral("wav");
            const QString target = QFileInfo(source).absoluteFilePath();
            // A copy left by a WaveGain run is levelled: link the source instead.
            if (entryExists(destination) && !(dst.isSymLink() && dst.symLinkTarget() == target))
                removeEntry(destination);
            if (!entryExists(destination)) {
                made = true;
                ok = QFile::link(target, destination);
            }
            break;
        }
        case CompileSource::Copied:
            strCurrentTool = QStringLiteral("wav");
            // WaveGain changes the file it is given: never a link's target.
            if (dst.isSymLink())
                removeEntry(destination);
            if (QFileInfo(destination).isFile()) {
                ok = wavFileHasAudio(destination);
                if (!ok)
                    removeEntry(destination);
            } else {
                made = true;
                ok = copyTrackFile(source, destination);
            }
            break;
        }

        if (blnCompileCancel) {
            if (made)
                removeEntry(destination);
            break;
        }
        if (!ok) {
            failedRow = r;
            failedSource = source;
            break;
        }
        writer.addTrack(r + 1, trackFile);
        blnTracksWritten = true;
        listFiles->selectionModel()->select(m_project->index(r, AudioProject::ColTrack),
                                            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        // The same file is levelled once.
        if (waveGain && !waveGainListed.contains(trackFile)) {
            waveGainListed.insert(trackFile);
            waveGainFiles << trackFile;
        }
    }

    // 13.
    if (tocWritten && waveGain && !blnCompileCancel && failedRow < 0 && !waveGainFiles.isEmpty())
        doWaveGain(waveGainFiles);

    // 14. Wind-up. Only a whole compile keeps its TOC and its title list.
    const bool whole = tocWritten && !blnCompileCancel && failedRow < 0;
    if (whole)
        tocWritten = writer.save(folder);
    else
        removeCompiledToc(folder);
    selectRow(0);
    pbCopyProgress->setMaximum(kDiscSeconds);
    pbCopyProgress->setValue(barValue);
    setStatusPanelText(1, str(QStringLiteral("msgTotalTime")) + formatDuration(clng(m_project->totalUsed)));
    cmdCompile->setProperty("Tag", kTagged);
    cmdCompile->setText(strCompileCaption);
    if (!whole)
        blnTracksWritten = false;
    const bool cancelled = blnCompileCancel;
    blnCompileCancel = false;
    enableControls(true);

    if (cancelled)
        return;
    if (!tocWritten) {
        MsgBoxOverMe(str(QStringLiteral("msgCouldNotOpen")) + kCrLf + tocPath, vbExclamation);
        return;
    }
    if (failedRow >= 0) {
        MsgBoxOverMe(str(QStringLiteral("msgDecodingTrack")) + QString::number(failedRow + 1) + QStringLiteral(" / ") +
                         QString::number(count) + QLatin1Char(' ') + str(QStringLiteral("msgFailed")) + kCrLf +
                         failedSource,
                     vbExclamation);
        return;
    }

    // 15. The hand-over.
    if (!blnTracksWritten)
        return;
    if (!writer.toc.problems.isEmpty())
        MsgBoxOverMe(problemsText(writer.toc.problems), vbInformation);
    const bool autoWrite = mnuAutoWrite->isChecked();
    int answer = vbYes;
    if (!autoWrite) {
        const qint64 seconds = dtCompileStart.secsTo(QDateTime::currentDateTime());
        answer = MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgProjectCompiled")), QString::number(seconds)),
                              vbQuestion + vbYesNo);
    }
    if (answer != vbYes)
        return;
    const QString audioCD = str(QStringLiteral("msgAudioCD")).toUpper();
    main.strFilename = tocPath;
    services->setStatusPanelText(1, audioCD);
    services->ChangeCurrentMode(QStringLiteral("AUDIO CD"));
    services->setStatusText(audioCD);
    hide();
    QCoreApplication::processEvents();
    while (isVisible()) {
        hide();
        QCoreApplication::processEvents();
    }
    if (autoWrite)
        main.blnDoAutoWrite = true;
}

} // namespace kv
