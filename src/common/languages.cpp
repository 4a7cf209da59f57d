/*
 * Moves translated texts between language files and the running program, in both directions.
 * Loading picks a file by language name, decodes it, splits it into lines and walks them once,
 * sending global entries to the shared string table and the window's entries to the setters of its
 * LanguageWindow. Writing goes the other way: it asks the string table and the getters of the
 * registered windows for their texts and lays them out as a template the loader can read. Both
 * directions must agree on the section headers, the "name(index)" keys and the "<cr>" marker, so a
 * change to one side needs the same change on the other.
 */
#include "common/languages.h"

#include "common/strings.h"
#include "platform/paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QWidget>
#include <limits>

namespace kv {

namespace {

const QString kGlobalHeader = QStringLiteral("[Global Messages]");
// The main window is the exception on both sides: the template writes no caption entry for it, and
// the loader does not treat its name as a caption key.
const QString kMainWindowName = QStringLiteral("frmMain");
const QString kCr = QStringLiteral("<cr>");
const QString kCrLf = QStringLiteral("\r\n");

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Cannot fail, which makes it fit as the last resort for bytes of unknown encoding. Each byte
// becomes exactly one character, so the result is sized once and filled by index: 0x85 takes table
// entry 5, which is 0x2026, while 0xE9 lies outside the table's range and stays U+00E9.
QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

// Only blanks may stand before the "#"; a tab there makes the line an ordinary one. An empty or
// all-blank line is no comment, which matters to applyLanguageLines, where such a line ends the
// global section.
bool isComment(const QString &line)
{
    for (const QChar c : line) {
        if (c == QLatin1Char(' '))
            continue;
        return c == QLatin1Char('#');
    }
    return false;
}

// The number at the start of `text` as a leading-number reader sees it:
// blanks skipped, an optional sign, then digits; no number gives 0. A number
// beyond the int range gives a value that no index equals.
qint64 leadingNumber(const QString &text)
{
    // The text comes from behind the opening parenthesis, so "2)" gives 2, and a bare ")" gives 0
    // and thus means element 0.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Testing after every digit keeps the value small enough that the next multiplication by
        // ten cannot overflow. 2147483648 is the first value to leave here, and the sign no longer
        // counts then.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<qint64>::max();
    }
    return negative ? -value : value;
}

// Applies one entry to at most one target: the window's caption, or else the first control that
// matches. A key that matches nothing is ignored without notice, so a file may hold entries for
// controls that do not exist.
void applyToWindow(const LanguageWindow &frm, const QString &key, const QString &value)
{
    // Tested before the controls, so a control bearing its window's own name cannot be reached. In
    // the main window the key goes on to the control search instead.
    if (key == frm.name && frm.name != kMainWindowName) {
        if (frm.setCaption)
            frm.setCaption(value);
        return;
    }
    QString controlName = key;
    bool indexWanted = false;
    qint64 wanted = 0;
    const qsizetype paren = key.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        controlName = key.left(paren);
        indexWanted = true;
        // For "chkReadFeature(2)" the name is cut to "chkReadFeature" and the rest, "2)", is read
        // as 2; the closing parenthesis is not required.
        wanted = leadingNumber(key.mid(paren + 1));
    }
    if (!frm.controls)
        return;
    const LanguageControlList controls = frm.controls();
    for (const LanguageControl &c : controls) {
        // Without an index in the key, the name alone decides, so the first element of a control
        // array can be matched too.
        if (c.name != controlName)
            continue;
        // An index names an element of a control array only.
        if (indexWanted && (c.index < 0 || c.index != wanted))
            continue;
        if (c.setCaption)
            c.setCaption(value);
        return;
    }
}

// A text as one line of the template: CR LF (and, so that the file keeps its
// lines, a lone CR or LF) written as "<cr>".
QString templateText(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString out = text;
    // The pair has to go first: replacing lone CRs before it would turn one CR LF into two
    // markers. "a", CR LF, "b", LF, "c" becomes "a<cr>b<cr>c".
    out.replace(kCrLf, kCr);
    out.replace(QLatin1Char('\r'), kCr);
    out.replace(QLatin1Char('\n'), kCr);
    return out;
}

// Tells which captions hold nothing to translate: empty ones, separators, symbols made of dots or
// arrows, and those ending in "[dis]". The comparison is exact, so "..." is still written to the
// template.
bool skippedCaption(const QString &caption)
{
    static const QStringList skipped = {QString(),          QStringLiteral("-"),  QStringLiteral("."),
                                        QStringLiteral(".."), QStringLiteral(">|"), QStringLiteral("|<"),
                                        QStringLiteral(">>"), QStringLiteral("<<")};
    return skipped.contains(caption) || caption.endsWith(QLatin1String("[dis]"));
}

// With 65 characters inside, the line is 4 + 1 + 65 + 1 = 71 characters long, the width of the
// title line and of the bars.
QString boxLine(const QString &inner)
{
    return QStringLiteral("    #") + inner + QStringLiteral("#");
}

} // namespace

QString getLocaleInfo(int lcType)
{
    switch (lcType) {
    case LOCALE_SENGLANGUAGE: {
        const QLocale::Language language = QLocale::system().language();
        // Gives the C locale the built-in language's name, so that loadLanguage stops there
        // instead of looking for a file.
        if (language == QLocale::C)
            return QString::fromLatin1(kBuiltInLanguage);
        if (language == QLocale::AnyLanguage)
            return QString();
        return QLocale::languageToString(language);
    }
    case LOCALE_IDEFAULTANSICODEPAGE:
    case LOCALE_IDEFAULTCODEPAGE:
        return QString::number(kUtf8CodePage);
    default:
        return QString();
    }
}

int charsetForCodePage(int codePage)
{
    switch (codePage) {
    case 874: return 222;  // THAI_CHARSET
    case 932: return 128;  // SHIFTJIS_CHARSET
    case 936: return 134;  // GB2312_CHARSET
    case 949: return 129;  // HANGUL_CHARSET
    case 950: return 136;  // CHINESEBIG5_CHARSET
    case 1250: return 238; // EASTEUROPE_CHARSET
    case 1251: return 204; // RUSSIAN_CHARSET
    case 1252: return 0;   // ANSI_CHARSET
    case 1253: return 161; // GREEK_CHARSET
    case 1254: return 162; // TURKISH_CHARSET
    case 1255: return 177; // HEBREW_CHARSET
    case 1256: return 178; // ARABIC_CHARSET
    case 1257: return 186; // BALTIC_CHARSET
    default: return 1;     // DEFAULT_CHARSET
    }
}

void setFormCharset(QWidget *frm, int &codePage)
{
    // The caller's variable is changed here, to 65001. charsetForCodePage has no case for that
    // number and answers with its default, 1.
    if (codePage == 0)
        codePage = getLocaleInfo(LOCALE_IDEFAULTANSICODEPAGE).toInt();
    // Qt picks a font for every script by itself; the character set of the
    // code page is worked out but no control's font needs it.
    (void)frm;
    (void)charsetForCodePage(codePage);
}

QString languagesFolder()
{
    return platform::programPath(QStringLiteral("\\languages"));
}

QString languageFilePath(const QString &language)
{
    return languagesFolder() + QLatin1Char('/') + language + QStringLiteral(".txt");
}

QString decodeTextFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The result must be stored as a QString before the error test: decode() returns a lazy
    // object, and the bytes are converted only on this assignment. One invalid sequence sends the
    // whole file to the Windows-1252 reading, so the two encodings are never mixed in one text.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(bytes);
}

QStringList splitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only a rest without a line end is added here. For "a" and LF, start has reached n = 2 and
    // the result is just "a".
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Walks the lines with two flags that say which sections are open. A line with "=" is an entry and
// cannot open or close a section; other lines, comments aside, are taken as headers or section
// ends. Headers must match exactly, including case and blanks.
void applyLanguageLines(const QStringList &lines, const LanguageWindow &frm, bool loadGlobals)
{
    const QString windowHeader = QLatin1Char('[') + frm.name + QLatin1Char(']');
    bool inGlobals = false;
    bool inWindow = false;
    for (const QString &line : lines) {
        if (isComment(line))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c". Nothing is
            // trimmed: a blank before the "=" belongs to the key.
            const QString key = line.left(eq);
            const QString value = line.mid(eq + 1);
            if (inGlobals) {
                QString text = value;
                // Only global messages get their line breaks back; window entries are passed on as
                // they stand.
                text.replace(kCr, kCrLf);
                dicStrings().insert(key, text);
            }
            if (inWindow)
                applyToWindow(frm, key, value);
            continue;
        }
        if (line == kGlobalHeader && loadGlobals) {
            inGlobals = true;
            continue;
        }
        // Any line that reaches this point closes the global section, even a blank one, whereas an
        // open window section survives blank lines.
        inGlobals = false;
        if (line == windowHeader)
            inWindow = true;
        else if (inWindow && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            break;
    }
}

bool loadLanguage(const LanguageWindow &frm, bool loadGlobals, const QString &language)
{
    const QString name = language.isEmpty() ? getLocaleInfo(LOCALE_SENGLANGUAGE) : language;
    // Tested on the resolved name, so an English system with no language chosen ends here as well.
    if (name == QLatin1String(kBuiltInLanguage))
        return false;
    const QString path = languageFilePath(name);
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // found but unreadable: nothing to apply
    const QStringList lines = splitTextLines(decodeTextFile(file.readAll()));
    file.close();
    applyLanguageLines(lines, frm, loadGlobals);
    return true;
}

bool loadLanguage(QWidget *frm, bool loadGlobals, const QString &language)
{
    int codePage = getLocaleInfo(LOCALE_IDEFAULTANSICODEPAGE).toInt();
    setFormCharset(frm, codePage);
    // An empty description has no setters and no controls, so with no window only the global
    // messages can take effect.
    if (!frm)
        return loadLanguage(LanguageWindow{}, loadGlobals, language);
    // An explicit registration wins over the widget tree, and a window without one is described
    // for this call only, not registered.
    const std::optional<LanguageWindow> registered = registeredLanguageWindow(frm);
    return loadLanguage(registered ? *registered : automaticLanguageWindow(frm), loadGlobals, language);
}

QStringList languageTemplateLines(const QString &languageName, const QString &date, const QString &versionText,
                                  const QList<LanguageWindow> &windows)
{
    const QString bar = QStringLiteral("    ") + QString(67, QLatin1Char('#'));
    const QString empty = boxLine(QString(65, QLatin1Char(' ')));
    QStringList lines;
    lines << QString();                                                                      // 1
    lines << bar << empty;                                                                   // 2, 3
    lines << QString::fromLatin1(kLanguageTitleLine);                                        // 4
    lines << empty << bar << empty;                                                          // 5-7
    // Pads the name so that the line keeps the box width: 18 characters before it, 52 for name and
    // blanks, 1 for the border, 71 in all. A name longer than 52 leaves the line out, and the line
    // numbers noted below then shift by one.
    const qsizetype languageFill = 52 - languageName.size();
    if (languageFill >= 0)
        lines << QStringLiteral("    #   Language: ") + languageName + QString(languageFill, QLatin1Char(' '))
                     + QStringLiteral("#");                                                  // 8
    lines << empty;                                                                          // 9
    // Date, version and blanks share 40 characters; the fixed parts take 18 + 9 + 4. A
    // ten-character date and a five-character version get 25 blanks between them.
    const qsizetype dateFill = 40 - date.size() - versionText.size();
    if (dateFill >= 0)
        lines << QStringLiteral("    #   Date:     ") + date + QString(dateFill, QLatin1Char(' '))
                     + QStringLiteral("Version: ") + versionText + QStringLiteral("   #"); // 10
    lines << empty;                                                                          // 11
    lines << QStringLiteral("    #   Author:   kestrovane generated template - please translate.   #");
    lines << empty << bar << empty;                                                          // 13-15
    lines << QStringLiteral("    #       Guidelines for translating kestrovane - Please Read       #")
          << QStringLiteral("    #       ---------------------------------------------------       #") << empty
          << QStringLiteral("    #   01. kestrovane generates an english language file called      #")
          << QStringLiteral("    #       Template.txt if started with /langtemplate as a switch.   #") << empty
          << QStringLiteral("    #   02. Set strHelpFile in [Global Messages] to name of Help File #") << empty
          << QStringLiteral("    #   03. All strings are in the format: string name=local string   #") << empty
          << QStringLiteral("    #   04. Start a line with # if you wish to add commments          #") << empty
          << QStringLiteral("    #   05. The english should be kept for terminology that has no    #")
          << QStringLiteral("    #       exact equivilent in your language                         #") << empty
          << QStringLiteral("    #   06. For words that are not translated please keep them the    #")
          << QStringLiteral("    #       same - ie, do not change 'kestrovane' to 'Kestrovane'     #") << empty
          << QStringLiteral("    #   07. Translate the strings as closely as possible - if you     #")
          << QStringLiteral("    #       think a string could be improved then suggest the change  #")
          << QStringLiteral("    #       for all languages.                                        #") << empty
          << QStringLiteral("    #   08. <cr> means a carriage return (in global messages only)    #") << empty
          << QStringLiteral("    #   09. %n is used as a data marker - please do not remove it     #") << empty
          << QStringLiteral("    #   10. & is placed before the letter used for keyboard shortcuts #") << empty
          << QStringLiteral("    #   11. Submit your hard work to the maintainers  :-)             #") << empty;
    lines << bar;                                                                            // 46
    lines << QString() << QString() << QString();                                            // 47-49
    lines << kGlobalHeader;                                                                  // 50

    const StringTable &table = dicStrings();
    for (const QString &key : table.keys())
        lines << key + QLatin1Char('=') + templateText(table.value(key));

    for (const LanguageWindow &w : windows) {
        if (w.name == QLatin1String("frmAbout"))
            continue;
        // The blank line is what closes the global section, or spaces the windows apart, when the
        // file is loaded again.
        lines << QString() << QLatin1Char('[') + w.name + QLatin1Char(']');
        if (w.name != kMainWindowName)
            lines << w.name + QLatin1Char('=') + templateText(w.caption ? w.caption() : QString());
        if (!w.controls)
            continue;
        for (const LanguageControl &c : w.controls()) {
            if (!c.caption)
                continue;
            const QString caption = c.caption();
            if (skippedCaption(caption))
                continue;
            // Builds the key in the form applyToWindow takes apart: element 2 of chkReadFeature is
            // written as "chkReadFeature(2)", a plain control by its name alone.
            const QString key = c.index >= 0 ? c.name + QLatin1Char('(') + QString::number(c.index) + QLatin1Char(')')
                                             : c.name;
            lines << key + QLatin1Char('=') + templateText(caption);
        }
    }
    return lines;
}

// One object for the whole program, created at the first call. It is returned by reference so that
// callers can fill in or replace its functions; empty ones are skipped by writeLanguageTemplate.
LanguageTemplateHooks &languageTemplateHooks()
{
    static LanguageTemplateHooks hooks;
    return hooks;
}

QString shortDateText()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

// The order of steps matters: windows are loaded first so that they are registered, their texts
// are gathered while they exist, and only then are they unloaded, since a destroyed window drops
// out of the registry.
bool writeLanguageTemplate(const QString &templateName)
{
    LanguageTemplateHooks &hooks = languageTemplateHooks();
    if (hooks.loadWindows)
        hooks.loadWindows();
    const QString language = getLocaleInfo(LOCALE_SENGLANGUAGE);
    const QString date = shortDateText();
    QDir().mkpath(languagesFolder());
    // Affects the file name only; the header box names the system's language even when the file is
    // called something else.
    const QString name = templateName.isEmpty() ? language : templateName;
    const QStringList lines =
        languageTemplateLines(language, date, hooks.versionText ? hooks.versionText() : QString(),
                              loadedLanguageWindows());
    QString text;
    for (const QString &line : lines)
        text += line + kCrLf;
    // QSaveFile writes to a temporary file and replaces the old one at commit(), so a failed write
    // leaves the previous template in place.
    QSaveFile file(languageFilePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
    // Runs whether or not the file could be opened, so the windows loaded for the template do not
    // stay behind after a failure.
    if (hooks.unloadWindows)
        hooks.unloadWindows();
    return true;
}

} // namespace kv
