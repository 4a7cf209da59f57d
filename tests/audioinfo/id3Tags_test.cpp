// The ID3 tag reader: ID3v1 trims, ID3v2.2/2.3 text frames found by walking
// the frame headers, their encodings and sizes, genre names.
#include "audioinfo/mediaReaders.h"
#include "audiofixtures.h"
#include "common/errors.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kvtest;

namespace {

// Cuts or fills the text to exactly the given length: "Album" in 30 bytes gets 25 fill bytes. The
// qMin keeps the fill count at 0 when the text is longer than the field.
QByteArray padded(const QByteArray &text, int length, char fill = '\0')
{
    return text.left(length) + QByteArray(length - qMin(int(text.size()), length), fill);
}

// Builds the fixed 128-byte tag: 3 + 30 + 30 + 30 + 4 + 30 + 1. Album and year are the same in
// every tag, so tests can expect "Album" and "1999" wherever no ID3v2 frame replaces them.
QByteArray id3v1(const QByteArray &title, const QByteArray &artist, const QByteArray &comment, quint8 genre,
                 char fill = '\0')
{
    return "TAG" + padded(title, 30, fill) + padded(artist, 30, fill) + padded("Album", 30, fill) + "1999" +
           padded(comment, 30, fill) + char(genre);
}

// A v2.3 frame: a four-letter identifier, a plain big-endian size, two flag bytes, then the
// encoding byte and the text. The size counts the encoding byte but not the ten header bytes, so
// "One" gives 4. `flags2` is the second flag byte, which marks compression and encryption.
QByteArray frame3(const QByteArray &id, const QByteArray &text, char encoding = 0, char flags2 = 0)
{
    return id + be32(quint32(text.size() + 1)) + '\0' + flags2 + encoding + text;
}

// The v2.2 frame has a three-letter identifier, a three-byte size and no flags. Dropping the top
// byte of the four-byte size is right only for sizes below 16 MiB, which holds for these short
// texts.
QByteArray frame2(const QByteArray &id, const QByteArray &text)
{
    const quint32 n = quint32(text.size() + 1);
    return id + be32(n).mid(1) + '\0' + text;
}

// Puts seven bits in each byte so that the top bit stays clear: 200 becomes 0, 0, 1, 72, since 128
// + 72 = 200. Only the tag header uses this form here; the frame sizes above are plain numbers.
QByteArray syncsafe(quint32 size)
{
    const char b[4] = {char((size >> 21) & 0x7f), char((size >> 14) & 0x7f), char((size >> 7) & 0x7f),
                       char(size & 0x7f)};
    return QByteArray(b, 4);
}

// An ID3v2 tag of the given major version around `body`, audio filler, and
// an optional ID3v1 tag.
QByteArray mp3(int version, const QByteArray &body, const QByteArray &v1 = QByteArray())
{
    // The two zero bytes are the revision and the tag flags. The size covers the body alone,
    // without the ten header bytes, and 400 filler bytes stand for the audio.
    return "ID3" + QByteArray(1, char(version)) + QByteArray(2, '\0') + syncsafe(quint32(body.size())) + body +
           QByteArray(400, '\x55') + v1;
}

// Starts from a fresh result each time, so a field the reader does not set keeps its default.
// Errors pass through to the caller, which the overflow checks rely on.
AudioFileInfo read(const QByteArray &bytes)
{
    ByteReader in(bytes);
    AudioFileInfo r;
    readID3Tags(in, r);
    return r;
}

} // namespace

TEST(GenreNames, TableEndsAndSpellings)
{
    EXPECT_EQ(getGenreName(0), QStringLiteral("Blues"));
    EXPECT_EQ(getGenreName(17), QStringLiteral("Rock"));
    EXPECT_EQ(getGenreName(51), QStringLiteral("Techno-Indistrial"));
    // 125 is the last entry of the table. Numbers on either side of it give an empty name and no
    // error.
    EXPECT_EQ(getGenreName(125), QStringLiteral("Dance Hall"));
    EXPECT_EQ(getGenreName(126), QString());
    EXPECT_EQ(getGenreName(-1), QString());
}

TEST(Id3v1, TrimsCommentAndGenre)
{
    // Comments keep only letters and digits, so "Hello, world 42!" becomes "Helloworld42", while
    // titles lose just their NULs and trailing blanks. The literal after \x01 is split in two
    // because the compiler would otherwise read the following "d" as part of the hex number.
    struct Case {
        const char *name;
        QByteArray v1;
        QString title, comment, genre;
    } cases[] = {
        {"NUL fill", id3v1("Title One", "A", "Hello, world 42!", 17), "Title One", "Helloworld42", "Rock"},
        {"blank fill", id3v1("Title One", "A", "x", 255, ' '), "Title One", "x", ""},
        // Trailing spaces go before the NULs do: those before a NUL fill stay.
        {"blanks before NULs", id3v1("Ab  ", "A", "", 0), "Ab  ", "", "Blues"},
        {"NUL inside", id3v1(QByteArray("A\0b", 3), "A", QByteArray("c\x01" "d/e0", 6), 125), "Ab", "cde0",
         "Dance Hall"},
        {"Windows-1252", id3v1("Caf\xE9 \x80", "A", "", 1), QString::fromUtf8("Café €"), "", "Classic Rock"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tag is the last 128 of 428 bytes, which leaves 300 as the data length.
        const QByteArray file = QByteArray(300, '\x55') + c.v1;
        const AudioFileInfo r = read(file);
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.Artist, QStringLiteral("A"));
        EXPECT_EQ(r.Album, QStringLiteral("Album"));
        EXPECT_EQ(r.Year, QStringLiteral("1999"));
        EXPECT_EQ(r.Comment, c.comment);
        EXPECT_EQ(r.Genre, c.genre);
        EXPECT_EQ(r.DataLength, 300);
    }
    // 127 bytes: nothing is read, DataLength stays 0.
    EXPECT_EQ(read(id3v1("T", "A", "", 17).left(127)), AudioFileInfo());
    // One byte more is enough to be looked at, but without the TAG mark nothing is taken off the
    // length.
    EXPECT_EQ(read(QByteArray(128, 'x')).DataLength, 128);
}

TEST(Id3v2, SizesVersionsAndFramePositions)
{
    const QByteArray v1 = id3v1("V1 title", "V1 artist", "", 17);
    {
        SCOPED_TRACE("size bytes 0,1,0,0 and 1,0,0,0, no top bit masked");
        // The file has 10 header bytes and 20000 more. The size bytes 0,1,0,0 mean 128 * 128 =
        // 16384, and only that is subtracted: the header's own 10 bytes still count as data,
        // leaving 3626.
        QByteArray file = "ID3\x03" + QByteArray(2, '\0') + QByteArray("\0\x01\0\0", 4) + QByteArray(20000, '\0');
        EXPECT_EQ(read(file).DataLength, 20010 - 16384);
        file.replace(6, 4, QByteArray("\x01\0\0\0", 4));
        EXPECT_EQ(read(file).DataLength, 20010); // larger than the file: no frames, nothing subtracted
        // The file now has 2117162 bytes, so the size of 2097152 fits and is subtracted, which
        // gives the same 20010 by another route.
        file.append(QByteArray(2097152, '\0'));
        EXPECT_EQ(read(file).DataLength, 20010);
        // The byte 0x80 counts in full. Masked to seven bits it would be 0, and the result would
        // be the whole file length of 2117162.
        file.replace(6, 4, QByteArray("\0\x80\0\0", 4)); // 128 * 16384
        EXPECT_EQ(read(file).DataLength, 20010 + 2097152 - 2097152);
    }
    {
        SCOPED_TRACE("v2.2 reads TOA, not TP1");
        const QByteArray body = frame2("TT2", "Two") + frame2("TP1", "Lead") + frame2("TOA", "Orig");
        const AudioFileInfo r = read(mp3(2, body, v1));
        EXPECT_EQ(r.Title, QStringLiteral("Two"));
        EXPECT_EQ(r.Artist, QStringLiteral("Orig"));
        // With TP1 as the only artist frame, the ID3v1 artist must survive, which shows that TP1
        // is not even a fallback.
        EXPECT_EQ(read(mp3(2, frame2("TP1", "Lead"), v1)).Artist, QStringLiteral("V1 artist"));
    }
    {
        SCOPED_TRACE("v2.4 gives only its size");
        const QByteArray body = frame3("TIT2", "Four") + frame3("TCON", "Pop");
        const QByteArray file = mp3(4, body, v1);
        const AudioFileInfo r = read(file);
        EXPECT_EQ(r.Title, QStringLiteral("V1 title"));
        EXPECT_EQ(r.Genre, QStringLiteral("Rock"));
        // The frames are ignored, yet their bytes are still subtracted: what remains is the
        // 10-byte header and 400 filler bytes, 410 in all.
        EXPECT_EQ(r.DataLength, double(file.size() - 128 - body.size()));
    }
    {
        SCOPED_TRACE("compressed and encrypted frames are skipped");
        // The flag 0x80 marks a compressed frame and 0x40 an encrypted one. Their bytes are not
        // readable text, so the ID3v1 title has to stay.
        EXPECT_EQ(read(mp3(3, frame3("TIT2", "Packed", 0, '\x80'), v1)).Title, QStringLiteral("V1 title"));
        EXPECT_EQ(read(mp3(3, frame3("TIT2", "Secret", 0, '\x40'), v1)).Title, QStringLiteral("V1 title"));
    }
    {
        SCOPED_TRACE("an identifier inside an earlier frame's text is no frame");
        // These bytes form a complete TALB frame with the text "Hi". A reader that searched for
        // identifiers instead of stepping from header to header by size would take it for the
        // album.
        const QByteArray inner = "TALB" + be32(3) + QByteArray(3, '\0') + "Hi";
        const AudioFileInfo r = read(mp3(3, frame3("COMM", "xx" + inner) + frame3("TALB", "Real")));
        EXPECT_EQ(r.Album, QStringLiteral("Real"));
    }
    {
        SCOPED_TRACE("a size of 0 gives no text; a long frame is read whole; the body is cut at its end");
        QByteArray zero = frame3("TIT2", "");
        // An empty text normally has size 1 for its encoding byte. Size 0 leaves out even that,
        // and the ID3v1 title is kept instead of being replaced by an empty one.
        zero.replace(4, 4, be32(0));
        EXPECT_EQ(read(mp3(3, zero, v1)).Title, QStringLiteral("V1 title"));
        QByteArray longTitle;
        for (int i = 0; i < 200; ++i)
            longTitle += char('a' + i % 26) + QByteArray(1, '\0');
        // 200 characters in UTF-16 take 400 bytes, plus two for the byte order mark and one for
        // the encoding. The mark must not be counted as a character.
        EXPECT_EQ(read(mp3(3, frame3("TIT2", "\xFF\xFE" + longTitle, 1))).Title.size(), 200);
        QByteArray cut = frame3("TIT2", "Cut");
        // The frame claims 100000 bytes, far more than the file holds. Only the first three
        // characters are compared, so the test does not fix what may follow them.
        cut.replace(4, 4, be32(100000));
        EXPECT_EQ(read(mp3(3, cut)).Title.left(3), QStringLiteral("Cut"));
    }
    {
        SCOPED_TRACE("frames behind a large one are read; the size counts whole");
        // The first frame is larger than 64 KiB, so the reader has to step over it by its full
        // size to find the title.
        const QByteArray body = frame3("PRIV", QByteArray(70000, 'p')) + frame3("TIT2", "Late");
        const QByteArray file = mp3(3, body, v1);
        const AudioFileInfo r = read(file);
        EXPECT_EQ(r.Title, QStringLiteral("Late"));
        EXPECT_EQ(r.DataLength, double(file.size() - 128 - body.size()));
    }
}

TEST(Id3v2, FrameWalk)
{
    const QByteArray v1 = id3v1("V1 title", "V1 artist", "", 17);
    struct Case {
        const char *name;
        QByteArray file;
        QString title, artist, album;
        qint16 track;
    };
    // The extended header's size of 6 does not count its own four bytes, so ten bytes lie before
    // the first frame. The flag set in byte 5 of the tag header is what announces it.
    QByteArray extended = mp3(3, be32(6) + QByteArray(6, '\0') + frame3("TIT2", "Ext") + frame3("TPE1", "Band"));
    extended[5] = 0x40;
    QByteArray tiny;
    // Each frame takes 11 bytes, 10 of header and 1 for the encoding, so the title starts 110,000
    // bytes into the body. A limit on the number of frames or the distance walked would lose it.
    for (int i = 0; i < 10000; ++i)
        tiny += frame3("TXXX", "");
    tiny += frame3("TIT2", "Last") + frame3("TPE1", "Band");
    // A tag whose size runs past the file by its header's 10 bytes: frames
    // are read up to the file's end.
    QByteArray cutTag = "ID3\x03" + QByteArray(2, '\0') + syncsafe(200) + frame3("TIT2", "Cut tag");
    cutTag += QByteArray(200 - cutTag.size(), '\0');
    // Cases that pass an ID3v1 tag show where the walk stopped: a field from beyond that point
    // keeps its "V1" value. Cases without one expect empty texts and track 0 for whatever no frame
    // supplies.
    const Case cases[] = {
        {"the first of two frames counts",
         mp3(3, frame3("TIT2", "One") + frame3("TIT2", "Two") + frame3("TPE1", "Band")), "One", "Band", "", 0},
        {"padding ends the walk", mp3(3, frame3("TIT2", "In") + QByteArray(20, '\0') + frame3("TPE1", "Out"), v1), "In",
         "V1 artist", "Album", 0},
        {"a header that is no frame ends the walk", mp3(3, frame3("TIT2", "In") + frame3("tpe1", "Out"), v1), "In",
         "V1 artist", "Album", 0},
        {"an extended header goes before the frames", extended, "Ext", "Band", "", 0},
        {"10,000 tiny frames before the title", mp3(3, tiny), "Last", "Band", "", 0},
        {"a tag cut by the file's end", cutTag, "Cut tag", "", "", 0},
        {"v2.2 takes its track number from TRK",
         mp3(2, frame2("TT2", "Two") + frame2("TRK", "4/9") + frame2("TAL", "Al")), "Two", "", "Al", 4},
        // Its bodies may hold any bytes, headers of frames among them.
        {"a picture before the texts",
         mp3(3, frame3("APIC", "image/jpeg" + QByteArray(3, '\0') + frame3("TIT2", "Fake") + QByteArray(120000, '\xD8')) +
                    frame3("TIT2", "Cover") + frame3("TPE1", "Band")),
         "Cover", "Band", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AudioFileInfo r = read(c.file);
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.Artist, c.artist);
        EXPECT_EQ(r.Album, c.album);
        EXPECT_EQ(r.TrackNumber, c.track);
    }
    {
        SCOPED_TRACE("a text frame is read up to 64 KiB");
        // The text is cut at 65536 characters, but the walk goes on by the frame's full size;
        // otherwise it would land among the "t" bytes and miss the artist.
        const AudioFileInfo r = read(mp3(3, frame3("TIT2", QByteArray(70000, 't')) + frame3("TPE1", "Band")));
        EXPECT_EQ(r.Title.size(), 64 * 1024);
        EXPECT_EQ(r.Artist, QStringLiteral("Band"));
    }
}

TEST(Id3v2, TextEncodingsGenresAndTrackNumbers)
{
    // Each frame is read together with an ID3v1 tag titled "V1" of genre 1, Classic Rock, so every
    // row also shows which fields the frame left alone. Encoding 0 is Windows-1252, where 0x80 is
    // the euro sign, 1 is UTF-16 with a byte order mark, 2 is big-endian UTF-16 without one, and 3
    // is UTF-8.
    struct Case {
        const char *name;
        QByteArray frame;
        QString title, genre;
        qint16 track;
    } cases[] = {
        {"Windows-1252", frame3("TIT2", "Caf\xE9 \x80"), QString::fromUtf8("Café €"), "Classic Rock", 0},
        {"UTF-16 LE mark", frame3("TIT2", QByteArray("\xFF\xFES\0o\0n\0g\0\0\0", 12), 1), "Song", "Classic Rock", 0},
        {"UTF-16 BE mark", frame3("TIT2", QByteArray("\xFE\xFF\0S\0o\0n\0g", 10), 1), "Song", "Classic Rock", 0},
        {"UTF-16 BE", frame3("TIT2", QByteArray("\0C\0a\0f\0\xE9", 8), 2), QString::fromUtf8("Café"),
         "Classic Rock", 0},
        {"UTF-8", frame3("TIT2", "Caf\xC3\xA9", 3), QString::fromUtf8("Café"), "Classic Rock", 0},
        {"(17)Rock", frame3("TCON", "(17)Rock"), "V1", "Rock", 0},
        {"(17) alone is genre 17", frame3("TCON", "(17)"), "V1", "Rock", 0},
        {"17", frame3("TCON", "17"), "V1", "Rock", 0},
        {"Rock", frame3("TCON", "Rock"), "V1", "Rock", 0},
        {"( without )", frame3("TCON", "(RX"), "V1", "(RX", 0},
        {"empty TCON replaces the v1 genre", frame3("TCON", ""), "V1", "", 0},
        {"TRCK 3/12", frame3("TRCK", "3/12"), "V1", "Classic Rock", 3},
        {"TRCK 2.5", frame3("TRCK", "2.5"), "V1", "Classic Rock", 2},
        {"TRCK x", frame3("TRCK", "x"), "V1", "Classic Rock", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AudioFileInfo r = read(mp3(3, c.frame, id3v1("V1", "", "", 1)));
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.Genre, c.genre);
        EXPECT_EQ(r.TrackNumber, c.track);
    }
    // Track numbers are 16-bit with a maximum of 32767, so 99999 raises an overflow error instead
    // of wrapping. A genre number of 40000 does the same, unlike 126, which merely has no name.
    EXPECT_EQ(errorOf([] { read(mp3(3, frame3("TRCK", "99999"))); }), errOverflow);
    EXPECT_EQ(errorOf([] { read(mp3(3, frame3("TCON", "40000"))); }), errOverflow);
}

TEST(Id3Tags, RealToolsAgreeWithMediainfo)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(lame, "lame");
    KV_REQUIRE_TOOL(id3v2, "id3v2");
    KV_REQUIRE_TOOL(mediainfo, "mediainfo");
    const QString wav = soxSine(QStringLiteral("t.wav"), {"-r", "44100", "-c", "2", "-b", "16"});
    ASSERT_FALSE(wav.isEmpty());
    // Shared first step that encodes the sine wave. The id3v2 steps then work on the same output
    // file and add their tag to it.
    const ToolStep cbr{"lame", {"--quiet", "-b", "128", "--cbr", wav, "%out"}};
    struct Case {
        const char *name;
        QList<ToolStep> steps;
        QString expect; // Title|Artist|Album|Track|Genre|Year as mediainfo gives them
        QString comment;
        int tail;       // bytes of the ID3v1 tag
    } cases[] = {
        {"id3v2-2.mp3",
         {cbr, {"id3v2", {"-2", "-t", "T", "-a", "A", "-A", "Al", "-y", "2001", "-g", "17", "-T", "3/12", "%out"}}},
         "T|A|Al|3|Rock|2001", "", 0},
        {"id3v2-1.mp3", {cbr, {"id3v2", {"-1", "-t", "Title One", "-c", "Hello, world 42!", "-g", "17", "%out"}}},
         "Title One||||Rock|", "Helloworld42", 128},
        {"lame-tags.mp3",
         {{"lame", {"--quiet", "-b", "128", "--cbr", "--tt", "Song", "--ta", "Artist", "--tl", "Album", "--ty", "2001",
                    "--tg", "Rock", "--tn", "3/12", wav, "%out"}}},
         "Song|Artist|Album|3|Rock|2001", "", 128},
        {"lame-cafe.mp3", {{"lame", {"--quiet", "-b", "128", "--tt", QString::fromUtf8("Café"), wav, "%out"}}},
         QString::fromUtf8("Café|||||"), "", 128},
        {"id3v2-cafe.mp3", {cbr, {"id3v2", {"-2", "-t", QString::fromUtf8("Café"), "%out"}}},
         QString::fromUtf8("Café|||||"), "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFixture(QStringLiteral("audio"), QString::fromLatin1(c.name), c.steps);
        ASSERT_FALSE(path.isEmpty());
        addFuzzSeed(QStringLiteral("id3"), path);
        AudioFileInfo r;
        readID3Tags(path, r);
        // Track 0 means that there is none. It is turned into an empty text because mediainfo
        // prints nothing for a missing number.
        const QString track = r.TrackNumber ? QString::number(r.TrackNumber) : QString();
        const QString mine = QStringList{r.Title, r.Artist, r.Album, track, r.Genre, r.Year}.join(QLatin1Char('|'));
        EXPECT_EQ(mine, c.expect);
        const QString theirs = toolAnswer(
            QStringLiteral("mediainfo"),
            {QStringLiteral("--Inform=General;%Title%|%Performer%|%Album%|%Track/Position%|%Genre%|%Recorded_Date%"),
             path});
        // The reader is compared with the fixed text first and with mediainfo second, so a failure
        // tells whether the reader or the tool's view of the file has changed.
        EXPECT_EQ(theirs, mine);
        EXPECT_EQ(r.Comment, c.comment);
        // The tag size as the header gives it.
        const QByteArray bytes = readBytes(path);
        // Worked out here independently of the reader, seven bits per byte: 0, 0, 1, 72 gives 1 *
        // 128 + 72 = 200. A file with only an ID3v1 tag keeps 0, so just its 128 bytes at the end
        // are subtracted.
        qint64 size = 0;
        if (bytes.startsWith("ID3"))
            for (int i = 6; i < 10; ++i)
                size = size * 128 + static_cast<unsigned char>(bytes[i]);
        EXPECT_EQ(r.DataLength, double(bytes.size() - c.tail - size));
    }
}

// A 120 KB cover picture before the title and artist, on a real MP3 stream.
TEST(Id3Tags, TextsBehindACoverAgreeWithMediainfo)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(lame, "lame");
    KV_REQUIRE_TOOL(mediainfo, "mediainfo");
    const QString wav = soxSine(QStringLiteral("t.wav"), {"-r", "44100", "-c", "2", "-b", "16"});
    ASSERT_FALSE(wav.isEmpty());
    const QString plain = makeFixture(QStringLiteral("audio"), QStringLiteral("untagged.mp3"),
                                      {{"lame", {"--quiet", "-b", "128", "--cbr", wav, "%out"}}});
    ASSERT_FALSE(plain.isEmpty());
    // After the encoding byte that frame3 adds come the MIME type with its NUL, the picture type,
    // an empty description and the image bytes. The layout has to be valid because mediainfo
    // parses this frame too.
    const QByteArray picture = "image/jpeg" + QByteArray(1, '\0') + char(3) + QByteArray(1, '\0') +
                               QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(120000, '\x5A');
    const QByteArray body = frame3("APIC", picture) + frame3("TIT2", "Cover Title") + frame3("TPE1", "Cover Artist");
    const QString path = fixtureFolder(QStringLiteral("audio")) + QStringLiteral("/cover-first.mp3");
    // The tag is put in front of the encoded stream by hand, which fixes the order of the frames:
    // the picture comes first and both texts lie more than 120,000 bytes into the file.
    ASSERT_TRUE(writeBytes(path, "ID3\x03" + QByteArray(2, '\0') + syncsafe(quint32(body.size())) + body +
                                     readBytes(plain)));
    AudioFileInfo r;
    readID3Tags(path, r);
    EXPECT_EQ(r.Title + '|' + r.Artist, QStringLiteral("Cover Title|Cover Artist"));
    EXPECT_EQ(toolAnswer(QStringLiteral("mediainfo"), {QStringLiteral("--Inform=General;%Title%|%Performer%"), path}),
              r.Title + '|' + r.Artist);
}
