// The write parsers as plain code: one tool line in, what it means out.
#include "common/strings.h"
#include "discops/outputparsers.h"

#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using kv::CdrdaoWriteParser;
using kv::DvdWriteParser;
using kv::ParsedLine;

namespace {

// Fixture with one parser of each kind on a shared hand-moved clock. Time stands still unless a
// test changes now, so whether a progress line is let through depends on the test's own steps and
// not on how fast it runs.
struct Parsers : ::testing::Test {
    // Counted in milliseconds. Both clock lambdas read it at the moment they are called, so adding
    // to it is enough to let time pass for both throttles.
    qint64 now = 100000;
    CdrdaoWriteParser cdrdao;
    DvdWriteParser dvd;
    void SetUp() override
    {
        // The strings are one global table that a test may change, so it is put back to the
        // defaults both before and after. Without the second reset, translations inserted by one
        // test would leak into tests outside this fixture.
        kv::resetDefaultStrings();
        cdrdao.throttle.setClock([this] { return now; });
        dvd.throttle.setClock([this] { return now; });
    }
    void TearDown() override { kv::resetDefaultStrings(); }
};

QString statusOf(const ParsedLine &p)
{
    return p.status.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(TranslateLog, ReplacesEveryOccurrenceAndKeepsTheRest)
{
    QString result = QStringLiteral("kept");
    QStringList sounds;
    // Without a match the call must leave its outputs alone: result keeps the value it was given,
    // and the sound named in the call is not queued.
    EXPECT_FALSE(kv::translateLog("nothing here", result, "abc", "x", "Beep", &sounds));
    EXPECT_EQ(result, QString("kept"));
    EXPECT_TRUE(sounds.isEmpty());
    // Case-sensitive.
    EXPECT_FALSE(kv::translateLog("ABC", result, "abc", "x", "", &sounds));
    // Both places are replaced in a single call, yet the sound is queued once: the list ends as
    // one "Beep", not two.
    EXPECT_TRUE(kv::translateLog("1 abc 2 abc", result, "abc", "x", "Beep", &sounds));
    EXPECT_EQ(result, QString("1 x 2 x"));
    EXPECT_EQ(sounds, QStringList{"Beep"});
}

TEST(ProperCase, WordsByWhitespaceOnly)
{
    // A letter is raised after whitespace and lowered elsewhere. "(mode" therefore keeps its small
    // m, since the word begins with a bracket, and "MODE1/MODE1" becomes "Mode1/mode1", since a
    // slash starts no new word.
    EXPECT_EQ(kv::properCase("writing TRACK 01 (mode MODE1/MODE1 )"), QString("Writing Track 01 (mode Mode1/mode1 )"));
    EXPECT_EQ(kv::properCase(QString()), QString());
    EXPECT_EQ(kv::properCase("a\tb\nc"), QString("A\tB\nC"));
}

TEST_F(Parsers, CdrdaoProgressLines)
{
    // The rows fix the limits of a progress line. Display starts at 3 MB, a fill of 100 is shown
    // as 99, and a count that is no number, or is as large as 40000, gives neither status nor bar.
    // A fill that cannot be read merely drops the buffer part, while the megabytes still show.
    const struct {
        const char *line;
        const char *status; // "<none>": nothing shown
        int value, maximum; // -1: bar untouched
    } cases[] = {
        {"Wrote 3 of 650 MB (Buffer 100%).", "Wrote 3 of 650 MB (Buffer 99%)", 3, 650},
        {"Wrote 2 of 650 MB (Buffer 100%).", "<none>", -1, -1},
        // cdrdao pads the fill to three places.
        {"Wrote 5 of 650 MB (Buffer  98%).", "Wrote 5 of 650 MB (Buffer 98%)", 5, 650},
        // The drive's fill as well: no whole number where the fill stands.
        {"Wrote 5 of 650 MB (Buffers 100%   98%).", "Wrote 5 of 650 MB", 5, 650},
        {"Wrote 5 of 650 MB", "Wrote 5 of 650 MB", 5, 650},
        // No total: nothing to measure the bar against.
        {"Wrote 5 of 650", "Wrote 5 of 0 MB", -1, -1},
        {"Wrote x of 650 MB (Buffer 100%).", "<none>", -1, -1},
        {"Wrote 5 of many MB (Buffer 100%).", "<none>", -1, -1},
        {"Wrote 40000 of 650 MB (Buffer 100%).", "<none>", -1, -1},
        {"x of 650 MB Wrote 5", "<none>", -1, -1},
    };
    for (const auto &c : cases) {
        // A new parser for each row, because the clock does not move here: on a shared one the
        // throttle would hold back the rows after the first one shown.
        CdrdaoWriteParser fresh;
        fresh.throttle.setClock([this] { return now; });
        const ParsedLine p = fresh.parse(c.line, 0);
        // The line is hidden from the log even when its numbers cannot be read and nothing is
        // shown for it.
        EXPECT_TRUE(p.hide) << c.line;
        EXPECT_EQ(statusOf(p), QString(c.status)) << c.line;
        EXPECT_EQ(p.bar.has_value(), c.value >= 0) << c.line;
        // The expectation above does not stop the test when it fails, so the optional is checked
        // again before it is dereferenced.
        if (p.bar && c.value >= 0) {
            EXPECT_EQ(p.bar->value, c.value) << c.line;
            EXPECT_EQ(p.bar->maximum, c.maximum) << c.line;
        }
        EXPECT_FALSE(p.success || p.statusSet) << c.line;
    }
}

TEST_F(Parsers, ProgressAtMostTwiceASecondExceptTheLastMegabyte)
{
    // The first line passes at 100000 and starts the wait. The second argument follows the bar as
    // it would stand after the last line shown: 0, then 3, then 6.
    EXPECT_TRUE(cdrdao.parse("Wrote 3 of 10 MB (Buffer 100%).", 0).status);
    now += 400;
    EXPECT_FALSE(cdrdao.parse("Wrote 4 of 10 MB (Buffer 100%).", 3).status);
    now += 100; // exactly half a second: not more than it
    EXPECT_FALSE(cdrdao.parse("Wrote 5 of 10 MB (Buffer 100%).", 3).status);
    // Now 501 ms after the line that was shown. The two refused lines at 400 and 500 ms must not
    // restart the wait, or this one would come just 1 ms after the last of them and be refused
    // too.
    now += 1;
    EXPECT_EQ(statusOf(cdrdao.parse("Wrote 6 of 10 MB (Buffer 100%).", 3)), QString("Wrote 6 of 10 MB (Buffer 99%)"));
    now += 10;
    // Only 10 ms have passed, but 10 of 10 is the end of the track and gets through, so the
    // display does not stop short at 6.
    EXPECT_TRUE(cdrdao.parse("Wrote 10 of 10 MB (Buffer 100%).", 6).status);
    // The DVD parser keeps a throttle of its own.
    EXPECT_TRUE(dvd.parse("Track 01:    3 of   10 MB written (fifo 100%) [buf  99%]   4.0x.", 0, false).status);
}

TEST_F(Parsers, CdrdaoMessages)
{
    // The bar column is the bar's value handed to the parser. It matters for the track line: with
    // the bar at 0 the text is shown, with the bar at 5 the status stays empty.
    const struct {
        const char *line;
        qint32 bar;
        const char *status;
        bool success, statusSet, hide;
    } cases[] = {
        {"Writing track 01 (mode MODE1/MODE1 )...", 0, "Writing Track 01...", false, false, false},
        {"Writing track 02 (mode AUDIO/AUDIO )...", 5, "<none>", false, false, false},
        {"Starting write at speed 4...", 0, "Starting write at speed 4...", false, false, false},
        // The simulation's line is not row 1's.
        {"Starting write simulation at speed 4...", 0, "Starting write simulation at speed 4...", false, false, false},
        {"Blanking disk...", 0, "Blanking disc...", false, false, false},
        {"ERROR: Cannot setup device SPTILOCK:1,0,0.", 0, "Could not setup device SPTILOCK:1,0,0.", false, true, false},
        {"ERROR: Inserted disk is not empty and cannot be appended.", 0,
         "ERROR: Inserted medium is not blank and cannot be appended.", false, true, false},
        // An earlier row wins, and sets no failure.
        {"Starting write at speed 4: Write data failed.", 0, "Starting write at speed 4: Write data failed.", false,
         false, false},
        {"ERROR: Write data failed.", 0, "ERROR: Write failed, please consult the log.", false, true, false},
        {"x.wav: not a WAVE file.", 0, "x.wavBad file referenced in toc/cue file - see log for more details.", false,
         true, false},
        // mkisofs left a file out (and goes on): the line as it stands.
        {"genisoimage: Permission denied. File /x/b.txt is not readable - ignoring", 0,
         "genisoimage: Permission denied. File /x/b.txt is not readable - ignoring", false, true, false},
        {"Writing finished successfully.", 0, "<none>", true, false, false},
        {"Simulation finished successfully.", 0, "Simulation finished successfully.", true, false, false},
        {"Blanking time:  63 seconds", 0, "<none>", true, false, false},
        {"Process can be aborted with QUIT signal (usually CTRL-\\).", 0, "<none>", false, false, true},
        {"Cdrdao version 1.2.4 - (C) Andreas Mueller", 0, "<none>", false, false, false},
        {"", 0, "<none>", false, false, false},
    };
    for (const auto &c : cases) {
        // The fixture's parser serves all rows although the clock stands still: these messages do
        // not pass through the throttle that limits progress lines.
        const ParsedLine p = cdrdao.parse(c.line, c.bar);
        EXPECT_EQ(statusOf(p), QString(c.status)) << c.line;
        EXPECT_EQ(p.success, c.success) << c.line;
        EXPECT_EQ(p.statusSet, c.statusSet) << c.line;
        EXPECT_EQ(p.hide, c.hide) << c.line;
        EXPECT_FALSE(p.bar) << c.line;
    }
    // The same tool line is worded differently by its readers: "Device not ready" here, "Drive not
    // ready" from parseDiscInfo. It also queues a sound, which the table above has no column for.
    const ParsedLine notReady = cdrdao.parse("WARNING: Unit not ready, still trying...", 0);
    EXPECT_EQ(statusOf(notReady), QString("WARNING: Device not ready, still trying..."));
    EXPECT_EQ(notReady.sounds, QStringList{"DeviceFail"});
}

TEST_F(Parsers, TranslationsAreReadAtEachLine)
{
    // The parsers already exist when these texts go in. A parser that copied its strings when it
    // was built would still answer in the default language here.
    kv::dicStrings().insert("logStartWrite", "Schreibe mit ");
    kv::dicStrings().insert("msgWriteProgress", "%1/%2 MB");
    kv::dicStrings().insert("msgWriteBuffer", "Puffer");
    EXPECT_EQ(statusOf(cdrdao.parse("Starting write at speed 4...", 0)), QString("Schreibe mit 4..."));
    // The template takes the megabytes written as %1 and the total as %2, giving "3/9 MB". The
    // bracket with the buffer word and the fill is added after it and is not part of the template.
    EXPECT_EQ(statusOf(cdrdao.parse("Wrote 3 of 9 MB (Buffer 50%).", 0)), QString("3/9 MB (Puffer 50%)"));
    // A track text translated: found by the translation, cut at " (mode ".
    kv::dicStrings().insert("logWritingTrack", "Spur ");
    EXPECT_EQ(statusOf(cdrdao.parse("Writing track 01 (mode MODE1/MODE1 )...", 0)), QString("Spur 01..."));
}

TEST_F(Parsers, DvdrecordAndMkisofsLines)
{
    // An empty line is hidden while the log is still empty and kept afterwards, hence the logEmpty
    // column. Matching is exact down to the blanks: "Writing  time:" with two spaces ends a run in
    // success, with one space it means nothing.
    const struct {
        const char *line;
        bool logEmpty;
        const char *status;
        bool success, statusSet, hide;
    } cases[] = {
        {"Starting to write CD/DVD at speed   4.0 in real SAO mode for single session.", false,
         "Starting write at speed   4.0...", false, false, false},
        {"Fixating time:   12.345s", false, "<none>", true, false, false},
        {"Blanking time:   63.000s", false, "<none>", true, false, false},
        {"Writing  time:  600.000s", false, "<none>", true, false, false},
        {"Writing time:  600.000s", false, "<none>", false, false, false},
        {"Last chance to quit, starting real write in    0 seconds.", false, "<none>", false, false, true},
        {"scsidev: 'SPTILOCK:1,0,0'", false, "<none>", false, false, true},
        {"Warning: Disabling Joliet support for DVD-Video.", false, "<none>", false, false, true},
        {"", true, "<none>", false, false, true},
        {"", false, "<none>", false, false, false},
        {"genisoimage: Error: a/x and b/x have the same Joliet name", false,
         "genisoimage: Error: a/x and b/x have the Duplicate file/folder name found", false, true, false},
        {"ERROR: Cannot setup device", false, "Could not setup device", false, true, false},
        {"genisoimage: Permission denied. File /x/b.txt is not readable - ignoring", false,
         "genisoimage: Permission denied. File /x/b.txt is not readable - ignoring", false, true, false},
        {"genisoimage: Permission denied. Cannot open '/root/.genisoimagerc'.", false, "<none>", false, false, false},
        // Only the cdrdao table knows the track line.
        {"Writing track 01 (mode MODE1/MODE1 )...", false, "<none>", false, false, false},
        {"No tracks specified. Need at least one.", false, "<none>", false, false, false},
    };
    for (const auto &c : cases) {
        const ParsedLine p = dvd.parse(c.line, 0, c.logEmpty);
        EXPECT_EQ(statusOf(p), QString(c.status)) << c.line;
        EXPECT_EQ(p.success, c.success) << c.line;
        EXPECT_EQ(p.statusSet, c.statusSet) << c.line;
        EXPECT_EQ(p.hide, c.hide) << c.line;
    }
}

TEST_F(Parsers, WodimFailureLinesAreFailures)
{
    // Taken from the string table, which SetUp has just reset, so the rows follow the default
    // wording instead of repeating it.
    const QString failed = kv::str("logWriteFailed");
    // As wodim prints them, its program name already stripped where it has one.
    const struct {
        // Just the matched part of a line is replaced. "write track data: error after 3814000000
        // bytes" keeps its tail, so the user still sees how far the write came, while the other
        // rows match the line to its end.
        const char *line;
        QString status;
    } cases[] = {
        {"write track data: error after 3814000000 bytes", failed + " 3814000000 bytes"},
        {"write track pad data: error after 2048 bytes", failed + " 2048 bytes"},
        {"A write error occured.", failed},
        {"Cannot close track.", failed},
        {"Cannot fixate disk.", failed},
        {"Cannot blank disk, aborting.", failed},
        {"Error: this media does not support blanking, ignoring.", failed},
        {"Cannot open new session.", failed},
        {"Input buffer error, aborting.", failed},
        {"Data does not fit on current disk.", failed},
        {"Cannot write more than remaining DVD capacity.", failed},
        {"Cannot open SCSI driver!", failed},
        {"Sorry, no supported CD/DVD-Recorder found on this target.", failed},
        {"CD/DVD-Recorder not ready.", failed},
    };
    for (const auto &c : cases) {
        const ParsedLine p = dvd.parse(c.line, 0, false);
        EXPECT_EQ(statusOf(p), c.status) << c.line;
        // statusSet is what marks a line as a failure; a changed status text alone does not.
        EXPECT_TRUE(p.statusSet) << c.line;
        EXPECT_FALSE(p.success || p.hide) << c.line;
    }
    // Lines of a good run stay what they were.
    for (const char *line : {"Fixating...", "Writing  time:  952.123s", "Please properly read the error message above.",
                             "WARNING: Data may not fit on current disk.",
                             "Track 01: Total bytes read/written: 4/4 (2 sectors)."}) {
        // Some of these come close to a failure row on purpose: "Data may not fit" is a warning
        // while "Data does not fit" is a failure, and the word error alone must not count.
        const ParsedLine p = dvd.parse(line, 0, false);
        EXPECT_FALSE(p.statusSet) << line;
    }
}

// Guards the search texts against drift: a row that wodim does not print would never match, and a
// failed write would go unnoticed. The texts are looked up as raw bytes in the program file.
TEST(WodimRows, EachIsTextOfTheInstalledWodim)
{
    KV_REQUIRE_TOOL(wodim, "wodim");
    // canonicalFilePath follows links to the real file and gives an empty path when there is none,
    // in which case the open below fails and the test ends.
    QFile binary(QFileInfo(wodim).canonicalFilePath());
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    const QByteArray bytes = binary.readAll();
    // Texts that the cdrdao table has too are left out below, because they need not occur in
    // wodim.
    QStringList cdrdaoFinds;
    for (const kv::TranslationRow &row : kv::cdrdaoTranslationRows())
        cdrdaoFinds << QString::fromLatin1(row.find);
    int wodimRows = 0;
    for (const kv::TranslationRow &row : kv::dvdTranslationRows()) {
        if (cdrdaoFinds.contains(QString::fromLatin1(row.find)) || !row.failure)
            continue;
        ++wodimRows;
        // A search text has to be one unbroken piece of the message. One that ran across a printed
        // number would not be found, since the program holds a format placeholder in that place.
        EXPECT_TRUE(bytes.contains(row.find)) << row.find;
        EXPECT_EQ(QString::fromLatin1(row.key), QString("logWriteFailed")) << row.find;
    }
    // Without a minimum the test would also pass if the filter above skipped every row and nothing
    // had been compared.
    EXPECT_GE(wodimRows, 5);
}

TEST_F(Parsers, DvdrecordProgressLines)
{
    // The fill shown is the fifo's, not the drive's buf value: with fifo 87% and buf 99% the
    // status says 87%. As with cdrdao, 100 becomes 99 and nothing is shown below 3 MB.
    const struct {
        const char *line;
        const char *status;
        int value, maximum;
    } cases[] = {
        {"Track 01:    3 of 4482 MB written (fifo 100%) [buf  99%]   4.0x.", "Wrote 3 of 4482 MB (Buffer 99%)", 3, 4482},
        {"Track 01:    2 of 4482 MB written (fifo 100%) [buf  99%]   4.0x.", "<none>", -1, -1},
        {"Track 01:   17 of 4482 MB written (fifo  87%) [buf  99%]   4.0x.", "Wrote 17 of 4482 MB (Buffer 87%)", 17, 4482},
        {"Track 01:   17 of 4482 MB written.", "Wrote 17 of 4482 MB", 17, 4482},
        {"Track 01: x of 4482 MB written (fifo 100%) ", "<none>", -1, -1},
        {"Track 01: 9 of lots MB written (fifo 100%) ", "<none>", -1, -1},
    };
    for (const auto &c : cases) {
        // This parser runs on its own default clock. That does no harm, as it gets a single line
        // and the first one is not held back.
        DvdWriteParser fresh;
        const ParsedLine p = fresh.parse(c.line, 0, false);
        EXPECT_TRUE(p.hide) << c.line;
        EXPECT_EQ(statusOf(p), QString(c.status)) << c.line;
        EXPECT_EQ(p.bar.has_value(), c.value >= 0) << c.line;
        if (p.bar && c.value >= 0) {
            EXPECT_EQ(p.bar->value, c.value) << c.line;
            EXPECT_EQ(p.bar->maximum, c.maximum) << c.line;
        }
    }
}

TEST(SizeProbeAndDiscInfo, KillAndNotReady)
{
    // A plain test has no fixture to reset the strings, and the wording checked below comes from
    // them.
    kv::resetDefaultStrings();
    // The line that announces the write asks for the run to be killed. An ordinary line such as
    // the block count is hidden and lets the run go on.
    EXPECT_TRUE(kv::parseDVDSize("Starting to write CD/DVD at speed 4.0 in real SAO mode").kill);
    const ParsedLine other = kv::parseDVDSize("Blocks total: 2298496");
    EXPECT_TRUE(other.hide);
    EXPECT_FALSE(other.kill);
    const ParsedLine ready = kv::parseDiscInfo("WARNING: Unit not ready, still trying...");
    EXPECT_EQ(ready.status.value_or(QString()), QString("WARNING: Drive not ready, still trying..."));
    EXPECT_EQ(ready.sounds, QStringList{"DeviceFail"});
    EXPECT_FALSE(ready.hide);
    // An unrelated line gives no status at all, even though it speaks of the disc's state.
    EXPECT_FALSE(kv::parseDiscInfo("Inserted disk is not empty").status);
}
