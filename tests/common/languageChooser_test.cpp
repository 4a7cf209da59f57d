/*
 * Checks which language files the chooser offers and what its buttons do. The fixture installs a
 * scripted prompt service and its own hooks, so the dialog reads and writes strLanguage, and its
 * request to close the main window only adds to mainUnloads. Tests first write files into the
 * languages folder, then build the dialog and click its buttons. The dialog deletes itself later
 * through the event queue, so its end is checked with unloaded() and a QPointer.
 */
#include "common/frmLanguage.h"
#include "common/languages.h"
#include "language_support.h"
#include "platform/prompt.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Puts the title on line n by writing n - 1 filler lines before it, so n = 10 is the last place
// where the title still counts and n = 11 is one too far. The global header follows, so text
// appended by a caller lands below it.
QByteArray titleOnLine(int n, const char *lineEnd = "\r\n", const QString &title = QString::fromLatin1(kLanguageTitleLine))
{
    QByteArray out;
    for (int i = 1; i < n; ++i)
        out += QByteArray("line ") + QByteArray::number(i) + lineEnd;
    return out + title.toUtf8() + lineEnd + "[Global Messages]" + lineEnd;
}

class LanguageChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(home.path()).mkpath(QStringLiteral("languages"));
        dicStrings().insert(QStringLiteral("msgConfirmQuit"), QStringLiteral("kestrovane will now quit."));
        auto script = std::make_unique<ScriptedPromptService>();
        prompts = script.get();
        previous = setPromptService(std::move(script));
        LanguageChooserHooks &h = languageChooserHooks();
        h.currentLanguage = [this] { return strLanguage; };
        h.setLanguage = [this](const QString &l) { strLanguage = l; };
        h.unloadMainWindow = [this] { ++mainUnloads; };
        h.alwaysOnTop = [] { return false; };
    }
    void TearDown() override
    {
        // The hooks are global and capture this fixture, so they must be reset before it is
        // destroyed.
        languageChooserHooks() = LanguageChooserHooks();
        setPromptService(std::move(previous));
    }
    void lang(const QString &file, const QByteArray &bytes)
    {
        langtest::writeFile(home.path() + QStringLiteral("/languages/") + file, bytes);
    }
    static QStringList entries(const frmLanguage &f)
    {
        QStringList out;
        for (int i = 0; i < f.listLanguage->count(); ++i)
            out << f.listLanguage->item(i)->text();
        return out;
    }
    // Runs deferred deletions; true when the chooser is gone.
    static bool unloaded(const QPointer<frmLanguage> &f)
    {
        // Qt carries out deleteLater only when events are processed. No event loop runs here, so
        // the pending deletions are sent by hand; the QPointer then turns null by itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return f.isNull();
    }

    kvtest::TestHome home;
    langtest::SavedStrings strings;
    ScriptedPromptService *prompts = nullptr;
    std::unique_ptr<PromptService> previous;
    QString strLanguage = QStringLiteral("English");
    int mainUnloads = 0;
};

} // namespace

TEST_F(LanguageChooser, ListsFilesWithTheTitleLineInTheirFirstTenLines)
{
    lang(QStringLiteral("Alpha.txt"), titleOnLine(10));
    lang(QStringLiteral("Beta.txt"), titleOnLine(11));
    lang(QStringLiteral("Gamma.txt"), titleOnLine(4, "\r", QString::fromLatin1(kLanguageTitleLine).toUpper()));
    lang(QStringLiteral("Delta.txt"), titleOnLine(10, "\r")); // lone CR line ends
    lang(QStringLiteral("Epsilon.txt"), titleOnLine(1, "\n"));
    lang(QStringLiteral("Zeta.txt"), titleOnLine(2).replace("    #    kestrovane", "   #    kestrovane"));
    lang(QStringLiteral("Eta.md"), titleOnLine(1));
    // Only ".txt" exactly: the loader opens <name>.txt and would miss these.
    lang(QStringLiteral("French.TXT"), titleOnLine(1));
    lang(QStringLiteral("Dutch.Txt"), titleOnLine(1));
    lang(QStringLiteral("Theta.txt"), "line 1\r\nline 2");
    // A folder whose name ends in .txt must not be listed as a language.
    QDir(home.path()).mkpath(QStringLiteral("languages/Iota.txt"));
    EXPECT_EQ(languageList(languagesFolder()), (QStringList{"English", "Alpha", "Delta", "Epsilon"}));

    // The template names itself.
    languageTemplateHooks() = LanguageTemplateHooks();
    writeLanguageTemplate(QStringLiteral("Template"));
    EXPECT_TRUE(languageList(languagesFolder()).contains(QStringLiteral("Template")));

    QDir(home.path() + QStringLiteral("/languages")).removeRecursively();
    EXPECT_EQ(languageList(languagesFolder()), (QStringList{"English"}));
}

TEST_F(LanguageChooser, LoadSelectsTheCurrentLanguageAndTranslatesItself)
{
    lang(QStringLiteral("Deutsch.txt"),
         titleOnLine(4) + "[frmLanguage]\r\nfrmLanguage= Sprachen\r\nlblLanguage=Bitte w\xC3\xA4hlen\r\ncmdOK=&Gut\r\n");
    // Holds the title one line too late, so the file exists but is not offered. The second half of
    // the test uses it as the current language.
    lang(QStringLiteral("Late.txt"), titleOnLine(11));
    strLanguage = QStringLiteral("Deutsch");
    QPointer<frmLanguage> f = new frmLanguage;
    EXPECT_EQ(entries(*f), (QStringList{"English", "Deutsch"}));
    EXPECT_EQ(f->listLanguage->currentItem()->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Sprachen"));
    EXPECT_EQ(f->lblLanguage->text(), QStringLiteral("Bitte w\u00e4hlen"));
    EXPECT_EQ(f->cmdOK->text(), QStringLiteral("&Gut"));
    // The file has no line for cmdCancel, so the button keeps its built-in text.
    EXPECT_EQ(f->cmdCancel->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(loadedLanguageWindowNames(), (QStringList{"frmLanguage"}));
    f->cmdCancel->click();
    EXPECT_TRUE(unloaded(f));
    EXPECT_TRUE(loadedLanguageWindowNames().isEmpty());
    EXPECT_EQ(strLanguage, QStringLiteral("Deutsch"));
    EXPECT_TRUE(prompts->asked.isEmpty());

    // A current language that is not listed selects nothing.
    strLanguage = QStringLiteral("Late");
    f = new frmLanguage;
    EXPECT_EQ(f->listLanguage->currentItem(), nullptr);
    EXPECT_EQ(f->lblLanguage->text(), QStringLiteral("Please select the language you would like kestrovane to use."));
    f->close();
    EXPECT_TRUE(unloaded(f));
}

TEST_F(LanguageChooser, OkAsksAndStoresTheChoiceForTheNextStart)
{
    lang(QStringLiteral("Deutsch.txt"), titleOnLine(1));
    struct Case {
        int answer;
        int row; // -1: nothing selected
        const char *stored;
        int unloads;
    };
    // Row 0 is English, so row 1 is Deutsch. Answering OK stores the choice and unloads the main
    // window once; Cancel leaves both alone, yet the chooser closes in all three cases. With no
    // row selected, OK stores empty text, which loadLanguage takes as the system's language.
    const Case cases[] = {{vbOK, 1, "Deutsch", 1}, {vbCancel, 1, "English", 0}, {vbOK, -1, "", 1}};
    for (const Case &c : cases) {
        strLanguage = QStringLiteral("English");
        mainUnloads = 0;
        prompts->asked.clear();
        prompts->answers = {c.answer};
        QPointer<frmLanguage> f = new frmLanguage;
        f->listLanguage->setCurrentRow(c.row);
        f->cmdOK->click();
        ASSERT_EQ(prompts->asked.size(), 1);
        EXPECT_EQ(prompts->asked[0].text, QStringLiteral("kestrovane will now quit."));
        EXPECT_EQ(prompts->asked[0].buttons, vbOKCancel | vbQuestion);
        EXPECT_EQ(strLanguage, QString::fromLatin1(c.stored)) << c.row;
        EXPECT_EQ(mainUnloads, c.unloads);
        EXPECT_TRUE(unloaded(f));
    }
}
