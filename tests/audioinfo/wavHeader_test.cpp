// The WAV header reader: the canonical 36-byte header, its tests and its
// errors, on sox's files and on synthetic headers.
#include "audioinfo/mediaReaders.h"
#include "audiofixtures.h"
#include "common/errors.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kvtest;

namespace {

// Builds 40 bytes ending with the "data" id, without a data size or samples. The block alignment
// of 4 and the 16 bits per sample stay fixed whatever the other arguments say. `id12` is the chunk
// id at offset 12.
QByteArray wav(qint32 riffSize, qint32 formatSize, quint16 channels, qint32 rate, qint32 byteRate,
               const QByteArray &id12 = "fmt ")
{
    return "RIFF" + le32(quint32(riffSize)) + "WAVE" + id12 + le32(quint32(formatSize)) + le16(1) +
           le16(channels) + le32(quint32(rate)) + le32(quint32(byteRate)) + le16(4) + le16(16) + "data";
}

// A record the reader must leave alone when it refuses the header.
AudioFileInfo preset()
{
    AudioFileInfo r;
    r.Title = QStringLiteral("keep");
    r.Millisecs = 5;
    return r;
}

// The values a read header must give. Bitrate is in kilobits a second: 176400 bytes times 8,
// divided by 1000, is 1411.2.
struct Stream {
    double dataLength;
    qint32 ms, samples;
    double bitrate;
    qint32 frequency;
    qint16 channels;
};

void expectStream(const AudioFileInfo &r, const Stream &s)
{
    EXPECT_EQ(r.DataLength, s.dataLength);
    EXPECT_EQ(r.Millisecs, s.ms);
    EXPECT_EQ(r.Samples, s.samples);
    EXPECT_DOUBLE_EQ(r.Bitrate, s.bitrate);
    EXPECT_EQ(r.Frequency, s.frequency);
    EXPECT_EQ(r.Channels, s.channels);
    // A header that was read sets the stream as constant bit rate.
    EXPECT_EQ(r.isVBR, 0);
}

} // namespace

TEST(WavHeader, SyntheticHeaders)
{
    // Ten seconds at 176400 bytes a second, and the 36 header bytes that the RIFF size also
    // counts.
    const qint32 tenSeconds = 1764000 + 36;
    // Milliseconds are the RIFF size over the byte rate, rounded, and samples follow from those
    // rounded milliseconds: 10001 ms at 44100 Hz give 441044. The RIFF size is signed, so
    // 0x80000000 gives negative results. The largest byte rate is 268435455, because times 8 it is
    // 2147483640 and still fits 32 bits; one more does not. A format size below 16 is refused, and
    // the id at offset 12 does not matter.
    struct Case {
        const char *name;
        QByteArray bytes;
        int error;          // 0: read, -1: refused (record unchanged)
        Stream expect;
    } cases[] = {
        {"canonical", wav(tenSeconds, 16, 2, 44100, 176400), 0, {1764036, 10000, 441000, 1411.2, 44100, 2}},
        {"format size 18", wav(tenSeconds + 2, 18, 2, 44100, 176400), 0, {1764038, 10000, 441000, 1411.2, 44100, 2}},
        {"format size 14", wav(tenSeconds, 14, 2, 44100, 176400), -1, {}},
        {"negative format size", wav(tenSeconds, -16, 2, 44100, 176400), -1, {}},
        // The header counts in the length: 100 bytes of another chunk add 0.57 ms.
        {"extra chunk", wav(tenSeconds + 108, 16, 2, 44100, 176400), 0, {1764144, 10001, 441044, 1411.2, 44100, 2}},
        {"junk at 12", wav(tenSeconds, 16, 2, 44100, 176400, "JUNK"), 0, {1764036, 10000, 441000, 1411.2, 44100, 2}},
        {"RIFF size 2 GiB", wav(qint32(0x80000000u), 16, 2, 44100, 176400), 0,
         {-2147483648.0, -12173944, -536870930, 1411.2, 44100, 2}},
        {"byte rate 0", wav(tenSeconds, 16, 2, 44100, 0), errDivisionByZero, {}},
        {"largest byte rate", wav(tenSeconds, 16, 2, 44100, 268435455), 0, {1764036, 7, 309, 2147483.64, 44100, 2}},
        {"byte rate times 8 overflows", wav(tenSeconds, 16, 2, 44100, 268435456), errOverflow, {}},
        {"RIFX", "RIFX" + wav(tenSeconds, 16, 2, 44100, 176400).mid(4), -1, {}},
        {"not WAVE", wav(tenSeconds, 16, 2, 44100, 176400).replace(8, 4, "AVI "), -1, {}},
        {"10 bytes", wav(tenSeconds, 16, 2, 44100, 176400).left(10), -1, {}},
        {"empty", QByteArray(), -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader in(c.bytes);
        // Starting from a filled record shows both that a refusal changes nothing and that a
        // successful read leaves the title alone.
        AudioFileInfo r = preset();
        const int error = errorOf([&] { readWAVHeader(in, r); });
        if (c.error > 0) {
            EXPECT_EQ(error, c.error);
            // After an error only its code is compared; what the record holds then is left open.
            continue;
        }
        // A refusal is silent: the reader returns without an error, so the only sign of it is the
        // unchanged record.
        ASSERT_EQ(error, 0);
        if (c.error < 0) {
            EXPECT_EQ(r, preset());
            continue;
        }
        expectStream(r, c.expect);
        EXPECT_EQ(r.Title, QStringLiteral("keep"));
    }
}

TEST(WavHeader, HeaderCutShortReadsAsZeros)
{
    // RIFF/WAVE and a format size of 16 in 20 bytes: the rest reads as zeros,
    // so the byte rate is 0.
    ByteReader in(wav(1000, 16, 2, 44100, 176400).left(20));
    AudioFileInfo r;
    EXPECT_EQ(errorOf([&] { readWAVHeader(in, r); }), errDivisionByZero);
}

TEST(WavHeader, SoxFilesAgreeWithSoxiAndMediainfo)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(soxi, "soxi");
    KV_REQUIRE_TOOL(mediainfo, "mediainfo");
    // The 24-bit file has 264600 bytes of audio and a RIFF size 72 larger, which still rounds to
    // 1000 ms. In the 8-bit file 36 extra bytes add 1.6 ms, so 2001.6 rounds to 2002 ms and gives
    // 44144 samples.
    struct Case {
        const char *name;
        QStringList format;
        int seconds;
        Stream expect;
    } cases[] = {
        {"t.wav", {"-r", "44100", "-c", "2", "-b", "16"}, 10, {1764036, 10000, 441000, 1411.2, 44100, 2}},
        // WAVE_FORMAT_EXTENSIBLE: a format block of 40 bytes.
        {"t24.wav", {"-r", "44100", "-c", "2", "-b", "24"}, 1, {264672, 1000, 44100, 2116.8, 44100, 2}},
        // 44100 bytes of audio and the header's 36 at 22050 bytes a second.
        {"t8.wav", {"-r", "22050", "-c", "1", "-b", "8"}, 2, {44136, 2002, 44144, 176.4, 22050, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = soxSine(QString::fromLatin1(c.name), c.format, c.seconds);
        ASSERT_FALSE(path.isEmpty());
        addFuzzSeed(QStringLiteral("wav"), path);
        AudioFileInfo r;
        readWAVHeader(path, r);
        expectStream(r, c.expect);
        EXPECT_EQ(toolAnswer(QStringLiteral("soxi"), {QStringLiteral("-r"), path}), QString::number(r.Frequency));
        EXPECT_EQ(toolAnswer(QStringLiteral("soxi"), {QStringLiteral("-c"), path}), QString::number(r.Channels));
        // Only the ten-second file can agree with the tools on samples and duration. The 8-bit one
        // holds 44100 samples, but the header bytes in its length make the reader report 44144.
        if (c.seconds == 10) {
            EXPECT_EQ(toolAnswer(QStringLiteral("soxi"), {QStringLiteral("-s"), path}), QString::number(r.Samples));
            EXPECT_EQ(toolAnswer(QStringLiteral("mediainfo"),
                                 {QStringLiteral("--Inform=Audio;%Duration% %SamplingRate% %Channels%"), path}),
                      QStringLiteral("%1 %2 %3").arg(r.Millisecs).arg(r.Frequency).arg(r.Channels));
        }
    }
}

TEST(WavHeader, BigEndianRifxIsLeftAlone)
{
    KV_REQUIRE_TOOL(sox, "sox");
    const QString path = soxSine(QStringLiteral("rifx.wav"), {"-B", "-r", "44100", "-c", "2", "-b", "16"}, 1);
    ASSERT_FALSE(path.isEmpty());
    // Makes sure that -B really gave a RIFX file; otherwise the unchanged record would prove
    // nothing about byte order.
    ASSERT_EQ(readBytes(path).left(4), QByteArray("RIFX"));
    AudioFileInfo r = preset();
    readWAVHeader(path, r);
    EXPECT_EQ(r, preset());
}
