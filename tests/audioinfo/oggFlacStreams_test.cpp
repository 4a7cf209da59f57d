// The Ogg Vorbis and FLAC stream readers and the AAC entry: stream values on
// the DataLength the comment reader left, their errors, and the dispatch.
#include "audioinfo/mdlMediaInfo.h"
#include "audioinfo/mediaReaders.h"
#include "audiofixtures.h"
#include "common/errors.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kv;
using namespace kvtest;

namespace {

// The low word goes first. 441000 is 0x6BAA8 and becomes A8 BA 06 00 followed by four zero bytes.
QByteArray le64(quint64 v)
{
    return le32(quint32(v)) + le32(quint32(v >> 32));
}

// A first page with the identification header at 28, filler, and a last
// page carrying `granule`, then `trailer`.
QByteArray oggStream(quint8 channels, quint32 rate, quint64 granule, const QByteArray &trailer = QByteArray(),
                     char bitrateFill = '\0')
{
    // 4 + 22 + 1 + 1 bytes put the identification header at offset 28. Its channel byte then lies
    // at 39 and the rate at 40 to 43.
    QByteArray out = "OggS" + QByteArray(22, '\0') + '\x01' + '\x1e'; // 27-byte header, one segment
    // `bitrateFill` covers the three 4-byte bit-rate fields. Setting them all to 0xFF must not
    // alter the result, since Bitrate is worked out from DataLength and the duration.
    out += "\x01vorbis" + le32(0) + char(channels) + le32(rate) + QByteArray(12, bitrateFill) + '\x01';
    out += QByteArray(500, '\x22');
    // Two bytes follow the capture pattern, so the granule, the sample count of the stream, starts
    // 6 bytes after the "O". A trailer can bring a later "OggS" that takes the place of this page.
    out += "OggS" + QByteArray(2, '\0') + le64(granule) + QByteArray(30, '\x33');
    return out + trailer;
}

struct Stream {
    qint32 frequency;
    qint16 channels;
    qint32 samples, ms;
    double bitrate;
};

// The reader is passed as a function, so the Ogg, FLAC and AAC tests share one path. DataLength
// must be set first because Bitrate is derived from it. `error` is written without a check and may
// not be null.
AudioFileInfo readStream(void (*reader)(ByteReader &, AudioFileInfo &), const QByteArray &bytes, double dataLength,
                         int *error)
{
    ByteReader in(bytes);
    AudioFileInfo r;
    r.DataLength = dataLength;
    *error = errorOf([&] { reader(in, r); });
    return r;
}

} // namespace

TEST(OggHeader, SyntheticStreams)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        double dataLength;
        // The -1 cases still expect isVBR to be set: the Ogg reader marks the record even when it
        // finds no identification header.
        int error; // 0 read, -1 only isVBR
        // Bitrate is scaled to two channels. 1e6 * 8 / 10000 is 800 for stereo, doubled to 1600
        // for mono and multiplied by 2 / 6 for six channels. The 2000 Hz cases pin the rounding of
        // halves to the even number: 3 samples last 1.5 ms and 5 last 2.5 ms, and both give 2.
        Stream expect;
    } cases[] = {
        {"stereo 441,000 samples", oggStream(2, 44100, 441000), 1e6, 0, {44100, 2, 441000, 10000, 800}},
        {"mono", oggStream(1, 44100, 441000), 1e6, 0, {44100, 1, 441000, 10000, 1600}},
        {"six channels", oggStream(6, 44100, 441000), 1e6, 0, {44100, 6, 441000, 10000, 800.0 / 3}},
        {"bit-rate fields all set", oggStream(2, 44100, 441000, {}, '\xFF'), 1e6, 0, {44100, 2, 441000, 10000, 800}},
        {"3 samples at 2000 Hz", oggStream(2, 2000, 3), 1000, 0, {2000, 2, 3, 2, 4000}},
        {"5 samples at 2000 Hz", oggStream(2, 2000, 5), 1000, 0, {2000, 2, 5, 2, 4000}},
        {"OggS in trailing junk", oggStream(2, 44100, 441000, "junkOggS" + QByteArray(2, '\0') + le64(88200)), 1e6,
         0, {44100, 2, 88200, 2000, 4000}},
        {"OggSS at the end is passed over", oggStream(2, 44100, 441000, "OggSS"), 1e6, 0,
         {44100, 2, 441000, 10000, 800}},
        {"granule 2^31", oggStream(2, 44100, 0x80000000u), 1e6, errOverflow, {}},
        {"granule -1", oggStream(2, 44100, ~0ull), 1e6, errOverflow, {}},
        {"rate 2^31", oggStream(2, 0x80000000u, 441000), 1e6, 10000, {}},
        {"rate 0", oggStream(2, 0, 441000), 1e6, errDivisionByZero, {}},
        {"granule 0", oggStream(2, 44100, 0), 1e6, errDivisionByZero, {}},
        {"no channels", oggStream(0, 44100, 441000), 1e6, errDivisionByZero, {}},
        {"no identification header", "OggS" + QByteArray(100, '\0'), 1e6, -1, {}},
        {"five bytes", "OggS\0", 5, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int error = 0;
        const AudioFileInfo r = readStream(readOggHeader, c.bytes, c.dataLength, &error);
        // The errors follow from the arithmetic: a granule of 2^31 does not fit the 32-bit
        // Samples, and a granule of 0 gives a duration of 0 to divide by.
        if (c.error > 0) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_EQ(error, 0);
        EXPECT_EQ(r.isVBR, -1);
        AudioFileInfo expect;
        expect.isVBR = -1;
        expect.DataLength = c.dataLength;
        if (c.error == 0) {
            expect.Frequency = c.expect.frequency;
            expect.Channels = c.expect.channels;
            expect.Samples = c.expect.samples;
            expect.Millisecs = c.expect.ms;
            // Copied from the result so that the comparison of whole records below cannot fail on
            // the last bit of a double; the next line checks the value itself with a tolerance.
            expect.Bitrate = r.Bitrate;
            EXPECT_DOUBLE_EQ(r.Bitrate, c.expect.bitrate);
        }
        EXPECT_EQ(r, expect);
    }
}

TEST(FlacHeader, SyntheticStreamInfo)
{
    // 4 signature bytes, 4 of block header and 10 of block and frame sizes put the eight packed
    // bytes at offset 18. The block length 0x22 is the 34 bytes of a STREAMINFO block.
    const auto streamInfo = [](const QByteArray &bits64) {
        return "fLaC" + QByteArray("\x00\x00\x00\x22", 4) + QByteArray(10, '\0') + bits64 + QByteArray(200, '\0');
    };
    // The fields run across byte borders: 20 bits 0x0AC44 are 44100, 3 bits 001 are the channels
    // less one, 5 bits 01111 are the sample size less one, and 36 bits 0x000C9DFB0 are 13,230,000
    // samples.
    const QByteArray cd = QByteArray("\x0A\xC4\x42\xF0\x00\xC9\xDF\xB0", 8); // 44100 Hz, 2 channels, 13,230,000
    struct Case {
        const char *name;
        QByteArray bytes;
        double dataLength;
        // The 36-bit case holds 2^32 + 1 samples; a reader that dropped the top four bits would
        // see 1 sample and raise nothing. The short case ends after four of the packed bytes, so
        // the low 32 bits of the count are not there and it fails like a count of 0.
        int error;
        Stream expect;
    } cases[] = {
        {"CD audio", streamInfo(cd), 3e7, 0, {44100, 2, 13230000, 300000, 800}},
        // 96000 Hz = 0x17700, 6 channels (5), 24 bits (23), 9,600,000 samples = 0x927C00.
        {"96 kHz six channels", streamInfo(QByteArray("\x17\x70\x0B\x70\x00\x92\x7C\x00", 8)), 3e7, 0,
         {96000, 6, 9600000, 100000, 2400.0 / 3}},
        {"no samples", streamInfo(QByteArray("\x0A\xC4\x42\xF0\x00\x00\x00\x00", 8)), 3e7, errDivisionByZero, {}},
        {"rate 0", streamInfo(QByteArray("\x00\x00\x02\xF0\x00\xC9\xDF\xB0", 8)), 3e7, errDivisionByZero, {}},
        {"2^31 samples", streamInfo(QByteArray("\x0A\xC4\x42\xF0\x80\x00\x00\x00", 8)), 3e7, errOverflow, {}},
        {"36-bit count", streamInfo(QByteArray("\x0A\xC4\x42\xF1\x00\x00\x00\x01", 8)), 3e7, errOverflow, {}},
        {"cut short", streamInfo(cd).left(22), 3e7, errDivisionByZero, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int error = 0;
        const AudioFileInfo r = readStream(readFLACHeader, c.bytes, c.dataLength, &error);
        if (c.error > 0) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_EQ(error, 0);
        EXPECT_EQ(r.isVBR, -1);
        EXPECT_EQ(r.Frequency, c.expect.frequency);
        EXPECT_EQ(r.Channels, c.expect.channels);
        // 13,230,000 samples at 44100 Hz last 300000 ms, and 3e7 * 8 / 300000 gives 800 kbit/s.
        EXPECT_EQ(r.Samples, c.expect.samples);
        EXPECT_EQ(r.Millisecs, c.expect.ms);
        EXPECT_DOUBLE_EQ(r.Bitrate, c.expect.bitrate);
    }
    int error = 0;
    AudioFileInfo untouched;
    untouched.DataLength = 5;
    // A wrong signature leaves even isVBR at 0, unlike the Ogg reader, which sets it before it has
    // found a stream.
    EXPECT_EQ(readStream(readFLACHeader, "fLaX" + cd, 5, &error), untouched);
    // The bytes begin like an ADTS frame, yet the AAC entry takes no values from them.
    EXPECT_EQ(readStream(readAACHeader, "\xFF\xF1\x50\x80" + cd, 5, &error), untouched);
}

TEST(OggFlacStreams, DispatchOfOggFlacAndAac)
{
    QTemporaryDir dir;
    const QByteArray cd = QByteArray("\x0A\xC4\x42\xF0\x00\xC9\xDF\xB0", 8);
    // 0x80 marks STREAMINFO as the last metadata block, so there is no comment block and Title
    // stays empty, while the 1000 bytes behind it leave a DataLength above 0 for Bitrate.
    const QByteArray flacBytes = "fLaC" + QByteArray("\x80\x00\x00\x22", 4) + QByteArray(10, '\0') + cd +
                                 QByteArray(1000, '\x11');
    const QByteArray oggBytes = [] {
        QByteArray b = oggStream(2, 44100, 441000);
        const QByteArray list = le32(1) + "v" + le32(1) + le32(7) + "TITLE=T";
        // Offset 200 lies inside the 500 filler bytes, which run from 57 to 556, so neither the
        // identification header nor the last page is disturbed. The list holds the vendor "v" and
        // one comment of 7 bytes, and the setup header mark stands right behind it.
        return b.insert(200, "\x03vorbis" + list + '\x01' + "\x05vorbis");
    }();
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *title;
        qint32 ms;
        qint16 vbr;
        // Only whether Bitrate is above 0 is tested here, as DataLength depends on what the tag
        // reader did; exact rates are checked with a fixed DataLength in the synthetic tests.
        bool bitrate;
    } cases[] = {
        {"x.fla", flacBytes, "", 300000, -1, true},
        {"x.FLAC", flacBytes, "", 300000, -1, true},
        {"x.Ogg", oggBytes, "T", 10000, -1, true},
        {"ogg.flac", oggBytes, "T", 0, 0, false},      // the comments are found, the stream is no FLAC
        {"x.aac", "\xFF\xF1\x50\x80\x02\x1F\xFC" + QByteArray(500, '\x21'), "", 0, 0, false},
        {"flac.aac", flacBytes, "", 300000, -1, false}, // no tag reader ran: DataLength 0, Bitrate 0
        {"x.ogg", "OggS\0", "", 0, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const AudioFileInfo r = getMediaInfo(path);
        EXPECT_EQ(r.Title, QString::fromLatin1(c.title));
        EXPECT_EQ(r.Millisecs, c.ms);
        // The failed cases differ by reader: a broken .ogg still reports -1, while Ogg data named
        // .flac and raw AAC report 0.
        EXPECT_EQ(r.isVBR, c.vbr);
        EXPECT_EQ(r.Bitrate > 0, c.bitrate);
        EXPECT_EQ(r.FilePath, path);
    }
}

TEST(OggFlacStreams, RealFilesAgreeWithTheirTools)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(soxi, "soxi");
    KV_REQUIRE_TOOL(oggenc, "oggenc");
    KV_REQUIRE_TOOL(ogginfo, "ogginfo");
    KV_REQUIRE_TOOL(flac, "flac");
    KV_REQUIRE_TOOL(metaflac, "metaflac");
    const QString stereo = soxSine(QStringLiteral("t.wav"), {"-r", "44100", "-c", "2", "-b", "16"});
    const QString mono = soxSine(QStringLiteral("m.wav"), {"-r", "44100", "-c", "1", "-b", "16"});
    const QString six = soxSine(QStringLiteral("six.wav"), {"-r", "44100", "-c", "6", "-b", "16"}, 2);
    ASSERT_FALSE(stereo.isEmpty() || mono.isEmpty() || six.isEmpty());
    const auto encodeOgg = [](const QString &wav) {
        return QList<ToolStep>{{"oggenc", {"-Q", "-q", "4", "-t", "T", "-a", "A", "-l", "Al", "-d", "2001", "-N", "3",
                                           "-G", "Rock", "-c", "COMMENT=x", wav, "-o", "%out"}}};
    };
    struct Case {
        const char *name;
        QList<ToolStep> steps;
        qint16 channels;
    } cases[] = {
        {"tags.ogg", encodeOgg(stereo), 2},
        {"mono.ogg", encodeOgg(mono), 1},
        {"six.ogg", encodeOgg(six), 6},
        {"stream.flac", {{"flac", {"-s", "-f", "--tag=TITLE=T", "-o", "%out", stereo}}}, 2},
        {"mono.flac", {{"flac", {"-s", "-f", "-o", "%out", mono}}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFixture(QStringLiteral("audio"), QString::fromLatin1(c.name), c.steps);
        ASSERT_FALSE(path.isEmpty());
        const bool isOgg = path.endsWith(QLatin1String(".ogg"));
        addFuzzSeed(isOgg ? QStringLiteral("ogg") : QStringLiteral("flac"), path);
        const AudioFileInfo r = getMediaInfo(path);
        EXPECT_EQ(r.isVBR, -1);
        EXPECT_EQ(r.Channels, c.channels);
        // The sample count must match exactly, as it is read from the stream and not estimated
        // from the file size as for MPEG.
        EXPECT_EQ(QString::number(r.Samples), toolAnswer(QStringLiteral("soxi"), {QStringLiteral("-s"), path}));
        EXPECT_EQ(QString::number(r.Frequency), toolAnswer(QStringLiteral("soxi"), {QStringLiteral("-r"), path}));
        if (isOgg) {
            const QString info = toolAnswer(QStringLiteral("ogginfo"), {path});
            EXPECT_TRUE(info.contains(QStringLiteral("Channels: %1").arg(c.channels)));
            EXPECT_TRUE(info.contains(QStringLiteral("Rate: %1").arg(r.Frequency)));
        } else {
            EXPECT_EQ(QStringLiteral("%1\n%2\n%3").arg(r.Samples).arg(r.Frequency).arg(r.Channels),
                      toolAnswer(QStringLiteral("metaflac"),
                                 {QStringLiteral("--show-total-samples"), QStringLiteral("--show-sample-rate"),
                                  QStringLiteral("--show-channels"), path}));
        }
        // Dividing by 44.1 is enough for all fixtures because each source WAV is made at 44100 Hz.
        EXPECT_EQ(r.Millisecs, qint32(std::nearbyint(r.Samples / 44.1)));
        // The rate of the audio data scaled to two channels.
        EXPECT_DOUBLE_EQ(r.Bitrate * c.channels / 2, r.DataLength * 8 / r.Millisecs);
    }
    {
        SCOPED_TRACE("Ogg FLAC named .ogg");
        const QString path = makeFixture(QStringLiteral("audio"), QStringLiteral("oggflac.ogg"),
                                         {{"flac", {"-s", "-f", "--ogg", "--tag=TITLE=T", "-o", "%out", stereo}}});
        ASSERT_FALSE(path.isEmpty());
        // The file has Ogg pages but no Vorbis identification header, so no stream values are
        // expected. Title stays empty as well, although the encoder was given TITLE=T.
        AudioFileInfo expect;
        expect.isVBR = -1;
        // With no Vorbis comments found, DataLength is the size of the whole file.
        expect.DataLength = double(readBytes(path).size());
        expect.FilePath = path;
        EXPECT_EQ(getMediaInfo(path), expect);
    }
}
