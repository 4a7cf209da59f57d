// Verifying files against an SFV checksum file: the Verify Checksum menu
// entry, the report in the command log window and the summary box.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/CRC32.h"
#include "common/errors.h"
#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "discops/checksumfile.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <limits>

namespace kv {

namespace {
// One instance for the program's run.
CRC32 &verifierCRC()
{
    // Built on the first call and shared by later ones, so what one file leaves in it must be
    // cleared before the next file is calculated.
    static CRC32 crc;
    return crc;
}

int barValue(qint64 value)
{
    // The progress bar counts in int: a size of 3,000,000,000 becomes 2,147,483,647 and a negative
    // value 0, where a plain cast could change the sign.
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}
} // namespace

void frmMain::registerChecksumVerifier()
{
    discOperations.insert(QStringLiteral("mnuVerify_Click"), [this] { verifyChecksumDialog(); });
}

void frmMain::verifyChecksumDialog()
{
    QString chosen;
    try {
        FileDialogRequest r;
        r.kind = FileDialogRequest::Open;
        r.filter = QStringLiteral("Checksum Files (*.sfv)|*.sfv|All Files (*.*)|*.*");
        r.parent = this;
        chosen = prompt().fileDialog(r);
        if (chosen.isEmpty())
            return;
        // The working folder is set to the program's own once a file is chosen; a dismissed dialog
        // returns before this.
        QDir::setCurrent(platform::programFolder());
    } catch (...) {
        return;
    }
    CheckCRC32(chosen);
}

// Reads the whole checksum file into memory, then checks its entries one by one. Each entry ends
// as passed, failed or missing, so the three counts add up to totals.checked. Passed files are
// only counted; the log names just the missing and the failed ones.
void frmMain::CheckCRC32(const QString &ChecksumFile)
{
    // Tested before the controls are disabled, so this return has nothing to put back.
    if (!QFileInfo(ChecksumFile).isFile())
        return;
    OperationGuard guard(*this);
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("CheckCRC32"));
    enableControls(false, true);
    // A Cancel left over from an earlier operation must not stop this one.
    blnCancelRequested = false;

    QByteArray bytes;
    const bool opened = trap.step(3, [&] {
        QFile file(ChecksumFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ProgramError(file.error() == QFileDevice::PermissionsError ? errPermissionDenied : errDeviceIO);
        bytes = file.readAll();
        // readAll returns what it got even after an error, so only the file's error state shows
        // that the data is cut short.
        if (file.error() != QFileDevice::NoError)
            throw ProgramError(errDeviceIO);
    });
    // Taken before the status changes and outside the test, so the closing steps can restore it
    // even when the file did not open.
    const QString savedStatus = statusText();
    if (opened) {
        setStatusText(str(QStringLiteral("msgVerifyingChecksum")));
        frmLog *log = logWindow();
        log->clearText();
        log->appendLine(QStringLiteral("kestrovane checksum file verifier"));
        log->appendLine(QString(33, QLatin1Char('-')));
        // One more than the size, so an empty file gives 0 to 1; a range of 0 to 0 would turn the
        // bar into a busy indicator.
        ProgressBar1->setMaximum(barValue(qint64(bytes.size()) + 1));

        const kv::ChecksumFile sheet = readChecksumFile(bytes);
        if (sheet.hasTitle) {
            log->appendLine(sheet.title);
            log->appendLine(QString());
        }
        ChecksumTotals totals;
        CRC32 &crc = verifierCRC();
        bool cancelled = false;
        for (qsizetype k = 0; k < sheet.lines.size(); ++k) {
            // The first line of a file without a title is checked before
            // Cancel is first looked at.
            if ((k > 0 || sheet.hasTitle) && blnCancelRequested) {
                blnCancelRequested = false;
                log->appendLine(QStringLiteral("Operation Cancelled!"));
                cancelled = true;
                break;
            }
            const ChecksumLine &line = sheet.lines.at(k);
            // Lines that are no entry are not counted, but they still move the bar below.
            if (line.entry) {
                ++totals.checked;
                const QString path = checksumEntryPath(ChecksumFile, line.name);
                if (!QFileInfo(path).isFile()) {
                    log->appendLine(QStringLiteral(" MISSING: ") + line.name);
                    ++totals.missing;
                } else {
                    // A file that cannot be read fails: there is no value to compare.
                    QString computed;
                    bool read = true;
                    try {
                        computed = crc.CalculateFile(path);
                    } catch (const ProgramError &) {
                        read = false;
                    }
                    // Needed after a failed read too, because the same instance goes on to the
                    // next entry.
                    crc.Clear();
                    if (read && checksumMatches(line.expected, computed)) {
                        ++totals.passed;
                    } else {
                        log->appendLine(QStringLiteral(" FAILED : ") + line.name);
                        ++totals.failed;
                    }
                }
            }
            // Capped because QProgressBar ignores a value beyond its range and would stay where it
            // was.
            ProgressBar1->setValue(std::min(barValue(line.nextPosition), ProgressBar1->maximum()));
        }

        if (!cancelled) {
            log->appendLine(QString());
            log->appendLine(checksumReportTotals(totals));
            log->flush();
            const QString title = menuItem(QStringLiteral("mnuVerify"))
                                      ? menuItem(QStringLiteral("mnuVerify"))->text().remove(QLatin1Char('&'))
                                      : QStringLiteral("Verify Checksum");
            // With 10 entries, 9 passed and 1 missing, the box is critical. A file without entries
            // compares 0 with 0 and gets the information icon.
            MsgBoxOverMe(checksumSummary(totals),
                         (totals.checked == totals.passed ? vbInformation : vbCritical) + vbOKOnly, title);
        }
        log->flush();
    }

    // Finish, also after a cancel.
    setStatusText(savedStatus);
    ProgressBar1->setValue(0);
    blnCancelRequested = false;
    enableControls(true, false);
}

} // namespace kv
