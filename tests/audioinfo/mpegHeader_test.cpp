// The MPEG frame reader: the frame search, the Xing count, the tables and
// their errors, and the bit-string routines under it.
#include "audioinfo/mdlMediaInfo.h"
#include "audioinfo/mediaReaders.h"
#include "audiofixtures.h"
#include "common/errors.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kv;
using namespace kvtest;

namespace {

// A frame header (0xFF and three bytes) with an optional Xing header at
// `xingAt` and its frame count, in a frame of 417 bytes.
QByteArray frame(quint8 b1, quint8 b2, quint8 b3, int xingAt = -1, quint32 count = 0)
{
    // 417 is the whole-byte length of a Layer III frame at 128 kbit/s and 44100 Hz: 144 * 128000 /
    // 44100 = 417.96.
    QByteArray f(417, '\0');
    f[0] = char(0xFF);
    f[1] = char(b1);
    f[2] = char(b2);
    f[3] = char(b3);
    // Twelve bytes are overwritten, not inserted, so the frame keeps its length. The offset
    // depends on the channels: 4 header bytes plus 32 of side information give 36 for stereo, and
    // 4 + 17 give 21 for mono.
    if (xingAt >= 0)
        f.replace(xingAt, 12, "Xing" + be32(0xF) + be32(count));
    return f;
}

// The reader works out the duration from DataLength, so it has to be set before the call and need
// not match the size of `bytes`. A caller that passes no `error` pointer gets a check that none
// was raised.
AudioFileInfo readFrames(const QByteArray &bytes, double dataLength, int *error = nullptr)
{
    ByteReader in(bytes);
    AudioFileInfo r;
    r.DataLength = dataLength;
    const int e = errorOf([&] { readMPEGHeader(in, r); });
    if (error)
        *error = e;
    else
        EXPECT_EQ(e, 0);
    return r;
}

// The tag size is stored with seven bits to a byte and leaves out the ten header bytes. A body of
// 1000 bytes is 7 * 128 + 104, so the size bytes are 0, 0, 7, 104.
QByteArray id3v2(const QByteArray &body)
{
    const quint32 n = quint32(body.size());
    const char size[4] = {char((n >> 21) & 0x7f), char((n >> 14) & 0x7f), char((n >> 7) & 0x7f), char(n & 0x7f)};
    return "ID3\x03" + QByteArray(2, '\0') + QByteArray(size, 4) + body;
}

} // namespace

TEST(BitStrings, BytesToBitsAndBack)
{
    // The first byte is the most significant and leading zeros are dropped, so four bytes holding
    // 258 give nine digits, and four zero bytes give an empty string.
    EXPECT_EQ(bytesToBits({0, 0, 1, 2}), QStringLiteral("100000010"));
    EXPECT_EQ(bitsToNumber(QStringLiteral("100000010")), 258);
    EXPECT_EQ(bytesToBits({0, 0, 0, 0}), QString());
    EXPECT_EQ(bitsToNumber(QString()), 0);
    EXPECT_EQ(bytesToBits({0xFF, 0, 0, 0}).size(), 32);
    EXPECT_EQ(bitsToNumber(bytesToBits({0x7F, 0xFF, 0xFF, 0xFF})), 2147483647);
    EXPECT_EQ(bitsToNumber(QStringLiteral("12")), 2); // a digit other than 1 is a clear bit
    // Forty digits pass because the value is 1: the limit lies on the value, not on the length of
    // the string.
    EXPECT_EQ(bitsToNumber(QStringLiteral("0000000000000000000000000000000000000001")), 1);
    try {
        bitsToNumber(QStringLiteral("1x"));
        ADD_FAILURE() << "no error";
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.number(), 10007);
        EXPECT_EQ(e.source(), QStringLiteral("clsMP3"));
        EXPECT_EQ(e.description(), QStringLiteral("Type mismatch in clsMP3"));
    }
    // 32 set bits make 4294967295, beyond the 2147483647 that still converts above. The next line
    // does the same with 2^40.
    EXPECT_EQ(errorOf([] { bitsToNumber(QString(32, QLatin1Char('1'))); }), 10000);
    EXPECT_EQ(errorOf([] { bitsToNumber(QStringLiteral("1") + QString(40, QLatin1Char('0'))); }), 10000);
}

TEST(MpegHeader, SyntheticFrames)
{
    const QByteArray pad(300, '\0');
    // The bytes after 0xFF decode by bit fields. In 0xE8 the high four bits, 14, pick 320 kbit/s
    // and the next two, 2, pick 32000 Hz; in 0x9C those two bits are 3, which has no table entry.
    // The top two bits of the last byte, both set in 0xC0, mean a single channel.
    struct Case {
        const char *name;
        // The ID3v2 case hides a header with rate index 3 in the tag, so searching the tag would
        // end in errSubscript. The oversized tag claims 1000 bytes in a file of 423, and the frame
        // behind its first 20 bytes must still be found. The block-edge case puts 0xFF last in one
        // block and 0xFB first in the next.
        QByteArray bytes;
        int error; // 0 read, -1 left alone
        qint32 frequency;
        qint16 channels, vbr;
        // With a Xing count the rate is an average: 41700 / 100 is 417 bytes a frame, and 417 *
        // 44100 / 144 / 1000 is 127.70625 kbit/s. That is why an unusable bit rate of 0 in the
        // header does no harm once a count is there.
        double bitrate;
    } cases[] = {
        {"Layer III 128 joint stereo", frame(0xFB, 0x90, 0x44) + pad, 0, 44100, 2, 0, 128},
        {"Layer III 320 at 32000 with CRC", frame(0xFA, 0xE8, 0x00) + pad, 0, 32000, 2, 0, 320},
        {"Layer II 192 at 48000", frame(0xFD, 0xA4, 0x00) + pad, 0, 48000, 2, 0, 192},
        {"Layer II 384", frame(0xFC, 0xE0, 0x00) + pad, 0, 44100, 2, 0, 384},
        {"single channel", frame(0xFB, 0x90, 0xC0) + pad, 0, 44100, 1, 0, 128},
        // 1152 samples a frame: 100 frames of DataLength 41700 at 44100 Hz.
        {"Xing at 36", frame(0xFB, 0x90, 0x00, 36, 100) + pad, 0, 44100, 2, -1, 44100.0 * 41700 / 100 / 1000 / 144},
        {"Xing at 21 in a mono frame", frame(0xFB, 0x90, 0xC0, 21, 100) + pad, 0, 44100, 1, -1,
         44100.0 * 41700 / 100 / 1000 / 144},
        {"Xing at 36 in a mono frame is not looked at", frame(0xFB, 0x90, 0xC0, 36, 100) + pad, 0, 44100, 1, 0, 128},
        {"rate index 3", frame(0xFB, 0x9C, 0x00) + pad, errSubscript, 0, 0, 0, 0},
        {"bit-rate index 15", frame(0xFB, 0xF0, 0x00) + pad, errSubscript, 0, 0, 0, 0},
        {"bit rate 0 without Xing", frame(0xFB, 0x00, 0x00) + pad, errDivisionByZero, 0, 0, 0, 0},
        {"bit rate 0 with Xing", frame(0xFB, 0x00, 0x00, 36, 100) + pad, 0, 44100, 2, -1,
         44100.0 * 41700 / 100 / 1000 / 144},
        {"Xing count 0", frame(0xFB, 0x90, 0x00, 36, 0) + pad, errDivisionByZero, 0, 0, 0, 0},
        {"Xing count 2^31", frame(0xFB, 0x90, 0x00, 36, 0x80000000u) + pad, 10000, 0, 0, 0, 0},
        {"255 bytes", frame(0xFB, 0x90, 0x44).left(255), -1, 0, 0, 0, 0},
        {"256 bytes", frame(0xFB, 0x90, 0x44).left(256), 0, 44100, 2, 0, 128},
        {"MPEG-2 only", QByteArray(100, 'a') + frame(0xF3, 0x90, 0x44) + pad, -1, 0, 0, 0, 0},
        {"MPEG-1 Layer I only", QByteArray(100, 'a') + frame(0xFF, 0x90, 0x44) + pad, -1, 0, 0, 0, 0},
        {"0xFF 0xFB inside an ID3v2 tag is skipped",
         id3v2("TXXX\xFF\xFB\x9C\x00" + QByteArray(50, 'x')) + frame(0xFB, 0x90, 0x44) + pad, 0, 44100, 2, 0, 128},
        {"an ID3v2 tag larger than the file is searched",
         id3v2(QByteArray(1000, 'x')).left(20) + "\xFF\xFD\xA4" + QByteArray(400, 'y'), 0, 48000, 2, 0, 192},
        {"a pair on a block edge", QByteArray(ByteReader::blockSize - 1, 'z') + frame(0xFB, 0x90, 0x44), 0, 44100, 2,
         0, 128},
        {"4 MB without a frame", QByteArray(4 * 1024 * 1024, char(0xFF)), -1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int error = 0;
        const AudioFileInfo r = readFrames(c.bytes, 41700, &error);
        // After an error only its number is compared; what the reader had already put in the
        // record is left open.
        if (c.error > 0) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_EQ(error, 0);
        if (c.error < 0) {
            // Input without a usable frame is no error, and the record must come back with nothing
            // changed, the DataLength given included.
            AudioFileInfo untouched;
            untouched.DataLength = 41700;
            EXPECT_EQ(r, untouched);
            continue;
        }
        EXPECT_EQ(r.Frequency, c.frequency);
        EXPECT_EQ(r.Channels, c.channels);
        EXPECT_EQ(r.isVBR, c.vbr);
        EXPECT_DOUBLE_EQ(r.Bitrate, c.bitrate);
        // Bytes times 8 over kbit/s gives milliseconds: 41700 * 8 / 128 = 2606.25, stored as 2606.
        EXPECT_EQ(r.Millisecs, qint32(std::nearbyint(41700 * 8 / c.bitrate)));
        // Samples follow from the rounded milliseconds, not from the frames: 44.1 * 2606 =
        // 114924.6 becomes 114925.
        EXPECT_EQ(r.Samples, qint32(std::nearbyint(c.frequency / 1000.0 * r.Millisecs)));
    }
    int error = 0;
    // 1e12 * 8 / 32 is 2.5e11 ms, far above what the 32-bit Millisecs can hold.
    readFrames(frame(0xFB, 0x10, 0x00) + pad, 1e12, &error); // 32 kbit/s for 250 million seconds
    EXPECT_EQ(error, errOverflow);
}

TEST(MpegHeader, LameAndTwolameFilesAgreeWithMediainfo)
{
    KV_REQUIRE_TOOL(sox, "sox");
    KV_REQUIRE_TOOL(lame, "lame");
    KV_REQUIRE_TOOL(twolame, "twolame");
    KV_REQUIRE_TOOL(id3v2, "id3v2");
    KV_REQUIRE_TOOL(mediainfo, "mediainfo");
    const QString stereo = soxSine(QStringLiteral("t.wav"), {"-r", "44100", "-c", "2", "-b", "16"});
    const QString mono = soxSine(QStringLiteral("m.wav"), {"-r", "44100", "-c", "1", "-b", "16"});
    ASSERT_FALSE(stereo.isEmpty());
    ASSERT_FALSE(mono.isEmpty());
    const ToolStep cbr{"lame", {"--quiet", "-b", "128", "--cbr", stereo, "%out"}};
    const ToolStep vbr{"lame", {"--quiet", "-V", "2", stereo, "%out"}};
    // This step tags a file that is already there, so it has to stand after the encoder step in a
    // list.
    const ToolStep tag{"id3v2", {"-2", "-t", "T", "%out"}};
    struct Case {
        const char *name;
        QList<ToolStep> steps;
        qint16 channels, vbr;
        double bitrate; // 0: from the Xing count
        // 10031 ms is 384 frames of 1152 samples at 44100 Hz. It is longer than the 10 s of input
        // because the encoder fills whole frames and adds padding.
        qint32 exactMs; // 0: within 0.5 % of mediainfo
    } cases[] = {
        {"cbr.mp3", {cbr}, 2, 0, 128, 0},
        {"cbr-id3v2.mp3", {cbr, tag}, 2, 0, 128, 0},
        {"cbr-lametag.mp3", {{"lame", {"--quiet", "-b", "128", "--cbr", "--tt", "T", stereo, "%out"}}}, 2, 0, 128, 0},
        {"vbr.mp3", {vbr}, 2, -1, 0, 10031},
        {"vbr-id3v2.mp3", {vbr, tag}, 2, -1, 0, 10031},
        {"vbr-lametag.mp3", {{"lame", {"--quiet", "-V", "2", "--tt", "T", stereo, "%out"}}}, 2, -1, 0, 10031},
        {"vbr-mono.mp3", {{"lame", {"--quiet", "-m", "m", "-V", "2", mono, "%out"}}}, 1, -1, 0, 10031},
        {"layer2.mp2", {{"twolame", {"--quiet", "-b", "192", stereo, "%out"}}}, 2, 0, 192, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeFixture(QStringLiteral("audio"), QString::fromLatin1(c.name), c.steps);
        ASSERT_FALSE(path.isEmpty());
        addFuzzSeed(QStringLiteral("mpeg"), path);
        const AudioFileInfo r = getMediaInfo(path);
        EXPECT_EQ(r.Frequency, 44100);
        EXPECT_EQ(r.Channels, c.channels);
        EXPECT_EQ(r.isVBR, c.vbr);
        // An answer that is no number turns into 0, which also makes the tolerance below 0, so a
        // failed tool call cannot pass as agreement.
        const qint32 theirs =
            toolAnswer(QStringLiteral("mediainfo"), {QStringLiteral("--Inform=Audio;%Duration%"), path}).toInt();
        if (c.bitrate > 0) {
            EXPECT_EQ(r.Bitrate, c.bitrate);
            // At a constant rate the time is estimated from the byte count, which need not come
            // out at whole frames; hence the 0.5 % margin, about 50 ms in 10 s.
            EXPECT_EQ(r.Millisecs, qint32(std::nearbyint(r.DataLength * 8 / c.bitrate)));
            EXPECT_NEAR(r.Millisecs, theirs, theirs * 0.005);
        } else {
            EXPECT_EQ(r.Millisecs, c.exactMs);
            EXPECT_EQ(r.Millisecs, theirs);
        }
        // The rounding of Millisecs shows here: 10031 ms gives 442367, one less than the 384 *
        // 1152 = 442368 samples in the frames.
        EXPECT_EQ(r.Samples, qint32(std::nearbyint(44.1 * r.Millisecs)));
    }
}
