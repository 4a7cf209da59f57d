/*
 * Puts the program's questions to the user, and its requests to open or sound something, behind
 * one exchangeable service. prompt() hands out the current one and makes the Qt service when there
 * is none. The Qt service holds a ModalScope around each dialog, so callbacks given to
 * whenNoModalLoop wait until it has closed. The scripted service shows nothing: it records each
 * request and takes its answers from the front of one list. installPromptServiceFromEnvironment
 * puts it in place when a log file is named.
 */
#include "platform/prompt.h"

#include "platform/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace kv {

namespace {
std::unique_ptr<PromptService> &current()
{
    static std::unique_ptr<PromptService> service;
    return service;
}
} // namespace

// The reference is good only while this service stays installed and its owner keeps it; fetch it
// anew for each use.
PromptService &prompt()
{
    auto &service = current();
    if (!service)
        service = std::make_unique<QtPromptService>();
    return *service;
}

// Ownership of the old service passes to the caller, who can hand it back later to restore it;
// dropping the result destroys it. Null comes back when none had been made, and installing null
// makes the next prompt() call create a Qt service.
std::unique_ptr<PromptService> setPromptService(std::unique_ptr<PromptService> service)
{
    auto old = std::move(current());
    current() = std::move(service);
    return old;
}

QString PromptService::folderDialog(FolderDialogRequest &)
{
    return QString();
}

// Built on inputBox, which gives empty text for a cancel too, so an empty entry counts as
// cancelled here. Services that can tell the two apart override this.
std::optional<QString> PromptService::inputBoxEx(const InputBoxRequest &r)
{
    const QString text = inputBox(r.prompt, r.title, r.defaultText, r.parent);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Example: "Audio (*.wav;*.mp3)|*.wav;*.mp3|All|*.*" becomes "Audio (*.wav *.mp3);;All (*.*)". The
// parts are read in pairs, and a last caption without its pattern is dropped. A caption's own
// bracketed list is cut off, as the patterns are added in brackets again.
QString qtFileFilter(const QString &classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[i];
        const int paren = name.indexOf(QLatin1Char('('));
        if (paren >= 0)
            name = name.left(paren).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

// --- the real service -------------------------------------------------------

namespace {
// A message box that goes where its request says once its final size is
// known: after its own show handling has sized it, before it is on screen.
class PlacedMessageBox : public QMessageBox {
public:
    PlacedMessageBox(QWidget *parent, std::function<QPoint(const QSize &)> place)
        : QMessageBox(parent), m_place(std::move(place))
    {
    }

protected:
    // The base class must run first, since it settles the size that m_place is given. Spontaneous
    // show events come from the window system, for example after minimising, and must not move a
    // box the user has placed.
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (m_place && !event->spontaneous())
            move(m_place(frameGeometry().size()));
    }

private:
    std::function<QPoint(const QSize &)> m_place;
};
} // namespace

// Returns the result code of the pressed button, or 0 when the time ran out.
int QtPromptService::msgBox(const MsgBoxRequest &r)
{
    platform::ModalScope modal;
    PlacedMessageBox box(r.over, r.place);
    box.setWindowTitle(r.title);
    box.setText(r.prompt);
    // The low byte of the buttons value holds two fields: 0x24 splits into 0x20 for the icon here
    // and 0x04 for the button set below. An unknown icon code shows none, an unknown set gives a
    // lone OK.
    switch (r.buttons & 0xF0) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Pairs each Qt button with the code the caller expects. The order in the lists counts,
    // because the default button is picked by its index.
    struct B { QMessageBox::StandardButton button; int result; };
    QList<B> buttons;
    switch (r.buttons & 0x0F) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B &b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    const int defaultIndex = (r.buttons & vbDefaultButton3) ? 2 : (r.buttons & vbDefaultButton2) ? 1 : 0;
    // With two buttons and the third asked for as default, index 2 is out of range and the choice
    // is left to Qt.
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].button);
    bool timedOut = false;
    if (r.timeoutMs > 0) {
        QPointer<QMessageBox> guard(&box);
        // The box is the timer's context, so an answer given in time destroys the box and the
        // timer with it. The flag is needed because closing from the title bar also matches no
        // button, but has to give the escape answer instead of 0.
        QTimer::singleShot(r.timeoutMs, &box, [guard, &timedOut] {
            if (guard) {
                timedOut = true;
                guard->done(0);
            }
        });
    }
    const int pressed = box.exec();
    if (timedOut)
        return 0;
    for (const B &b : buttons)
        if (b.button == pressed)
            return b.result;
    // Closed from the title bar: the box's escape answer.
    return buttons.size() == 1 ? buttons[0].result : vbCancel;
}

// A cancel and an empty entry both come back as empty text; inputBoxEx keeps them apart.
QString QtPromptService::inputBox(const QString &promptText, const QString &title, const QString &defaultText,
                                  QWidget *parent)
{
    platform::ModalScope modal;
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, promptText, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

std::optional<QString> QtPromptService::inputBoxEx(const InputBoxRequest &r)
{
    platform::ModalScope modal;
    QInputDialog box(r.parent);
    box.setWindowTitle(r.title);
    box.setLabelText(r.prompt);
    box.setTextValue(r.defaultText);
    // A pixel is 15 twips at 96 dots per inch (1440 / 96), so 3000 twips become 200 pixels. If
    // either coordinate is negative, Qt places the box.
    if (r.xPosTwips >= 0 && r.yPosTwips >= 0)
        box.move(r.xPosTwips / 15, r.yPosTwips / 15);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QString QtPromptService::fileDialog(const FileDialogRequest &r)
{
    platform::ModalScope modal;
    // Qt takes the folder and the proposed name as one path: "/music" and "a.toc" become
    // "/music/a.toc".
    QString start = r.initialFolder;
    if (!r.initialName.isEmpty())
        start = start.isEmpty() ? r.initialName : start + QLatin1Char('/') + r.initialName;
    if (r.kind == FileDialogRequest::Save) {
        const QFileDialog::Options options =
            r.overwritePrompt ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
        return QFileDialog::getSaveFileName(r.parent, r.title, start, qtFileFilter(r.filter), nullptr, options);
    }
    if (!r.multiSelect)
        return QFileDialog::getOpenFileName(r.parent, r.title, start, qtFileFilter(r.filter));
    const QStringList files = QFileDialog::getOpenFileNames(r.parent, r.title, start, qtFileFilter(r.filter));
    // A single file comes back as its plain path and a cancel as empty text, so only a real
    // multiple choice contains NULs. "/m/a.wav" and "/m/b.wav" give "/m", "a.wav" and "b.wav" with
    // a NUL between them; the folder is taken from the first file and stands for all.
    if (files.size() <= 1)
        return files.value(0);
    // The common dialog's form: the folder, then each name, NUL-separated.
    QString joined = QFileInfo(files.first()).absolutePath();
    for (const QString &f : files)
        joined += QChar(u'\0') + QFileInfo(f).fileName();
    return joined;
}

bool QtPromptService::openExternal(const QString &fileOrUrl)
{
    // Only "://" marks a URL; anything else is taken as a local path, even a text with a scheme
    // but no slashes.
    const QUrl url = fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

// The name is not used: every sound is the system beep.
void QtPromptService::playSound(const QString &)
{
    QApplication::beep();
}

// The request carries data both ways: the state of the check box is written back into it, also
// after a cancel.
QString QtPromptService::folderDialog(FolderDialogRequest &r)
{
    platform::ModalScope modal;
    // Qt's own folder chooser, embedded so the prompt stands above it and the
    // extra box sits at its bottom left.
    QDialog outer(r.parent);
    outer.setObjectName(QStringLiteral("frmBrowseForFolder"));
    outer.setWindowTitle(QStringLiteral("Browse for Folder"));
    auto *layout = new QVBoxLayout(&outer);
    auto *promptLabel = new QLabel(r.prompt, &outer);
    promptLabel->setObjectName(QStringLiteral("lblPrompt"));
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);

    auto *chooser = new QFileDialog(&outer);
    chooser->setObjectName(QStringLiteral("dlgFolder"));
    // A file dialog is a window by default; this flag makes it an ordinary child that the layout
    // can hold. It also has to be Qt's own dialog, since a native one cannot be embedded.
    chooser->setWindowFlags(Qt::Widget);
    chooser->setOption(QFileDialog::DontUseNativeDialog, true);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setDirectory(r.initialFolder.isEmpty() ? QDir::homePath() : r.initialFolder);
    layout->addWidget(chooser);

    QCheckBox *check = nullptr;
    if (r.showCheckBox) {
        check = new QCheckBox(r.checkCaption, &outer);
        check->setObjectName(QStringLiteral("chkBrowseCheck"));
        check->setFocusPolicy(Qt::NoFocus); // never takes the keyboard focus
        check->setChecked(r.checkState != 0);
        layout->addWidget(check);
    }
    // The chooser's own buttons close only the chooser, so its result code is passed on to end the
    // outer dialog's exec with the same answer.
    QObject::connect(chooser, &QDialog::finished, &outer, &QDialog::done);

    const bool chosen = outer.exec() == QDialog::Accepted;
    if (check)
        r.checkState = check->isChecked() ? 1 : 0;
    if (!chosen)
        return QString();
    return chooser->selectedFiles().value(0);
}

// --- the scripted service ---------------------------------------------------

void ScriptedPromptService::record(const Asked &a)
{
    // The list in memory gets each request, the file only when one is named. The file is opened
    // and closed for each entry, so earlier entries are already written if the program ends
    // abruptly.
    asked.append(a);
    if (logFile.isEmpty())
        return;
    QFile f(logFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QString text = a.text;
        // Line breaks in the text become a visible \n to keep an entry on one line. The
        // two-character break is replaced first, or its carriage return would be left over.
        text.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        f.write((a.kind + QLatin1Char('\t') + a.title + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
    }
}

void installPromptServiceFromEnvironment()
{
    const QString log = qEnvironmentVariable("KESTROVANE_PROMPT_LOG");
    if (log.isEmpty())
        return;
    auto service = std::make_unique<ScriptedPromptService>();
    service->logFile = log;
    const QString answers = qEnvironmentVariable("KESTROVANE_PROMPT_ANSWERS");
    // "6,,abc" gives the number 6 and the text "abc". Empty parts are skipped, so an empty answer
    // cannot be given this way.
    for (const QString &a : answers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int n = a.toInt(&isNumber);
        service->answers.append(isNumber ? QVariant(n) : QVariant(a));
    }
    setPromptService(std::move(service));
}

// Picks the first button of each set, in the order QtPromptService::msgBox lists them; a default
// button asked for in the higher bits plays no part.
int ScriptedPromptService::defaultAnswer(int buttons)
{
    switch (buttons & 0x0F) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

int ScriptedPromptService::msgBox(const MsgBoxRequest &r)
{
    record({QStringLiteral("msgBox"), r.prompt, r.title, r.buttons, r.over, r.timeoutMs});
    // One list serves the message, input, file and folder prompts, so answers must stand in the
    // order the questions come. An answer that is not a number turns into 0, the same result as a
    // timeout.
    if (!answers.isEmpty())
        return answers.takeFirst().toInt();
    return defaultAnswer(r.buttons);
}

// The proposed text is neither recorded nor returned: with no answer left the result is empty, as
// after a cancel.
QString ScriptedPromptService::inputBox(const QString &promptText, const QString &title, const QString &, QWidget *)
{
    Asked a{QStringLiteral("inputBox"), promptText, title, 0};
    record(a);
    return answers.isEmpty() ? QString() : answers.takeFirst().toString();
}

std::optional<QString> ScriptedPromptService::inputBoxEx(const InputBoxRequest &r)
{
    // Logged under the same kind as inputBox; the proposed text is kept in detail, which the log
    // file leaves out.
    Asked a{QStringLiteral("inputBox"), r.prompt, r.title, 0, r.parent};
    a.detail = r.defaultText;
    record(a);
    if (answers.isEmpty())
        return std::nullopt;
    const QVariant answer = answers.takeFirst();
    // An invalid variant in the list plays the cancel, while an empty text counts as an entry that
    // was confirmed empty.
    if (!answer.isValid())
        return std::nullopt;
    return answer.toString();
}

QString ScriptedPromptService::fileDialog(const FileDialogRequest &r)
{
    // The filter is recorded as the text and the kind of dialog in the place of the buttons.
    Asked a{QStringLiteral("fileDialog"), r.filter, r.title, int(r.kind), r.parent};
    a.detail = r.initialFolder;
    record(a);
    return answers.isEmpty() ? QString() : answers.takeFirst().toString();
}

// Reports success without opening anything, and takes no answer from the list.
bool ScriptedPromptService::openExternal(const QString &fileOrUrl)
{
    record({QStringLiteral("openExternal"), fileOrUrl, QString(), 0});
    return true;
}

void ScriptedPromptService::playSound(const QString &name)
{
    record({QStringLiteral("playSound"), name, QString(), 0});
}

QString ScriptedPromptService::folderDialog(FolderDialogRequest &r)
{
    // The starting folder is recorded in the place of the title, and whether a check box was asked
    // for in the place of the buttons.
    record({QStringLiteral("folderDialog"), r.prompt, r.initialFolder, r.showCheckBox ? 1 : 0, r.parent, 0});
    if (answers.isEmpty())
        return QString();
    const QVariant answer = answers.takeFirst();
    // An answer may be a list of folder and check state: "/x" with 5 returns "/x" and sets
    // checkState to 1. The state is left alone when no check box was asked for or only a folder is
    // given; an empty list acts as a cancel.
    if (answer.typeId() == QMetaType::QVariantList) {
        const QVariantList pair = answer.toList();
        if (r.showCheckBox && pair.size() > 1)
            r.checkState = pair[1].toInt() != 0 ? 1 : 0;
        return pair.value(0).toString();
    }
    return answer.toString();
}

} // namespace kv
