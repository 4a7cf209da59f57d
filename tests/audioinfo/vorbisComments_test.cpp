// The Vorbis comment reader: the FLAC metadata walk, the Ogg comment header
// search, DataLength, and comments taken by their whole names.
#include "audioinfo/mdlMediaInfo.h"
#include "audioinfo/mediaReaders.h"
#include "audiofixtures.h"
#include "common/errors.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QTemporaryDir>

using namespace kv;
using namespace kvtest;

namespace {

// A Vorbis comment list: vendor, count, entries.
QByteArray commentList(const QList<QByteArray> &entries, const QByteArray &vendor = "kestrovane test",
                       qint32 count = -1)
{
    // A negative count stands for the real number of entries. Passing another one lets a test
    // claim more entries than the list holds. The Ogg framing byte is not part of the list; ogg()
    // adds it.
    QByteArray out = le32(quint32(vendor.size())) + vendor + le32(quint32(count < 0 ? entries.size() : count));
    for (const QByteArray &e : entries)
        out += le32(quint32(e.size())) + e;
    return out;
}

// The flag byte holds the last-block bit in 0x80 and the block type in the low seven bits. The
// length has three big-endian bytes, hence the dropped first byte of be32: 34 becomes 00 00 22.
QByteArray flacBlock(quint8 flag, const QByteArray &data)
{
    return char(flag) + be32(quint32(data.size())).mid(1) + data;
}

// The filler stands where the audio frames would be and brings the file to exactly fileSize bytes,
// from which the expected DataLength is worked out.
QByteArray flac(const QList<QByteArray> &blocks, qint64 fileSize)
{
    QByteArray out = "fLaC";
    for (const QByteArray &b : blocks)
        out += b;
    return out + QByteArray(qsizetype(fileSize - out.size()), '\x11');
}

// "OggS" and filler, the comment header at 0-based offset `at` ("\x03vorbis",
// the list, the framing byte), the setup header's start, filler to `size`.
QByteArray ogg(qint64 at, const QByteArray &list, qint64 size)
{
    // The four bytes of "OggS" count towards `at`, so the filler is shorter by four. There are no
    // page headers: the reader is expected to find the comment header by its marker.
    QByteArray out = "OggS" + QByteArray(qsizetype(at - 4), '\x22');
    out += "\x03vorbis" + list + '\x01' + "\x05vorbis";
    return out + QByteArray(qsizetype(size - out.size()), '\x22');
}

// Runs the reader on bytes in memory. A caller that passes `error` checks the code itself; for the
// others an error fails the test here.
AudioFileInfo read(const QByteArray &bytes, int *error = nullptr)
{
    ByteReader in(bytes);
    AudioFileInfo r;
    const int e = errorOf([&] { readVorbisComments(in, r); });
    if (error)
        *error = e;
    else
        EXPECT_EQ(e, 0);
    return r;
}

// With its four-byte header the block takes 38 bytes, so after "fLaC" the next block starts at
// offset 42.
const QByteArray streamInfo = flacBlock(0x00, QByteArray(34, '\0'));

} // namespace

TEST(VorbisComments, FlacWalkAndDataLength)
{
    {
        SCOPED_TRACE("STREAMINFO, VORBIS_COMMENT of 256 bytes, L 1,000,302");
        QByteArray list = commentList({"TITLE=T"});
        // The zeros after the last entry lie inside the block but beyond the entry count, so they
        // must not disturb the tags.
        list += QByteArray(256 - list.size(), '\0');
        const QByteArray file = flac({streamInfo, flacBlock(0x84, list)}, 1000302);
        const AudioFileInfo r = read(file);
        // The blocks end at 4 + 38 + 4 + 256 = 302. DataLength is the file size less one more than
        // that: 1000302 - 303 = 999999.
        EXPECT_EQ(r.DataLength, 999999);
        EXPECT_EQ(r.Title, QStringLiteral("T"));
    }
    {
        SCOPED_TRACE("a SEEKTABLE and a later comment block; the last flag on PADDING");
        // 0x81 is the last-block bit with type 1, PADDING. The walk has to step over the unread
        // types by their lengths and go on after the first comment block.
        const QList<QByteArray> blocks = {streamInfo, flacBlock(0x03, QByteArray(180, '\x33')),
                                          flacBlock(0x04, commentList({"TITLE=first"})),
                                          flacBlock(0x04, commentList({"TITLE=second"})),
                                          flacBlock(0x81, QByteArray(100, '\0'))};
        const QByteArray file = flac(blocks, 5000);
        qint64 after = 4; // the offset after the last block
        for (const QByteArray &b : blocks)
            after += b.size();
        const AudioFileInfo r = read(file);
        // A later comment block replaces the title of an earlier one, whereas within one list the
        // first entry wins.
        EXPECT_EQ(r.Title, QStringLiteral("second"));
        EXPECT_EQ(r.DataLength, double(5000 - (after + 1)));
    }
    {
        SCOPED_TRACE("a comment block beyond 32767 is read");
        // The large block takes 40004 bytes with its header, which puts the comment block at
        // offset 40046.
        const QByteArray file = flac({streamInfo, flacBlock(0x06, QByteArray(40000, '\x44')),
                                      flacBlock(0x84, commentList({"TITLE=Far"}))},
                                     50000);
        EXPECT_EQ(read(file).Title, QStringLiteral("Far"));
    }
    {
        SCOPED_TRACE("no last flag: DataLength stays L, the tags are read");
        // After the comment block the walk meets the 0x11 filler. Taken as a block header it
        // declares 0x111111 bytes, far more than the 300 of the file, so the end of the metadata
        // is never found.
        const QByteArray file = flac({streamInfo, flacBlock(0x04, commentList({"ARTIST=A"}))}, 300);
        const AudioFileInfo r = read(file);
        EXPECT_EQ(r.DataLength, 300);
        EXPECT_EQ(r.Artist, QStringLiteral("A"));
    }
    {
        SCOPED_TRACE("a block length past the end of the file");
        // Offset 42 holds the comment block's flag byte and the next three its length, which
        // becomes 16777215. The entries are still read as far as they go, but DataLength stays the
        // whole file size because the end of the block is unknown.
        const QByteArray file = flac({streamInfo, flacBlock(0x04, commentList({"ARTIST=A"}))}, 300)
                                    .replace(42 + 1, 3, QByteArray("\xFF\xFF\xFF", 3));
        const AudioFileInfo r = read(file);
        EXPECT_EQ(r.DataLength, 300);
        EXPECT_EQ(r.Artist, QStringLiteral("A"));
    }
}

TEST(VorbisComments, OggSearchAndDataLength)
{
    // This list takes 4 + 29 + 4 + 4 + 7 = 48 bytes; the expected positions below depend on its
    // size.
    const QByteArray list = commentList({"TITLE=T"}, QByteArray(29, 'v'));
    {
        SCOPED_TRACE("the comment header at position 102 with its framing byte at 251");
        // Positions count from 1, offsets from 0. The marker at position 102 takes seven bytes, so
        // a framing byte at position 251 leaves 142 bytes for the list, 94 of them zeros.
        const QByteArray padded = list + QByteArray(251 - 102 - 7 - list.size(), '\0');
        const QByteArray file = ogg(101, padded, 100000);
        // Checks the layout itself first, so that a wrong DataLength below can only come from the
        // reader.
        ASSERT_EQ(file.indexOf("\x01\x05vorbis"), 250);
        const AudioFileInfo r = read(file);
        // The end marker is at position 150 counted from the comment header, and its last seven
        // bytes are "\x05vorbis". This gives 100000 - (102 + 150 + 7) = 99741.
        EXPECT_EQ(r.DataLength, 99741);
        EXPECT_EQ(r.Title, QStringLiteral("T"));
    }
    {
        SCOPED_TRACE("the header in the second block");
        const AudioFileInfo r = read(ogg(2999, list, 10000));
        EXPECT_EQ(r.Title, QStringLiteral("T"));
        // The header is at position 3000 and the end marker at 7 + 48 + 1 = 56 counted from there,
        // so the result is 10000 - 3063 = 6937.
        EXPECT_EQ(r.DataLength, double(10000 - (3000 + (7 + list.size() + 1) + 7)));
    }
    {
        SCOPED_TRACE("any vendor length that fits the file is read");
        for (int vendor : {30, 52, 0})
            EXPECT_EQ(read(ogg(101, commentList({"TITLE=T"}, QByteArray(vendor, 'v')), 2000)).Title,
                      QStringLiteral("T"))
                << vendor;
        // A vendor length beyond the file is no comment header.
        QByteArray tooLong = ogg(101, commentList({"TITLE=T"}), 2000);
        // The vendor length directly follows the seven-byte marker. With 5000 in a file of 2000
        // bytes the marker is not accepted, and DataLength stays the file size even though the end
        // marker is still in place.
        tooLong.replace(101 + 7, 4, le32(5000));
        const AudioFileInfo r = read(tooLong);
        EXPECT_EQ(r.Title, QString());
        EXPECT_EQ(r.DataLength, 2000);
    }
    {
        SCOPED_TRACE("no end marker: q is 0");
        QByteArray file = ogg(101, list, 3000);
        // Overwriting the framing byte and the setup marker with filler of the same length keeps
        // the file size. The distance to the end marker then counts as 0: 3000 - 109 = 2891.
        file.replace(file.indexOf("\x01\x05vorbis"), 8, QByteArray(8, '\x22'));
        EXPECT_EQ(read(file).DataLength, double(3000 - (102 + 0 + 7)));
    }
    {
        SCOPED_TRACE("neither marker");
        // A file that starts with neither "fLaC" nor "OggS" is no error: the tags stay empty and
        // DataLength is the size, 4 + 500.
        const AudioFileInfo r = read(QByteArray("RIFF") + QByteArray(500, '\0'));
        EXPECT_EQ(r.DataLength, 504);
        EXPECT_EQ(r.Title, QString());
    }
}

TEST(VorbisComments, EntriesByWholeName)
{
    // A name is the whole text before the first "=", compared without regard to case. An entry
    // without "=" is passed over and the list goes on. Track numbers take the leading number and
    // round halves to even, so 2.5 gives 2 and 3.5 gives 4; text without a leading number gives 0.
    struct Case {
        const char *name;
        QList<QByteArray> entries;
        const char *title, *artist, *album;
        qint16 track;
    } cases[] = {
        {"lower-case key", {"title=Song"}, "Song", "", "", 0},
        {"ALBUMARTIST is no ARTIST", {"ALBUMARTIST=X", "ARTIST=Y", "ALBUM=Z"}, "", "Y", "Z", 0},
        {"a key inside a value", {"COMMENT=see title page", "TITLE=Song"}, "Song", "", "", 0},
        {"an empty value", {"TITLE=", "ARTIST=A"}, "", "A", "", 0},
        {"the first entry wins", {"TITLE=one", "Title=two"}, "one", "", "", 0},
        {"an entry without =", {"TITLE", "ARTIST=A"}, "", "A", "", 0},
        {"an entry beyond 2048 bytes", {"DESCRIPTION=" + QByteArray(3000, 'd'), "TITLE=late"}, "late", "", "", 0},
        {"UTF-8", {"TITLE=Caf\xC3\xA9"}, "Café", "", "", 0},
        {"Windows-1252", {"TITLE=Caf\xE9"}, "Café", "", "", 0},
        {"TRACKNUMBER 3/12", {"TRACKNUMBER=3/12"}, "", "", "", 3},
        {"TRACKNUMBER 07", {"TRACKNUMBER=07"}, "", "", "", 7},
        {"TRACKNUMBER 2.5", {"TRACKNUMBER=2.5"}, "", "", "", 2},
        {"TRACKNUMBER 3.5", {"TRACKNUMBER=3.5"}, "", "", "", 4},
        {"TRACKNUMBER empty", {"TRACKNUMBER="}, "", "", "", 0},
        {"TRACKNUMBER A1", {"TRACKNUMBER=A1"}, "", "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same list goes through both containers, since the rules for entries must not depend
        // on how the list was found. Both files are large enough for the entry of more than 3000
        // bytes.
        for (const QByteArray &file :
             {flac({streamInfo, flacBlock(0x84, commentList(c.entries))}, 5000), ogg(58, commentList(c.entries), 6000)}) {
            const AudioFileInfo r = read(file);
            EXPECT_EQ(r.Title, QString::fromUtf8(c.title));
            EXPECT_EQ(r.Artist, QString::fromUtf8(c.artist));
            EXPECT_EQ(r.Album, QString::fromUtf8(c.album));
            EXPECT_EQ(r.TrackNumber, c.track);
        }
    }
    {
        SCOPED_TRACE("all seven keys, no Year");
        const AudioFileInfo r = read(ogg(58, commentList({"TITLE=T", "ARTIST=A", "ALBUM=Al", "COMMENT=c", "DATE=2001",
                                                          "TRACKNUMBER=5", "GENRE=17", "YEAR=1999"}),
                                         3000));
        // GENRE stays the text "17"; this reader does not turn it into a name. The YEAR entry is
        // ignored and leaves Year empty, as the date goes to DateText.
        EXPECT_EQ(QStringList({r.Title, r.Artist, r.Album, r.Comment, r.DateText, r.Genre, r.Year}),
                  QStringList({"T", "A", "Al", "c", "2001", "17", ""}));
        EXPECT_EQ(r.TrackNumber, 5);
    }
    {
        SCOPED_TRACE("lengths that leave the block end the list");
        // The list claims 50 entries but holds two, followed by one whose length of 0x7FFFFFFF
        // runs past the block. Reading stops there without an error and keeps what it has, so the
        // artist is set and the album is not.
        QByteArray list = commentList({"TITLE=T", "ARTIST=A"}, "v", 50);
        list += le32(0x7FFFFFFF) + "ALBUM=Z";
        const AudioFileInfo r = read(flac({streamInfo, flacBlock(0x84, list)}, 500));
        EXPECT_EQ(r.Artist, QStringLiteral("A"));
        EXPECT_EQ(r.Album, QString());
        QByteArray vendor = commentList({"TITLE=T"});
        // The vendor length comes first in the list. 0xFFFFFFF0 would be -16 as a signed number,
        // so it must neither step backwards nor pass as small; no entry is read.
        vendor.replace(0, 4, le32(0xFFFFFFF0));
        EXPECT_EQ(read(flac({streamInfo, flacBlock(0x84, vendor)}, 500)).Title, QString());
    }
    int error = 0;
    // TrackNumber is a 16-bit field with 32767 as its largest value, so 99999 raises an overflow
    // error and is not cut down to fit.
    read(ogg(58, commentList({"TRACKNUMBER=99999"}), 3000), &error);
    EXPECT_EQ(error, errOverflow);
}

TEST(VorbisComments, OggencAndFlacFilesAgreeWithTheirTools)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(oggenc, "oggenc");
    KV_REQUIRE_TOOL(vorbiscomment, "vorbiscomment");
    KV_REQUIRE_TOOL(flac, "flac");
    KV_REQUIRE_TOOL(metaflac, "metaflac");
    const QString wav = soxSine(QStringLiteral("t.wav"), {"-r", "44100", "-c", "2", "-b", "16"});
    ASSERT_FALSE(wav.isEmpty());
    const QString oggFile = makeFixture(
        QStringLiteral("audio"), QStringLiteral("tags.ogg"),
        {{"oggenc", {"-Q", "-q", "4", "-t", "T", "-a", "A", "-l", "Al", "-d", "2001", "-N", "3", "-G", "Rock", "-c",
                     "COMMENT=x", wav, "-o", "%out"}}});
    const QString flacFile = makeFixture(
        QStringLiteral("audio"), QStringLiteral("tags.flac"),
        {{"flac", {"-s", "-f", "--tag=TITLE=T", "--tag=ARTIST=A", "--tag=ALBUM=Al", "--tag=DATE=2001",
                   "--tag=TRACKNUMBER=3", "--tag=GENRE=Rock", "--tag=COMMENT=x", "-o", "%out", wav}}});
    // 3000 seek points of 18 bytes each make a table of 54000 bytes, which pushes the comment
    // block far into the file.
    const QString farFile = makeFixture(
        QStringLiteral("audio"), QStringLiteral("far.flac"),
        {{"flac", {"-s", "-f", "-S", "3000x", "--tag=TITLE=Far", "-o", "%out", wav}}});
    ASSERT_FALSE(oggFile.isEmpty());
    ASSERT_FALSE(flacFile.isEmpty());
    ASSERT_FALSE(farFile.isEmpty());
    addFuzzSeed(QStringLiteral("vorbis"), oggFile);
    addFuzzSeed(QStringLiteral("vorbis"), flacFile);

    for (const QString &path : {oggFile, flacFile}) {
        SCOPED_TRACE(path.toStdString());
        const bool isOgg = path.endsWith(QLatin1String(".ogg"));
        const QString listing = isOgg ? toolAnswer(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), path})
                                      : toolAnswer(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), path});
        QMap<QString, QString> tags;
        // The listing is reduced by the reader's own rules: names without regard to case, and the
        // first of several equal names wins. Lines without a name before "=" are skipped.
        for (const QString &line : listing.split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && !tags.contains(line.left(eq).toUpper()))
                tags.insert(line.left(eq).toUpper(), line.mid(eq + 1));
        }
        // Without this check a failed or empty listing would let the comparisons below pass as
        // empty against empty.
        ASSERT_EQ(tags.size(), 7);
        AudioFileInfo r;
        readVorbisComments(path, r);
        EXPECT_EQ(r.Title, tags["TITLE"]);
        EXPECT_EQ(r.Artist, tags["ARTIST"]);
        EXPECT_EQ(r.Album, tags["ALBUM"]);
        EXPECT_EQ(r.Comment, tags["COMMENT"]);
        EXPECT_EQ(r.DateText, tags["DATE"]);
        EXPECT_EQ(r.Genre, tags["GENRE"]);
        EXPECT_EQ(QString::number(r.TrackNumber), tags["TRACKNUMBER"]);
        EXPECT_EQ(r.Year, QString());

        const QByteArray bytes = readBytes(path);
        if (isOgg) {
            const qint64 at = bytes.indexOf("\x03vorbis"); // P - 1
            // The search starts at the comment header, so an earlier match cannot count. If the
            // marker is missing, indexOf gives -1 and q becomes -at, which the assertion below
            // catches.
            const qint64 q = bytes.indexOf("\x01\x05vorbis", at) - at + 1;
            ASSERT_GT(at, 0);
            ASSERT_GT(q, 0);
            EXPECT_EQ(r.DataLength, double(bytes.size() - (at + 1 + q + 7)));
        }
    }
    // The FLAC walk ends after the last block, PADDING here: its position
    // from metaflac's block lengths.
    for (const QString &path : {flacFile, farFile}) {
        SCOPED_TRACE(path.toStdString());
        const QString listing = toolAnswer(QStringLiteral("metaflac"), {QStringLiteral("--list"), path});
        // Starts after the four bytes of "fLaC".
        qint64 after = 4, commentAt = 0;
        for (const QString &line : listing.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            // metaflac prints a block's type before its length, so `after` is still the start of
            // the comment block here; adding 1 turns the offset into a position.
            if (t.startsWith(QLatin1String("type: 4")))
                commentAt = after + 1;
            // The listed length leaves out the block's own four-byte header.
            if (t.startsWith(QLatin1String("length: ")))
                after += 4 + t.mid(8).toLongLong();
        }
        AudioFileInfo r;
        readVorbisComments(path, r);
        EXPECT_EQ(r.DataLength, double(readBytes(path).size() - (after + 1)));
        if (path == farFile) {
            // 4 for "fLaC", 38 for STREAMINFO and 4 + 54000 for the seek table make offset 54046,
            // or position 54047. This fixes the file's layout, so the title check really covers a
            // distant block.
            EXPECT_EQ(commentAt, 54047);
            EXPECT_EQ(r.Title, QStringLiteral("Far"));
        }
    }
}
