// The authored TOC and the CD-Text list, built as a compile builds them and
// checked with the real cdrdao, toc2cddb where they are installed.
#include "audiodisc/authoredToc.h"
#include "common/cdtime.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kv::AudioObjects;
using kv::AudioProject;

namespace {

// A track of a source file of `fileMs`, cut at start/length ("" for the
// whole file).
AudioObjects rec(const QString &path, qint32 fileMs, const QString &pause, const QString &type,
                 const QString &start = "00:00:00", const QString &length = QString())
{
    AudioObjects t;
    t.FullPath = path;
    t.Millisecs = fileMs;
    // Rounded to a whole frame: 8010 ms are 600.75 frames and become 601, "00:08:01".
    // LengthReachingTheEndIsDroppedSoCdrdaoTakesIt depends on that.
    t.OrigLength = kv::msToMSF(fileMs);
    t.Start = start;
    t.Length = length.isEmpty() ? t.OrigLength : length;
    // The times are added as milliseconds because the strings cannot be: a start of 00:10:00 and a
    // length of 01:00:00 give 01:10:00.
    t.Finish = kv::msToMSF(kv::msfToMs(t.Start) + kv::msfToMs(t.Length));
    t.Pause = pause;
    t.PregapType = type;
    return t;
}

// A project compiled as the compile does it: a row with no file (nullopt)
// failed to decode and gets no entry; "" plays the record's own file.
QByteArray compile(AudioProject &p, bool cdText, const QList<std::optional<QString>> &files = {},
                   kv::AuthoredTocWriter **keep = nullptr)
{
    // Static, so that the pointer handed out through keep stays valid after the return. The next
    // call to compile() replaces the writer, and an earlier pointer is then dead.
    static std::unique_ptr<kv::AuthoredTocWriter> last;
    last = std::make_unique<kv::AuthoredTocWriter>(p, cdText);
    last->begin();
    // Rows count from 1 for the writer, while files and AudioProject::track() count from 0.
    for (int row = 1; row <= p.count(); ++row) {
        // Called for every row, failed ones included, before it is known whether the row gets an
        // entry.
        last->listTrack(row);
        // A row beyond the end of files counts as "", so an empty list plays each record's own
        // file.
        const std::optional<QString> file = row <= files.size() ? files[row - 1] : QString();
        if (!file)
            continue;
        QString trackFile = *file;
        last->addTrack(row, trackFile);
    }
    if (keep)
        *keep = last.get();
    return last->tocText;
}

QString wavFixture(const QString &name, const char *seconds)
{
    // Makes a stereo sine tone of 440 Hz at 44100 Hz and 16 bits, the format of CD audio, so
    // cdrdao can read the file directly. The callers take an empty path as failure.
    return kvtest::makeFixture("authoredtoc", name,
                               {{"sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "%out", "synth", seconds,
                                         "sine", "440"}}});
}

} // namespace

TEST(AuthoredToc, WholeProjectWithCdTextReadsBackInCdrdao)
{
    KV_REQUIRE_TOOL(sox, "sox");
    const QString a = wavFixture("a.wav", "6");
    // The quote in the file name has to be escaped in the FILE line, or it would end the string
    // early.
    const QString q = wavFixture("q\"x.wav", "6");
    const QString c = wavFixture("c.wav", "7");
    ASSERT_FALSE(a.isEmpty() || q.isEmpty() || c.isEmpty());
    const QByteArray dir = QFileInfo(a).absolutePath().toUtf8();

    AudioProject p;
    p.strAlbumCatalog = "1234567890123";
    // Quotes and a backslash here and an accented letter below go through the three kinds of
    // escape: \" for a quote, \134 for a backslash and an octal Latin-1 code, \351, for the é.
    p.strAlbumTitle = "Best \"Of\" \\ 2";
    p.strAlbumArtist = "Café";
    AudioObjects one = rec(a, 6000, "00:02:00", kv::kGapPregap);
    // Lower case on purpose: the TOC has to carry the code in capitals.
    one.ISRC = "deabc2400001";
    one.Title = "One";
    one.Artist = "Café";
    AudioObjects two = rec(q, 6000, "00:02:00", kv::kGapPostTrack);
    two.Title = "Two \"2\"";
    two.Artist = "Café";
    AudioObjects three = rec(c, 7000, "00:02:00", kv::kGapPreTrack);
    three.Title = "Three";
    three.Artist = "Guest";
    p.addTrack(one, true);
    p.addTrack(two, true);
    p.addTrack(three, true);

    kv::AuthoredTocWriter *writer = nullptr;
    const QByteArray toc = compile(p, true, {}, &writer);
    // The second track's post-track gap is cut from the end of the first: a.wav plays 6 - 2 = 4
    // seconds there, and its rest from 00:04:00 opens the second entry, ahead of START. The third
    // track's pre-track gap is its own first two seconds, marked by START 00:02:00. Only the first
    // gap is written as PREGAP. A FILE line without a length runs to the end of the file and keeps
    // the blank after the start time.
    const QByteArray expected =
        "CATALOG \"1234567890123\"\r\n"
        "CD_ROM_XA\r\n"
        "CD_TEXT {LANGUAGE_MAP {0: 9} LANGUAGE 0 {TITLE \"Best \\\"Of\\\" \\134 2\" PERFORMER \"Caf\\351\"}}\r\n"
        "\r\n\r\n"
        "TRACK AUDIO\r\n"
        "ISRC \"DEABC2400001\"\r\n"
        "CD_TEXT {LANGUAGE 0 {TITLE \"One\" PERFORMER \"Caf\\351\"}}\r\n"
        "PREGAP 00:02:00\r\n"
        "FILE \"" + dir + "/a.wav\" 00:00:00 00:04:00\r\n"
        "\r\n"
        "TRACK AUDIO\r\n"
        "CD_TEXT {LANGUAGE 0 {TITLE \"Two \\\"2\\\"\" PERFORMER \"Caf\\351\"}}\r\n"
        "FILE \"" + dir + "/a.wav\" 00:04:00\r\n"
        "START\r\n"
        "FILE \"" + dir + "/q\\\"x.wav\" 00:00:00 \r\n"
        "\r\n"
        "TRACK AUDIO\r\n"
        "CD_TEXT {LANGUAGE 0 {TITLE \"Three\" PERFORMER \"Guest\"}}\r\n"
        "FILE \"" + dir + "/c.wav\" 00:00:00 \r\n"
        "START 00:02:00\r\n"
        "\r\n";
    EXPECT_EQ(toc, expected);
    EXPECT_TRUE(writer->toc.problems.isEmpty());
    // The project keeps its texts as they were.
    EXPECT_EQ(p.strAlbumTitle, QString("Best \"Of\" \\ 2"));
    EXPECT_EQ(p.track(1).Title, QString("Two \"2\""));
    // The file of the last entry is remembered because a post-track gap in a following row would
    // be taken from it.
    EXPECT_EQ(writer->toc.strPrevTrackFile, c);

    QTemporaryDir work;
    // Saving writes both files, the CD-Text list and the TOC.
    ASSERT_TRUE(writer->save(work.path()));
    QFile list(work.filePath("CDText.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The list is UTF-8 and has no escapes. An artist is added to a track only where it differs
    // from the album's, so just the third line names one.
    EXPECT_EQ(list.readAll(), QByteArray("Best \"Of\" \\ 2 - Caf\xC3\xA9\r\n\r\nOne\r\nTwo \"2\"\r\nThree - Guest\r\n"));
    QFile saved(work.filePath("authored.toc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), expected);

    // Asked for only now, so the comparisons of the text above also run where cdrdao is not
    // installed.
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    const QString tocPath = work.filePath("authored.toc");
    QByteArray out;
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", tocPath}, &out), 0) << out.constData();
    ASSERT_EQ(kvtest::runProgram(cdrdao, {"show-toc", tocPath}, &out), 0) << out.constData();
    EXPECT_FALSE(out.contains("ERROR")) << out.constData();
    EXPECT_TRUE(out.contains("CATALOG NUMBER: 1234567890123")) << out.constData();
    EXPECT_TRUE(out.contains("ISRC DE ABC 24 00001")) << out.constData();
    // cdrdao reports all three gaps as pregaps, including the two that lie inside the audio.
    EXPECT_EQ(out.count("PREGAP 00:02:00"), 3) << out.constData();
    // Track 1 starts after its 2 seconds of silence. Its 4 seconds and the 2 second gap put track
    // 2 at 8. Six seconds more and the last gap make 16.
    for (const char *start : {"START  00:02:00", "START  00:08:00", "START  00:16:00"})
        EXPECT_TRUE(out.contains(start)) << start << "\n" << out.constData();

    // The CD-Text as another reader decodes it (toc2cddb takes CD_DA only).
    KV_REQUIRE_TOOL(toc2cddb, "toc2cddb");
    QByteArray da = expected;
    da.replace("CD_ROM_XA", "CD_DA");
    const QString daPath = work.filePath("da.toc");
    QFile daFile(daPath);
    ASSERT_TRUE(daFile.open(QIODevice::WriteOnly));
    daFile.write(da);
    daFile.close();
    ASSERT_EQ(kvtest::runProgram(toc2cddb, {daPath}, &out), 0) << out.constData();
    // toc2cddb writes the é as a single Latin-1 byte, whereas the list above holds it in UTF-8.
    EXPECT_TRUE(out.contains("DTITLE=Caf\xE9 / Best \"Of\" \\ 2\n")) << out.constData();
    EXPECT_TRUE(out.contains("TTITLE1=Two \"2\"\n")) << out.constData();
    // Offsets in frames, 75 to a second, counted with the 150 frames ahead of the disc's first
    // sector: 2 * 75 + 150 = 300, 8 * 75 + 150 = 750 and 16 * 75 + 150 = 1350.
    for (const char *offset : {"# 300\n", "# 750\n", "# 1350\n"})
        EXPECT_TRUE(out.contains(offset)) << offset << "\n" << out.constData();
}

TEST(AuthoredToc, Entries)
{
    const struct Case {
        const char *name;
        // The 0-4-12-20 case in numbers: the third piece wants a 2 second gap from the second,
        // which runs from 4 to 12. So the second is written from 00:04:00 with a length of 6
        // seconds, and the third begins with 00:10:00 to 00:12:00, then START, then the file from
        // 00:12:00. That last line has no length because 12 + 8 reaches the file's end at 20.
        QList<AudioObjects> rows;
        // As compile() takes them: no list at all for the records' own files, nullopt for a row
        // that failed to decode.
        QList<std::optional<QString>> files;
        bool cdText;
        // Times are normalised on the way out: a pause of 00:99:00 becomes 01:39:00 and a start of
        // 00:00:75 becomes 00:01:00. With that start, a length of 02:59:00 reaches the end of the
        // 180 second file and is not written.
        const char *toc;
    } cases[] = {
        {"cd-text off, no catalog, pre-track gap of nothing",
         {rec("/m/a.wav", 180000, "00:00:00", kv::kGapPreTrack)},
         {},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/m/a.wav\" 00:00:00 \r\n\r\n"},
        {"post-track on row 1 is a pregap",
         {rec("/m/a.wav", 180000, "00:02:00", kv::kGapPostTrack)},
         {},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nPREGAP 00:02:00\r\nFILE \"/m/a.wav\" 00:00:00 \r\n\r\n"},
        {"a cut track carries its length; decoded files are played",
         {rec("/m/a.mp3", 180000, "00:00:00", kv::kGapPregap, "00:10:00", "01:00:00")},
         {QString("/w/track01.wav")},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/w/track01.wav\" 00:10:00 01:00:00\r\n\r\n"},
        {"post-track after a failed row takes the last entry's file",
         {rec("/m/a.wav", 10000, "00:00:00", kv::kGapPregap), rec("/m/b.mp3", 20000, "00:00:00", kv::kGapPregap),
          rec("/m/c.wav", 30000, "00:02:00", kv::kGapPostTrack)},
         {QString(), std::nullopt, QString()},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/m/a.wav\" 00:00:00 \r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/m/a.wav\" 00:08:00\r\nSTART\r\nFILE \"/m/c.wav\" 00:00:00 \r\n\r\n"},
        {"post-track with no earlier entry is a pregap",
         {rec("/m/b.mp3", 20000, "00:00:00", kv::kGapPregap), rec("/m/c.wav", 30000, "00:02:00", kv::kGapPostTrack)},
         {std::nullopt, QString()},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nPREGAP 00:02:00\r\nFILE \"/m/c.wav\" 00:00:00 \r\n\r\n"},
        {"one file cut 0-4-12-20, post-track gap inside it",
         {rec("/m/x.wav", 20000, "00:00:00", kv::kGapPregap, "00:00:00", "00:04:00"),
          rec("/m/x.wav", 20000, "00:00:00", kv::kGapPregap, "00:04:00", "00:08:00"),
          rec("/m/x.wav", 20000, "00:02:00", kv::kGapPostTrack, "00:12:00", "00:08:00")},
         {},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/m/x.wav\" 00:00:00 00:04:00\r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/m/x.wav\" 00:04:00 00:06:00\r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/m/x.wav\" 00:10:00 00:02:00\r\nSTART\r\nFILE \"/m/x.wav\" 00:12:00 \r\n\r\n"},
        {"times written through milliseconds; a length past the end is dropped",
         {rec("/m/a.wav", 180000, "00:99:00", kv::kGapPregap, "00:00:75", "02:59:00")},
         {},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nPREGAP 01:39:00\r\nFILE \"/m/a.wav\" 00:01:00 \r\n\r\n"},
        {"unknown lengths play the whole decoded file",
         {rec("/m/a.mpc", 0, "00:00:00", kv::kGapPregap)},
         {QString("/w/a.wav")},
         false,
         "CD_ROM_XA\r\n\r\n"
         "TRACK AUDIO\r\nFILE \"/w/a.wav\" 00:00:00 \r\n\r\n"},
        {"a missing file is named; empty CD-Text gives empty quotes",
         {rec("/nowhere/gone.wav", 1000, "00:00:00", kv::kGapPregap)},
         {},
         true,
         "CD_ROM_XA\r\n"
         "CD_TEXT {LANGUAGE_MAP {0: 9} LANGUAGE 0 {TITLE \"\" PERFORMER \"\"}}\r\n\r\n\r\n"
         "TRACK AUDIO\r\nCD_TEXT {LANGUAGE 0 {TITLE \"\" PERFORMER \"\"}}\r\n"
         "FILE \"/nowhere/gone.wav\" 00:00:00 \r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AudioProject p;
        for (const AudioObjects &t : c.rows)
            p.addTrack(t, c.cdText);
        // Compared as a whole, so blanks, blank lines and CRLF count too.
        EXPECT_EQ(compile(p, c.cdText, c.files), QByteArray(c.toc));
    }
}

TEST(AuthoredToc, InvalidCodesAreLeftOutAndReported)
{
    AudioProject p;
    // One digit short of the thirteen that a catalog number needs.
    p.strAlbumCatalog = "123456789012";
    AudioObjects a = rec("/m/a.wav", 60000, "00:00:00", kv::kGapPregap);
    // The hyphens many lists print are not removed; the code is refused as it stands.
    a.ISRC = "DE-ABC-24-00001";
    AudioObjects b = rec("/m/b.wav", 60000, "00:00:00", kv::kGapPregap);
    b.ISRC = "us1234500001";
    p.addTrack(a, false);
    p.addTrack(b, false);
    kv::AuthoredTocWriter *writer = nullptr;
    const QByteArray toc = compile(p, false, {}, &writer);
    // With both codes refused, the header has no CATALOG line and the first entry goes straight
    // from TRACK AUDIO to FILE.
    EXPECT_TRUE(toc.startsWith("CD_ROM_XA\r\n\r\nTRACK AUDIO\r\nFILE")) << toc.constData();
    EXPECT_TRUE(toc.contains("TRACK AUDIO\r\nISRC \"US1234500001\"\r\nFILE \"/m/b.wav\"")) << toc.constData();
    // Row 0 stands for the album and tracks count from 1. The text is reported as it was entered.
    const QList<kv::TocProblem> expected = {{0, "CATALOG", "123456789012"}, {1, "ISRC", "DE-ABC-24-00001"}};
    EXPECT_EQ(writer->toc.problems, expected);

    // Two letters, three letters or digits, then seven digits: de0bc2400001 passes with its 0 in
    // third place, and DEABC24O0001 fails because an O stands among the digits.
    const struct {
        const char *code;
        const char *valid; // null: refused
    } isrcs[] = {{"DEABC2400001", "DEABC2400001"}, {"de0bc2400001", "DE0BC2400001"}, {"DEABC240000", nullptr},
                 {"DEABC24000011", nullptr},        {"DEAB-2400001", nullptr},        {"DEABC24O0001", nullptr}};
    for (const auto &i : isrcs) {
        const std::optional<QString> got = kv::validIsrc(i.code);
        EXPECT_EQ(got.has_value(), i.valid != nullptr) << i.code;
        // Keeps a wrongly refused code from being dereferenced; the check above has already
        // reported it.
        if (got && i.valid) {
            EXPECT_EQ(*got, QString(i.valid));
        }
    }
    // Thirteen digits are enough. The last one is not tested as a check digit: the 1234567890123
    // used above would need an 8 there.
    EXPECT_TRUE(kv::validCatalog("0000000000000"));
    EXPECT_FALSE(kv::validCatalog("123456789012a"));
    EXPECT_FALSE(kv::validCatalog("12345678901234"));
}

TEST(AuthoredToc, LengthReachingTheEndIsDroppedSoCdrdaoTakesIt)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    const QString wav = wavFixture("eight.wav", "8.01");
    ASSERT_FALSE(wav.isEmpty());
    AudioProject p;
    // 00:01:00 and 00:07:01 add up to 00:08:01, the rounded length of the file. The file really
    // holds 600.75 frames, so a length that claims the 601st asks for more than there is.
    p.addTrack(rec(wav, 8010, "00:00:00", kv::kGapPregap, "00:01:00", "00:07:01"), false);
    ASSERT_EQ(p.track(0).OrigLength, QString("00:08:01"));
    const QByteArray toc = compile(p, false);
    EXPECT_TRUE(toc.contains(" 00:01:00 \r\n")) << toc.constData();

    QTemporaryDir work;
    auto tocInfo = [&](const QByteArray &text) {
        QFile f(work.filePath("t.toc"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        f.close();
        return kvtest::runProgram(cdrdao, {"toc-info", f.fileName()});
    };
    EXPECT_EQ(tocInfo(toc), 0);
    // The same entry with the length cdrdao refuses.
    QByteArray withLength = toc;
    // The replacement relies on the blank that a FILE line without a length keeps after its start
    // time.
    withLength.replace(" 00:01:00 \r\n", " 00:01:00 00:07:01\r\n");
    EXPECT_NE(tocInfo(withLength), 0);
}

TEST(AuthoredToc, PathsWithAnyCharacterReachCdrdao)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    const QString base = wavFixture("plain.wav", "4");
    ASSERT_FALSE(base.isEmpty());
    QTemporaryDir work;
    // A line break, a backslash, quotes and a letter outside ASCII in one name; the copy makes
    // sure that such a file really exists.
    const QString odd = work.filePath("new\nline \\ \"q\" é.wav");
    ASSERT_TRUE(QFile::copy(base, odd));
    AudioProject p;
    p.addTrack(rec(odd, 4000, "00:00:00", kv::kGapPregap), true);
    QFile f(work.filePath("t.toc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(compile(p, true));
    f.close();
    QByteArray out;
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", f.fileName()}, &out), 0) << out.constData();
    // The length shows that cdrdao opened this very file and read its four seconds.
    EXPECT_TRUE(out.contains("1 tracks, length 00:04:00")) << out.constData();
}

// Each gap against the audio it is taken from: the check names the first
// row whose gap does not fit, and exactly those projects give a TOC that the
// real cdrdao refuses or lays out longer than the project plays (a FILE
// length of 00:00:00 is the whole rest of the file to cdrdao).
TEST(AuthoredToc, GapsThatTheirAudioCannotHoldAreNamed)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    const QString one = wavFixture("one.wav", "1");
    const QString three = wavFixture("three.wav", "3");
    ASSERT_FALSE(one.isEmpty() || three.isEmpty());
    const QString pre = kv::kGapPreTrack, post = kv::kGapPostTrack, silence = kv::kGapPregap;
    const struct Case {
        const char *name;
        QList<AudioObjects> rows;
        // The row from 1, the kind of gap and its pause. A gap has to leave at least one frame of
        // its track: of 75 frames, 74 may go and 75 may not. Where two gaps share a track they are
        // added up: 37 + 37 = 74 fits, 38 + 37 = 75 does not, and then the pre-track row is named.
        // If the post-track gap is too long by itself, its own row is named.
        std::optional<kv::TocProblem> misfit;
    } cases[] = {
        {"pre-track a frame short of the track", {rec(one, 1000, "00:00:74", pre)}, std::nullopt},
        {"pre-track as long as the track", {rec(one, 1000, "00:01:00", pre)}, kv::TocProblem{1, pre, "00:01:00"}},
        {"pre-track longer than the track", {rec(one, 1000, "00:02:00", pre)}, kv::TocProblem{1, pre, "00:02:00"}},
        {"post-track a frame short of the track before",
         {rec(one, 1000, "00:00:00", silence), rec(three, 3000, "00:00:74", post)},
         std::nullopt},
        {"post-track as long as the track before",
         {rec(one, 1000, "00:00:00", silence), rec(three, 3000, "00:01:00", post)},
         kv::TocProblem{2, post, "00:01:00"}},
        {"post-track longer than the track before",
         {rec(three, 3000, "00:00:00", silence), rec(one, 1000, "00:00:00", silence),
          rec(three, 3000, "00:02:00", post)},
         kv::TocProblem{3, post, "00:02:00"}},
        {"pre-track and the next post-track share the track",
         {rec(one, 1000, "00:00:37", pre), rec(three, 3000, "00:00:37", post)},
         std::nullopt},
        {"pre-track and the next post-track overlap",
         {rec(one, 1000, "00:00:38", pre), rec(three, 3000, "00:00:37", post)},
         kv::TocProblem{1, pre, "00:00:38"}},
        {"the next post-track alone is too long",
         {rec(one, 1000, "00:00:10", pre), rec(three, 3000, "00:01:00", post)},
         kv::TocProblem{2, post, "00:01:00"}},
        {"a cut piece holds a pre-track gap of its own length less a frame",
         {rec(three, 3000, "00:00:74", pre, "00:01:00", "00:01:00")},
         std::nullopt},
        {"a cut piece is shorter than its pre-track gap",
         {rec(three, 3000, "00:01:00", pre, "00:01:00", "00:01:00")},
         kv::TocProblem{1, pre, "00:01:00"}},
        {"silence and a post-track on row 1 take no audio",
         {rec(one, 1000, "00:02:00", post), rec(one, 1000, "00:02:00", silence)},
         std::nullopt},
    };
    QTemporaryDir work;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AudioProject p;
        for (const AudioObjects &t : c.rows)
            p.addTrack(t, false);
        EXPECT_EQ(kv::gapMisfit(p), c.misfit);

        QFile f(work.filePath("t.toc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The TOC is written even for a misfit, so that cdrdao can give its own verdict on it.
        f.write(compile(p, false));
        f.close();
        QByteArray out;
        const int rc = kvtest::runProgram(cdrdao, {"show-toc", f.fileName()}, &out);
        // The disc's end in frames: the gaps inside the audio add nothing.
        qint64 frames = 0;
        for (const AudioObjects &t : c.rows) {
            // The lengths here, and the pauses added below, are whole seconds, so the division is
            // exact. A pause such as 00:00:74 lies inside the audio and is never converted.
            frames += kv::msfToMs(t.Length) * 75 / 1000;
            // Silence adds to the disc, and so does a post-track gap on row 1, which has no track
            // before it and becomes a pregap. Row 1 is recognised by its address, which works
            // because t refers to the list's own element.
            if (t.PregapType == silence || (t.PregapType == post && &t == &c.rows.first()))
                frames += kv::msfToMs(t.Pause) * 75 / 1000;
        }
        const qsizetype end = out.lastIndexOf("END ");
        // Takes the number in brackets after the last END, the disc's end in frames. Without an
        // END the text is empty and converts to 0, which matches no case here and so counts as
        // refused.
        const QByteArray endFrames = end < 0 ? QByteArray() : out.mid(out.indexOf('(', end) + 1).split(')').value(0);
        // The exit code alone is not enough: an ERROR in the output or a disc of the wrong length
        // counts as a refusal too.
        const bool refused = rc != 0 || out.contains("ERROR") || endFrames.trimmed().toLongLong() != frames;
        EXPECT_EQ(refused, c.misfit.has_value()) << frames << "\n" << out.constData();
    }

    // A source whose length is known only once decoded is not judged.
    AudioProject unknown;
    // Millisecs of 0 means that the length is unknown, so even a two second gap is let through,
    // for a pre-track and for a post-track row.
    unknown.addTrack(rec("/m/a.mpc", 0, "00:02:00", pre), false);
    unknown.addTrack(rec("/m/b.ape", 0, "00:02:00", post), false);
    EXPECT_EQ(kv::gapMisfit(unknown), std::nullopt);
}
