#include "audioinfo/mediaReaders.h"

#include "common/errors.h"
#include "common/numbers.h"

#include <cstring>

namespace kv {

namespace {

// The bit-string routines pass their errors on under their module's name,
// the number moved up by 9994 (overflow 6 becomes 10000).
[[noreturn]] void passOn(int number)
{
    throw ProgramError(number + 9994, errorDescription(number) + QStringLiteral(" in clsMP3"), QStringLiteral("clsMP3"));
}

// Where the frame search starts: after a whole ID3v2 tag ("?D3", the size as
// the tag reader takes it), else at the first byte.
qint64 searchStart(ByteReader &in)
{
    if (in.u8(1) != 'D' || in.u8(2) != '3')
        return 0;
    const qint64 size = qint64(in.u8(6)) * 2097152 + qint64(in.u8(7)) * 16384 + qint64(in.u8(8)) * 128 +
                        qint64(in.u8(9));
    return 10 + size <= in.size() ? 10 + size : 0;
}

// The first position of 0xFF followed by 0xFA to 0xFD (MPEG-1 Layer III or II,
// with or without CRC), -1 when none. Blocks overlap by one byte so a pair
// on a block edge is found where a byte-by-byte search finds it.
qint64 findFrame(ByteReader &in, qint64 from)
{
    const qint64 size = in.size();
    QByteArray block;
    for (qint64 pos = from; pos < size; pos += ByteReader::blockSize) {
        const qint64 n = std::min(ByteReader::blockSize, size - pos);
        block = in.bytes(pos, n + 1); // the byte after the end reads as 0
        const auto *b = reinterpret_cast<const unsigned char *>(block.constData());
        const unsigned char *p = b;
        const unsigned char *end = b + n;
        while ((p = static_cast<const unsigned char *>(std::memchr(p, 0xFF, size_t(end - p)))) != nullptr) {
            if (p[1] >= 0xFA && p[1] <= 0xFD)
                return pos + (p - b);
            ++p;
        }
    }
    return -1;
}

} // namespace

QString bytesToBits(const quint8 (&bytes)[4])
{
    QString bits;
    bits.reserve(32);
    for (const quint8 byte : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            if (byte & (1 << bit))
                bits += QLatin1Char('1');
            else if (!bits.isEmpty())
                bits += QLatin1Char('0');
        }
    return bits;
}

qint32 bitsToNumber(const QString &bits)
{
    qint64 sum = 0;
    const qsizetype n = bits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = bits[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            passOn(errTypeMismatch);
        if (c != QLatin1Char('1'))
            continue;
        const qsizetype power = n - 1 - i;
        if (power >= 31)
            passOn(errOverflow);
        sum += qint64(1) << power;
        if (sum > 2147483647)
            passOn(errOverflow);
    }
    return qint32(sum);
}

void readMPEGHeader(ByteReader &in, AudioFileInfo &info)
{
    if (in.size() < 256)
        return;
    const qint64 frame = findFrame(in, searchStart(in));
    if (frame < 0)
        return;

    quint8 header[4];
    in.read(frame, reinterpret_cast<char *>(header), 4);
    const QString bits = bytesToBits(header); // 32 digits: the first byte is 0xFF
    const auto field = [&](int first, int last) { return bitsToNumber(bits.mid(first - 1, last - first + 1)); };
    const qint32 layer = field(14, 15);
    const qint32 bitrateIndex = field(17, 20);
    const qint32 rateIndex = field(21, 22);
    const qint32 channelMode = field(25, 26);

    // A single-channel frame carries its Xing header at 21, every other at 36.
    const qint64 xing = frame + (channelMode == 3 ? 21 : 36);
    qint32 frameCount = 0;
    if (in.matches(xing, "Xing")) {
        info.isVBR = -1;
        quint8 count[4];
        in.read(xing + 8, reinterpret_cast<char *>(count), 4);
        frameCount = bitsToNumber(bytesToBits(count));
    } else {
        info.isVBR = 0;
    }

    static const qint32 rates[3] = {44100, 48000, 32000};
    static const qint32 layer2[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const qint32 layer3[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    info.Channels = channelMode == 3 ? 1 : 2;
    if (rateIndex >= 3)
        throw ProgramError(errSubscript);
    info.Frequency = rates[rateIndex];
    if (info.isVBR) {
        info.Bitrate = divide(double(info.Frequency) * info.DataLength, double(frameCount)) / 1000.0 / 144.0;
    } else {
        if (bitrateIndex >= 15)
            throw ProgramError(errSubscript);
        info.Bitrate = layer == 1 ? layer3[bitrateIndex] : layer2[bitrateIndex];
    }
    info.Millisecs = clng(divide(info.DataLength * 8.0, info.Bitrate));
    info.Samples = clng(double(info.Frequency) / 1000.0 * double(info.Millisecs));
}

void readMPEGHeader(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readMPEGHeader(in, info);
}

} // namespace kv
