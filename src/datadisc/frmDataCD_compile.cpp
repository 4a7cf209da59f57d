// Compiling the data project: the path list, the mkisofs arguments, and
// either the hand-off to the main window or the window's own image run.
#include "datadisc/frmDataCD.h"

#include "mainservices/mainServices.h"
#include "common/cdtime.h"
#include "common/errors.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "datadisc/fileList.h"
#include "datadisc/frmISOSettings.h"
#include "datadisc/isoOutput.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "runner/DOSOutputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <cmath>

namespace kv {

namespace {

// The writer's view of the window: status bar, bar, pumps and Cancel.
class WindowListObserver : public FileListObserver {
public:
    explicit WindowListObserver(frmDataCD *w) : m_w(w) {}
    void statusText(const QString &text) override { m_w->setStatusPanelText(text); }
    void progressMaximum(qint64 maximum) override { m_w->pbCopyProgress->setMaximum64(maximum); }
    void progressValue(qint64 value) override { m_w->pbCopyProgress->setValue64(value); }
    void pump() override
    {
        // At most every few milliseconds: a pass per entry would cost more
        // than the list itself.
        if (m_sincePump.isValid() && m_sincePump.elapsed() < 5)
            return;
        QCoreApplication::processEvents();
        m_sincePump.restart();
    }
    bool cancelRequested() override
    {
        QCoreApplication::processEvents();
        return m_w->blnCancel;
    }

private:
    frmDataCD *m_w;
    QElapsedTimer m_sincePump;
};

const QString kDashes(62, QLatin1Char('-'));

} // namespace

bool frmDataCD::buildFileList()
{
    MainWindowServices *main = mainServices();
    FileListOptions options;
    options.tempFolder = platform::programPath(QStringLiteral("\\external\\TEMP"));
    options.imageMode = chkCreateISO->isChecked();
    options.writeChecksum = mnuChecksum->isChecked();
    options.versionText = main ? main->state().strVersionText : QString();
    options.now = QDateTime::currentDateTime();
    WindowListObserver observer(this);
    const FileListResult result = kv::buildFileList(project, options, &observer);
    strFileList = result.strFileList;
    m_fileListError = result.error;
    if (result.cancelled && main)
        main->ChangeCurrentMode(QString());
    updateSize();
    return result.written;
}

void frmDataCD::cmdBurn_Click()
{
    if (cmdBurn->text() == str(QStringLiteral("msgCancel"))) {
        if (blnWritingISO) {
            // Stop mkisofs at once; its run then ends as a failure.
            m_isoRunCancelled = true;
            objDOS->killInstantly();
            if (QFile::exists(strISOFilename))
                QFile::remove(strISOFilename);
            setStatusPanelText(str(QStringLiteral("msgWriteCancelled")));
        } else {
            // The running addition or path list stops at its next check.
            blnCancel = true;
        }
        return;
    }

    MainWindowServices *main = mainServices();
    frmISOSettings *iso = isoSettingsWindow();
    const auto finish = [this] {
        enableControls(true);
        updateSize();
    };

    // 1. Compile becomes Cancel and stays usable (its tag goes for good).
    cmdBurn->setText(str(QStringLiteral("msgCancel")));
    cmdBurn->setProperty("Tag", QString());
    enableControls(false);

    // 2. and 3. The path list, or a boot image standing in for the content.
    const bool listed = buildFileList();
    const bool bootOnly = iso->chkBootImage->isChecked() && !iso->strBootImage.isEmpty() &&
                          QFile::exists(iso->strBootImage);
    if (!m_fileListError.isEmpty()) {
        MsgBoxOverMe(m_fileListError, vbCritical + vbOKOnly, QString());
        finish();
        return;
    }
    if (!listed && !bootOnly) {
        if (!blnCancel)
            MsgBoxOverMe(str(QStringLiteral("msgAddData")), vbInformation, QString());
        finish();
        return;
    }
    if (blnCancel) {
        // A Cancel while the last folder was listed (the writer has removed
        // its list): nothing more.
        finish();
        return;
    }

    // 4. Confirm Settings: the dialog as it stands, without loading it.
    if (mnuISOSettings->isChecked())
        iso->exec();

    // 5. The arguments.
    getIsoCommand();

    // 6. Image mode: the image file.
    const bool imageMode = chkCreateISO->isChecked();
    QString status;
    if (imageMode) {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Save;
        request.filter = QStringLiteral("ISO Image File (*.iso)|*.iso");
        request.parent = this;
        request.overwritePrompt = true;
        const QString chosen = prompt().fileDialog(request);
        QDir::setCurrent(platform::programFolder());
        if (chosen.isEmpty()) {
            finish();
            return;
        }
        strISOFilename = chosen;
        strIsoCommand = QStringLiteral(" -o ") + quote(chosen) + strIsoCommand;
        status = str(QStringLiteral("msgISOImage")).toUpper();
    } else if (blnDVDVideo) {
        status = str(QStringLiteral("msgDVDVideo")).toUpper();
    } else if (blnDVD) {
        status = str(QStringLiteral("msgDataDVD")).toUpper();
    } else {
        status = str(QStringLiteral("msgDataCD")).toUpper();
    }

    // 7. The main window's bar in whole MB.
    const double total = project.dblTotalSize;
    if (main)
        main->setProgressBar1Maximum(total > 1048576.0 ? qint32(std::floor(total / 1048576.0)) : 1);

    // 8. The size question (not with Automatic Write, not for an image).
    if (!mnuAutoWrite->isChecked() && !imageMode) {
        const QString text = str(QStringLiteral("msgISOSize")) + QString::number(bytesToMB(qint64(total))) +
                             str(QStringLiteral("msgDataLoadMain"));
        if (MsgBoxOverMe(text, vbOKCancel + vbQuestion, QString()) != vbOK) {
            finish();
            return;
        }
    }

    if (imageMode) {
        // 9. The window's own mkisofs run.
        blnWritingISO = true;
        pbCopyProgress->setMaximum64(100);
        pbCopyProgress->setValue64(0);
        setStatusPanelText(str(QStringLiteral("msgScanningFiles")));
        QElapsedTimer started;
        started.start();
        if (main) {
            main->openCommandLog();
            main->writeCommandLog(QStringLiteral("\r\n") + kDashes + QStringLiteral("\r\n\r\n"));
            main->state().enableGUI = false;
            main->state().blnMediaInserted = false;
        }
        const QString mkisofs = main ? main->state().strMkisofs : QString();
        m_isoRunFailure.clear();
        m_isoRunCancelled = false;
        bool ok = false;
        try {
            ok = objDOS->ExecuteCommand(quote(mkisofs) + QLatin1Char(' ') + strIsoCommand, 256, 1, QString(), true,
                                        true, true);
        } catch (const ProgramError &) {
            ok = false;
        }
        // A file mkisofs could not read is missing from an image it made
        // with exit code 0: that image is not the project.
        if (!m_isoRunFailure.isEmpty())
            ok = false;
        if (ok) {
            updateSize();
            const qint32 seconds = qint32(started.elapsed() / 1000);
            MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgWriteSuccess")), formatDuration(seconds)),
                         vbInformation, QString());
        } else {
            MsgBoxOverMe(str(QStringLiteral("msgFileCheckFail")), vbInformation, QString());
        }
        if (main) {
            main->state().enableGUI = true;
            if (main->state().blnMediaInserted)
                main->updateMediaInfo(false, true, false);
        }
        blnWritingISO = false;
    } else if (main) {
        // 10. The hand-off to the main window, in this order.
        MainState &state = main->state();
        state.isoCommand = strIsoCommand;
        main->setStatusText(status);
        main->setStatusPanelText(1, status);
        main->ChangeCurrentMode(blnDVD ? QStringLiteral("DATA DVD") : QStringLiteral("DATA CD"));
        state.strFilename = QString();
        hide();
        while (isVisible()) {
            QCoreApplication::processEvents();
            hide();
        }
        state.blnDoAutoWrite = mnuAutoWrite->isChecked();
    }

    // 11. In every case; what made the image run fail stays in view.
    finish();
    if (imageMode && !m_isoRunFailure.isEmpty() && !m_isoRunCancelled)
        setStatusPanelText(m_isoRunFailure);
    m_isoRunFailure.clear();
}

void frmDataCD::objDOS_ReceiveOutputs(const QString &CommandOutputs)
{
    // 1. Every line reaches the command log file (none in a second instance).
    QString line = CommandOutputs;
    if (MainWindowServices *main = mainServices()) {
        main->openCommandLog();
        main->writeCommandLog(CommandOutputs + QStringLiteral("\r\n"));
        // The tool's messages begin with its path; the status shows them without.
        const QString prefix = main->state().strMkisofs + QStringLiteral(": ");
        if (!main->state().strMkisofs.isEmpty() && line.startsWith(prefix))
            line.remove(0, prefix.size());
    }
    // 2. to 7. The reactions, each failure reported and passed by.
    ErrorTrap trap(QStringLiteral("frmDataCD"), QStringLiteral("objDOS_ReceiveOutputs"));
    for (const IsoOutputAction &a : isoOutputActions(line)) {
        if (a.failure)
            m_isoRunFailure = a.text;
        trap.step(a.step, [&] {
            switch (a.kind) {
            case IsoOutputAction::Failure:
                throw ProgramError(a.error);
            case IsoOutputAction::Progress:
                pbCopyProgress->setMaximum64(100);
                pbCopyProgress->setValue64(a.percent);
                setStatusPanelText(a.text);
                break;
            case IsoOutputAction::Status:
                setStatusPanelText(a.text);
                break;
            case IsoOutputAction::DuplicateBox:
                MsgBoxOverMe(str(QStringLiteral("msgDupeFileName")), vbExclamation + vbOKOnly, QString());
                break;
            }
        });
    }
}

} // namespace kv
