// The disc status query, the erase dialog and the erase, and Reset Writer:
// the report reader and command lines as plain code, then on a real main
// window with fake (and, where it tells, the real) cdrdao.
#include "common/errors.h"
#include "datadisc/frmISOSettings.h"
#include "discops/discstatus.h"
#include "discops/frmEraseCD.h"
#include "discwindow.h"
#include "support/fakemainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <gtest/gtest.h>

using kv::str;

namespace {

// The field separator of a status text. It is built from QChar(0) because a plain string literal
// with a null in it would be cut short at that null when turned into a QString.
const QString kNul(QChar(0));

// A disk-info report in cdrdao's layout: labels padded to 21 characters,
// "Appendable" (and its capacity) only for a disc that is not empty.
QByteArray diskInfo(bool rewritable, bool empty, const char *appendable = "no",
                    const char *remaining = "Remaining Capacity   : 60:00:00 (270000 blocks, 527/605 MB)\n")
{
    // The version and warning lines stand before the labelled ones, so a reader has to find its
    // labels by text and cannot count on line positions.
    QByteArray r = "Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n"
                   "\n"
                   "That data below may not reflect the real status of the inserted medium\n"
                   "if a simulation run was performed before. Reload the medium in this case.\n"
                   "\n";
    r += QByteArray("CD-RW                : ") + (rewritable ? "yes" : "no") + "\n";
    // The bracketed count here, 359849, is what an empty disc is expected to report. It differs
    // from the 270000 of the default remaining capacity, so a wrong count shows which of the two
    // lines was read.
    r += "Total Capacity       : 79:59:74 (359849 blocks, 702/807 MB)\n"
         "CD-R medium          : Ritek Co.\n"
         "Recording Speed      : 4X - 16X\n";
    r += QByteArray("CD-R empty           : ") + (empty ? "yes" : "no") + "\n";
    // A blank disc gets neither the session lines nor "Appendable". Rows that need "empty" and
    // "appendable" together therefore add the second label by hand after the report.
    if (!empty) {
        r += "Toc Type             : CD-DA or CD-ROM\n"
             "Sessions             : 1\n"
             "Last Track           : 3\n";
        r += QByteArray("Appendable           : ") + appendable + "\n";
        // The text is wrapped in a QByteArray so that == compares characters; on two char pointers
        // it would compare addresses.
        if (QByteArray(appendable) == "yes")
            r += remaining;
    }
    return r;
}

// Builds the expected text by hand, apart from kv::discStatusResult, which is itself under test.
// For example, result("A", 270000, true) is A, null, 270000, null, 1.
QString result(const char *state, qint32 blocks, bool rw)
{
    return QString(state) + kNul + QString::number(blocks) + kNul + (rw ? "1" : "0");
}

// Makes a status text printable for a failure message: the null separators, which could cut the
// output short, become bars, as in "E|359849|0".
std::string shown(const QString &s)
{
    // QString::replace changes the string in place, so it works on a copy of the const argument.
    QString t = s;
    return t.replace(QChar(0), "|").toStdString();
}

} // namespace

// The rows pin how the report's lines combine. "Appendable : yes" beats "CD-R empty : yes" and
// brings its own count, 360000 instead of 359849. The erase is offered for a rewritable disc that
// is not empty, and the three appendable CD-RW rows show the one exception: mode "DATA CD"
// together with a new session. Either of these alone still gets the offer.
TEST(DiscStatusReport, ReadsStateBlocksFlagAndOffer)
{
    const struct {
        const char *name;
        QByteArray out;
        const char *mode;
        bool addNewSession;
        bool medium;
        char state;
        qint32 blocks; // -1: none read
        bool rw, offer;
    } rows[] = {
        {"blank CD-R", diskInfo(false, true), "WRITE CD", false, true, 'E', 359849, false, false},
        {"appendable CD-R", diskInfo(false, false, "yes"), "WRITE CD", false, true, 'A', 270000, false, false},
        {"both yes lines", diskInfo(false, true) + "Appendable           : yes\nRemaining Capacity   : 79:59:74 "
                                                   "(360000 blocks, 703 MB)\n",
         "WRITE CD", false, true, 'A', 360000, false, false},
        {"closed CD-R", diskInfo(false, false), "WRITE CD", false, true, 'C', -1, false, false},
        {"closed CD-RW", diskInfo(true, false), "WRITE CD", false, true, 'C', -1, true, true},
        {"blank CD-RW", diskInfo(true, true), "WRITE CD", false, true, 'E', 359849, true, false},
        {"appendable CD-RW, new session", diskInfo(true, false, "yes"), "DATA CD", true, true, 'A', 270000, true,
         false},
        {"appendable CD-RW, data CD", diskInfo(true, false, "yes"), "DATA CD", false, true, 'A', 270000, true, true},
        {"appendable CD-RW, image", diskInfo(true, false, "yes"), "WRITE CD", true, true, 'A', 270000, true, true},
        {"no capacity line", diskInfo(false, false, "yes", ""), "WRITE CD", false, true, 'A', 0, false, false},
        {"count no number", diskInfo(false, false, "yes", "Remaining Capacity   : 60:00:00 (lots blocks, 1 MB)\n"),
         "WRITE CD", false, true, 'A', 0, false, false},
        // The count is read on the label's own line only.
        {"bracket on the next line", diskInfo(false, false, "yes", "Remaining Capacity   : n/a\n(5 blocks, )\n"),
         "WRITE CD", false, true, 'A', 0, false, false},
        {"no medium data", "Cdrdao version 1.2.4\nERROR: Unit not ready\n", "WRITE CD", false, false, 'C', -1, false,
         false},
    };
    for (const auto &r : rows) {
        const kv::DiscStatusReport got = kv::readDiscStatusReport(QString::fromUtf8(r.out), r.mode, r.addNewSession);
        EXPECT_EQ(got.mediumData, r.medium) << r.name;
        EXPECT_EQ(got.state, QChar(r.state)) << r.name;
        // Keeps "no count" apart from "count of zero": a closed disc leaves the optional empty and
        // gives -1, while an appendable disc whose capacity line is absent or unreadable gives 0.
        EXPECT_EQ(got.blocks.value_or(-1), r.blocks) << r.name;
        EXPECT_EQ(got.rewritable, r.rw) << r.name;
        EXPECT_EQ(got.offerErase, r.offer) << r.name;
    }
    // A rewritable disc seen by an earlier pass counts.
    EXPECT_TRUE(kv::readDiscStatusReport(QString::fromUtf8(diskInfo(false, false)), "WRITE CD", false, true).offerErase);
}

// Covers the helpers that write and read the status text, then the exact command lines. The
// commands are compared character by character, doubled blanks included.
TEST(DiscStatusReport, ResultTextAndCommands)
{
    EXPECT_EQ(kv::discStatusResult('E', 359849, false), result("E", 359849, false));
    // The failed and no-medium texts have two fields, state and count, without the third field for
    // the rewritable flag.
    EXPECT_EQ(kv::discStatusFailed(), QString("X") + kNul + "0");
    EXPECT_EQ(kv::discStatusNoMedium(), QString("0") + kNul + "0");
    EXPECT_EQ(kv::discStatusState(result("A", 270000, true)), QChar('A'));
    EXPECT_EQ(kv::discStatusBlocks(result("A", 270000, true)), 270000);
    // Callers may ask for the count of a failed or empty result and get 0; the state of an empty
    // result is a null QChar.
    EXPECT_EQ(kv::discStatusBlocks(kv::discStatusFailed()), 0);
    EXPECT_EQ(kv::discStatusBlocks(QString()), 0);
    EXPECT_EQ(kv::discStatusState(QString()), QChar());

    // The device text carries a blank at each end. The one at its end meets the blank before
    // --reload, which is why the expected erase command has two blanks there.
    const QString dev = " --device SPTILOCK:1,0,0 --driver generic-mmc:0x0 ";
    EXPECT_EQ(kv::cdEraseCommand("/x/cdrdao", dev, "minimal"),
              QString("\"/x/cdrdao\" blank --device SPTILOCK:1,0,0 --driver generic-mmc:0x0  --reload --blank-mode minimal"));
    // The drive address is the part of the writer's name before the first colon, and the flag
    // picks SPTILOCK or ASPILOCK. "minimal" is passed on as it is, while "full" becomes blank=all.
    EXPECT_EQ(kv::dvdEraseCommand("/x/dvdrecord", "minimal", true, "1,0,0: WRITER"),
              QString("\"/x/dvdrecord\" blank=minimal dev=SPTILOCK:1,0,0 gracetime=0"));
    // A second colon in the name must not matter: "0,1,0: W: X" still gives 0,1,0.
    EXPECT_EQ(kv::dvdEraseCommand("/x/dvdrecord", "full", false, "0,1,0: W: X"),
              QString("\"/x/dvdrecord\" blank=all dev=ASPILOCK:0,1,0 gracetime=0"));
    // A writer name without a colon holds no address to cut out, so the call raises an error
    // instead of returning a command.
    EXPECT_EQ(kvtest::errorOf([] { kv::dvdEraseCommand("/x/dvdrecord", "full", true, "WRITER"); }),
              kv::errInvalidArgument);
    EXPECT_EQ(kv::unlockCommand("/x/cdrdao", " --device SPTI:1,0,0 --driver generic-mmc:0x0 "),
              QString("\"/x/cdrdao\" unlock  --device SPTI:1,0,0 --driver generic-mmc:0x0 "));
    // The media type has to match as a whole and in this case: "dvd-rw" and "DVD+R DL" are both
    // refused.
    for (const char *t : {"DVD-ROM", "DVD-R", "DVD-RW", "DVD+R", "DVD+RW"})
        EXPECT_TRUE(kv::isDVDMediaType(t)) << t;
    for (const char *t : {"", "CD-R", "CD-RW", "dvd-rw", "DVD+R DL"})
        EXPECT_FALSE(kv::isDVDMediaType(t)) << t;
}

namespace {

// Fixture for tests in which an erase dialog may open in the middle of a call. The call does not
// return until the dialog is answered, so a polling timer running in the event loop answers it
// through onDialog and counts it in dialogs. A test sets onDialog before the call that may open
// the dialog.
struct DiscStatus : kvtest::DiscWindowTest {
    int dialogs = 0;
    // What to do with the next dialog. It has to close the dialog, or the call that opened it
    // keeps waiting.
    std::function<void(kv::frmEraseCD &)> onDialog;
    QTimer poll;

    // Creates the window, so it has to run before anything that uses w. It leaves one writer
    // chosen and the polling timer running.
    void startPanel()
    {
        start({"cdrdao", "mkisofs", "dvdrecord"});
        w->blnUseDriverTable = false;
        w->cmbWriterDevice->addItem("1,0,0: WRITER");
        w->cmbWriterDevice->setCurrentIndex(0);
        // The panel options go into the device and command texts, so each gets a known state. With
        // chkUseSPTI ticked the expected commands name SPTI or SPTILOCK.
        for (QCheckBox *box : {w->chkUseSPTI, w->chkBurnProof, w->ChkWriteDriverRaw, w->chkWriteCDText,
                               w->chkMultiSession, w->chkEject, w->chkOverburn, w->chkSimulate, w->chkForce}) {
            // Keeps the boxes' handlers from running while the starting state is set; the blocker
            // ends with each pass of the loop.
            const QSignalBlocker quiet(box);
            box->setChecked(box == w->chkUseSPTI || box == w->chkBurnProof);
        }
        // Whatever dialog comes is counted and handled; by default Cancel.
        onDialog = [](kv::frmEraseCD &d) { d.cmdCancel->click(); };
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            // Asks whether the dialog is loaded before fetching it, so a tick between dialogs
            // leaves without touching the window.
            if (!kv::eraseCDWindowLoaded() || !kv::eraseCDWindow()->isVisible())
                return;
            kv::frmEraseCD *d = kv::eraseCDWindow();
            // The mark sits on the dialog object itself, so one showing is handled once although
            // the timer ticks every 10 ms, and a newly created dialog counts again.
            if (d->property("seen").toBool())
                return;
            // Marked before the handler runs: a click on Erase can run the event loop, and a tick
            // arriving then must not handle the same dialog twice.
            d->setProperty("seen", true);
            ++dialogs;
            onDialog(*d);
        });
        poll.start();
    }
    QString cdrdaoPath() const { return kv::quote(home.external() + "/cdrdao"); }
    // Writes the exit code along with the output each time, so a failure set by an earlier report
    // does not carry over to the next.
    void report(const QByteArray &out, int rc = 0)
    {
        home.scenario("cdrdao", "disk-info.out", out);
        home.scenario("cdrdao", "disk-info.rc", QByteArray::number(rc));
    }
};

} // namespace

// Runs the query on the window for each kind of report and checks the answer, the status line, the
// restored mode and the one command sent. Then come the log window and the case without a writer.
TEST_F(DiscStatus, AnswersForEachReport)
{
    startPanel();
    // The "failed" row pairs a good blank report with exit code 1, which shows that the exit code
    // wins over the text: the answer is X, not E. "both yes" has no remaining capacity line and so
    // answers 0 blocks.
    const struct {
        const char *name;
        QByteArray out;
        int rc;
        QString expected;
        QString status;
    } rows[] = {
        {"blank CD-R", diskInfo(false, true), 0, result("E", 359849, false), str("msgCheckingMedia")},
        {"appendable", diskInfo(false, false, "yes"), 0, result("A", 270000, false), str("msgCheckingMedia")},
        {"both yes", diskInfo(false, true) + "Appendable           : yes\n", 0, result("A", 0, false),
         str("msgCheckingMedia")},
        {"closed CD-R", diskInfo(false, false), 0, result("C", 0, false), str("msgCheckingMedia")},
        {"blank CD-RW", diskInfo(true, true), 0, result("E", 359849, true), str("msgCheckingMedia")},
        {"no medium data", "Cdrdao version 1.2.4\n", 0, QString("0") + kNul + "0", str("msgNoWritableMedia")},
        {"failed", diskInfo(false, true), 1, QString("X") + kNul + "0", str("msgOperationCancelled")},
    };
    for (const auto &r : rows) {
        report(r.out, r.rc);
        w->ChangeCurrentMode("WRITE CD");
        // Emptied for each row, so the exact comparison below proves that one query ran disk-info
        // once and nothing else.
        home.clearFakeLog();
        EXPECT_EQ(shown(w->discStatus()), shown(r.expected)) << r.name;
        EXPECT_EQ(w->txtStatus->text(), r.status) << r.name;
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << r.name;
        EXPECT_EQ(home.fakeLog(), QStringList{"cdrdao disk-info --device SPTI:1,0,0 --driver generic-mmc:0x0"})
            << r.name;
    }
    // None of these rows holds a used rewritable disc, so the query must not have offered an erase
    // or asked anything.
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(boxes().isEmpty());

    // The scenario sets: a blank disc as cdrdao prints it, and the drives
    // set's blank 0,0,0, which also says "Appendable : yes".
    const auto fakeFile = [](const QString &name) {
        // A file that cannot be opened gives an empty report, which cannot produce the answers
        // expected below, so the test fails instead of passing by accident.
        QFile f(QStringLiteral(KV_FAKES_DIR) + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    report(fakeFile("cdrdao_blank_disc/disk-info.out"));
    EXPECT_EQ(shown(w->discStatus()), shown(result("E", 359849, false)));
    report(fakeFile("cdrdao_drives/disk-info@0,0,0.out"));
    EXPECT_EQ(shown(w->discStatus()), shown(result("A", 360000, false)));

    // The report's lines reach the log window in mode "DISC INFO".
    report("WARNING: Unit not ready, still trying...\n" + diskInfo(false, true));
    w->discStatus();
    // Being at the start also means that no text from the earlier queries may stand before this
    // report.
    EXPECT_TRUE(logText().startsWith("WARNING: Unit not ready, still trying..."));
    // The prompts have not been cleared since the window started, so this one sound is the total
    // for the whole test so far: the failed query above played none.
    EXPECT_EQ(sounds(), QStringList{"DeviceFail"});

    // No writer: nothing runs.
    home.clearFakeLog();
    // Index -1 leaves the list without a choice. The query then returns an empty text, which is
    // neither X nor the no-medium answer.
    w->cmbWriterDevice->setCurrentIndex(-1);
    w->ChangeCurrentMode("AUDIO CD");
    EXPECT_EQ(w->discStatus(), QString());
    EXPECT_EQ(boxes(), QStringList{str("msgSelectWriter")});
    EXPECT_EQ(w->currentMode, QString("AUDIO CD"));
    EXPECT_TRUE(home.fakeLog().isEmpty());
}

TEST_F(DiscStatus, RealCdrdaoWithoutADriveAnswersX)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    startPanel();
    // The fake has to go first, because QFile::link does not replace an existing file.
    QFile::remove(home.external() + "/cdrdao");
    ASSERT_TRUE(QFile::link(cdrdao, home.external() + "/cdrdao"));
    w->ChangeCurrentMode("COPY CD");
    EXPECT_EQ(shown(w->discStatus()), shown(QString("X") + kNul + "0"));
    EXPECT_EQ(w->txtStatus->text(), str("msgOperationCancelled"));
    EXPECT_EQ(w->currentMode, QString("COPY CD"));
}

// Follows one query through offer, erase and second look at the disc, then through both ways of
// declining, and last the case where no offer is made.
TEST_F(DiscStatus, UsedRewritableDiscIsOfferedTheErase)
{
    startPanel();
    // A stateful drive: closed CD-RW, blank after the erase.
    home.scenario("cdrdao", "disk-info.count", "0");
    // The numbered outputs serve the first and second disk-info call. The first says closed, so
    // the E expected below can come only from a query repeated after the erase.
    home.scenario("cdrdao", "disk-info.out.1", diskInfo(true, false));
    home.scenario("cdrdao", "disk-info.out.2", diskInfo(true, true));
    home.scenario("cdrdao", "blank.out", "Blanking disk...\nBlanking time:  63 seconds\n");
    QString modeInDialog;
    // Notes the mode while the dialog is open, since by the time discStatus returns a change
    // during the dialog could no longer be seen.
    onDialog = [&](kv::frmEraseCD &d) {
        modeInDialog = w->currentMode;
        d.cmdErase->click();
    };
    w->ChangeCurrentMode("WRITE CD");
    w->enableControls(false, true); // as the Write command leaves it
    EXPECT_EQ(shown(w->discStatus()), shown(result("E", 359849, true)));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(modeInDialog, QString("WRITE CD"));
    // The lock form of the device is used for the erase, while the query used plain SPTI. The mode
    // is minimal because the dialog opens with its quick box ticked.
    EXPECT_EQ(w->strPendingCommand,
              cdrdaoPath() + " blank --device SPTILOCK:1,0,0 --driver generic-mmc:0x0  --reload --blank-mode minimal");
    EXPECT_EQ(home.fakeLog().filter("blank").size(), 1);
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    // The caller's busy state is back: Write is Cancel again.
    EXPECT_EQ(w->cmdWrite->text(), str("msgCancel"));
    EXPECT_TRUE(w->cmdWrite->isEnabled());
    EXPECT_FALSE(w->closeButtonEnabled());

    // Cancel, and the close box, leave the disc as it is.
    for (const bool closeBox : {false, true}) {
        report(diskInfo(true, false));
        dialogs = 0;
        onDialog = [closeBox](kv::frmEraseCD &d) {
            if (closeBox)
                d.close();
            else
                d.cmdCancel->click();
        };
        // Cleared before each pass, so the true found afterwards was set by this dialog. Within
        // the query the close box counts as Cancel, unlike in the menu test further down.
        w->cancelErase = false;
        EXPECT_EQ(shown(w->discStatus()), shown(result("C", 0, true))) << closeBox;
        EXPECT_EQ(dialogs, 1) << closeBox;
        EXPECT_TRUE(w->cancelErase) << closeBox;
    }

    // A new session on an appendable CD-RW: no offer.
    dialogs = 0;
    report(diskInfo(true, false, "yes"));
    // The ticked multisession box is the window's side of the new session flag in the report
    // tests; together with mode "DATA CD" it suppresses the offer.
    kv::isoSettingsWindow()->chkMulti->setChecked(true);
    w->ChangeCurrentMode("DATA CD");
    EXPECT_EQ(shown(w->discStatus()), shown(result("A", 270000, true)));
    EXPECT_EQ(dialogs, 0);
    // The ISO settings window is reached through a global function, so the box is put back rather
    // than left ticked for whatever uses it next.
    kv::isoSettingsWindow()->chkMulti->setChecked(false);
    w->enableControls(true, false);
}

// Erases from the menu, without a query first. The box in the dialog picks quick or full, and the
// drive's last media type picks the tool: cdrdao for an empty type or CD-RW, dvdrecord for the DVD
// types.
TEST_F(DiscStatus, EraseFromTheMenu)
{
    startPanel();
    home.scenario("cdrdao", "blank.out", "Blanking disk...\nBlanking time:  63 seconds\n");
    for (const char *key : {"blank=all.out", "blank=minimal.out"})
        home.scenario("dvdrecord", key, "Blanking disk...\nBlanking time:   63.000s\n");
    QStringList modesDuring;
    // The mode is back to "WRITE CD" when the menu action returns, so the mode and busy icon used
    // during the erase are caught at the moment the status line shows the start message.
    QObject::connect(w->txtStatus, &QLineEdit::textChanged, w.get(), [&](const QString &t) {
        if (t == str("msgInitWrite"))
            modesDuring << w->currentMode + (w->showsBusyIcon() ? " busy" : "");
    });
    // The "greyed" row shows that a partly checked box counts as not ticked: it expects a full
    // blank.
    const struct {
        const char *name;
        Qt::CheckState quick;
        QString media;
        QString command;
        QString mode;
    } rows[] = {
        {"quick CD", Qt::Checked, "", cdrdaoPath() + " blank --device SPTILOCK:1,0,0 --driver generic-mmc:0x0  --reload --blank-mode minimal", "ERASE CD"},
        {"full CD", Qt::Unchecked, "CD-RW", cdrdaoPath() + " blank --device SPTILOCK:1,0,0 --driver generic-mmc:0x0  --reload --blank-mode full", "ERASE CD"},
        {"greyed", Qt::PartiallyChecked, "", cdrdaoPath() + " blank --device SPTILOCK:1,0,0 --driver generic-mmc:0x0  --reload --blank-mode full", "ERASE CD"},
        {"full DVD", Qt::Unchecked, "DVD-RW", kv::quote(home.external() + "/dvdrecord") + " blank=all dev=SPTILOCK:1,0,0 gracetime=0", "WRITE DVD"},
        {"quick DVD", Qt::Checked, "DVD+RW", kv::quote(home.external() + "/dvdrecord") + " blank=minimal dev=SPTILOCK:1,0,0 gracetime=0", "WRITE DVD"},
    };
    kv::DeviceInfo writer;
    writer.DeviceID = "1,0,0";
    writer.FullName = "1,0,0: WRITER";
    w->AllDevices.add("1", writer);
    for (const auto &r : rows) {
        // Changes the stored record before the menu action, so each row's erase finds its own
        // media type there.
        w->AllDevices.at(0).LastMediaType = r.media;
        // Holds the row by reference, so it is good just for this pass; a new handler is set after
        // the loop before the next dialog opens.
        onDialog = [&r](kv::frmEraseCD &d) {
            EXPECT_EQ(d.chkMinimal->checkState(), Qt::Checked) << "ticked again at each showing";
            d.chkMinimal->setTristate(r.quick == Qt::PartiallyChecked);
            d.chkMinimal->setCheckState(r.quick);
            d.cmdErase->click();
        };
        dialogs = 0;
        modesDuring.clear();
        prompts->asked.clear();
        // Starts as true, so the false expected below proves that choosing Erase clears a leftover
        // cancel.
        w->cancelErase = true;
        w->ChangeCurrentMode("WRITE CD");
        w->menuItem("mnuErase")->trigger();
        EXPECT_EQ(dialogs, 1) << r.name;
        EXPECT_FALSE(w->cancelErase) << r.name;
        EXPECT_EQ(w->strPendingCommand, r.command) << r.name;
        EXPECT_EQ(modesDuring, QStringList{r.mode + " busy"}) << r.name;
        EXPECT_EQ(w->currentMode, QString("WRITE CD")) << r.name;
        EXPECT_FALSE(w->showsBusyIcon()) << r.name;
        const QString status = w->txtStatus->text();
        // Filling the placeholder with nothing leaves the fixed beginning of the message; what
        // follows it in the status line is not compared.
        EXPECT_TRUE(status.startsWith(kv::replacePlaceholders(str("msgWriteSuccess"), ""))) << r.name;
        // The silence is required of the cdrdao rows alone; the dvdrecord rows run in mode "WRITE
        // DVD" and are not checked for it.
        if (r.mode == "ERASE CD") {
            // An erase reports in the status line only.
            EXPECT_TRUE(boxes().isEmpty()) << r.name;
            EXPECT_TRUE(sounds().isEmpty()) << r.name;
        }
    }

    // Cancel sets cancelErase; the close box from the menu leaves it.
    onDialog = [](kv::frmEraseCD &d) { d.close(); };
    w->cancelErase = false;
    w->menuItem("mnuErase")->trigger();
    EXPECT_FALSE(w->cancelErase);
    onDialog = [](kv::frmEraseCD &d) { d.cmdCancel->click(); };
    w->menuItem("mnuErase")->trigger();
    EXPECT_TRUE(w->cancelErase);
}

// Checks what the dialog picks up when it opens: language, size, tags, icon and the on-top
// setting. Opening it twice shows that the on-top setting is read anew.
TEST_F(DiscStatus, EraseDialogLooksAndLanguage)
{
    startPanel();
    // The file translates just the title and the Erase button, so the English texts expected for
    // Cancel and the quick box show the fallback for absent keys.
    home.writeFile("languages/Testish.txt", "[frmEraseCD]\r\nfrmEraseCD=Disc loeschen\r\ncmdErase=&Loeschen\r\n");
    w->strLanguage = "Testish";
    w->setMenuChecked("mnuOnTop", true);
    onDialog = [](kv::frmEraseCD &d) {
        EXPECT_EQ(d.windowTitle(), QString("Disc loeschen"));
        EXPECT_EQ(d.cmdErase->text(), QString("&Loeschen"));
        EXPECT_EQ(d.cmdCancel->text(), QString("&Cancel"));
        EXPECT_EQ(d.chkMinimal->text(), QString("&Quick Erase - recommended for normal use."));
        // The expected sizes are in units of a fifteenth of a pixel: 3840 / 15 = 256 pixels wide
        // and 1095 / 15 = 73 high.
        EXPECT_EQ(d.width() * 15, 3840);
        EXPECT_EQ(d.height() * 15, 1095);
        EXPECT_EQ(d.cmdErase->property("Tag").toString(), QString("tagged"));
        EXPECT_EQ(d.cmdCancel->property("Tag").toString(), QString("tagged"));
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // QIcon has no equality operator; equal cache keys mean that both refer to the same icon
        // data.
        EXPECT_EQ(d.windowIcon().cacheKey(), kv::frmEraseCD::formIcon().cacheKey());
        // Comes last because it closes the dialog, and the checks above need it open.
        d.cmdCancel->click();
    };
    w->menuItem("mnuErase")->trigger();
    EXPECT_EQ(dialogs, 1);
    w->setMenuChecked("mnuOnTop", false);
    onDialog = [](kv::frmEraseCD &d) {
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        d.cmdCancel->click();
    };
    w->menuItem("mnuErase")->trigger();
    EXPECT_EQ(dialogs, 2);
    // The dialog is unloaded after its answer. The polling relies on this, as a reused object
    // would still carry its "seen" mark.
    EXPECT_FALSE(kv::eraseCDWindowLoaded());

    // No writer: the panel instead of the dialog.
    w->cmbWriterDevice->setCurrentIndex(-1);
    prompts->asked.clear();
    w->menuItem("mnuErase")->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(boxes(), QStringList{str("msgSelectWriter")});
    // isVisibleTo asks whether the panel would show if the main window did, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(w->frameReader->isVisibleTo(w.get()));
}

// Uses the dialog without a real main window. The fake records the requested erase, which shows
// that the dialog passes on only the blank mode, "full" for an unticked box, and that Cancel sets
// the main window's flag.
TEST(EraseDialogAlone, ButtonsReachTheMainWindowServices)
{
    kvtest::FakeMainWindow fake;
    {
        kv::frmEraseCD d;
        d.chkMinimal->setChecked(false);
        d.cmdErase->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(fake.erases, QStringList{"full"});
    kv::frmEraseCD c;
    c.cmdCancel->click();
    EXPECT_TRUE(fake.main.cancelErase);
}

// Reset runs cdrdao unlock and appends the outcome to both the status line and the log. Mode and
// Write caption must be back afterwards, and cancelErase, set to true beforehand, must be cleared.
TEST_F(DiscStatus, ResetWriter)
{
    startPanel();
    home.scenario("cdrdao", "unlock.out", "Cdrdao version 1.2.4 - (C) Andreas Mueller <andreas@daneb.de>\n");
    // The doubled blank after "unlock" comes from the command's own blank and the one that starts
    // the device text.
    EXPECT_EQ(kv::unlockCommand(w->strCdrdao, w->writeDevice(true, true, false)),
              cdrdaoPath() + " unlock  --device SPTI:1,0,0 --driver generic-mmc:0x0 ");
    w->ChangeCurrentMode("WRITE CD");
    w->cancelErase = true;
    w->menuItem("mnuResetWriter")->trigger();
    EXPECT_EQ(w->txtStatus->text(), QString("Trying to unlock drive... Done."));
    // "Done." follows the tool's output on the same line, so the line end in that output must not
    // reach the log as a break.
    EXPECT_TRUE(logText().endsWith("Andreas Mueller <andreas@daneb.de> Done.")) << logText().toStdString();
    // Looks at the last entry alone, so commands logged before the unlock do not matter.
    EXPECT_EQ(home.fakeLog().last(), QString("cdrdao unlock --device SPTI:1,0,0 --driver generic-mmc:0x0"));
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_FALSE(w->cancelErase);
    EXPECT_EQ(w->cmdWrite->text(), w->strWriteCaption);

    // No writer: the message, the panel, the image's mode kept.
    w->cmbWriterDevice->setCurrentIndex(-1);
    home.clearFakeLog();
    w->menuItem("mnuResetWriter")->trigger();
    // The prompts were not cleared after the first reset, so this single message also shows that
    // the successful one asked nothing.
    EXPECT_EQ(boxes(), QStringList{str("msgSelectWriter")});
    EXPECT_TRUE(w->menuChecked("mnuDeviceSettings"));
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_TRUE(home.fakeLog().isEmpty());
}

// The counterpart with the real tool and no drive at 1,0,0: the same status text ends in "Fail.",
// and the tool's own error line has to be readable in the log.
TEST_F(DiscStatus, ResetWithTheRealCdrdaoFails)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    startPanel();
    QFile::remove(home.external() + "/cdrdao");
    ASSERT_TRUE(QFile::link(cdrdao, home.external() + "/cdrdao"));
    w->menuItem("mnuResetWriter")->trigger();
    EXPECT_EQ(w->txtStatus->text(), QString("Trying to unlock drive... Fail."));
    EXPECT_TRUE(logText().contains("ERROR: Cannot setup device SPTI:1,0,0.")) << logText().toStdString();
}
