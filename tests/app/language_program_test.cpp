// The language files as the built program uses them: /langtemplate writes
// the template and the program runs on; the saved language is loaded at start.
#include "common/languages.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray settingsWithLanguage(const QByteArray &language)
{
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/settings/defaults_no_drives.ini"));
    QByteArray ini = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    ini.replace("\r\nLanguage=English\r\n", "\r\nLanguage=" + language + "\r\n");
    return ini;
}

// Runs the program with /langtemplate until the template is there, checks that
// it is still running, ends it; returns the template's lines.
QStringList runTemplate(kvtest::TestHome &home)
{
    kvtest::ProgramProcess p(home, {"/langtemplate"});
    const QString path = home.path() + QStringLiteral("/languages/Template.txt");
    EXPECT_TRUE(kvtest::waitUntil([&] { return QFileInfo::exists(path); }, 15000));
    // The program runs on after writing it.
    EXPECT_EQ(p.wait(500), -1);
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.terminate(), 0);
    const QByteArray bytes = home.readFile("languages/Template.txt");
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    return kv::splitTextLines(QString::fromUtf8(bytes));
}

} // namespace

TEST(LanguageProgram, LangTemplateWritesTheTemplateAndRunsOn)
{
    kvtest::TestHome home;
    home.installFake("mkisofs");
    const QStringList lines = runTemplate(home);
    ASSERT_GT(lines.size(), 330);

    EXPECT_TRUE(lines[0].isEmpty());
    for (int n = 2; n <= 46; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(lines[n - 1].size(), 71);
        EXPECT_TRUE(lines[n - 1].startsWith(QLatin1String("    #")));
        EXPECT_TRUE(lines[n - 1].endsWith(QLatin1Char('#')));
    }
    EXPECT_EQ(lines[3], QString::fromLatin1(kv::kLanguageTitleLine));
    EXPECT_EQ(lines[7], QString("    #   Language: English                                             #"));
    EXPECT_TRUE(lines[9].endsWith(QLatin1String("Version: 1.2b   #")));
    EXPECT_EQ(lines.mid(46, 3), QStringList({"", "", ""}));
    EXPECT_EQ(lines[49], QString("[Global Messages]"));

    // 276 key lines, then the windows' sections, the main window first.
    for (int n = 51; n <= 326; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(lines[n - 1].contains(QLatin1Char('=')));
        EXPECT_FALSE(lines[n - 1].contains(QLatin1Char('\r')));
    }
    EXPECT_EQ(lines[50], QString("strHelpFile=kestrovane.chm"));
    EXPECT_EQ(lines[325], QString("msgEntriesLeftOut=Entries left out or added empty: %1<cr>The first one:<cr><cr>%2"));
    EXPECT_EQ(lines[326], QString());
    EXPECT_EQ(lines[327], QString("[frmMain]"));
    EXPECT_EQ(lines[328], QString("cmdWrite=&Write"));
    EXPECT_TRUE(lines.contains("[frmLog]"));
    EXPECT_TRUE(lines.contains("[frmLanguage]"));

    // The program ended as usual and saved the language it fell back to.
    EXPECT_TRUE(home.readFile("kestrovane.ini").contains("\r\nLanguage=English\r\n"));
}

TEST(LanguageProgram, SavedLanguageIsLoadedAtStart)
{
    kvtest::TestHome home;
    home.installFake("mkisofs");
    home.writeFile("kestrovane.ini", settingsWithLanguage("Testish"));
    home.writeFile("languages/Testish.txt", "[Global Messages]\r\n"
                                            "msgCancel=Abbrechen\r\n"
                                            "\r\n"
                                            "[frmMain]\r\n"
                                            "chkSimulate=Simulieren\r\n"
                                            "[frmLog]\r\n"
                                            "frmLog=Protokoll\r\n");
    const QStringList lines = runTemplate(home);
    EXPECT_TRUE(lines.contains("msgCancel=Abbrechen"));
    EXPECT_TRUE(lines.contains("chkSimulate=Simulieren"));
    EXPECT_TRUE(lines.contains("frmLog=Protokoll"));
    EXPECT_TRUE(home.readFile("kestrovane.ini").contains("\r\nLanguage=Testish\r\n"));
}
