#pragma once
// The error report: a modal dialog that shows an error of the program itself
// with where it happened, offers the details for copying, and lets the user
// go on (Ignore) or end the program (Terminate).
#include "common/errors.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kv {

// The version part of a report: major "." minor, the revision letter
// (1 = "a", 2 = "b", none for 0), then a blank and the pre-release label's
// text when there is one ("1.2b RC-07").
QString appVersionText(int major, int minor, int revision, const QString &preRelease = QString());

// The details text of a report, lines joined by CR LF:
//   Error 6: Overflow
//   Error occurred in: frmMain:scanbus:12      (no ":12" when the line is 0 or less)
//   (empty line)
//   App Version: 1.2<TAB>Windows Version: ...
QString errorDetailsText(int number, const QString &description, const QString &strErrorModule,
                         const QString &strErrorSource, int LineNumber, const QString &appVersion,
                         const QString &windowsVersion);

class frmErrorReport;

// What the report takes from the rest of the program; the main window fills
// these in at start-up, tests replace them.
struct ErrorReportHooks {
    // The version part (appVersionText); default: the application's version.
    std::function<QString()> appVersion;
    // The system's version text; default: the kernel version.
    std::function<QString()> windowsVersion;
    // True when the main window's Always on Top is checked; default false.
    std::function<bool()> alwaysOnTop;
    // Applies the dialog's section of the language file; default: nothing.
    std::function<void(QWidget *dialog)> loadLanguage;
    // Shows the dialog modally and returns once it is closed; default: exec().
    // A test presses one of its buttons here instead.
    std::function<void(frmErrorReport &dialog)> runModal;
};
ErrorReportHooks &errorReportHooks();

// Unattended runs: when the prompt service is the scripted one, each report
// is recorded with it (kind "errorReport", the details as text) and answered
// with Ignore once it has been shown for KESTROVANE_REPORT_DELAY_MS
// milliseconds (0 when unset). The report still runs its own loop.
void installScriptedErrorReports();

class frmErrorReport : public QDialog {
    Q_OBJECT
public:
    // Shows the report modally and returns true when the user chose Ignore,
    // false otherwise (Terminate). Loads the dialog first when it is not loaded.
    static bool ErrorReport(const ProgramError &err, const QString &strErrorModule, const QString &strErrorSource,
                            int LineNumber);

    // The loaded dialog, loading it when it is not (the load step plays the
    // error sound). Closing a report unloads it again.
    static frmErrorReport &load();
    static bool isLoaded();
    // Unloads the dialog, unless a report runs in it now: ErrorReport
    // unloads it once that report has returned.
    static void unload();

    // The details text of the current report, as Copy puts it on the clipboard.
    QString detailsText() const { return m_details; }

    QLabel *Picture1 = nullptr;
    QLabel *lblErrorReport = nullptr;
    QPlainTextEdit *txtErrorDetails = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *cmdIgnore = nullptr;
    QPushButton *cmdTerminate = nullptr;

public slots:
    void cmdCopy_Click();
    void cmdIgnore_Click();
    void cmdTerminate_Click();

protected:
    // Escape and close requests do nothing: only the buttons end a report.
    void reject() override;

private:
    frmErrorReport();
    void Form_Load();
    bool runReport(const ProgramError &err, const QString &strErrorModule, const QString &strErrorSource,
              int LineNumber);

    bool m_answer = false; // true only after Ignore
    bool m_running = false; // its loop runs: unload() leaves it to ErrorReport
    QString m_details;
};

} // namespace kv
