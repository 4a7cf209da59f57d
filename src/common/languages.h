#pragma once
// Language files: the loader that applies a window's section (and, for the
// main window, the global messages) of a language file, the template writer,
// the character-set step and the locale answers they use.
//
// Files are read as UTF-8; a file that is not valid UTF-8 is read as
// Windows-1252. CR LF, LF and a lone CR each end a line. The template is
// written as UTF-8 without BOM, every line ending in CR LF.
#include "common/languageRegistry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kv {

// Locale information types understood by getLocaleInfo.
inline constexpr int LOCALE_IDEFAULTCODEPAGE = 0x000B;
inline constexpr int LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr int LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

// The code page that the "ANSI" and "OEM" answers give: text is UTF-8 here.
inline constexpr int kUtf8CodePage = 65001;

// The language that is built in and never read from a file.
inline constexpr const char *kBuiltInLanguage = "English";
// The template's name in the languages folder.
inline constexpr const char *kTemplateName = "Template";
// The 71-character title line of the template's header box; the chooser
// recognises a language file by it.
inline constexpr const char *kLanguageTitleLine =
    "    #    kestrovane localization file                                 #";

// The answer for a locale information type, "" when there is none:
// LOCALE_SENGLANGUAGE the English name of the system's language ("English"
// for the C/POSIX locale); LOCALE_IDEFAULTANSICODEPAGE and
// LOCALE_IDEFAULTCODEPAGE "65001" (UTF-8).
QString getLocaleInfo(int lcType);

// The font character set of an ANSI code page (874 -> 222, ..., 1252 -> 0,
// any other -> 1).
int charsetForCodePage(int codePage);

// Sets the character set of the fonts of a window's controls. Qt fonts cover
// every script, so no font is changed; a `codePage` of 0 receives the
// system's ANSI code page.
void setFormCharset(QWidget *frm, int &codePage);

// The languages folder ("<program folder>/languages").
QString languagesFolder();
// The file of a language: the languages folder, the name and ".txt".
QString languageFilePath(const QString &language);

// Decodes a text file: UTF-8 (an initial BOM dropped), or Windows-1252 when
// the bytes are not valid UTF-8.
QString decodeTextFile(const QByteArray &bytes);
// Splits text into lines; CR LF, a lone CR and a lone LF each end one line,
// and a line end at the very end adds no empty line.
QStringList splitTextLines(const QString &text);

// Applies the lines of a language file to a window: its section to its
// caption and controls, and with `loadGlobals` the global section to the
// string table. A window named "frmMain" is the main window, whose section
// cannot set its caption.
void applyLanguageLines(const QStringList &lines, const LanguageWindow &frm, bool loadGlobals);

// Loads a language for a window. An empty `language` is the system's
// language. Returns false for "English" (no file is read) and when the
// language's file does not exist, true otherwise (also when the file could
// not be read or held nothing for the window).
bool loadLanguage(const LanguageWindow &frm, bool loadGlobals, const QString &language);
// The same for a widget: its registration when it has one, else its widget
// tree under its objectName. Sets the character sets first.
bool loadLanguage(QWidget *frm, bool loadGlobals, const QString &language);

// The lines of a language template, without line ends: the header box for
// `languageName`, `date` and `versionText`, the global section from the
// string table in its order, and one section per window in the given order
// (none for frmAbout).
QStringList languageTemplateLines(const QString &languageName, const QString &date, const QString &versionText,
                                  const QList<LanguageWindow> &windows);

// What the template writer takes from the main window; it fills these in at
// start-up, tests replace them.
struct LanguageTemplateHooks {
    // The main window's strVersionText.
    std::function<QString()> versionText;
    // Loads, without showing them, the windows that the template covers
    // (frmAudioCD, frmDataCD, frmEraseCD, frmFreeDB, frmISOSettings, frmLog,
    // frmMain, frmTrackProperties, frmErrorReport, frmDeviceInfo, frmLanguage).
    std::function<void()> loadWindows;
    // Unloads frmEraseCD, frmFreeDB, frmISOSettings, frmDataCD,
    // frmTrackProperties, frmAudioCD and frmLanguage again.
    std::function<void()> unloadWindows;
};
LanguageTemplateHooks &languageTemplateHooks();

// Today's date in the system's short date format.
QString shortDateText();

// Writes "<templateName>.txt" (the system's language name when empty) into
// the languages folder, creating the folder when needed and replacing an old
// file, from the registered windows in load order. Always returns true.
bool writeLanguageTemplate(const QString &templateName);

} // namespace kv
