// The APE tag reader: the footer before an ID3v1 tag or at the end, items by
// key whatever their case, and the sizes that must not lead astray.
#include "audioinfo/mediaReaders.h"
#include "audiofixtures.h"
#include "common/errors.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kvtest;

namespace {

// An APE item is the value's length, its flags, the key, a NUL and the value. The length counts
// the value alone, so item("TITLE", "a") stores 1 but takes 15 bytes.
QByteArray item(const QByteArray &key, const QByteArray &value)
{
    return le32(quint32(value.size())) + le32(0) + key + '\0' + value;
}

// Items followed by their footer; `count` defaults to the number given.
QByteArray apeTag(const QList<QByteArray> &items, qint32 count = -1)
{
    QByteArray body;
    for (const QByteArray &i : items)
        body += i;
    // The footer is 8 + 4 + 4 + 4 + 12 = 32 bytes, and the stored size counts the items and the
    // footer: a single 15-byte item gives 47. A `count` of zero or more replaces the true number,
    // which lets a test claim more items than there are.
    return body + "APETAGEX" + le32(2000) + le32(quint32(body.size() + 32)) +
           le32(quint32(count < 0 ? items.size() : count)) + QByteArray(12, '\0');
}

// An ID3v1 tag is 128 bytes: 3 for "TAG", 30 for the title, 94 for the other text fields and 1 for
// the genre, where 17 means Rock. The title must fit in 30 bytes for the padding to work out.
QByteArray id3v1Title(const QByteArray &title)
{
    return "TAG" + title + QByteArray(30 - title.size(), '\0') + QByteArray(94, '\0') + char(17);
}

AudioFileInfo read(const QByteArray &bytes)
{
    ByteReader in(bytes);
    // Starts from a fresh record, so a field the tag does not set shows its default.
    AudioFileInfo r;
    readAPETag(in, r);
    return r;
}

} // namespace

TEST(ApeTag, ItemsFooterAndId3v1)
{
    const QByteArray audio(1000, '\x33');
    // The keys are in mixed case on purpose, "Other" matches no field, and the genre is given as a
    // number to be turned into its name.
    const QByteArray tag = apeTag({item("Title", "T"), item("ARTIST", "A"), item("album", "Al"),
                                   item("Year", "2001"), item("Track", "5"), item("Genre", "17"),
                                   item("Comment", "c"), item("Other", "o")});
    const qint64 tagSize = tag.size(); // items and footer
    {
        SCOPED_TRACE("at the end of the file");
        const AudioFileInfo r = read(audio + tag);
        EXPECT_EQ(r.Title, QStringLiteral("T"));
        EXPECT_EQ(r.Artist, QStringLiteral("A"));
        EXPECT_EQ(r.Album, QStringLiteral("Al"));
        EXPECT_EQ(r.Year, QStringLiteral("2001"));
        EXPECT_EQ(r.TrackNumber, 5);
        EXPECT_EQ(r.Genre, QStringLiteral("Rock"));
        EXPECT_EQ(r.Comment, QStringLiteral("c"));
        // The tag's size cancels out and leaves 1000 - 8 = 992, the file's size less the tag's
        // stored size and 8.
        EXPECT_EQ(r.DataLength, double(audio.size() + tagSize - tagSize - 8));
        // The tag reader leaves the sound properties at zero; one sum covers four of them.
        EXPECT_EQ(r.Millisecs + r.Frequency + r.Channels + r.Samples, 0);
        EXPECT_EQ(r.Bitrate, 0);
    }
    {
        SCOPED_TRACE("before an ID3v1 tag: the APE values win");
        const AudioFileInfo r = read(audio + tag + id3v1Title("V1"));
        EXPECT_EQ(r.Title, QStringLiteral("T"));
        // Again 992: the 128 bytes of the ID3v1 tag are not counted as data either.
        EXPECT_EQ(r.DataLength, double(audio.size() - 8));
    }
    {
        SCOPED_TRACE("ID3v1 alone");
        const AudioFileInfo r = read(audio + id3v1Title("V1"));
        EXPECT_EQ(r.Title, QStringLiteral("V1"));
        EXPECT_EQ(r.Genre, QStringLiteral("Rock"));
        // Without an APE footer just the 128 tag bytes come off, and the 8 is not subtracted.
        EXPECT_EQ(r.DataLength, double(audio.size()));
    }
}

TEST(ApeTag, ValuesAndMalformedSizes)
{
    const QByteArray audio(1000, '\x33');
    const QByteArray v1 = id3v1Title("V1");
    // Files that end in `v1` start out with the title V1 and the genre Rock, so those cases show
    // whether an item replaced the earlier value. An empty title does replace it, while a title of
    // 100 KB is skipped and leaves V1. A length of 0xFFFFFFFF reads as -1 and stops the items, so
    // "b" is not reached. A length of 5000 yields just "xyz", the bytes left before the footer.
    struct Case {
        const char *name;
        QByteArray file;
        QString title, genre;
        // Sixteen bits hold at most 32767, so track 70000 does not fit and comes back as 0.
        qint16 track;
    } cases[] = {
        {"an empty title clears the v1 title", audio + apeTag({item("TITLE", "")}) + v1, "", "Rock", 0},
        {"a later item wins", audio + apeTag({item("title", "a"), item("TITLE", "b")}), "b", "", 0},
        {"genre text stays", audio + apeTag({item("GENRE", "Rock"), item("TITLE", "t")}), "t", "Rock", 0},
        {"UTF-8 value", audio + apeTag({item("Title", "Caf\xC3\xA9")}), QString::fromUtf8("Café"), "", 0},
        {"Windows-1252 value", audio + apeTag({item("Title", "Caf\xE9")}), QString::fromUtf8("Café"), "", 0},
        {"TRACK 5/12", audio + apeTag({item("Track", "5/12")}), "", "", 5},
        {"TRACK beyond 16 bits", audio + apeTag({item("Track", "70000")}), "", "", 0},
        {"100 KB item before TITLE", audio + apeTag({item("Cover Art (Front)", QByteArray(100000, 'p')),
                                                     item("TITLE", "after")}), "after", "", 0},
        {"100 KB title is read past", audio + apeTag({item("TITLE", QByteArray(100000, 'p'))}) + v1, "V1", "Rock", 0},
        {"a 256-byte key ends without NUL", audio + apeTag({le32(1) + le32(0) + QByteArray(256, 'K') + "v",
                                                            item("TITLE", "k")}), "k", "", 0},
        {"a negative length ends the items", audio + apeTag({item("TITLE", "a"), le32(0xFFFFFFFF) + le32(0),
                                                             item("TITLE", "b")}), "a", "", 0},
        {"a value past the footer ends there",
         audio + apeTag({item("TITLE", "a"), le32(5000) + le32(0) + "TITLE" + '\0' + "xyz"}),
         "xyz", "", 0},
        {"fewer items than counted", audio + apeTag({item("TITLE", "one")}, 3), "one", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AudioFileInfo r = read(c.file);
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.Genre, c.genre);
        EXPECT_EQ(r.TrackNumber, c.track);
    }
}

TEST(ApeTag, Errors)
{
    // 140 bytes ending in ID3v1: the footer would lie before the start.
    EXPECT_EQ(errorOf([] { read(QByteArray(12, 'x') + id3v1Title("V1")); }), errBadRecordNumber);
    // The claimed count of 40000 exceeds the 32767 of a signed 16-bit number.
    EXPECT_EQ(errorOf([] { read(QByteArray(1000, 'x') + apeTag({item("TITLE", "a")}, 40000)); }), errOverflow);
    QByteArray tooLarge = QByteArray(1000, 'x') + apeTag({item("TITLE", "a")});
    // The size field lies 12 bytes into the 32-byte footer, hence 20 bytes from the end. The file
    // has 1047 bytes, so a size of 5000 puts the first item at -3953.
    tooLarge.replace(tooLarge.size() - 20, 4, le32(5000)); // first item before the start
    EXPECT_EQ(errorOf([&] { read(tooLarge); }), errBadRecordNumber);
    // An oversized genre number is an error, whereas an oversized track number in the test above
    // just gives 0.
    EXPECT_EQ(errorOf([] { read(QByteArray(1000, 'x') + apeTag({item("GENRE", "99999")})); }), errOverflow);
    // One byte too short to hold an ID3v1 tag: the record stays at its defaults and no error is
    // raised.
    EXPECT_EQ(read(QByteArray(127, 'x')), AudioFileInfo());
}

TEST(ApeTag, MusepackFilesAgreeWithMediainfo)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(mpcenc, "mpcenc");
    KV_REQUIRE_TOOL(id3v2, "id3v2");
    KV_REQUIRE_TOOL(mediainfo, "mediainfo");
    const QString wav = soxSine(QStringLiteral("t.wav"), {"-r", "44100", "-c", "2", "-b", "16"});
    ASSERT_FALSE(wav.isEmpty());
    const ToolStep encode{"mpcenc", {"--silent", "--artist", "A", "--title", "T", "--album", "Al", "--year", "2001",
                                     "--track", "5", "--genre", "Rock", wav, "%out"}};
    struct Case {
        const char *name;
        QList<ToolStep> steps;
        // The number of bytes that follow the APE footer: none, or the 128 of an ID3v1 tag.
        int tail;
    } cases[] = {
        {"t.mpc", {encode}, 0},
        {"t-v1.mpc", {encode, {"id3v2", {"-1", "-t", "X", "%out"}}}, 128},
    };
    // The second file gets an ID3v1 title X after the APE tag, so reading T from it shows that the
    // APE title wins in a real file too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFixture(QStringLiteral("audio"), QString::fromLatin1(c.name), c.steps);
        ASSERT_FALSE(path.isEmpty());
        addFuzzSeed(QStringLiteral("ape"), path);
        const QByteArray bytes = readBytes(path);
        const qint64 footer = bytes.size() - c.tail - 32;
        // The size is read relative to this position, so the footer has to be confirmed first.
        ASSERT_EQ(bytes.mid(footer, 8), QByteArray("APETAGEX"));
        ByteReader tagBytes(bytes);
        const qint64 tagSize = tagBytes.i32le(footer + 12);
        AudioFileInfo r;
        readAPETag(path, r);
        // The fields are joined in the same order as in the format string given to mediainfo
        // below.
        const QString mine = QStringList{r.Title, r.Artist, r.Album, QString::number(r.TrackNumber), r.Genre, r.Year}
                                 .join(QLatin1Char('|'));
        EXPECT_EQ(mine, QStringLiteral("T|A|Al|5|Rock|2001"));
        if (c.tail == 0) {
            EXPECT_EQ(toolAnswer(QStringLiteral("mediainfo"),
                                 {QStringLiteral("--Inform=General;%Title%|%Performer%|%Album%|%Track/Position%|"
                                                 "%Genre%|%Recorded_Date%"),
                                  path}),
                      mine);
        }
        // The same rule as for the synthetic tags, with the size taken from the footer that the
        // encoder wrote.
        EXPECT_EQ(r.DataLength, double(bytes.size() - c.tail - tagSize - 8));
        EXPECT_EQ(r.Millisecs + r.Frequency + r.Channels + r.Samples, 0);
    }
}
