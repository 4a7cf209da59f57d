// The external tools beside the program, and the main window's tooltips.
#include "app/frmMain.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>

namespace kv {

using platform::externalFolder;
using platform::programFolder;
using platform::programPath;

namespace {
// One row for each tool that can be reported. logExternalTools and mnuExternal_Click both walk
// this table, so a tool added here appears in the log and in the message box alike.
struct ListedTool {
    // A pointer to member, not a path: the table stays constant while each walk reads the window's
    // current value through it, including a path replaced later in startup.
    QString MainState::*path;
    const char *logLabel;
    // Labels followed by a description end in a space, because the description is appended
    // directly; the others have none.
    const char *menuLabel;
    const char *descriptionKey; // null: no description
};

// The order in which both lists name the tools.
const ListedTool kListedTools[] = {
    {&MainState::strCdrdao, "  Cdrdao ", "Cdrdao ", "extCdrdao"},
    {&MainState::strdvdrecord, "  DVDRecord ", "DVDRecord ", "extDVDRecord"},
    {&MainState::strMkisofs, "  Mkisofs ", "Mkisofs ", "extMkisofs"},
    {&MainState::strWaveGain, "  WaveGain ", "WaveGain ", "extWaveGain"},
    {&MainState::strLame, "  MadPlay ", "MadPlay ", "extMadPlay"},
    {&MainState::strOGG, "  Ogg Decoder ", "Vorbis Tools - OggDec", nullptr},
    {&MainState::strFLAC, "  FLAC Decoder ", "FLAC Decoder", nullptr},
    {&MainState::strMPC, "  MPC Decoder ", "MPC Decoder", nullptr},
    {&MainState::strAAC, "  Freeware AAC Decoder ", "Freeware AAC Decoder", nullptr},
    {&MainState::strMAC, "  Monkey's Audio Console ", "Monkey's Audio Console", nullptr},
};

bool fileExists(const QString &path)
{
    // isFile also turns down a folder of that name, which a plain existence test would accept.
    return !path.isEmpty() && QFileInfo(path).isFile();
}
} // namespace

// Returns the tool's full path, or an empty string when there is no such file; the rest of the
// window takes empty to mean absent. The cygwin1.dll case returns the external folder before
// anything is looked for, so it never brings up the message box, even when marked essential.
QString frmMain::findExternal(const QString &testLocation, bool blnAppIsEssential)
{
    // The tools' Windows runtime library has no counterpart here.
    if (testLocation.endsWith(QLatin1String("cygwin1.dll"), Qt::CaseInsensitive))
        return externalFolder();
    const QString path = programPath(addAppPath + testLocation);
    if (fileExists(path))
        return path;
    // The box names the file looked for, not the table's Windows form.
    if (blnAppIsEssential)
        MsgBoxOverMe(replacePlaceholders(str(QStringLiteral("msgNotFound")), path), vbExclamation);
    return QString();
}

// Writes the tools found to the command log, between two dashed rules. Each entry brings its own
// leading line break, so the list can be joined to the heading as it is.
void frmMain::logExternalTools()
{
    QString list;
    for (const ListedTool &t : kListedTools) {
        if (!fileExists(this->*t.path))
            continue;
        list += QLatin1String("\r\n") + QString::fromLatin1(t.logLabel);
        if (t.descriptionKey)
            list += str(QString::fromLatin1(t.descriptionKey));
    }
    const QString text = list.isEmpty()
                             ? str(QStringLiteral("msgNoExternalTools"))
                             : QStringLiteral("\r\n\r\n  kestrovane found the following external tools:\r\n") + list;
    // A start that only hands over to a running instance logs nothing, and commandLog may be null,
    // so this test has to stay ahead of the write and the flush.
    if (blnPrevInstance || !commandLog)
        return;
    const QString dashes(62, QLatin1Char('-'));
    writeCommandLog(QStringLiteral("\r\n\r\n") + dashes + text + QStringLiteral("\r\n\r\n") + dashes +
                    QStringLiteral("\r\n"));
    commandLog->flush();
}

void frmMain::mnuExternal_Click()
{
    QString text;
    // Cdrdao is handled ahead of the loop so that its line opens the box without a leading line
    // break.
    if (fileExists(strCdrdao))
        text = QStringLiteral("Cdrdao ") + str(QStringLiteral("extCdrdao"));
    for (const ListedTool &t : kListedTools) {
        // Comparing the member pointers singles out the cdrdao row, which would otherwise be
        // listed twice.
        if (t.path == &MainState::strCdrdao || !fileExists(this->*t.path))
            continue;
        text += QLatin1String("\r\n") + QString::fromLatin1(t.menuLabel);
        if (t.descriptionKey)
            text += str(QString::fromLatin1(t.descriptionKey));
    }
    // Only reached with empty text when no tool at all was found, cdrdao included.
    if (text.isEmpty())
        text = str(QStringLiteral("msgNoExternalTools"));
    MsgBoxOverMe(text, vbInformation);
}

namespace {
// Ties a tooltip's text to its target, which is either a widget found by object name or a status
// bar panel given by number.
struct TipRow {
    const char *control; // objectName, or "panel:N"
    const char *key;     // null: the caption of chkMultiSession
};
// tooltipTexts returns its entries in this row order, so moving a row changes its result as well.
const TipRow kTipRows[] = {
    {"cmbWriterDevice", "tipWriteDevice"},
    {"cmbSpeed", "tipWriteSpeed"},
    {"cmbBuffers", "tipWriteBuffer"},
    {"cmbReaderDevice", "tipReadDevice"},
    {"chkReadRaw", "tipReadRAW"},
    {"chkSimpleTOC", "tipReadSimpleTOC"},
    {"chkSwapAudio", "tipReadSwapAudio"},
    {"cmbParanoia", "tipReadParanoia"},
    {"chkReadCDText", "tipReadCDText"},
    {"ChkWriteDriverRaw", "tipWriteRawDriver"},
    {"chkEject", "tipWriteEjectCD"},
    {"chkOverburn", "tipWriteOverburn"},
    {"chkWriteCDText", "tipWriteCDText"},
    {"chkBurnProof", "tipWriteBufferUnderrun"},
    {"chkSimulate", "tipWriteSimulate"},
    {"chkMultiSession", "tipWriteMultisession"},
    {"chkForce", "tipWriteForce"},
    {"chkDelImage", "tipSettingsManageImages"},
    {"chkUseSPTI", "tipSettingsSPTI"},
    {"chkAutoHide", "tipSettingsAutoHide"},
    {"chkMinToTray", "tipSettingsSysTray"},
    {"chkCheckCUE", "tipSettingsAutoCorrect"},
    {"panel:1", "tipStatusTask"},
    {"panel:2", "tipStatusWriteDevice"},
    {"panel:5", "tipStatusWriteSpeed"},
    {"panel:3", "tipStatusWriteRAW"},
    {"panel:4", nullptr},
};
} // namespace

// Fetches the strings anew on each call, so calling it again after the texts have changed
// refreshes the tips. Switching off sets empty strings, and Qt shows no tooltip for those.
void frmMain::enableTooltips(bool on)
{
    for (const TipRow &row : kTipRows) {
        const QString control = QString::fromLatin1(row.control);
        // A null key takes the caption of chkMultiSession as it reads now, so panel 4 shows the
        // same words as the box.
        const QString tip = !on ? QString() : row.key ? str(QString::fromLatin1(row.key)) : chkMultiSession->text();
        if (control.startsWith(QLatin1String("panel:"))) {
            // The prefix "panel:" is six characters long, so "panel:5" leaves "5" and addresses
            // panel 5.
            sbStatusBar.setToolTip(control.mid(6).toInt(), tip);
        } else if (QWidget *w = centralWidget()->findChild<QWidget *>(control)) {
            // findChild searches all descendants by object name. A name without a widget is passed
            // over, so a renamed control loses its tip without any error.
            w->setToolTip(tip);
        }
    }
}

// Reads back what the widgets and panels hold at the moment, not what the table would give them:
// after enableTooltips(false) the entries are empty strings. A row whose widget is not found adds
// no entry, so the list can be shorter than the table and positions then shift.
QStringList frmMain::tooltipTexts() const
{
    QStringList out;
    for (const TipRow &row : kTipRows) {
        const QString control = QString::fromLatin1(row.control);
        if (control.startsWith(QLatin1String("panel:")))
            out << sbStatusBar.toolTip(control.mid(6).toInt());
        else if (const QWidget *w = centralWidget()->findChild<QWidget *>(control))
            out << w->toolTip();
    }
    return out;
}

} // namespace kv
