// CUE sheets and TOC files read into the audio project: the readers on a
// table of small sheets, and on sheets and TOC files that the real tools make
// and read.
#include "audiodisc/authoredToc.h"
#include "audiodisc/trackListImport.h"
#include "audiodisc/trackSplit.h"
#include "common/cdtime.h"

#include "trackfixtures.h"

#include <QAction>
#include <QPushButton>

using kv::AudioObjects;
using kv::frmAudioCD;
using tracktest::TrackWindowTest;

namespace {

// What a row's record says: "file|Start|Length|Pause|type|Title|Artist|ISRC".
QString rowText(const AudioObjects &t)
{
    // Only the file name goes in, not the folder, so expected rows need no temporary path. Finish
    // is left out too, and a test that cares about it has to compare it separately. An empty field
    // still leaves its bar, so a row ending in "TagArtist|" has no ISRC.
    return QStringList{QFileInfo(t.FullPath).fileName(), t.Start, t.Length, t.Pause, t.PregapType, t.Title, t.Artist,
                       t.ISRC}
        .join('|');
}

QStringList rows(const frmAudioCD *w)
{
    QStringList list;
    for (int r = 0; r < w->project().count(); ++r)
        list << rowText(w->project().track(r));
    return list;
}

// The TOC of a project as the compile writes it.
QByteArray author(const kv::AudioProject &p, bool cdText)
{
    // The writer numbers rows from 1, while track() on the project counts from 0. begin() comes
    // first, then listTrack() and addTrack() for each row in order. The text gathers in tocText,
    // and file is not read afterwards.
    kv::AuthoredTocWriter writer(p, cdText);
    writer.begin();
    for (int row = 1; row <= p.count(); ++row) {
        writer.listTrack(row);
        QString file;
        writer.addTrack(row, file);
    }
    return writer.tocText;
}

// The TRACK, PREGAP, START and END lines cdrdao shows for a TOC or cue file.
QStringList layout(const QString &cdrdao, const QString &path)
{
    // cdrdao runs in the folder of the given file, so relative FILE names inside the sheet are
    // found there.
    QByteArray out;
    const int rc = kvtest::runProgram(cdrdao, {"show-toc", path}, &out, QFileInfo(path).path());
    QStringList lines;
    for (const QByteArray &l : out.split('\n')) {
        // The trim takes off any indentation and line ending, so the prefixes below match and two
        // outputs can be compared as plain lists.
        const QString t = QString::fromUtf8(l).trimmed();
        if (t.startsWith("TRACK ") || t.startsWith("PREGAP ") || t.startsWith("START ") || t.startsWith("END "))
            lines << t;
    }
    // A failed run adds its whole output as one more line, so a failed comparison prints cdrdao's
    // own message and not just a shorter list.
    if (rc != 0 || out.contains("ERROR"))
        lines << "failed: " + QString::fromUtf8(out);
    return lines;
}

// Shared by the tests that drive the real project window. Each test works on one window, w, and
// loads several sheets into it in turn, calling ClearProject() wherever it wants to start from an
// empty list.
struct ImportTest : TrackWindowTest {
    frmAudioCD *w = nullptr;
    void SetUp() override
    {
        TrackWindowTest::SetUp();
        w = window();
    }
    // Every file reads as 60 s with its own tags; a "48" in the name makes
    // it 48 kHz, "mono" one channel.
    void stubMedia()
    {
        // With this hook in place the test files need no real audio, and a file holding just "x"
        // will do. 60000 ms shows up in the rows as 01:00:00, which is minutes, seconds and
        // frames. The title ends in a space on purpose: the expected rows say "Tag a", so the
        // trimming is checked as well.
        w->mediaInfoQuery = [](const QString &path) {
            kv::AudioFileInfo info;
            info.FilePath = path;
            info.Millisecs = 60000;
            info.Frequency = path.contains("48") ? 48000 : 44100;
            info.Channels = path.contains("mono") ? 1 : 2;
            info.Title = "Tag " + QFileInfo(path).completeBaseName() + " ";
            info.Artist = "TagArtist";
            info.Album = "TagAlbum";
            return info;
        };
    }
    QString sheet(const QString &name, const QByteArray &text)
    {
        // Writes the text under the given name in the test's folder and returns the full path. The
        // extension picks the fuzz corpus: ".toc" goes to the TOC seeds, and every other name to
        // the cue seeds.
        const QString p = path(name);
        EXPECT_TRUE(tracktest::writeFile(p, text));
        kvtest::addFuzzSeed(name.endsWith(".toc") ? "toc" : "cue", p);
        return p;
    }
};

} // namespace

TEST(TrackListImportText, TimesAndTocStrings)
{
    // A lone "0" counts as a time, single digits are enough, and minutes may run to three digits.
    for (const char *good : {"0", "00:00:00", "1:2:3", "99:59:74", "123:00:00"})
        EXPECT_TRUE(kv::validListTime(good)) << good;
    // Seconds stop at 59 and frames at 74, as a CD second has 75 frames. A bare number other than
    // 0, such as the sample count 1234567, is refused, as are two-part times, signs and trailing
    // text.
    for (const char *bad : {"", "00:60:00", "00:00:75", "1234567", "00:00", "a:00:00", "00:00:00 x", "-1:00:00", "0.5"})
        EXPECT_FALSE(kv::validListTime(bad)) << bad;

    // Each body is decoded twice. For CD-Text an octal escape is one Latin-1 character, so
    // \303\251 becomes two characters. For a file name the escapes are bytes that are then read as
    // UTF-8, so the same body becomes a single é. An escape that starts with a digit needs three
    // octal digits, and \12 or \1x makes both decoders fail; \n and a closing backslash stay as
    // they are.
    const struct {
        const char *body, *text, *path; // nullptr: a bad escape
    } cases[] = {
        {"plain", "plain", "plain"},
        {"say \\\"hi\\\"", "say \"hi\"", "say \"hi\""},
        {"back\\134slash", "back\\slash", "back\\slash"},
        {"Caf\\351", "Caf\xC3\xA9", "Caf\xEF\xBF\xBD"}, // a lone Latin-1 byte is no UTF-8
        {"Caf\\303\\251", "Caf\xC3\x83\xC2\xA9", "Caf\xC3\xA9"},
        {"raw \xC3\xA9", "raw \xC3\xA9", "raw \xC3\xA9"},
        {"\\n stays", "\\n stays", "\\n stays"},
        {"tab\\011byte", "tabbyte", "tab\tbyte"}, // escaped controls: gone from CD-Text, kept in names
        {"bad\\12", nullptr, nullptr},
        {"bad\\1x", nullptr, nullptr},
        {"end\\", "end\\", "end\\"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        const auto text = kv::decodeTocTextBody(QString::fromUtf8(c.body));
        const auto name = kv::decodeTocPathBody(QString::fromUtf8(c.body));
        // Both checks must stop the test on a mismatch, as the comparisons below dereference the
        // two optionals.
        ASSERT_EQ(text.has_value(), c.text != nullptr);
        ASSERT_EQ(name.has_value(), c.path != nullptr);
        if (c.text) {
            EXPECT_EQ(*text, QString::fromUtf8(c.text));
            EXPECT_EQ(*name, QString::fromUtf8(c.path));
        }
    }
    // A line wrong in several places is listed once.
    const kv::TrackListImport twice =
        kv::importCueSheet("PREGAP 00:99:00 INDEX 01 00:99:00\nTRACK 01 AUDIO\n", {}, kv::TrackListHost());
    // Both times on the line have 99 seconds, yet the line appears once, with its number counted
    // from 1. The TRACK after it has no INDEX 01, so no track comes out.
    EXPECT_EQ(twice.errors, QStringList{"line 1: PREGAP 00:99:00 INDEX 01 00:99:00"});
    EXPECT_TRUE(twice.tracks.isEmpty());

    // No errors means no text at all, not a heading with nothing under it.
    EXPECT_EQ(kv::trackListErrorMessage("Head", {}), QString());
    QStringList many;
    for (int i = 1; i <= 12; ++i)
        many << QString("line %1: x").arg(i);
    // Every listed error starts with a line break, as the two-error messages in SheetTable show.
    // Twelve errors giving ten breaks therefore proves that a long list is cut short.
    EXPECT_EQ(kv::trackListErrorMessage("Head", many).count("\r\n"), 10);
}

TEST_F(ImportTest, SheetTable)
{
    stubMedia();
    // These four are the files that exist. The sheets that name gone.wav, x.wav or y.wav rely on
    // those not being here.
    for (const char *n : {"a.wav", "b.wav", "a48.wav", "mono.wav"})
        ASSERT_TRUE(tracktest::writeFile(path(n), "x"));
    const QVariant yes = int(kv::vbYes), no = int(kv::vbNo);
    const QString cueQ = "Import CD-Text from CUE file?", tocQ = "Import CD-Text from TOC file?";
    // One sheet with the answers it will be given and all that must follow from it: rows, messages
    // in order, and album fields. A case with no CD-Text expects no question, so its answers stay
    // empty.
    const struct Case {
        const char *what;
        const char *name;
        QByteArray text;
        QList<QVariant> answers;
        QStringList rows, messages;
        // The defaults are the values the loop stores beforehand, so a case that leaves them out
        // claims that the import did not touch them. The TOC cases without a CATALOG line give ""
        // here, because a TOC import empties the catalog where a cue import keeps it.
        QString album = "PresetAlbum", artist = "PresetArtist", catalog = "PresetCat";
    } cases[] = {
        {"a missing file", "gone.cue", "FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", {}, {},
         {"gone.wav could not be found!"}},
        {"No keeps the tags", "no.cue",
         "TITLE \"Disc\"\nPERFORMER \"Band\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n",
         {no}, {"a.wav|00:00:00|01:00:00|00:00:00|PREGAP|Tag a|TagArtist|"}, {cueQ}},
        {"Yes takes the sheet's; TITLE \"\" gives none", "yes.cue",
         "TITLE \"Disc\"\nPERFORMER \"Band\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nISRC DEABC2400001\n"
         "INDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"\"\nINDEX 01 00:30:00\n",
         {yes},
         {"a.wav|00:00:00|00:30:00|00:00:00|PREGAP|One||DEABC2400001", "a.wav|00:30:00|00:30:00|00:00:00|PREGAP|||"},
         {cueQ}, "Disc", "Band"},
        {"CATALOG after the first TRACK", "catalog.cue",
         "CATALOG 1111111111111\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nCATALOG 2222222222222\nINDEX 01 00:00:00\n", {},
         {"a.wav|00:00:00|01:00:00|00:00:00|PREGAP|Tag a|TagArtist|"}, {}, "PresetAlbum", "PresetArtist",
         "1111111111111"},
        {"a tab-indented TRACK is no boundary", "tab.cue",
         "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n\tTRACK 02 AUDIO\nINDEX 01 00:20:00\n", {},
         {"a.wav|00:20:00|00:40:00|00:00:00|PREGAP|Tag a|TagArtist|"}, {}},
        {"48 kHz and mono files", "formats.cue",
         "FILE \"a48.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"sub\\mono.wav\" WAVE\nTRACK 02 AUDIO\n"
         "INDEX 00 00:00:00\nINDEX 01 00:02:00\n",
         {},
         {"a48.wav|00:00:00|01:00:00|00:00:00|PREGAP|Tag a48|TagArtist|",
          "mono.wav|00:00:00|01:00:00|00:02:00|PRE_TRACK|Tag mono|TagArtist|"},
         {}},
        {"a bad time drops its track", "badtime.cue",
         "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n  INDEX 01 00:99:00\nTRACK 02 AUDIO\nINDEX 01 00:30:00\n"
         "FILE \"b.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\nFILE \"\" WAVE\nTRACK 04 AUDIO\nINDEX 01 0:0:0\n",
         {},
         {"a.wav|00:30:00|00:30:00|00:00:00|PREGAP|Tag a|TagArtist|",
          "b.wav|00:00:00|01:00:00|00:00:00|PREGAP|Tag b|TagArtist|"},
         {"The following incompatibilities were found in cue file:\r\nline 3: INDEX 01 00:99:00\r\n"
          "line 9: FILE \"\" WAVE"}},
        {"no CATALOG empties the catalog", "plain.toc", "CD_DA\n\nTRACK AUDIO\nFILE \"a.wav\" 0\n", {},
         {"a.wav|00:00:00|01:00:00|00:00:00|PREGAP|Tag a|TagArtist|"}, {}, "PresetAlbum", "PresetArtist", ""},
        {"a catalog loses its quotes; starts, lengths, ISRC", "cut.toc",
         "CATALOG \"1234567890123\"\nCD_DA\nTRACK AUDIO\nISRC \"DEABC2400001\"\nFILE \"a.wav\" 0 00:40:00\n"
         "TRACK AUDIO\nFILE \"a.wav\" 00:20:00\nTRACK AUDIO\nFILE \"b.wav\" 00:30:00 02:00:00\n",
         {},
         {"a.wav|00:00:00|00:40:00|00:00:00|PREGAP|Tag a|TagArtist|DEABC2400001",
          "a.wav|00:20:00|00:40:00|00:00:00|PREGAP|Tag a|TagArtist|",
          "b.wav|00:30:00|00:30:00|00:00:00|PREGAP|Tag b|TagArtist|"},
         {}, "PresetAlbum", "PresetArtist", "1234567890123"},
        {"multi-line CD_TEXT gives empty titles", "multi.toc",
         "CD_DA\nCD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n  LANGUAGE 0 {\n    TITLE \"Disc\"\n    PERFORMER \"Band\"\n"
         "  }\n}\nTRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"One\"\n  }\n}\nFILE \"a.wav\" 0\n",
         {yes}, {"a.wav|00:00:00|01:00:00|00:00:00|PREGAP|||"}, {tocQ}, "", "", ""},
        {"one-line CD_TEXT, No keeps the tags", "no.toc",
         "CD_DA\nCD_TEXT {LANGUAGE_MAP {0: 9} LANGUAGE 0 {TITLE \"Disc\" PERFORMER \"Band\"}}\nTRACK AUDIO\n"
         "CD_TEXT {LANGUAGE 0 {TITLE \"One\" PERFORMER \"P\"}}\nFILE \"mono.wav\" 0\n",
         {no}, {"mono.wav|00:00:00|01:00:00|00:00:00|PREGAP|Tag mono|TagArtist|"}, {tocQ}, "PresetAlbum",
         "PresetArtist", ""},
        {"a gap FILE line with a length, bare START", "post.toc",
         "CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 00:20:00\nTRACK AUDIO\nFILE \"a.wav\" 00:20:00 00:02:00\nSTART\n"
         "FILE \"b.wav\" 0\nTRACK AUDIO\nPREGAP 00:01:00\nFILE \"a.wav\" 00:40:00\nSTART 0\n",
         {},
         {"a.wav|00:00:00|00:22:00|00:00:00|PREGAP|Tag a|TagArtist|",
          "b.wav|00:00:00|01:00:00|00:02:00|POST_TRACK|Tag b|TagArtist|",
          "a.wav|00:40:00|00:20:00|00:01:00|PREGAP|Tag a|TagArtist|"},
         {}, "PresetAlbum", "PresetArtist", ""},
        {"\\12, a sample count and a title holding FILE", "bad.toc",
         "CD_DA\nTRACK AUDIO\nCD_TEXT {LANGUAGE 0 {TITLE \"a\\12b\" PERFORMER \"\"}}\nFILE \"a.wav\" 0\n"
         "TRACK AUDIO\nFILE \"a.wav\" 0 1234567\nTRACK AUDIO\nCD_TEXT {LANGUAGE 0 {TITLE \"My FILE \\\"x\\\"\"}}\n"
         "FILE \"b.wav\" 0\nTRACK AUDIO\nSILENCE 00:02:00\n",
         {yes}, {"b.wav|00:00:00|01:00:00|00:00:00|PREGAP|My FILE \"x\"||"},
         {tocQ,
          "The following incompatibilities were found in toc file:\r\nline 3: CD_TEXT {LANGUAGE 0 {TITLE \"a\\12b\" "
          "PERFORMER \"\"}}\r\nline 6: FILE \"a.wav\" 0 1234567\r\nline 10: TRACK AUDIO"},
         "PresetAlbum", "PresetArtist", ""},
        {"every file missing", "gone.toc",
         "CD_DA\nTRACK AUDIO\nFILE \"x.wav\" 0\nTRACK AUDIO\nFILE \"/nowhere/y.wav\" 0\n", {}, {},
         {"x.wav could not be found!", "y.wav could not be found!"}, "PresetAlbum", "PresetArtist", ""},
    };
    // All cases share one window, so whatever one import leaves behind has to be reset before the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->ClearProject();
        // Recognisable values, set after the clear, let the checks tell a field that was left
        // alone from one that the import emptied.
        w->project().strAlbumTitle = "PresetAlbum";
        w->project().strAlbumArtist = "PresetArtist";
        w->project().strAlbumCatalog = "PresetCat";
        // Earlier questions are dropped so that messages() can be compared with this case's list
        // alone.
        prompts.service->asked.clear();
        prompts.service->answers = c.answers;
        readers.clear();
        // The sheet goes in through the same call as an audio file, so this also checks that
        // addTrack() recognises both kinds of sheet and passes them to the importers.
        w->addTrack(sheet(c.name, c.text), "", "00:00:00", "");
        EXPECT_EQ(readers.size(), 1);
        // In yes.cue the first track ends where the second starts, at 00:30:00, and the second
        // takes the other 30 s of the 60 s file. In cut.toc the last track asks for two minutes
        // from 00:30:00, but only 00:30:00 is left and that is what it gets. In post.toc the two
        // seconds of a.wav before START become the Pause of b.wav, and the row before grows from
        // 00:20:00 to 00:22:00 to hold them.
        EXPECT_EQ(rows(w), c.rows);
        // The order counts: the CD-Text question comes before the list of incompatibilities.
        // Missing files are named without their folder, so /nowhere/y.wav is reported as y.wav.
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(w->project().strAlbumTitle, c.album);
        EXPECT_EQ(w->project().strAlbumArtist, c.artist);
        EXPECT_EQ(w->project().strAlbumCatalog, c.catalog);
        // The button must be usable again after every import, including those that end in an error
        // message or without a row.
        EXPECT_TRUE(w->cmdAddFiles->isEnabled());
        // Track number and Index follow the rows.
        for (int r = 0; r < w->project().count(); ++r) {
            EXPECT_EQ(w->project().track(r).TrackNumber, w->project().row(r).position);
            // Index is the row counted from 1 and padded to two digits, so row 0 gives "01".
            EXPECT_EQ(w->project().track(r).Index, QString("%1").arg(r + 1, 2, 10, QChar('0')));
        }
    }
    // The list's lengths and gaps, and an unreadable sheet.
    EXPECT_EQ(column(w, 2), QStringList());
    // Called directly with a path that was never written. The message must name the full path.
    w->importCUEFile(path("missing.cue"));
    EXPECT_EQ(messages().last(), "Could not open the file.\r\n" + path("missing.cue"));
}

TEST_F(ImportTest, AfterRowsThatAreThere)
{
    // A POST_TRACK gap takes the length of the last row's file; a CD-Text
    // label with no title is the file's name.
    stubMedia();
    ASSERT_TRUE(tracktest::writeFile(path("a.wav"), "x"));
    ASSERT_TRUE(tracktest::writeFile(path("b.wav"), "x"));
    // With CD-Text switched on, the first column shows labels made from the titles, which the
    // check on column 0 below needs.
    w->mnuCDText->setChecked(true);
    w->addTrack(path("a.wav"), "", "00:00:00", "");
    prompts.service->answers << int(kv::vbYes);
    // TRACK 05 has its INDEX 00 at 00:50:00 but its INDEX 01 at 00:00:00, so the gap can't lie in
    // b.wav. It is taken as the end of the file in the last row already there: a.wav is 60 s long,
    // which leaves a gap of 10 s.
    w->importCUEFile(sheet("after.cue", "PERFORMER \"Band\"\nFILE \"b.wav\" WAVE\nTRACK 05 AUDIO\nINDEX 00 00:50:00\nINDEX 01 00:00:00\n"
                                        "TRACK 06 AUDIO\nTITLE \"Six\"\nINDEX 01 00:10:00\n"));
    // The first row keeps the two-second gap it got when it was added as a plain file. After Yes,
    // the tags of b.wav are not used even where the sheet has no title, and the disc's PERFORMER
    // is not copied to the tracks.
    EXPECT_EQ(rows(w), (QStringList{"a.wav|00:00:00|01:00:00|00:02:00|PREGAP|Tag a|TagArtist|",
                                    "b.wav|00:00:00|00:10:00|00:10:00|POST_TRACK|||",
                                    "b.wav|00:10:00|00:50:00|00:00:00|PREGAP|Six||"}));
    EXPECT_EQ(column(w, 0), (QStringList{"Tag a", "b", "03 - Six"}));
    EXPECT_EQ(column(w, 2), (QStringList{"01:00:00", "00:10:00", "00:50:00"}));
    // Numbers come from the place in the project, so the sheet's TRACK 05 becomes 02.
    EXPECT_EQ(w->project().track(1).TrackNumber, QString("02"));
}

TEST_F(ImportTest, CueSheetsAsCdrdaoReadsThem)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    KV_REQUIRE_TOOL(toc2cue, "toc2cue");
    // The media stub is not installed here, and cdrdao checks the files too, so these have to be
    // real WAV files of the stated lengths.
    ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("s60.wav", 44100, 2, 60), path("a.wav")));
    ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("s20.wav", 44100, 2, 20), path("a20.wav")));
    ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("s10.wav", 44100, 2, 10), path("b10.wav")));
    // Writes the project as it stands at the moment of the call, without CD-Text, has cdrdao
    // accept it and returns its layout. It must therefore be called before the next
    // ClearProject().
    auto authored = [&](const QString &name) {
        const QString p = path(name);
        EXPECT_TRUE(tracktest::writeFile(p, author(w->project(), false)));
        QByteArray out;
        EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", p}, &out, dir.path()), 0) << out.constData();
        return layout(cdrdao, p);
    };

    // One WAV with a plain, a silent and an own-audio gap, through toc2cue.
    const QString toc = sheet("one.toc", "CD_DA\n\nTRACK AUDIO\nFILE \"a.wav\" 0 00:10:00\n\nTRACK AUDIO\n"
                                         "PREGAP 00:02:00\nFILE \"a.wav\" 00:10:00 00:10:00\n\nTRACK AUDIO\n"
                                         "FILE \"a.wav\" 00:20:00 00:10:00\nSTART 00:01:00\n\nTRACK AUDIO\n"
                                         "FILE \"a.wav\" 00:30:00\n");
    QByteArray out;
    ASSERT_EQ(kvtest::runProgram(cdrdao, {"toc-info", toc}, &out, dir.path()), 0) << out.constData();
    ASSERT_EQ(kvtest::runProgram(toc2cue, {toc, path("one.cue")}, &out, dir.path()), 0) << out.constData();
    QFile cue(path("one.cue"));
    ASSERT_TRUE(cue.open(QIODevice::ReadOnly));
    const QByteArray cueText = cue.readAll();
    // toc2cue calls the WAV file BINARY, so the importer has to accept that type for it and can't
    // insist on WAVE.
    EXPECT_TRUE(cueText.startsWith("FILE \"a.wav\" BINARY\n")) << cueText.constData();
    // This sheet was written by toc2cue and not through sheet(), so it has to be added to the
    // seeds by hand.
    kvtest::addFuzzSeed("cue", path("one.cue"));
    w->importCUEFile(path("one.cue"));
    ASSERT_EQ(w->project().count(), 4);
    EXPECT_EQ(layout(cdrdao, path("one.cue")), authored("one-authored.toc"));
    // With the line above, this ties the written TOC to both the cue sheet and the TOC it came
    // from, so no gap may shift at either step.
    EXPECT_EQ(layout(cdrdao, toc), authored("one-authored.toc"));

    // Two files with a gap in the second's own audio.
    w->ClearProject();
    sheet("multi.cue", "FILE \"a20.wav\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                       "    INDEX 01 00:12:00\nFILE \"b10.wav\" BINARY\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n"
                       "    INDEX 01 00:02:00\n");
    w->importCUEFile(path("multi.cue"));
    ASSERT_EQ(w->project().count(), 3);
    const QStringList multi = layout(cdrdao, path("multi.cue"));
    // Three tracks give three TRACK, START and END lines each, and the one gap adds a PREGAP line,
    // which makes ten. The count makes sure that two equally empty layouts can't pass as a match.
    EXPECT_EQ(multi.size(), 10) << multi.join('\n').toStdString();
    EXPECT_EQ(multi, authored("multi-authored.toc"));

    // The gap at the end of the previous file (INDEX 00 at 00:18:00 of a
    // 20 s file). cdrdao reads no such cue ("Pregap out of range"), so the
    // same layout written as a TOC by hand stands for it.
    w->ClearProject();
    sheet("post.cue", "FILE \"a20.wav\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                      "    INDEX 00 00:18:00\nFILE \"b10.wav\" BINARY\n    INDEX 01 00:00:00\n");
    w->importCUEFile(path("post.cue"));
    // The first track keeps all 20 s, as the gap from 00:18:00 on is still its own file's audio.
    // The second row only records those 2 s as its Pause, and its Start stays at 00:00:00 of
    // b10.wav.
    EXPECT_EQ(rows(w), (QStringList{"a20.wav|00:00:00|00:20:00|00:00:00|PREGAP|||",
                                    "b10.wav|00:00:00|00:10:00|00:02:00|POST_TRACK|||"}));
    // In a TOC the gap belongs to the second track, so the first FILE line stops at 00:18:00 and
    // the next track opens with the last 2 s of the same file, followed by START.
    const QString hand = sheet("post-hand.toc", "CD_DA\nTRACK AUDIO\nFILE \"a20.wav\" 0 00:18:00\nTRACK AUDIO\n"
                                                "FILE \"a20.wav\" 00:18:00 00:02:00\nSTART\nFILE \"b10.wav\" 0\n");
    EXPECT_EQ(layout(cdrdao, hand), authored("post-authored.toc"));
    // ... and that TOC read back gives the same rows.
    w->ClearProject();
    w->importTOCFile(hand);
    EXPECT_EQ(rows(w), (QStringList{"a20.wav|00:00:00|00:20:00|00:00:00|PREGAP|||",
                                    "b10.wav|00:00:00|00:10:00|00:02:00|POST_TRACK|||"}));

    // The worked example: three tracks of a ten-minute recording.
    w->ClearProject();
    // Ten minutes, so the last track, which starts at 08:00:00, gets 02:00:00.
    ASSERT_TRUE(tracktest::sparseWav(path("album.wav"), 600));
    sheet("album.cue", "FILE \"album.wav\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                       "    INDEX 00 03:58:20\n    INDEX 01 04:00:20\n  TRACK 03 AUDIO\n    INDEX 01 08:00:00\n");
    w->importCUEFile(path("album.cue"));
    // The second row starts at its INDEX 00 and contains its gap: 08:00:00 less 03:58:20 is
    // 04:01:55, with one second borrowed as 75 frames. The Pause is INDEX 01 less INDEX 00,
    // 04:00:20 less 03:58:20, which is two seconds.
    EXPECT_EQ(rows(w), (QStringList{"album.wav|00:00:00|03:58:20|00:00:00|PREGAP|||",
                                    "album.wav|03:58:20|04:01:55|00:02:00|PRE_TRACK|||",
                                    "album.wav|08:00:00|02:00:00|00:00:00|PREGAP|||"}));
    EXPECT_EQ(layout(cdrdao, path("album.cue")), authored("album-authored.toc"));
}

// A concert of 105 minutes: every time past 99 minutes keeps its three
// minute digits in the rows, in the TOC written from them and in the TOC read
// back, whether the tracks came from a cue sheet or from a split.
TEST_F(ImportTest, TimesPastNinetyNineMinutesStayWhole)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    ASSERT_TRUE(tracktest::sparseWav(path("concert.wav"), 105 * 60));
    auto authored = [&](const QString &name) {
        const QString p = path(name);
        EXPECT_TRUE(tracktest::writeFile(p, author(w->project(), false)));
        QByteArray out;
        EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", p}, &out, dir.path()), 0) << out.constData();
        return layout(cdrdao, p);
    };
    // The first track ends at INDEX 00 of the second, at 99:58:00. The rest of the 105 minutes is
    // 05:02:00, and that includes the two-second gap.
    const QStringList wanted = {"concert.wav|00:00:00|99:58:00|00:00:00|PREGAP|||",
                                "concert.wav|99:58:00|05:02:00|00:02:00|PRE_TRACK|||"};

    // From a cue sheet (cdrdao's own cue reader stops at two minute digits,
    // "String too long"; its TOC reader does not).
    sheet("concert.cue", "FILE \"concert.wav\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                         "  TRACK 02 AUDIO\n    INDEX 00 99:58:00\n    INDEX 01 100:00:00\n");
    w->importCUEFile(path("concert.cue"));
    EXPECT_EQ(rows(w), wanted);
    EXPECT_EQ(column(w, 2), (QStringList{"99:58:00", "05:02:00"}));
    // The numbers in brackets are frames at 75 a second: 99:58:00 is 5998 s, or 449850 frames, and
    // 105:00:00 is 472500. The gap lies inside the recording, so the total is not longer than the
    // file.
    EXPECT_EQ(authored("concert-cue.toc"),
              (QStringList{"TRACK  1  Mode AUDIO:", "START  00:00:00(     0)", "END    99:58:00(449850)",
                           "TRACK  2  Mode AUDIO:", "PREGAP 00:02:00(   150)", "START  100:00:00(450000)",
                           "END    105:00:00(472500)"}));

    // The TOC written from those rows reads back into the same rows.
    w->ClearProject();
    // Reads the file that the authored() call above wrote, so that call has to stay before this
    // one.
    w->importTOCFile(path("concert-cue.toc"));
    EXPECT_EQ(rows(w), wanted);

    // Split at a database entry's lengths: pieces start past 99 minutes.
    w->ClearProject();
    w->addTrack(path("concert.wav"), "", "00:00:00", "");
    ASSERT_EQ(w->project().count(), 1);
    EXPECT_EQ(w->project().track(0).Length, QString("105:00:00"));
    // The two lengths add up to the full 105:00:00. The callback gives 1 whatever it is asked, so
    // the split goes ahead without a dialog.
    ASSERT_TRUE(kv::splitTrack(w->project(), 0, {"100:30:00", "04:30:00"}, [](const QString &, int) { return 1; }));
    ASSERT_EQ(w->project().count(), 2);
    // The second piece starts where the first one ends, at 100:30:00, and its Finish is a position
    // in the file, not a length.
    const kv::AudioObjects &second = w->project().track(1);
    EXPECT_EQ(second.Start, QString("100:30:00"));
    EXPECT_EQ(second.Finish, QString("105:00:00"));
    EXPECT_EQ(second.Length, QString("04:30:00"));
    EXPECT_EQ(w->project().track(0).Finish, QString("100:30:00"));
    // The first piece keeps the recording's gap of silence.
    EXPECT_EQ(authored("concert-split.toc"),
              (QStringList{"TRACK  1  Mode AUDIO:", "PREGAP 00:02:00(   150)", "START  00:02:00(   150)",
                           "END    100:32:00(452400)", "TRACK  2  Mode AUDIO:", "START  100:32:00(452400)",
                           "END    105:02:00(472650)"}));
}

TEST_F(ImportTest, AuthoredTocReadsBackByteForByte)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    // Quotes, a backslash and spaces in the file name, all of which must survive being escaped in
    // the TOC and decoded again.
    const QString odd = path("a \"q\" \\ x.wav");
    ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("s30.wav", 44100, 2, 30), odd));
    ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("s20.wav", 44100, 2, 20), path("b.wav")));
    ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("s10.wav", 44100, 2, 10), path("c.wav")));
    w->mnuCDText->setChecked(true);
    // The first file is added again as the fourth row, which is later cut to a part of it, so two
    // rows share one path but not the same range.
    for (const QString &f : {odd, path("b.wav"), path("c.wav"), odd})
        w->addTrack(f, "", "00:00:00", "");
    // The window keeps the same project object when it is cleared, so this reference also serves
    // for the checks after the import.
    kv::AudioProject &p = w->project();
    auto set = [&](int r, const QString &pause, const QString &type, const QString &title, const QString &artist) {
        AudioObjects &t = p.track(r);
        t.Pause = pause;
        t.PregapType = type;
        t.Title = title;
        t.Artist = artist;
        p.refreshRow(r);
    };
    set(0, "00:02:00", kv::kGapPregap, "Say \"Hi\"", "Back\\slash");
    p.track(0).ISRC = "DEABC2400001";
    set(1, "00:01:00", kv::kGapPreTrack, QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("\xC3\xA9"));
    set(2, "00:02:00", kv::kGapPostTrack, "Three", "");
    set(3, "00:00:00", kv::kGapPregap, "Cut", "Band");
    AudioObjects &cut = p.track(3);
    // Start, Length and Finish are set by hand and have to agree: 10 s plus 5 s is 15 s. The
    // comparison after the import checks all three.
    cut.Start = "00:10:00";
    cut.Length = "00:05:00";
    cut.Finish = "00:15:00";
    p.refreshRow(3);
    p.strAlbumCatalog = "1234567890123";
    p.strAlbumTitle = QString::fromUtf8("Best \"Of\" \\ \xC3\xA9");
    p.strAlbumArtist = "Band";
    const QByteArray first = author(p, true);
    const QString tocPath = sheet("round.toc", first);
    QByteArray out;
    ASSERT_EQ(kvtest::runProgram(cdrdao, {"toc-info", tocPath}, &out, dir.path()), 0) << out.constData();
    // Copies, because the project is cleared before the TOC is read back.
    QList<AudioObjects> before;
    for (int r = 0; r < p.count(); ++r)
        before << p.track(r);

    w->ClearProject();
    prompts.service->answers << int(kv::vbYes);
    w->addTrack(tocPath, "", "00:00:00", "");
    // The question is the only message, so no line of the TOC was refused and no file was reported
    // missing.
    EXPECT_EQ(messages(), QStringList{"Import CD-Text from TOC file?"});
    ASSERT_EQ(p.count(), 4);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const AudioObjects &t = p.track(r);
        // The import stores the resolved path, which can differ from the one added when the
        // temporary folder is reached through a symbolic link.
        EXPECT_EQ(t.FullPath, QFileInfo(before[r].FullPath).canonicalFilePath());
        EXPECT_EQ(rowText(t), rowText(before[r]));
        EXPECT_EQ(t.Finish, before[r].Finish);
    }
    EXPECT_EQ(p.strAlbumCatalog, QString("1234567890123"));
    EXPECT_EQ(p.strAlbumTitle, QString::fromUtf8("Best \"Of\" \\ \xC3\xA9"));
    EXPECT_EQ(p.strAlbumArtist, QString("Band"));
    EXPECT_EQ(column(w, 0).first(), QString("01 - Say \"Hi\""));
    // The strictest check comes last: writing the imported project again must give the same bytes,
    // so nothing the writer puts out may be lost or altered in reading.
    EXPECT_EQ(author(p, true), first);
}

TEST_F(ImportTest, ForeignTocKeepsItsTitlesForAnotherReader)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    KV_REQUIRE_TOOL(toc2cddb, "toc2cddb");
    ASSERT_TRUE(tracktest::copyTo(tracktest::soxWav("s30.wav", 44100, 2, 30), path("a.wav")));
    // Uses forms that differ from the other sheets: a comment line, a COPY flag, AUDIOFILE in
    // place of FILE, escaped quotes, and an é written as the Latin-1 escape \351.
    const QByteArray foreign =
        "// made elsewhere\n"
        "CD_DA\n"
        "CD_TEXT { LANGUAGE_MAP { 0 : EN } LANGUAGE 0 { TITLE \"Foreign \\\"Disc\\\"\" PERFORMER \"Band\" } }\n"
        "TRACK AUDIO\nCOPY\n"
        "CD_TEXT { LANGUAGE 0 { TITLE \"First\" PERFORMER \"P1\" } }\n"
        "AUDIOFILE \"a.wav\" 0 00:10:00\n"
        "TRACK AUDIO\n"
        "CD_TEXT { LANGUAGE 0 { TITLE \"Caf\\351\" PERFORMER \"P2\" } }\n"
        "FILE \"a.wav\" 00:10:00\nSTART 00:01:00\n";
    const QString foreignPath = sheet("foreign.toc", foreign);
    QByteArray out;
    ASSERT_EQ(kvtest::runProgram(cdrdao, {"toc-info", foreignPath}, &out, dir.path()), 0) << out.constData();
    prompts.service->answers << int(kv::vbYes);
    w->importTOCFile(foreignPath);
    ASSERT_EQ(w->project().count(), 2);
    QByteArray again = author(w->project(), true);
    // The foreign TOC is a CD_DA disc. Where the written one says CD_ROM_XA, it is changed so that
    // both reach the tools with the same disc type.
    again.replace("CD_ROM_XA", "CD_DA");
    const QString againPath = path("again.toc");
    ASSERT_TRUE(tracktest::writeFile(againPath, again));
    // Collects the disc title and the track titles as toc2cddb reads them. Its output is decoded
    // as Latin-1, since the é comes out as the single byte E9.
    auto titles = [&](const QString &toc) {
        QByteArray text;
        EXPECT_EQ(kvtest::runProgram(toc2cddb, {toc}, &text, dir.path()), 0) << text.constData();
        QStringList lines;
        for (const QByteArray &l : text.split('\n'))
            if (l.startsWith("DTITLE=") || l.startsWith("TTITLE"))
                lines << QString::fromLatin1(l);
        return lines;
    };
    const QStringList expected = titles(foreignPath);
    // The expected titles are spelled out first, so that the comparison below can't succeed on two
    // lists that are wrong in the same way. Track performers such as P1 do not appear in these
    // lines.
    EXPECT_EQ(expected, (QStringList{"DTITLE=Band / Foreign \"Disc\"", "TTITLE0=First", QString::fromLatin1("TTITLE1=Caf\xE9")}));
    EXPECT_EQ(titles(againPath), expected);
    // layout() keeps just the track and time lines, so this compares positions and gaps; the COPY
    // flag plays no part in it.
    EXPECT_EQ(layout(cdrdao, againPath), layout(cdrdao, foreignPath));
}
