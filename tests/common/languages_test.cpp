/*
 * Covers translation from window registration through file reading to writing a template. Named
 * controls come from a widget tree or an explicit list; loadLanguage matches them with the lines
 * of a file's sections and also fills the string table, and the template writer turns the same two
 * sources back into a file. The string table, the window registry and the template hooks are
 * global: SavedStrings restores the first, destroyed windows leave the second, and the test that
 * sets hooks resets them itself. Strings and windows must be in place before a template is
 * written.
 */
#include "common/languageRegistry.h"
#include "common/languages.h"
#include "language_support.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using langtest::SavedStrings;
using langtest::TestWindow;

namespace {

// Joining puts line ends only between lines, so one more is added to end the last line as well.
QByteArray crlf(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The strings member empties the string table before each test and puts the old one back
// afterwards, so a test sees only the messages it inserts or loads.
class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override { QDir(home.path()).mkpath(QStringLiteral("languages")); }
    void lang(const QString &name, const QByteArray &bytes)
    {
        langtest::writeFile(home.path() + QStringLiteral("/languages/") + name + QStringLiteral(".txt"), bytes);
    }
    kvtest::TestHome home;
    SavedStrings strings;
};

} // namespace

TEST(LanguageRegistry, CollectsNamedControlsInTreeOrderWithArrayIndexes)
{
    TestWindow t(QStringLiteral("frmTest"));
    // Its parent is the test window, but Qt::Dialog makes it a window of its own, so lblInner must
    // not show up among the parent's controls.
    QWidget child(&t.w, Qt::Dialog); // another window below this one
    auto *inner = new QLabel(QStringLiteral("inner"), &child);
    inner->setObjectName(QStringLiteral("lblInner"));
    // Without an object name there is no key a language file could use, so this label must be left
    // out as well.
    auto *unnamed = new QLabel(QStringLiteral("no name"), &t.w);
    (void)unnamed;

    QStringList seen;
    // Each control is written as name/index=caption. An index of -1 marks a control that is not
    // part of an array, and a menu separator reports "-" as its caption. Menu items follow
    // directly after their menu.
    for (const LanguageControl &c : collectLanguageControls(&t.w))
        seen << QStringLiteral("%1/%2=%3").arg(c.name).arg(c.index).arg(c.caption());
    EXPECT_EQ(seen, (QStringList{"lblTitle/-1=Title", "chkReadFeature/0=Feature 0", "chkReadFeature/1=Feature 1",
                                 "chkReadFeature/2=Feature 2", "chkReadFeature/3=Feature 3", "cmdGo/-1=&Go",
                                 "mnuPop/-1=Pop Menu[dis]", "mnuOpen/-1=&Open", "mnuSep/-1=-",
                                 "mnuHidden/-1=Hidden[dis]"}));

    struct Case { const char *objectName; const char *name; int index; };
    // The name is split at its last underscore, and only if digits follow and something stands
    // before it: a_b_10 gives a_b and 10, while _3 stays whole. The number in a_99999999999 is too
    // large for an int, so that name stays whole too.
    const Case cases[] = {{"chkReadFeature_2", "chkReadFeature", 2}, {"cmdOK", "cmdOK", -1},
                          {"lbl_x", "lbl_x", -1},  {"lbl_", "lbl_", -1}, {"_3", "_3", -1},
                          {"a_b_10", "a_b", 10}, {"a_99999999999", "a_99999999999", -1}};
    for (const Case &c : cases) {
        QString name;
        // Starts at 0 so that an expected -1 can only come from the call itself.
        int index = 0;
        splitControlName(QString::fromLatin1(c.objectName), name, index);
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.objectName;
        EXPECT_EQ(index, c.index) << c.objectName;
    }
}

TEST(LanguageRegistry, KeepsLoadOrderAndForgetsDestroyedWindows)
{
    // Made on the heap so that it can be destroyed in the middle of the test, while b lives on. No
    // unregister call is made for it: the registry has to notice the deletion.
    auto *a = new TestWindow(QStringLiteral("frmA"));
    TestWindow b(QStringLiteral("frmB"));
    registerLanguageWindow(&a->w);
    registerLanguageWindow(&b.w);
    registerLanguageWindow(&a->w, QStringLiteral("frmA")); // again: keeps its place
    EXPECT_EQ(loadedLanguageWindowNames(), (QStringList{"frmA", "frmB"}));
    EXPECT_EQ(registeredWindowByName(QStringLiteral("frmB")), &b.w);
    delete a;
    EXPECT_EQ(loadedLanguageWindowNames(), (QStringList{"frmB"}));
    unregisterLanguageWindow(&b.w);
    EXPECT_TRUE(loadedLanguageWindowNames().isEmpty());

    // An explicit list stands in for the widget tree.
    QString caption = QStringLiteral("X");
    // The entry brings its own functions for caption and controls. They capture the local caption
    // by reference, so the entry must not be used after this test.
    LanguageWindow entry;
    entry.name = QStringLiteral("frmExplicit");
    entry.caption = [&] { return caption; };
    entry.setCaption = [&](const QString &t) { caption = t; };
    entry.controls = [&] {
        LanguageControl c;
        c.name = QStringLiteral("lblOnly");
        c.caption = [] { return QStringLiteral("Only"); };
        return LanguageControlList{c};
    };
    registerLanguageWindow(&b.w, entry);
    ASSERT_TRUE(registeredLanguageWindow(&b.w).has_value());
    // The widget tree of a TestWindow would give ten entries, so a count of 1 shows that the
    // explicit list was used.
    EXPECT_EQ(registeredLanguageWindow(&b.w)->controls().size(), 1);
}

TEST(LanguageText, DecodesAndSplitsEveryLineEnd)
{
    // CR LF must count as one line end; taken as two it would add an empty line after a. A line
    // end at the very end of the text adds no further line, so "\n" is one empty line and empty
    // text is none.
    EXPECT_EQ(splitTextLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitTextLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(splitTextLines(QStringLiteral("\n")), (QStringList{""}));
    EXPECT_TRUE(splitTextLines(QString()).isEmpty());
    // The byte order mark is dropped, and the bytes C3 A4 are read as one letter. In the case
    // below, E4 followed by a plain letter is not valid UTF-8, which switches the whole text to
    // the other reading.
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBFK\xC3\xA4se"), QStringLiteral("K\u00e4se"));
    // Not valid UTF-8: Windows-1252, with its 0x80..0x9F letters.
    EXPECT_EQ(decodeTextFile("K\xE4se \x80 \x93x\x94 \x81"), QStringLiteral("K\u00e4se \u20ac \u201cx\u201d \u0081"));
}

TEST(LanguageLocale, AnswersAndCharacterSets)
{
    EXPECT_EQ(getLocaleInfo(LOCALE_IDEFAULTANSICODEPAGE), QStringLiteral("65001"));
    EXPECT_EQ(getLocaleInfo(LOCALE_IDEFAULTCODEPAGE), QStringLiteral("65001"));
    EXPECT_FALSE(getLocaleInfo(LOCALE_SENGLANGUAGE).isEmpty());
    // An unknown question gives empty text, not an error.
    EXPECT_EQ(getLocaleInfo(0x7fff), QString());
    const int table[][2] = {{874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
                            {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162},
                            {1255, 177}, {1256, 178}, {1257, 186}, {65001, 1},  {437, 1}};
    for (const auto &row : table)
        EXPECT_EQ(charsetForCodePage(row[0]), row[1]) << row[0];
    // Set to 0 so that the check shows the call wrote a value, which it must do even when no form
    // is given.
    int cp = 0;
    setFormCharset(nullptr, cp);
    EXPECT_EQ(cp, 65001);
}

TEST_F(LanguageFiles, GlobalsWindowCaptionControlsAndArrayElements)
{
    // The order of insertion matters: msgTwo is not in the table yet, so loading has to append it
    // after these two, as the check on the last key shows.
    dicStrings().insert(QStringLiteral("msgCancel"), QStringLiteral("&Cancel"));
    dicStrings().insert(QStringLiteral("msgDone"), QStringLiteral("Done"));
    // Lines before the first header belong to no section and are skipped. In the global section
    // "<cr>" turns into a line break, but in a window section it stays as written. A name without
    // an index reaches element 0 of an array, so chkReadFeature=Erstes changes the first check
    // box; index 9 matches nothing, and cmdGo(0) does not reach a control that is no array.
    lang(QStringLiteral("Testish"),
         crlf({"# a comment", "msgDone=before any header", "[Global Messages]", "msgCancel=&Abbrechen",
               "msgTwo=Eins<cr>Zwei=drei", "   # msgDone=comment", "", "msgDone=after the empty line", "[frmMain]",
               "frmMain=Main caption ignored", "cmdGo=Los", "[frmTest]", "frmTest=Testfenster", "lblTitle=Titel <cr>",
               "chkReadFeature(2)=Zwei", "chkReadFeature=Erstes", "chkReadFeature(9)=none", "cmdGo(0)=array only",
               "lblNowhere=ignored", "cmdGo =blank before =", "mnuOpen=\xC3\x96&ffnen", "[frmOther]", "cmdGo=Other"}));

    TestWindow main(QStringLiteral("frmMain"), QStringLiteral("kestrovane"));
    registerLanguageWindow(&main.w);
    EXPECT_TRUE(loadLanguage(&main.w, true, QStringLiteral("Testish")));
    EXPECT_EQ(str("msgCancel"), QStringLiteral("&Abbrechen"));
    EXPECT_EQ(str("msgTwo"), QStringLiteral("Eins\r\nZwei=drei")); // appended, "<cr>" is CR LF
    EXPECT_EQ(dicStrings().keys().last(), QStringLiteral("msgTwo"));
    EXPECT_EQ(str("msgDone"), QStringLiteral("Done")); // the empty line ended the section
    // The section has a caption line for frmMain, but the main window keeps its title; for frmTest
    // below the same kind of line is applied.
    EXPECT_EQ(main.w.windowTitle(), QStringLiteral("kestrovane"));
    EXPECT_EQ(main.cmdGo->text(), QStringLiteral("Los"));

    TestWindow t(QStringLiteral("frmTest"));
    // Puts the untranslated text back, so the check after the next load proves that loadGlobals =
    // false leaves the string table alone although the file has a global section.
    dicStrings().insert(QStringLiteral("msgCancel"), QStringLiteral("&Cancel"));
    EXPECT_TRUE(loadLanguage(&t.w, false, QStringLiteral("Testish"))); // unregistered: its widget tree
    EXPECT_EQ(str("msgCancel"), QStringLiteral("&Cancel"));
    EXPECT_EQ(t.w.windowTitle(), QStringLiteral("Testfenster"));
    EXPECT_EQ(t.lblTitle->text(), QStringLiteral("Titel <cr>"));
    EXPECT_EQ(t.chk[0]->text(), QStringLiteral("Erstes"));
    EXPECT_EQ(t.chk[1]->text(), QStringLiteral("Feature 1"));
    EXPECT_EQ(t.chk[2]->text(), QStringLiteral("Zwei"));
    EXPECT_EQ(t.chk[3]->text(), QStringLiteral("Feature 3"));
    EXPECT_EQ(t.cmdGo->text(), QStringLiteral("&Go")); // no index on a plain control, no "cmdGo "
    EXPECT_EQ(t.mnuOpen->text(), QStringLiteral("\u00d6&ffnen"));
}

TEST_F(LanguageFiles, SectionRules)
{
    struct Case {
        const char *what;
        // Kept as raw bytes, because one row holds text that is not valid UTF-8 and the rows mix
        // line ends.
        QByteArray file;
        const char *window;
        bool globals;
        const char *msgA;  // the string table's msgA afterwards
        const char *cmdGo; // the window's cmdGo afterwards
    };
    // In the first row the global section follows the main window's own, and its lines then reach
    // both targets: cmdGo first becomes M, then both, until [frmX] ends the reading. In the fourth
    // row the empty line closes the section, so 2 is skipped, and the second header opens it again
    // for 3.
    const Case cases[] = {
        {"globals after the main window's own section stay open for both", "[frmMain]\r\ncmdGo=M\r\n[Global Messages]\r\nmsgA=G\r\ncmdGo=both\r\n[frmX]\r\nmsgA=late\r\n",
         "frmMain", true, "G", "both"},
        {"other windows stop at the global header after their section", "[frmTest]\r\ncmdGo=T\r\n[Global Messages]\r\ncmdGo=later\r\n",
         "frmTest", false, "a", "T"},
        {"without loadGlobals the global header is just a header", "[Global Messages]\r\nmsgA=G\r\n[frmTest]\r\ncmdGo=T\r\n",
         "frmTest", false, "a", "T"},
        {"a second global header restarts the section", "[Global Messages]\r\nmsgA=1\r\n\r\nmsgA=2\r\n[Global Messages]\r\nmsgA=3\r\n",
         "frmMain", true, "3", "&Go"},
        {"headers are exact", "[frmtest]\r\ncmdGo=a\r\n [frmTest]\r\ncmdGo=b\r\n[frmTest] \r\ncmdGo=c\r\n[ Global Messages]\r\nmsgA=x\r\n",
         "frmTest", true, "a", "&Go"},
        {"LF and lone CR line ends", "[Global Messages]\nmsgA=lf\r[frmTest]\rcmdGo=cr", "frmTest", true, "lf", "cr"},
        {"Windows-1252 file", "[frmTest]\r\ncmdGo=K\xE4se\r\n", "frmTest", false, "a", "K\xC3\xA4se"},
        {"a missing section reads to the end", "[frmOther]\r\ncmdGo=no\r\n", "frmTest", false, "a", "&Go"},
    };
    for (const Case &c : cases) {
        // Message, file and window are all made anew for each row, so "a" and "&Go" in the table
        // mean that nothing was applied.
        dicStrings().insert(QStringLiteral("msgA"), QStringLiteral("a"));
        lang(QStringLiteral("Rules"), c.file);
        TestWindow t(QString::fromLatin1(c.window));
        EXPECT_TRUE(loadLanguage(&t.w, c.globals, QStringLiteral("Rules"))) << c.what;
        EXPECT_EQ(str("msgA"), QString::fromUtf8(c.msgA)) << c.what;
        EXPECT_EQ(t.cmdGo->text(), QString::fromUtf8(c.cmdGo)) << c.what;
    }
}

TEST_F(LanguageFiles, EnglishIsBuiltInAndMissingFilesReturnFalse)
{
    dicStrings().insert(QStringLiteral("msgA"), QStringLiteral("a"));
    lang(QStringLiteral("English"), "[Global Messages]\r\nmsgA=from file\r\n");
    // Differs from the file above only in case, so this test needs a file system that tells the
    // two apart. Only the exact name English is built in and refuses its file; english is loaded
    // like any other language.
    lang(QStringLiteral("english"), "[Global Messages]\r\nmsgA=lower case\r\n");
    TestWindow t(QStringLiteral("frmMain"));
    EXPECT_FALSE(loadLanguage(&t.w, true, QStringLiteral("English")));
    EXPECT_EQ(str("msgA"), QStringLiteral("a"));
    EXPECT_FALSE(loadLanguage(&t.w, true, QStringLiteral("Klingon")));
    EXPECT_TRUE(loadLanguage(&t.w, true, QStringLiteral("english")));
    EXPECT_EQ(str("msgA"), QStringLiteral("lower case"));

    // An empty language is the system's.
    const QString system = getLocaleInfo(LOCALE_SENGLANGUAGE);
    // On an English system empty text leads to the built-in language, which loads no file and
    // returns false. Elsewhere a file with the system language's name is written first, so that
    // there is something to find.
    if (system == QLatin1String("English")) {
        EXPECT_FALSE(loadLanguage(&t.w, true, QString()));
    } else {
        lang(system, "[Global Messages]\r\nmsgA=system\r\n");
        EXPECT_TRUE(loadLanguage(&t.w, true, QString()));
        EXPECT_EQ(str("msgA"), QStringLiteral("system"));
    }

    // Found but unreadable: true, nothing applied.
    const QString locked = home.path() + QStringLiteral("/languages/Locked.txt");
    lang(QStringLiteral("Locked"), "[Global Messages]\r\nmsgA=locked\r\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // A user with full rights can open the file even without permissions. The trial open skips the
    // checks in that case, as the file would then simply be loaded.
    if (!QFile(locked).open(QIODevice::ReadOnly)) {
        EXPECT_TRUE(loadLanguage(&t.w, true, QStringLiteral("Locked")));
        EXPECT_EQ(str("msgA"), QStringLiteral("lower case"));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(LanguageFiles, TemplateLayout)
{
    dicStrings().insert(QStringLiteral("strHelpFile"), QStringLiteral("kestrovane.chm"));
    dicStrings().insert(QStringLiteral("msgCancel"), QStringLiteral("&Cancel"));
    dicStrings().insert(QStringLiteral("msgTwoLines"), QStringLiteral("one\r\ntwo "));
    TestWindow main(QStringLiteral("frmMain"), QStringLiteral("kestrovane"));
    // Registered like the others, but the expected lines below have no [frmAbout] section: the
    // template leaves this window out.
    TestWindow about(QStringLiteral("frmAbout"));
    TestWindow log(QStringLiteral("frmLog"), QStringLiteral("Command Log"));
    log.lblTitle->setText(QStringLiteral("a\r\nb"));
    const char *skipped[] = {"", ".", "..", ">|", "|<", ">>", "<<"};
    // The four check boxes take the last four texts, from skipped[3] to skipped[6]. The first
    // three are tried on other controls: empty and "." on the main window, ".." on this window's
    // button.
    for (int i = 0; i < 4; ++i)
        log.chk[i]->setText(QString::fromLatin1(skipped[i + 3]));
    log.cmdGo->setText(QStringLiteral(".."));
    main.chk[1]->setText(QString());
    main.chk[2]->setText(QStringLiteral("."));
    registerLanguageWindow(&main.w);
    registerLanguageWindow(&about.w);
    registerLanguageWindow(&log.w);

    const QStringList lines =
        languageTemplateLines(QStringLiteral("German"), QStringLiteral("14.06.25"), QStringLiteral("1.2b"),
                              loadedLanguageWindows());
    // Must be ASSERT, since the checks below index up to lines[49].
    ASSERT_GE(lines.size(), 50);
    EXPECT_EQ(lines[0], QString());
    // Here n counts from 1 like the lines of a text file, so the list index is n - 1. Each line of
    // the box is 71 characters long: four blanks and 67 columns from border to border.
    for (int n = 2; n <= 46; ++n) {
        const QString &l = lines[n - 1];
        EXPECT_EQ(l.size(), 71) << n;
        EXPECT_TRUE(l.startsWith(QStringLiteral("    #")) && l.endsWith(QLatin1Char('#'))) << n;
    }
    const QString bar = QStringLiteral("    ") + QString(67, QLatin1Char('#'));
    const QString empty = QStringLiteral("    #") + QString(65, QLatin1Char(' ')) + QStringLiteral("#");
    for (int n : {2, 6, 14, 46})
        EXPECT_EQ(lines[n - 1], bar) << n;
    for (int n : {3, 5, 7, 9, 11, 13, 15, 18, 21, 23, 25, 27, 30, 33, 37, 39, 41, 43, 45})
        EXPECT_EQ(lines[n - 1], empty) << n;
    EXPECT_EQ(lines[3], QString::fromLatin1(kLanguageTitleLine));
    // The filling shrinks as the language name grows: 24 characters up to the end of German, 46
    // blanks and the closing sign make 71.
    EXPECT_EQ(lines[7], QStringLiteral("    #   Language: German") + QString(46, QLatin1Char(' ')) + QStringLiteral("#"));
    EXPECT_EQ(lines[9], QStringLiteral("    #   Date:     14.06.25") + QString(28, QLatin1Char(' '))
                            + QStringLiteral("Version: 1.2b   #"));
    EXPECT_EQ(lines[19], QStringLiteral("    #       Template.txt if started with /langtemplate as a switch.   #"));
    EXPECT_EQ(lines[43], QStringLiteral("    #   11. Submit your hard work to the maintainers  :-)             #"));
    for (int n = 47; n <= 49; ++n)
        EXPECT_EQ(lines[n - 1], QString()) << n;
    EXPECT_EQ(lines[49], QStringLiteral("[Global Messages]"));
    const QStringList rest = lines.mid(50);
    // Sections follow the order of registration. Left out are the main window's caption, the
    // separator, captions that end in [dis], and check boxes 1 and 2 with their empty or dotted
    // text. Line breaks are written as "<cr>", and the blank after two is kept.
    EXPECT_EQ(rest, (QStringList{"strHelpFile=kestrovane.chm", "msgCancel=&Cancel", "msgTwoLines=one<cr>two ",
                                 "", "[frmMain]", "lblTitle=Title", "chkReadFeature(0)=Feature 0",
                                 "chkReadFeature(3)=Feature 3", "cmdGo=&Go", "mnuOpen=&Open",
                                 "", "[frmLog]", "frmLog=Command Log", "lblTitle=a<cr>b", "mnuOpen=&Open"}));

    // A filling that would be negative leaves its line out.
    const QStringList longer = languageTemplateLines(QString(53, QLatin1Char('L')), QStringLiteral("14.06.25"),
                                                     QString(33, QLatin1Char('v')), {});
    EXPECT_EQ(longer.indexOf(QStringLiteral("[Global Messages]")), 47);
}

TEST_F(LanguageFiles, TemplateFileIsUtf8CrLfAndReadsBack)
{
    dicStrings().insert(QStringLiteral("msgCancel"), QStringLiteral("&Abbruch \u00e4"));
    dicStrings().insert(QStringLiteral("msgTwoLines"), QStringLiteral("one\r\ntwo"));
    TestWindow main(QStringLiteral("frmMain"), QStringLiteral("kestrovane"));
    TestWindow log(QStringLiteral("frmLog"), QStringLiteral("Protokoll"));
    log.chk[2]->setText(QStringLiteral("Zwei \u00fc"));
    registerLanguageWindow(&main.w);
    registerLanguageWindow(&log.w);
    int loads = 0, unloads = 0;
    // These hooks are global and two of them capture local counters by reference, so they are
    // reset below before the counters go out of scope.
    languageTemplateHooks().versionText = [] { return QStringLiteral("1.2"); };
    languageTemplateHooks().loadWindows = [&] { ++loads; };
    languageTemplateHooks().unloadWindows = [&] { ++unloads; };

    // rmdir removes only an empty folder, so this must come before any file is written. It lets
    // the next call prove that the writer creates the folder.
    ASSERT_TRUE(QDir(home.path()).rmdir(QStringLiteral("languages")));
    EXPECT_TRUE(writeLanguageTemplate(QStringLiteral("Template"))); // creates the folder
    lang(QStringLiteral("Template"), "old");
    EXPECT_TRUE(writeLanguageTemplate(QStringLiteral("Template"))); // replaces the file
    languageTemplateHooks() = LanguageTemplateHooks();
    // Each of the two writes must load and unload the windows exactly once.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(unloads, 2);

    QFile f(home.path() + QStringLiteral("/languages/Template.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\r\n    ####")); // no BOM, line 1 empty
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts here and on the next line mean that no LF and no CR stands outside a CR LF
    // pair.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n[Global Messages]\r\nmsgCancel=&Abbruch \xC3\xA4\r\nmsgTwoLines=one<cr>two\r\n"));
    EXPECT_TRUE(bytes.contains("Version: 1.2   #\r\n"));

    // Read back: the template restores what it was written from.
    dicStrings().insert(QStringLiteral("msgTwoLines"), QString());
    // The texts are blanked first, so that the values checked below can only come from the file.
    log.chk[2]->setText(QString());
    log.w.setWindowTitle(QString());
    // Only this call loads the global messages; the next one reads just the section of frmLog.
    EXPECT_TRUE(loadLanguage(&main.w, true, QStringLiteral("Template")));
    EXPECT_TRUE(loadLanguage(&log.w, false, QStringLiteral("Template")));
    EXPECT_EQ(str("msgTwoLines"), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(log.w.windowTitle(), QStringLiteral("Protokoll"));
    EXPECT_EQ(log.chk[2]->text(), QStringLiteral("Zwei \u00fc"));
}
