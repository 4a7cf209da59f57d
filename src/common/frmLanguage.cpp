/*
 * Runs a small application-modal dialog that offers the built-in language and the language files
 * found in a folder, and passes the pick to the main window through replaceable hooks. The
 * constructor builds the controls, connects the buttons and ends with Form_Load, which registers
 * the window, loads its texts, fills the list and selects the current language. OK asks for
 * confirmation, stores the choice and then has the main window unloaded. Both buttons end in
 * close(), which also deletes the dialog.
 */
#include "common/frmLanguage.h"

#include "common/languages.h"
#include "common/strings.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace kv {

namespace {

constexpr int kTwipsPerPixel = 15;

QRect twips(int left, int top, int width, int height)
{
    // Integer division, yet nothing is lost here because the sizes used in this dialog are
    // multiples of 15: twips(1530, 2820, 1305, 375) gives x 102, y 188, 87 by 25 pixels.
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

QString currentLanguage()
{
    const auto &get = languageChooserHooks().currentLanguage;
    return get ? get() : QString();
}

} // namespace

LanguageChooserHooks &languageChooserHooks()
{
    // Made on the first call and returned by reference, so a hook replaced later takes effect at
    // its next use, even in an open dialog.
    static LanguageChooserHooks hooks;
    return hooks;
}

bool hasLanguageTitleLine(const QStringList &lines)
{
    const QString title = QString::fromLatin1(kLanguageTitleLine);
    const qsizetype n = qMin<qsizetype>(lines.size(), 10);
    for (qsizetype i = 0; i < n; ++i)
        if (lines[i] == title)
            return true;
    return false;
}

QStringList languageList(const QString &folder)
{
    QStringList list{QString::fromLatin1(kBuiltInLanguage)};
    // The name filter is case-sensitive: a file ending in ".TXT" is not listed.
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable | QDir::CaseSensitive,
                                   QDir::Name);
    for (const QFileInfo &info : files) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Ten lines are all that count: read until more than ten line ends
        // have surely arrived (a CR LF counts twice here), so the ten lines
        // are whole.
        QByteArray head;
        qsizetype lineEnds = 0;
        while (lineEnds <= 21) {
            const QByteArray chunk = file.read(4096);
            // An empty chunk means the end of the file or a read error; a short file is then
            // judged by what has arrived.
            if (chunk.isEmpty())
                break;
            head += chunk;
            lineEnds += chunk.count('\n') + chunk.count('\r');
        }
        // completeBaseName() cuts only the last suffix, so "pt.br.txt" is listed as "pt.br".
        if (hasLanguageTitleLine(splitTextLines(decodeTextFile(head))))
            list << info.completeBaseName();
    }
    return list;
}

frmLanguage::frmLanguage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLanguage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral(" Languages"));
    // 420 twips wider than designed, so that a title bar with an icon and
    // three buttons still shows the title whole; the controls share the room.
    setFixedSize(2940 / kTwipsPerPixel, 3270 / kTwipsPerPixel);

    lblLanguage = new QLabel(QStringLiteral("Please select the language you would like kestrovane to use."), this);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    lblLanguage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblLanguage->setWordWrap(true);
    lblLanguage->setGeometry(twips(120, 120, 2730, 795));

    listLanguage = new QListWidget(this);
    listLanguage->setObjectName(QStringLiteral("listLanguage"));
    listLanguage->setSortingEnabled(false);
    listLanguage->setGeometry(twips(120, 720, 2715, 2010));

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(120, 2820, 1305, 375));
    // Buttons in a QDialog are auto-default unless told otherwise; with this off for both, Enter
    // in the list presses neither.
    cmdCancel->setAutoDefault(false);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(1530, 2820, 1305, 375));
    cmdOK->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmLanguage::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLanguage::cmdCancel_Click);

    // Must come last: the load step fills listLanguage and works on the controls made above.
    Form_Load();
}

void frmLanguage::Form_Load()
{
    // Into its band before it is shown; activations keep it there.
    Form_Activate();
    registerLanguageWindow(this, QStringLiteral("frmLanguage"));
    loadLanguage(this, false, currentLanguage());
    listLanguage->addItems(languageList(languagesFolder()));
    const QString current = currentLanguage();
    // Start without a selection, so that a current language missing from the list leaves no other
    // one marked.
    listLanguage->setCurrentRow(-1);
    for (int i = 0; i < listLanguage->count(); ++i) {
        if (listLanguage->item(i)->text() == current) {
            listLanguage->setCurrentRow(i);
            break;
        }
    }
}

void frmLanguage::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the window loses activation; only gaining it counts here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmLanguage::Form_Activate()
{
    const auto &onTop = languageChooserHooks().alwaysOnTop;
    platform::setStaysOnTopInPlace(this, onTop && onTop());
}

int frmLanguage::MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title)
{
    MsgBoxRequest request;
    request.prompt = Prompt;
    request.buttons = Buttons;
    request.title = Title.isEmpty() ? QStringLiteral("kestrovane") : Title;
    // During loading the dialog is not visible yet, so the request then names no window to lie
    // over.
    request.over = isVisible() ? this : nullptr;
    return prompt().msgBox(request);
}

void frmLanguage::cmdOK_Click()
{
    // The unload hook may take this dialog down with it; the guard is then null and the final
    // close() is skipped.
    const QPointer<frmLanguage> self(this);
    if (MsgBoxOverMe(str(QStringLiteral("msgConfirmQuit")), vbQuestion | vbOKCancel) == vbOK) {
        QListWidgetItem *item = listLanguage->currentItem();
        // A list item can be current, by keyboard focus alone, without being selected. Only a
        // selected one counts; otherwise an empty text is stored.
        const QString chosen = item && item->isSelected() ? item->text() : QString();
        // Store before unloading: unloading the main window saves the settings, and a language set
        // afterwards would miss that.
        if (const auto &set = languageChooserHooks().setLanguage)
            set(chosen);
        if (const auto &unload = languageChooserHooks().unloadMainWindow)
            unload();
    }
    if (self)
        close();
}

void frmLanguage::cmdCancel_Click()
{
    close();
}

} // namespace kv
