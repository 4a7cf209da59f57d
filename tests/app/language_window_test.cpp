// The language files with the real main window: its start-up loads the chosen
// language, the other windows apply their sections, /langtemplate writes the
// template, and the chooser stores the choice for the next start.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "audiodisc/frmAudioCD.h"
#include "audiodisc/frmTrackProperties.h"
#include "audioinfo/frmFreeDB.h"
#include "common/frmErrorReport.h"
#include "common/frmLanguage.h"
#include "common/languages.h"
#include "common/strings.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/frmISOSettings.h"
#include "discops/frmEraseCD.h"
#include "drives/frmDeviceInfo.h"
#include "platform/prompt.h"
#include "support/mainwindowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using kv::frmMain;

namespace {

// Held as a QByteArray so that + joins it with the string literals in kTestish. It has to stay
// above kTestish, because constants in one file are initialised in the order they are written.
const QByteArray kTitleLine = kv::kLanguageTitleLine;

// Swaps one line of the stored default settings. The line breaks on both sides of the search text
// keep the match to a whole "Language=English" line. If the data file can't be opened the result
// is empty, and if the line isn't found the text comes back unchanged, with no error in either
// case.
QByteArray settingsWithLanguage(const QByteArray &language)
{
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/settings/defaults_no_drives.ini"));
    QByteArray ini = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    ini.replace("\r\nLanguage=English\r\n", "\r\nLanguage=" + language + "\r\n");
    return ini;
}

// A language file as a translator leaves it: the header box's title line,
// the global section ended by an empty line, then window sections.
const QByteArray kTestish = "\r\n"
                            "    ###################################################################\r\n"
                            + kTitleLine + "\r\n"
                            "# a comment\r\n"
                            "[Global Messages]\r\n"
                            "msgCancel=Abbrechen\r\n"
                            "msgConfirmQuit=Zeile eins<cr>Zeile zwei\r\n"
                            "\r\n"
                            "msgNoCdrdao=after the empty line\r\n"
                            "\r\n"
                            "[frmMain]\r\n"
                            "frmMain=Hauptfenster\r\n"
                            "cmdWrite=&Schreiben\r\n"
                            "chkSimulate=Simulieren\r\n"
                            "mnuLanguages=&Sprachen...\r\n"
                            "chkNoSuchControl=ignored\r\n"
                            "\r\n"
                            "[frmLog]\r\n"
                            "frmLog=Protokoll\r\n"
                            "mnuCopy=Auswahl &kopieren\r\n"
                            "\r\n"
                            "[frmDataCD]\r\n"
                            "frmDataCD=Daten-CD\r\n"
                            "\r\n"
                            "[frmDeviceInfo]\r\n"
                            "chkReadFeature(2)=DVD-RAM (de)\r\n"
                            "\r\n"
                            "[frmLanguage]\r\n"
                            "cmdOK=&Gut\r\n";

// The message strings belong to the whole process, not to a window, so a translation loaded by one
// test would still be there in the next. They are therefore put back both before the test body and
// after the window's own teardown.
struct LanguageWindowTest : kvtest::MainWindowTest {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        kv::resetDefaultStrings();
        // No test here installs cdrdao, and the first one relies on that: its status line ends up
        // showing msgNoCdrdao.
        home.installFake("mkisofs");
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        kv::resetDefaultStrings();
    }
    void start(const QStringList &args = {}) { startWindow(args); }
};

} // namespace

TEST_F(LanguageWindowTest, ChosenLanguageTranslatesTheWindowsAfterFormLoad)
{
    home.writeFile("kestrovane.ini", settingsWithLanguage("Testish"));
    home.writeFile("languages/Testish.txt", kTestish);
    // Read before the window starts, while the strings are still the built-in ones. Comparing with
    // it later shows that the file's own msgNoCdrdao line, which stands after the empty line, was
    // not taken.
    const QString noCdrdao = kv::str("msgNoCdrdao");
    start();

    EXPECT_EQ(w->strLanguage, QString("Testish"));
    EXPECT_EQ(kv::str("msgCancel"), QString("Abbrechen"));
    // The <cr> mark in the file becomes a real CR LF pair in the loaded string.
    EXPECT_EQ(kv::str("msgConfirmQuit"), QString("Zeile eins\r\nZeile zwei"));
    // The empty line ended the global section.
    EXPECT_EQ(kv::str("msgNoCdrdao"), noCdrdao);
    EXPECT_EQ(w->txtStatus->text(), noCdrdao);

    // The main window's caption is not the file's; its controls and menus are.
    EXPECT_EQ(w->windowTitle(), QString("kestrovane"));
    EXPECT_EQ(w->cmdWrite->text(), QString("&Schreiben"));
    // The window holds the write button's caption a second time, and that copy has to be the
    // translated one too.
    EXPECT_EQ(w->strWriteCaption, QString("&Schreiben"));
    EXPECT_EQ(w->chkSimulate->text(), QString("Simulieren"));
    // kTestish has no key for this box, so it keeps its built-in text instead of being blanked.
    EXPECT_EQ(w->chkEject->text(), QString("Eject Disc"));
    EXPECT_EQ(w->menuItem("mnuLanguages")->text(), QString("&Sprachen..."));

    EXPECT_EQ(w->logWindow()->windowTitle(), QString("Protokoll"));
    EXPECT_EQ(w->logWindow()->mnuCopy->text(), QString("Auswahl &kopieren"));
    // The settings loaded the data disc window, which read its section.
    ASSERT_TRUE(kv::dataCDWindowLoaded());
    EXPECT_EQ(kv::dataCDWindow()->windowTitle(), QString("Daten-CD"));

    // Windows loaded later read their sections too; an index names one element.
    kv::frmDeviceInfo info(w.get());
    // The key chkReadFeature(2) reaches just element 2 of the array. Element 0 and the window
    // title have no key in the section and keep their built-in English.
    EXPECT_EQ(info.chkReadFeature[2]->text(), QString("DVD-RAM (de)"));
    EXPECT_EQ(info.chkReadFeature[0]->text(), QString("CD-R"));
    EXPECT_EQ(info.windowTitle(), QString("Device Info"));
}

TEST_F(LanguageWindowTest, LanguageThatReadsNoFileFallsBackToEnglish)
{
    struct Case {
        const char *language;
        // A null pointer means that no file is written, which makes the saved language one that
        // can't be found.
        const char *file; // written into languages/ with msgCancel translated
        const char *strLanguage;
        bool translated;
    };
    const Case cases[] = {
        {"English", "English.txt", "English", false}, // built in: never read
        {"Missing", nullptr, "English", false},
        {"english", "english.txt", "english", true}, // compared exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // The previous case may have left its translation in the strings, so they are reset before
        // cancel is read as the built-in text to compare with.
        kv::resetDefaultStrings();
        const QString cancel = kv::str("msgCancel");
        home.writeFile("kestrovane.ini", settingsWithLanguage(c.language));
        if (c.file)
            home.writeFile(QStringLiteral("languages/") + c.file,
                           "[Global Messages]\r\nmsgCancel=Translated\r\n\r\n[frmLog]\r\nfrmLog=Translated\r\n");
        start();
        // For "Missing" the name itself falls back to "English", while "english" is kept as
        // written, because it differs in case from the built-in name and its file is read.
        EXPECT_EQ(w->strLanguage, QString(c.strLanguage));
        EXPECT_EQ(kv::str("msgCancel"), c.translated ? QString("Translated") : cancel);
        EXPECT_EQ(w->logWindow()->windowTitle(), c.translated ? QString("Translated") : QString("  Command Log"));
        // The window goes before the next case resets the strings and writes its settings file,
        // and the language file is removed too, so each start sees only what its own case
        // prepared.
        w.reset();
        if (c.file)
            QFile::remove(home.path() + QStringLiteral("/languages/") + c.file);
    }
}

TEST_F(LanguageWindowTest, TemplateHoldsTheLoadedLanguageAndUnloadsWhatItLoaded)
{
    home.writeFile("kestrovane.ini", settingsWithLanguage("Testish"));
    home.writeFile("languages/Testish.txt", kTestish);
    // An older template is already in place, so the long file read back below also shows that it
    // was replaced and not kept.
    home.writeFile("languages/Template.txt", "old template\r\n");
    start({"/langtemplate"});

    const QStringList lines =
        kv::splitTextLines(QString::fromUtf8(home.readFile("languages/Template.txt")));
    // The checks that follow index straight into the list, so a short file has to end the test
    // here.
    ASSERT_GT(lines.size(), 330);
    EXPECT_EQ(lines[3], QString::fromLatin1(kTitleLine));
    EXPECT_EQ(lines[49], QString("[Global Messages]"));
    EXPECT_TRUE(lines.contains("msgCancel=Abbrechen"));
    // The reverse of loading: the CR LF inside the string is written as <cr> again, which keeps
    // each entry on one line.
    EXPECT_TRUE(lines.contains("msgConfirmQuit=Zeile eins<cr>Zeile zwei"));

    // Section headers are the lines that open with a bracket and close with one. An entry opens
    // with its key, so a bracket inside a translated text can't be mistaken for a header.
    QStringList headers;
    for (const QString &line : lines)
        if (line.startsWith('[') && line.endsWith(']'))
            headers << line;
    // Load order: the main window, its log, the data disc window (loaded by
    // the settings) with the ISO options dialog its load touches, then the
    // windows the writer loaded; no about box.
    const QStringList expected = {"[Global Messages]", "[frmMain]",           "[frmLog]",         "[frmDataCD]",
                                  "[frmISOSettings]",  "[frmAudioCD]",        "[frmEraseCD]",     "[frmFreeDB]",
                                  "[frmTrackProperties]", "[frmErrorReport]", "[frmDeviceInfo]", "[frmLanguage]"};
    EXPECT_EQ(headers, expected);

    const qsizetype mainAt = lines.indexOf("[frmMain]");
    const qsizetype logAt = lines.indexOf("[frmLog]");
    // Takes the entries between the two headers without the empty line that ends the section. With
    // [frmMain] at index 327 and [frmLog] at 400, it takes 400 - 327 - 2 = 71 lines, indexes 328
    // to 398, and 399 is the empty line.
    const QStringList mainSection = lines.mid(mainAt + 1, logAt - mainAt - 2);
    EXPECT_EQ(mainSection.value(0), QString("cmdWrite=&Schreiben"));
    EXPECT_TRUE(mainSection.contains("chkSimulate=Simulieren"));
    EXPECT_TRUE(mainSection.contains("mnuLanguages=&Sprachen..."));
    for (const QString &line : mainSection) {
        // The main window's own caption, the status bar, the tray menu and the separators must not
        // be offered for translation. The prefixes without an equals sign also catch names that go
        // on with a number or an index.
        EXPECT_FALSE(line.startsWith("frmMain=")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("sbStatusBar")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("mnuSysTray=")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("mnuSep")) << line.toStdString();
    }
    // Unlike the main window, the log window does list its own caption, and as the first entry.
    EXPECT_EQ(lines[logAt + 1], QString("frmLog=Protokoll"));
    EXPECT_TRUE(lines.contains("frmDataCD=Daten-CD"));
    EXPECT_TRUE(lines.contains("chkReadFeature(2)=DVD-RAM (de)"));
    EXPECT_TRUE(lines.contains("cmdOK=&Gut"));

    // What the writer loaded is gone again; the data disc window keeps the
    // state the settings gave it; the log and the error report stay.
    EXPECT_FALSE(kv::audioCDWindowLoaded());
    EXPECT_FALSE(kv::eraseCDWindowLoaded());
    EXPECT_FALSE(kv::freeDBWindowLoaded());
    EXPECT_FALSE(kv::trackPropertiesWindowLoaded());
    EXPECT_TRUE(kv::dataCDWindowLoaded());
    EXPECT_TRUE(kv::isoSettingsWindowLoaded()) << "the data window loaded it before the writer";
    EXPECT_TRUE(kv::frmErrorReport::isLoaded());
    EXPECT_FALSE(kv::loadedLanguageWindowNames().contains("frmLanguage"));
    EXPECT_TRUE(kv::loadedLanguageWindowNames().contains("frmDeviceInfo"));

    // Start-up went on as usual.
    EXPECT_TRUE(w->enableGUI);
    EXPECT_EQ(w->cmdSwitches->text(), QString("Ready for command"));
}

TEST_F(LanguageWindowTest, ChooserListsLanguageFilesAndStoresTheChoiceForTheNextStart)
{
    QByteArray nine;
    for (int n = 0; n < 9; ++n)
        nine += "line\r\n";
    home.writeFile("languages/Good.txt", nine + kTitleLine + "\r\n[Global Messages]\r\nmsgCancel=Gut\r\n");
    home.writeFile("languages/Late.txt", nine + "line\r\n" + kTitleLine + "\r\n");
    // The title is on the first line but with one letter in another case, so the file must stay
    // out of the list: the comparison is exact.
    home.writeFile("languages/Case.txt", QByteArray(kTitleLine).replace("kestrovane", "Kestrovane") + "\r\n");
    start();
    ASSERT_EQ(w->strLanguage, QString("English"));

    struct Case {
        int answer;
        const char *language;
        bool unloaded;
    };
    // Cancel has to come first, because OK unloads the main window. After Cancel the language is
    // still English, so the second chooser opens with the same list and the same row selected.
    const Case cases[] = {{kv::vbCancel, "English", false}, {kv::vbOK, "Good", true}};
    bool unloaded = false;
    QObject::connect(w.get(), &frmMain::unloaded, [&unloaded] { unloaded = true; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        auto *chooser = qobject_cast<kv::frmLanguage *>(w->languageWindow());
        ASSERT_NE(chooser, nullptr);
        // Confirming with OK may destroy the chooser along with the main window. The guarded
        // pointer turns null in that case, and deleting null does nothing; if the chooser still
        // exists, the delete at the end of the loop frees it.
        QPointer<kv::frmLanguage> guard(chooser);
        QStringList listed;
        for (int i = 0; i < chooser->listLanguage->count(); ++i)
            listed << chooser->listLanguage->item(i)->text();
        EXPECT_EQ(listed, QStringList({"English", "Good"}));
        EXPECT_EQ(chooser->listLanguage->currentRow(), 0); // the current language

        chooser->listLanguage->setCurrentRow(1);
        prompts->asked.clear();
        // This is the reply to the quit question that cmdOK_Click raises, and it decides whether
        // the choice is stored and the window unloaded.
        prompts->answers = {c.answer};
        chooser->cmdOK_Click();
        EXPECT_EQ(boxes(), QStringList{kv::str("msgConfirmQuit")});
        EXPECT_EQ(w->strLanguage, QString(c.language));
        EXPECT_EQ(unloaded, c.unloaded);
        delete guard.data();
    }

    // The next start uses the language the main window saved at its unload.
    EXPECT_TRUE(home.readFile("kestrovane.ini").contains("\r\nLanguage=Good\r\n"));
    w.reset();
    // With the strings back to the built-in ones, "Gut" can only come from the language file read
    // by the second start.
    kv::resetDefaultStrings();
    start();
    EXPECT_EQ(w->strLanguage, QString("Good"));
    EXPECT_EQ(kv::str("msgCancel"), QString("Gut"));
}
