// The ISO options dialog: its option rules, the settings of CD and DVD
// projects, OK and the boot image, and the volume descriptor fields.
#include "app/settingsFile.h"
#include "common/languageRegistry.h"
#include "common/strings.h"
#include "datadisc/frmISOSettings.h"
#include "datadisc/isoOptions.h"
#include "support/fakemainwindow.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kv;

namespace {

// Stands in for the open project. The tests switch dvd and dvdVideo to choose which kind the
// dialog sees, and rootTexts records the calls to setRootText, so an empty list proves that OK did
// not go through.
struct FakeProject : IsoSettingsProject {
    bool dvd = false;
    bool dvdVideo = false;
    QStringList rootTexts;
    bool blnDVD() const override { return dvd; }
    bool blnDVDVideo() const override { return dvdVideo; }
    void setRootText(const QString &text) override { rootTexts << text; }
};

// Gives each test a fake main window, scripted answers to prompts and a fake project. Tests set
// flags in fake.main first, then call load(), because the dialog takes its ticks from those flags
// when it is built.
class IsoSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare message texts, so each one starts from the default wording.
        resetDefaultStrings();
        // The setter hands back the project it replaces. TearDown puts that one back, since the
        // fake dies with the fixture and must not stay registered.
        previous = setIsoSettingsProject(&project);
        // The boxes as a new dialog shows them.
        MainState &s = fake.main;
        // With bUpperCase set, Compliant PVD starts ticked, so the field filters are active in a
        // test that changes nothing. Tests that need the box clear set the flag to false before
        // load().
        s.bJoliet = s.bRockRidge = s.bUpperCase = true;
        s.bJolietDVD = s.bRockRidgeDVD = s.bUpperCaseDVD = true;
    }
    void TearDown() override
    {
        // The dialog goes first, while the project it was built with is still registered.
        dialog.reset();
        setIsoSettingsProject(previous);
    }
    // The fixture owns the dialog and the caller gets a plain pointer, which dangles after the
    // next load() or dialog.reset(). On a repeated call the new dialog is built before the old one
    // is destroyed.
    frmISOSettings *load()
    {
        dialog = std::make_unique<frmISOSettings>();
        return dialog.get();
    }
    // Keeps message boxes and leaves out file choosers, which are recorded in the same list. The
    // count runs over the whole test and is not reset between steps.
    QList<ScriptedPromptService::Asked> boxes() const
    {
        QList<ScriptedPromptService::Asked> out;
        for (const auto &a : prompts.service->asked)
            if (a.kind == QLatin1String("msgBox"))
                out << a;
        return out;
    }

    kvtest::FakeMainWindow fake;
    kvtest::UseService<ScriptedPromptService> prompts;
    FakeProject project;
    IsoSettingsProject *previous = nullptr;
    // Declared last, so that it is destroyed before the prompts, the project and the main window
    // state above.
    std::unique_ptr<frmISOSettings> dialog;
};

// Copies the ten CD flags and their ten DVD counterparts and leaves the rest of the target alone.
// A new flag has to be added to this list, or the round trip test will compare against a stale
// value.
void copyIsoFlags(const MainState &from, MainState &to)
{
    for (bool MainState::*flag :
         {&MainState::b31chrs, &MainState::bJoliet, &MainState::bLongJoliet, &MainState::bRockRidge, &MainState::bUDF,
          &MainState::bDontRelocate, &MainState::bUpperCase, &MainState::bVersionNo, &MainState::bRelaxISO,
          &MainState::blnISOLevel4, &MainState::b31chrsDVD, &MainState::bJolietDVD, &MainState::bLongJolietDVD,
          &MainState::bRockRidgeDVD, &MainState::bUDFDVD, &MainState::bDontRelocateDVD, &MainState::bUpperCaseDVD,
          &MainState::bVersionNoDVD, &MainState::bRelaxISODVD, &MainState::blnISOLevel4DVD})
        to.*flag = from.*flag;
}

// Sends one key press per character straight to the box, with no release. Without an explicit key,
// the code is that of the upper-case character, which matches Qt's key codes for letters: 'a' is
// sent as 0x41. Shortcuts pass their own key, because their text is a control character.
void type(QLineEdit *box, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier, int key = 0)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, key ? key : c.toUpper().unicode(), mods, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Delivers the focus loss directly, so the field reacts even when the dialog is not shown or has
// no focus.
void leave(QLineEdit *box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Calls the box's own paste instead of sending Ctrl+V, which these fields discard. It overwrites
// the clipboard.
void paste(QLineEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->paste();
}

// --- the option rules --------------------------------------------------------

TEST_F(IsoSettingsTest, EachRuleRunsWhenItsBoxIsTickedAndCleared)
{
    // One rule under test: before prepares the dialog and may be null, ticked runs right after the
    // box is ticked, cleared right after it is unticked. All work on the same dialog, so ticked
    // can leave a state behind for cleared to check.
    struct Row {
        const char *box;
        std::function<void(frmISOSettings *)> before;
        std::function<void(frmISOSettings *)> ticked;
        std::function<void(frmISOSettings *)> cleared;
    };
    const Row rows[] = {
        {"chkISOLevel2", [](frmISOSettings *d) { d->chkISO1999->setChecked(true); },
         [](frmISOSettings *d) { EXPECT_FALSE(d->chkISO1999->isChecked()); },
         [](frmISOSettings *d) { EXPECT_FALSE(d->chkISO1999->isChecked()); }},
        {"chkISO1999",
         [](frmISOSettings *d) {
             // These four are ticked first so that the rule has something to clear.
             for (QCheckBox *b : {d->chkISOLevel2, d->chkDontRelocate, d->chkVersionNo, d->chkRelaxISO})
                 b->setChecked(true);
         },
         [](frmISOSettings *d) {
             for (QCheckBox *b : {d->chkISOLevel2, d->chkDontRelocate, d->chkVersionNo, d->chkRelaxISO})
                 EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
             for (QCheckBox *b : {d->chkRelaxISO, d->chkDontRelocate, d->chkVersionNo})
                 EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
             // ISO level 2 is cleared but stays enabled, unlike the other three. Ticking it is the
             // way back, since that clears ISO9660:1999, as the row above checks.
             EXPECT_TRUE(d->chkISOLevel2->isEnabled());
             d->chkDontRelocate->setChecked(true); // a disabled box can still be set by code
         },
         [](frmISOSettings *d) {
             // Unticking clears the box again before enabling it, so a tick set by code while it
             // was disabled does not survive.
             EXPECT_FALSE(d->chkDontRelocate->isChecked());
             for (QCheckBox *b : {d->chkRelaxISO, d->chkDontRelocate, d->chkVersionNo})
                 EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
         }},
        {"chkJoliet", [](frmISOSettings *d) { d->chkJoliet->setChecked(false); },
         [](frmISOSettings *d) {
             EXPECT_TRUE(d->chkLongJoliet->isEnabled());
             // Ticked here so that the next step can show that losing Joliet also unticks it.
             d->chkLongJoliet->setChecked(true);
         },
         [](frmISOSettings *d) {
             EXPECT_FALSE(d->chkLongJoliet->isChecked());
             EXPECT_FALSE(d->chkLongJoliet->isEnabled());
         }},
        {"chkMulti", nullptr,
         [](frmISOSettings *d) {
             // Import follows the multisession box in both respects: it is enabled and ticked with
             // it, then disabled and unticked with it.
             EXPECT_TRUE(d->chkImport->isEnabled());
             EXPECT_TRUE(d->chkImport->isChecked());
         },
         [](frmISOSettings *d) {
             EXPECT_FALSE(d->chkImport->isEnabled());
             EXPECT_FALSE(d->chkImport->isChecked());
         }},
        {"chkBootImage", [](frmISOSettings *d) { d->chkLoadSize->setChecked(true); },
         [](frmISOSettings *d) {
             // The load size field also depends on its own box, which was ticked beforehand. The
             // list type is spelled out because these pointers have different types and the
             // compiler could not deduce a common one.
             for (QWidget *w : std::initializer_list<QWidget *>{d->cmdBootImage, d->txtBootImage, d->chkNoEmulation,
                                                                 d->chkLoadSize, d->chkBootInfoTable, d->txtLoadSize})
                 EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
             // The full path and the shown name are held separately, so both are filled to prove
             // that clearing resets both.
             d->strBootImage = QStringLiteral("/boot.img");
             d->txtBootImage->setText(QStringLiteral("boot.img"));
         },
         [](frmISOSettings *d) {
             for (QWidget *w : std::initializer_list<QWidget *>{d->cmdBootImage, d->txtBootImage, d->chkNoEmulation,
                                                                 d->chkLoadSize, d->chkBootInfoTable, d->txtLoadSize})
                 EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
             EXPECT_EQ(d->txtBootImage->text(), "No Boot Image");
             EXPECT_EQ(d->strBootImage, "");
         }},
        {"chkNoEmulation", nullptr,
         [](frmISOSettings *d) {
             EXPECT_TRUE(d->chkLoadSize->isEnabled());
             d->chkLoadSize->setChecked(true);
         },
         [](frmISOSettings *d) {
             // The effect passes down a chain: without No Emulation the load size box is unticked
             // and disabled, and its text field closes with it.
             EXPECT_FALSE(d->chkLoadSize->isEnabled());
             EXPECT_FALSE(d->chkLoadSize->isChecked());
             EXPECT_FALSE(d->txtLoadSize->isEnabled());
         }},
        {"chkLoadSize", nullptr, [](frmISOSettings *d) { EXPECT_TRUE(d->txtLoadSize->isEnabled()); },
         [](frmISOSettings *d) { EXPECT_FALSE(d->txtLoadSize->isEnabled()); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.box);
        // A fresh dialog per row keeps the ticks of one rule from influencing the next.
        frmISOSettings *d = load();
        if (row.before)
            row.before(d);
        // The boxes are found by object name, so renaming a control breaks this lookup. The
        // assertion ends the test before a null pointer is used.
        auto *box = d->findChild<QCheckBox *>(QString::fromLatin1(row.box));
        ASSERT_TRUE(box);
        // Qt reports a toggle only when the value changes. A box that starts ticked must therefore
        // be cleared in before, as the Joliet row does, or its rule would not run here.
        box->setChecked(true);
        row.ticked(d);
        box->setChecked(false);
        row.cleared(d);
    }
}

// The rules hang on a change of value. The test puts a dependent control into a state the rule
// would undo, sets the box to the value it already has, and expects the dependent control to be
// untouched.
TEST_F(IsoSettingsTest, SettingABoxToItsOwnValueRunsNoRule)
{
    frmISOSettings *d = load();
    ASSERT_TRUE(d->chkJoliet->isChecked());
    d->chkLongJoliet->setEnabled(false);
    d->chkJoliet->setChecked(true);
    EXPECT_FALSE(d->chkLongJoliet->isEnabled());

    // Import is enabled although multisession is clear. Had the rule run, it would be disabled
    // again.
    d->chkImport->setEnabled(true);
    d->chkMulti->setChecked(false);
    EXPECT_TRUE(d->chkImport->isEnabled());

    d->chkCompliantPVD->setChecked(true); // already ticked: no question
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(IsoSettingsTest, TheCloseBoxHidesAndKeepsChanges)
{
    frmISOSettings *d = load();
    d->show();
    d->chkJoliet->setChecked(false);
    // close() returns false because the dialog refuses the close and hides itself instead. The
    // object and its ticks stay for the next showing.
    EXPECT_FALSE(d->close());
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->chkJoliet->isChecked());
    EXPECT_TRUE(project.rootTexts.isEmpty());
    EXPECT_TRUE(fake.main.bJoliet); // the dialog itself stores nothing
}

// --- settings of CD and DVD projects ------------------------------------------

TEST_F(IsoSettingsTest, CdAndDvdBoxesRoundTripThroughTheSettingsFile)
{
    // Two consistent sets: everything but ISO9660:1999, and ISO9660:1999 with
    // the boxes it allows.
    const QList<QList<bool>> sets = {
        {true, true, false, true, true, true, true, true, true, true},
        {false, false, true, true, false, false, true, false, false, false},
    };
    // Both kinds of project go through both sets, which differ in most of the boxes, so a key or
    // flag wired to the wrong box has little chance of going unnoticed.
    for (const bool dvd : {false, true}) {
        for (const QList<bool> &set : sets) {
            SCOPED_TRACE(dvd ? "DVD" : "CD");
            project.dvd = dvd;
            frmISOSettings *d = load();
            // The order must match the columns of the sets: index 0 is Compliant PVD, 1 is ISO
            // level 2, 2 is ISO9660:1999. It also decides the order of ticking, where Joliet has
            // to come before Long Joliet.
            const QList<QCheckBox *> ten = {d->chkCompliantPVD, d->chkISOLevel2, d->chkISO1999,  d->chkJoliet,
                                            d->chkLongJoliet,   d->chkUDF,       d->chkRockRidge, d->chkVersionNo,
                                            d->chkRelaxISO,     d->chkDontRelocate};
            for (qsizetype i = 0; i < ten.size(); ++i)
                ten[i]->setChecked(set[i]);
            // Confirms that no rule undid a tick while the set was applied. A set that contradicts
            // the rules stops here instead of failing later as a storage error.
            for (qsizetype i = 0; i < ten.size(); ++i)
                ASSERT_EQ(ten[i]->isChecked(), set[i]) << ten[i]->objectName().toStdString();
            d->saveSettings();

            const QByteArray ini = formatSettings(fake.main, ControlSettings{}, {});
            // DVD keys carry a prefix. The line break in front of the searched text matters:
            // without it, the CD key "ISOLevel2=" would also be found inside "DVDISOLevel2=".
            const QByteArray prefix = dvd ? "DVD" : "";
            EXPECT_TRUE(ini.contains("\r\n" + prefix + "ISOLevel2=" + (set[1] ? "True" : "False") + "\r\n"));
            // The ISO9660:1999 box is stored under the name ISOLevel4.
            EXPECT_TRUE(ini.contains("\r\n" + prefix + "ISOLevel4=" + (set[2] ? "True" : "False") + "\r\n"));
            EXPECT_TRUE(ini.contains("\r\n" + prefix + "CheckPVD=" + (set[0] ? "True" : "False") + "\r\n"));

            // Reading into a new state proves that the values come from the written text and not
            // from what fake.main still holds.
            MainState reread;
            ControlSettings controls;
            ASSERT_TRUE(applyLoadSettings(ini, reread, controls).isEmpty());
            copyIsoFlags(reread, fake.main);
            // A fresh dialog state before the reload.
            for (QCheckBox *b : ten)
                b->setChecked(!b->isChecked());
            // Clearing a box that is already clear would run no rule. Ticking it first makes sure
            // that the rule for Import has run before the reload.
            d->chkMulti->setChecked(true);
            d->chkMulti->setChecked(false);
            d->loadSettings();
            for (qsizetype i = 0; i < ten.size(); ++i)
                EXPECT_EQ(ten[i]->isChecked(), set[i]) << ten[i]->objectName().toStdString();
            // The reload has to leave the lockable boxes enabled, whatever the rules disabled
            // while the ticks were being set.
            for (QCheckBox *b : d->lockedBoxes())
                EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_TRUE(d->chkCompliantPVD->isEnabled());
            // Destroys the dialog so that the next turn builds its own from the flags just copied.
            dialog.reset();
        }
    }
}

TEST_F(IsoSettingsTest, CdAndDvdProjectsUseTheirOwnFlags)
{
    // The two flags get opposite values, so reading the wrong one shows at once.
    fake.main.bUDF = true;
    fake.main.bUDFDVD = false;
    project.dvd = true;
    frmISOSettings *d = load();
    EXPECT_FALSE(d->chkUDF->isChecked());
    d->chkUDF->setChecked(true);
    d->saveSettings();
    EXPECT_TRUE(fake.main.bUDFDVD);
    // The same dialog is kept on purpose: loadSettings has to ask the project again which kind it
    // is. The box is cleared by hand first, so the tick expected afterwards can come only from the
    // CD flag.
    project.dvd = false;
    d->chkUDF->setChecked(false);
    d->loadSettings();
    EXPECT_TRUE(d->chkUDF->isChecked());
}

TEST_F(IsoSettingsTest, DvdVideoLocksTheBoxesUntilOk)
{
    frmISOSettings *d = load();
    // Ticked beforehand so that the DVD video load can be seen to clear them.
    d->chkMulti->setChecked(true);
    d->chkBootImage->setChecked(true);
    // A snapshot of the stored settings, compared again after OK.
    const QByteArray before = formatSettings(fake.main, {}, {});
    project.dvd = project.dvdVideo = true;
    d->loadSettings();
    EXPECT_FALSE(d->chkJoliet->isChecked());
    EXPECT_FALSE(d->chkLongJoliet->isChecked());
    EXPECT_FALSE(d->chkRockRidge->isChecked());
    EXPECT_TRUE(d->chkUDF->isChecked());
    EXPECT_FALSE(d->chkMulti->isChecked());
    EXPECT_FALSE(d->chkBootImage->isChecked());
    for (QCheckBox *b : d->lockedBoxes())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Guards the loops over this list, which would pass without checking anything if it were
    // empty. Compliant PVD is not locked and is checked on its own.
    EXPECT_EQ(d->lockedBoxes().size(), 12);
    EXPECT_TRUE(d->chkCompliantPVD->isEnabled());

    // The forced ticks raise no question: UDF without Joliet has no limit to report, so OK runs
    // through and unlocks the boxes.
    d->cmdOK_Click();
    for (QCheckBox *b : d->lockedBoxes())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // The values forced for DVD video must not reach the stored settings, or they would replace
    // the user's own choices for other projects.
    EXPECT_EQ(formatSettings(fake.main, {}, {}), before);
}

TEST_F(IsoSettingsTest, LoadingCompliantPvdAsksAndCancelKeepsItClear)
{
    // The box has to start clear. Raising the flag afterwards makes the load change the box from
    // clear to ticked, and that change is what brings up the question.
    fake.main.bUpperCase = false;
    frmISOSettings *d = load();
    ASSERT_FALSE(d->chkCompliantPVD->isChecked());
    fake.main.bUpperCase = true;
    prompts.service->answers = {vbCancel};
    d->loadSettings();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Setting Compliant PVD may change current values");
    EXPECT_EQ(boxes()[0].buttons, vbInformation | vbOKCancel);
    EXPECT_FALSE(d->chkCompliantPVD->isChecked());
}

// --- checkSettings, OK and the boot image --------------------------------------

TEST_F(IsoSettingsTest, FileSystemLimitsAreListedInOneBox)
{
    frmISOSettings *d = load();
    d->show();
    d->chkJoliet->setChecked(true);
    d->chkRockRidge->setChecked(true);
    d->chkUDF->setChecked(true);
    d->chkISO1999->setChecked(true);
    // Cancel sends the user back: the dialog stays open and the project gets no root text.
    prompts.service->answers = {vbCancel};
    d->cmdOK_Click();
    ASSERT_EQ(boxes().size(), 1);
    // Three combinations are ticked and give one line apiece, in this order: ISO9660:1999 with
    // Joliet, ISO9660:1999 with Rock Ridge, and Joliet with UDF. They share a single box, so there
    // is one question to answer.
    EXPECT_EQ(boxes()[0].text, "The following filesystem limitations were found:\r\n\r\n"
                               "Joliet limits ISO9660:1999 to 193 characters\r\n"
                               "Rockridge limits ISO9660:1999 to 193 characters\r\n"
                               "Joliet limits UDF 1.02 to 64 characters\r\n");
    EXPECT_EQ(boxes()[0].buttons, vbInformation | vbOKCancel);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(project.rootTexts.isEmpty());

    // Checks the line builder without a dialog. Long Joliet raises the UDF limit from 64 to 103
    // characters, but it counts only together with Joliet: with Joliet off the result is empty.
    IsoLimitBoxes b;
    b.joliet = b.longJoliet = b.udf = true;
    EXPECT_EQ(isoLimitLines(b), "Long Joliet limits UDF 1.02 to 103 characters\r\n");
    b.joliet = false;
    EXPECT_EQ(isoLimitLines(b), "");

    prompts.service->answers = {vbOK};
    d->cmdOK_Click();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(IsoSettingsTest, OkNeedsAnExistingBootImageAndSetsOnlyTheRootText)
{
    QTemporaryDir dir;
    const QString image = dir.path() + QStringLiteral("/floppy.img");
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("boot");
    f.close();

    frmISOSettings *d = load();
    d->show();
    d->txtLabel->setText(QStringLiteral("MY_DISC"));
    d->chkBootImage->setChecked(true);
    // The boot image box is ticked but no file has been chosen, so OK stops with an error and
    // leaves the dialog open.
    d->cmdOK_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Path to boot image is invalid!");
    EXPECT_EQ(boxes()[0].buttons, vbExclamation | vbOKOnly);
    EXPECT_TRUE(d->isVisible());

    prompts.service->answers = {image};
    d->cmdBootImage_Click();
    // The chooser is recorded after the error box, so it is the last entry. The message box count
    // does not include it.
    const auto &asked = prompts.service->asked.last();
    EXPECT_EQ(asked.kind, "fileDialog");
    // The field shows the bare file name, while strBootImage keeps the full path.
    EXPECT_EQ(d->txtBootImage->text(), "floppy.img");
    EXPECT_EQ(d->strBootImage, image);

    // Unticking forgets the file.
    d->chkBootImage->setChecked(false);
    d->chkBootImage->setChecked(true);
    d->cmdOK_Click();
    // The count includes the first error, so 2 means that the second OK was refused as well.
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_TRUE(d->isVisible());

    prompts.service->answers = {image};
    d->cmdBootImage_Click();
    d->cmdOK_Click();
    EXPECT_FALSE(d->isVisible());
    // One entry proves that the refused attempts passed nothing on and that the successful OK did
    // so once.
    EXPECT_EQ(project.rootTexts, QStringList{QStringLiteral("MY_DISC")});
    EXPECT_EQ(d->txtLabel->text(), "MY_DISC");
    EXPECT_TRUE(fake.main.bJoliet);

    // A cancelled chooser clears the choice.
    prompts.service->answers = {QString()};
    // The empty string queued above plays the part of a cancelled chooser.
    d->cmdBootImage_Click();
    EXPECT_EQ(d->txtBootImage->text(), "No Boot Image");
    EXPECT_EQ(d->strBootImage, "");
}

// --- the volume descriptor fields ------------------------------------------------

TEST(IsoKeyFilter, CheckAsciiKeepsToTheCharacterSets)
{
    // The two ISO 9660 character sets: d has capitals, digits and underscore, 37 characters in
    // all, and a adds the space and 19 punctuation marks.
    const QString d = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    const QString a = d + QStringLiteral(" !\"%&'()*+,-./:;<=>?");
    for (int code = 0; code < 256; ++code) {
        // The control characters are the codes below 32 and the one at 127.
        const bool control = code < 32 || code == 127;
        for (const bool full : {false, true}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " full " << full);
            // Unticked: every key but the control characters (Backspace kept).
            EXPECT_EQ(checkASCII(code, full, false), control && code != 8 ? 0 : code);
            // Ticked: the result is in the set, Backspace, or discarded.
            const int r = checkASCII(code, full, true);
            EXPECT_TRUE(r == 0 || r == 8 || (full ? a : d).contains(QChar(r)));
            if (code >= 'a' && code <= 'z') {
                // Small letters are raised in both sets: 'a', 97, becomes 'A', 65.
                EXPECT_EQ(r, code - 32);
            } else if ((full ? a : d).contains(QChar(code))) {
                EXPECT_EQ(r, code);
            }
        }
    }
    // The space is missing from the smaller set but is turned into an underscore, whereas other
    // unfit characters such as the hyphen are discarded.
    EXPECT_EQ(checkASCII(' ', false, true), '_');
    EXPECT_EQ(checkASCII(8, false, true), 8);
    EXPECT_EQ(checkASCII('-', false, true), 0);
    EXPECT_EQ(checkASCII('#', true, true), 0);
    // An accented letter is discarded, not reduced to its base letter.
    EXPECT_EQ(checkASCII(0xE9, true, true), 0);
    // With the box unticked, codes beyond the tested 0 to 255 pass unchanged too.
    EXPECT_EQ(checkASCII(0x20AC, true, false), 0x20AC);
}

TEST_F(IsoSettingsTest, TypedKeysAreFilteredByField)
{
    frmISOSettings *d = load();
    for (QLineEdit *e : {d->txtLabel, d->txtPublisher})
        e->clear();
    // The label takes the smaller set and the publisher the larger one. From "a b-#" the label
    // gets A, underscore and B and drops the rest; the publisher keeps the space and the hyphen
    // and loses the '#'.
    type(d->txtLabel, QStringLiteral("a b-#"));
    type(d->txtPublisher, QStringLiteral("a b-#"));
    EXPECT_EQ(d->txtLabel->text(), "A_B");
    EXPECT_EQ(d->txtPublisher->text(), "A B-");

    // Backspace and the moving keys still work; clipboard keys do nothing.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(d->txtLabel, &back);
    EXPECT_EQ(d->txtLabel->text(), "A_");
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(d->txtLabel, &home);
    // Delete carries character 127 as its text, which the filter would discard. The field must
    // therefore recognise the key itself. Home has moved the cursor to the front, so the A goes
    // and the underscore remains.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
    QApplication::sendEvent(d->txtLabel, &del);
    EXPECT_EQ(d->txtLabel->text(), "_");
    QApplication::clipboard()->setText(QStringLiteral("XYZ"));
    // Ctrl+V arrives as character 22, a control character, so the key is discarded and the
    // clipboard text does not get in.
    type(d->txtLabel, QString(QChar(22)), Qt::ControlModifier, Qt::Key_V);
    EXPECT_EQ(d->txtLabel->text(), "_");

    // Entering a field selects its whole text.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(d->txtPublisher, &in);
    // Pending events are run first, so a selection made after the focus event has been handled
    // counts as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(d->txtPublisher->selectedText(), "A B-");

    // With the box unticked the same keys arrive unchanged, in both kinds of field.
    d->chkCompliantPVD->setChecked(false);
    for (QLineEdit *e : {d->txtLabel, d->txtPublisher}) {
        e->clear();
        type(e, QStringLiteral("a b-#"));
        EXPECT_EQ(e->text(), "a b-#");
    }
}

TEST_F(IsoSettingsTest, PastedTextIsCleanedWhenTheFieldIsLeft)
{
    frmISOSettings *d = load();
    for (QLineEdit *e : {d->txtLabel, d->txtPublisher, d->txtVolNo}) {
        e->clear();
        paste(e, QStringLiteral("ab c!"));
        // Until the field is left, pasted text stays as it was. The length limit applies at once,
        // though: the volume number holds two characters, so "ab" is what remains.
        EXPECT_EQ(e->text(), e == d->txtVolNo ? "ab" : "ab c!");
        leave(e);
    }
    // Cleaning on leaving differs from filtering keys: the '!' becomes an underscore in the label,
    // while an unfit typed key such as '-' vanishes. The publisher's set contains '!', so it stays
    // there.
    EXPECT_EQ(d->txtLabel->text(), "AB_C_");
    EXPECT_EQ(d->txtPublisher->text(), "AB C!");
    EXPECT_EQ(d->txtVolNo->text(), "ab"); // no cleaning there, only its length

    d->chkCompliantPVD->setChecked(false);
    d->txtLabel->clear();
    paste(d->txtLabel, QStringLiteral("ab c!"));
    leave(d->txtLabel);
    EXPECT_EQ(d->txtLabel->text(), "ab c!");
}

TEST_F(IsoSettingsTest, LengthLimitsHoldForTypingAndPastingOnly)
{
    frmISOSettings *d = load();
    d->txtVolNo->clear();
    // This field accepts digits up to a length of two. The letter and the hyphen are dropped, and
    // the 3 no longer fits.
    type(d->txtVolNo, QStringLiteral("1a2-3"));
    EXPECT_EQ(d->txtVolNo->text(), "12");

    const QString forty(40, QLatin1Char('L'));
    // Text set by code may exceed the limit and is not cut. Qt's own maximum length would shorten
    // it here, so it cannot replace this check.
    d->txtLabel->setText(forty);
    EXPECT_EQ(d->txtLabel->text(), forty);
    type(d->txtLabel, QStringLiteral("X"));
    EXPECT_EQ(d->txtLabel->text(), forty);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    // An overlong field can still be shortened, one character at a time, without being cut back to
    // the limit.
    QApplication::sendEvent(d->txtLabel, &back);
    EXPECT_EQ(d->txtLabel->text().size(), 39);

    d->txtLabel->setText(QString(30, QLatin1Char('A')));
    // The label ends at 31 characters: 30 are present, the B fits and the C does not.
    type(d->txtLabel, QStringLiteral("BC"));
    EXPECT_EQ(d->txtLabel->text(), QString(30, QLatin1Char('A')) + QLatin1Char('B'));

    // A paste in the middle keeps what fits, and the text after it.
    d->txtPublisher->setText(QString(120, QLatin1Char('P')) + QStringLiteral("END"));
    // The field holds 123 characters and its limit is 128, so five of the ten pasted ones fit.
    // They go in at position 5, and the END at the back must not be pushed out.
    d->txtPublisher->setCursorPosition(5);
    paste(d->txtPublisher, QStringLiteral("0123456789"));
    EXPECT_EQ(d->txtPublisher->text(),
              QString(5, QLatin1Char('P')) + QStringLiteral("01234") + QString(115, QLatin1Char('P')) +
                  QStringLiteral("END"));
}

TEST_F(IsoSettingsTest, TickingCompliantPvdAsksOnceAndCleansTheSixFields)
{
    fake.main.bUpperCase = false;
    frmISOSettings *d = load();
    // The volume number is not one of the six, so it gets a value of its own to show that cleaning
    // passes it by.
    const QList<QLineEdit *> six = {d->txtLabel,     d->txtSysID,    d->txtVolSet,
                                    d->txtPublisher, d->txtPreparer, d->txtApplication};
    for (QLineEdit *e : six)
        if (e != d->txtApplication)
            e->setText(QStringLiteral("my disc #1"));
    d->txtVolNo->setText(QStringLiteral("x"));

    prompts.service->answers = {vbCancel};
    d->chkCompliantPVD->setChecked(true);
    // Cancelling unticks the box again, and that step must not ask a second time.
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_FALSE(d->chkCompliantPVD->isChecked());
    for (QLineEdit *e : six)
        EXPECT_EQ(e->text(), e == d->txtApplication ? "KESTROVANE" : "my disc #1");

    prompts.service->answers = {vbOK};
    d->chkCompliantPVD->setChecked(true);
    EXPECT_EQ(boxes().size(), 2);
    // The space becomes an underscore and the '#' leaves nothing behind, which turns "my disc #1"
    // into "MY_DISC_1". The four fields checked next keep their spaces.
    EXPECT_EQ(d->txtLabel->text(), "MY_DISC_1");
    for (QLineEdit *e : {d->txtSysID, d->txtVolSet, d->txtPublisher, d->txtPreparer})
        EXPECT_EQ(e->text(), "MY DISC 1");
    EXPECT_EQ(d->txtApplication->text(), "KESTROVANE");
    EXPECT_EQ(d->txtVolNo->text(), "x");
}

TEST_F(IsoSettingsTest, TooltipsFollowMouseoverHelp)
{
    frmISOSettings *d = load();
    QList<QWidget *> all;
    for (QWidget *w : d->findChildren<QWidget *>())
        if (!w->toolTip().isEmpty())
            all << w;
    // A new dialog carries no tooltips. Activating it sets them, provided that the mouse-over menu
    // item is checked.
    EXPECT_TRUE(all.isEmpty());

    d->Form_Activate();
    for (QWidget *w : d->findChildren<QWidget *>())
        if (!w->toolTip().isEmpty())
            all << w;
    // The total changes when a control gains or loses its help text, so this number has to be
    // adjusted with it.
    EXPECT_EQ(all.size(), 28);
    EXPECT_EQ(d->chkImport->toolTip(), "Import data from previous session.");
    EXPECT_EQ(d->txtVolSize->toolTip(), "Total number of discs in volume set");

    fake.checkedMenus.remove(QStringLiteral("mnuMouseOver"));
    // The next activation has to remove tooltips already set, not merely skip setting them. The
    // list collected above names the widgets to check.
    d->Form_Activate();
    for (QWidget *w : all)
        EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
}

TEST_F(IsoSettingsTest, HiddenControlsAndClearFields)
{
    frmISOSettings *d = load();
    // The dialog has not been shown, so isVisible would be false for its visible controls too.
    // isVisibleTo tells whether the control itself is hidden.
    EXPECT_FALSE(d->cmdClear->isVisibleTo(d));
    EXPECT_FALSE(d->txtAbstract->isVisibleTo(d));
    QStringList names;
    // Hidden controls and menus must still be registered by name, since that is how the language
    // window lists them.
    for (const LanguageControl &c : registeredLanguageWindow(d)->controls())
        names << c.name;
    for (const char *n : {"cmdClear", "mnuTextbox", "mnuCompliantPVD", "lblVolSize", "chkMulti", "cmdOK"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;

    d->txtSysID->setText(QStringLiteral("S"));
    d->txtVolNo->setText(QStringLiteral("7"));
    d->txtApplication->clear();
    // Selects the sortable date form for the label that clearing produces.
    fake.main.blnSortableDate = true;
    // click() works on a hidden button as long as it is enabled.
    d->cmdClear->click();
    EXPECT_EQ(d->txtSysID->text(), "");
    // Clearing restores defaults and does not simply empty the fields: the volume number returns
    // to 1 and the application to its preset name.
    EXPECT_EQ(d->txtVolNo->text(), "1");
    EXPECT_EQ(d->txtApplication->text(), "KESTROVANE");
    // The text depends on the clock, so the length alone is checked: six digits, an underscore and
    // four digits.
    EXPECT_EQ(d->txtLabel->text().size(), 11); // yyMMdd_HHmm
}

} // namespace
