/*
 * Shows an error with its place and the versions, and returns whether the user chose to go on.
 * ErrorReport is the entry: it loads the shared dialog, or builds a separate one when that is
 * already visible, and runReport fills it, runs it modally and reads m_answer. The button handlers
 * set that answer and end the dialog. The hooks supply versions, language, z-order and a
 * replacement for the modal loop, with built-in fallbacks where one is not set.
 */
#include "common/frmErrorReport.h"

#include "common/strings.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>

namespace kv {

QString appVersionText(int major, int minor, int revision, const QString &preRelease)
{
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    // 96 is the character before "a", so revisions 1 to 26 become letters: 2, 3 and revision 2
    // give "2.3b". Revision 0 adds nothing.
    if (revision != 0)
        text += QChar(char16_t(96 + revision));
    if (!preRelease.isEmpty())
        text += QLatin1Char(' ') + preRelease;
    return text;
}

QString errorDetailsText(int number, const QString &description, const QString &strErrorModule,
                         const QString &strErrorSource, int LineNumber, const QString &appVersion,
                         const QString &windowsVersion)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Error ") + QString::number(number) + QStringLiteral(": ") + description + crlf;
    text += QStringLiteral("Error occurred in: ") + strErrorModule + QLatin1Char(':') + strErrorSource;
    // A place without a step number ends after the procedure's name; with one it reads like
    // "frmMain:scanbus:2".
    if (LineNumber > 0)
        text += QLatin1Char(':') + QString::number(LineNumber);
    text += crlf + crlf;
    text += QStringLiteral("App Version: ") + appVersion;
    text += QStringLiteral("\tWindows Version: ") + windowsVersion;
    return text;
}

ErrorReportHooks &errorReportHooks()
{
    static ErrorReportHooks hooks;
    return hooks;
}

namespace {
// The QPointer turns null by itself when the dialog is deleted, also when that happens through a
// window runReport made its parent. load() then builds a new one.
QPointer<frmErrorReport> &loadedDialog()
{
    static QPointer<frmErrorReport> dialog;
    return dialog;
}

// Layout in twips, 15 to a pixel.
constexpr int kTwipsPerPixel = 15;
QRect twipsRect(int left, int top, int width, int height)
{
    // Integer division drops the remainder: tops of 1725 and 1730 both give pixel 115, so the
    // three buttons share one row.
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(QFont(QStringLiteral("Tahoma"), 8));
    button->setGeometry(geometry);
    // Otherwise QDialog would let Enter press one of the buttons, and a stray key could answer the
    // report.
    button->setAutoDefault(false);
    return button;
}
} // namespace

frmErrorReport::frmErrorReport()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmErrorReport"));
    setWindowTitle(QStringLiteral("Error Report"));
    setFixedSize(4560 / kTwipsPerPixel, 2145 / kTwipsPerPixel);
    setModal(true);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(120, 120, 480, 480));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    lblErrorReport = new QLabel(this);
    lblErrorReport->setObjectName(QStringLiteral("lblErrorReport"));
    // Three lines of the report's text fit, whatever the font's wrapping.
    lblErrorReport->setGeometry(twipsRect(720, 120, 3615, 600));
    lblErrorReport->setWordWrap(true);

    txtErrorDetails = new QPlainTextEdit(this);
    txtErrorDetails->setObjectName(QStringLiteral("txtErrorDetails"));
    txtErrorDetails->setGeometry(twipsRect(120, 730, 4335, 885));
    txtErrorDetails->setReadOnly(true);

    cmdCopy = makeButton(this, "cmdCopy", QStringLiteral("&Copy"), twipsRect(120, 1730, 1095, 330));
    cmdIgnore = makeButton(this, "cmdIgnore", QStringLiteral("&Ignore"), twipsRect(2160, 1725, 1095, 330));
    cmdTerminate = makeButton(this, "cmdTerminate", QStringLiteral("&Terminate"), twipsRect(3360, 1730, 1095, 330));
    connect(cmdCopy, &QPushButton::clicked, this, &frmErrorReport::cmdCopy_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &frmErrorReport::cmdIgnore_Click);
    connect(cmdTerminate, &QPushButton::clicked, this, &frmErrorReport::cmdTerminate_Click);
}

// Runs once for each dialog, before its first report. The language hook comes last so that it
// finds the texts already in place and can replace them.
void frmErrorReport::Form_Load()
{
    setWindowIcon(QApplication::windowIcon());
    prompt().playSound(QStringLiteral("SystemHand"));
    lblErrorReport->setText(QStringLiteral("kestrovane") + str(QStringLiteral("msgErrorReport")));
    if (const auto &loadLanguage = errorReportHooks().loadLanguage)
        loadLanguage(this);
}

frmErrorReport &frmErrorReport::load()
{
    QPointer<frmErrorReport> &dialog = loadedDialog();
    if (!dialog) {
        dialog = new frmErrorReport;
        dialog->Form_Load();
    }
    return *dialog;
}

bool frmErrorReport::isLoaded()
{
    return !loadedDialog().isNull();
}

void frmErrorReport::unload()
{
    frmErrorReport *dialog = loadedDialog().data();
    // While runReport is still on the stack the dialog must survive, so the call does nothing
    // then.
    if (dialog && !dialog->m_running)
        delete dialog;
}

bool frmErrorReport::ErrorReport(const ProgramError &err, const QString &strErrorModule,
                                 const QString &strErrorSource, int LineNumber)
{
    // A report raised while another one is open gets a dialog of its own.
    if (isLoaded() && loadedDialog()->isVisible()) {
        // The shared dialog is still waiting for its own answer, and reusing it would overwrite
        // its m_answer and m_details.
        frmErrorReport nested;
        nested.Form_Load();
        return nested.runReport(err, strErrorModule, strErrorSource, LineNumber);
    }
    frmErrorReport &dialog = load();
    // The answer is copied out first, because unload() deletes the dialog.
    const bool answer = dialog.runReport(err, strErrorModule, strErrorSource, LineNumber);
    unload();
    return answer;
}

bool frmErrorReport::runReport(const ProgramError &err, const QString &strErrorModule,
                               const QString &strErrorSource, int LineNumber)
{
    const ErrorReportHooks &hooks = errorReportHooks();
    // Starts as Terminate: cmdIgnore_Click is what turns it to true, so a modal loop that ends in
    // another way counts as Terminate.
    m_answer = false;
    const QString appVersion = hooks.appVersion ? hooks.appVersion() : QCoreApplication::applicationVersion();
    const QString systemVersion = hooks.windowsVersion ? hooks.windowsVersion() : QSysInfo::kernelVersion();
    m_details = errorDetailsText(err.number(), err.description(), strErrorModule, strErrorSource, LineNumber,
                                 appVersion, systemVersion);
    txtErrorDetails->setPlainText(m_details);

    // Owned by the window the user works in, so it is centred on it.
    QWidget *owner = QApplication::activeWindow();
    // The flags are handed over again because setParent without them would turn the dialog into a
    // child widget inside the owner.
    if (owner && owner != this && parentWidget() != owner)
        setParent(owner, windowFlags());
    // The main window's Always on Top decides the report's z-order.
    const bool onTop = hooks.alwaysOnTop && hooks.alwaysOnTop();
    // Changing the flag hides a window and can recreate it, so it is touched just when it differs.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    {
        // A close request meanwhile waits until the report has returned.
        platform::ModalScope modal;
        m_running = true;
        // Resets the mark even when the modal run throws; a mark left set would keep unload() from
        // ever deleting the dialog.
        const auto done = qScopeGuard([this] { m_running = false; });
        if (hooks.runModal)
            hooks.runModal(*this);
        else
            exec();
    }
    hide();
    return m_answer;
}

// Left empty so that Escape, which QDialog routes here, does not close the report without an
// answer. The buttons call done() directly and so are not affected.
void frmErrorReport::reject()
{
}

void frmErrorReport::cmdCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(detailsText());
}

void frmErrorReport::cmdIgnore_Click()
{
    // Set before done(), which ends the modal loop and lets runReport go on to read it.
    m_answer = true;
    done(QDialog::Accepted);
}

void frmErrorReport::cmdTerminate_Click()
{
    // m_answer keeps the false set by runReport, which makes the error trap end the program.
    done(QDialog::Rejected);
}

void installScriptedErrorReports()
{
    // With another prompt service the hook stays as it is and reports wait for the user.
    auto *scripted = dynamic_cast<ScriptedPromptService *>(&prompt());
    if (!scripted)
        return;
    // An unset or unreadable variable counts as 0, and a negative value is raised to 0.
    const int delayMs = qMax(0, qEnvironmentVariableIntValue("KESTROVANE_REPORT_DELAY_MS"));
    errorReportHooks().runModal = [delayMs](frmErrorReport &dialog) {
        // Looked up again for each report, since the service may no longer be the one found at
        // installation.
        if (auto *service = dynamic_cast<ScriptedPromptService *>(&prompt()))
            service->record({QStringLiteral("errorReport"), dialog.detailsText()});
        // Armed before exec() blocks, it fires inside the dialog's event loop. The click takes the
        // normal Ignore path, so the report returns true; with the dialog as context, the timer is
        // dropped if the dialog goes first.
        QTimer::singleShot(delayMs, &dialog, [&dialog] { dialog.cmdIgnore->click(); });
        dialog.exec();
    };
}

} // namespace kv
