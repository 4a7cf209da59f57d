#include "audioinfo/mediaReaders.h"

#include "common/functions.h"
#include "common/numbers.h"

#include <algorithm>

namespace kv {

namespace {

// The offset of the "O" of the last "OggS" as the backward scan finds it, -1
// when none. A mismatch at p - k resumes the scan just below that byte, so
// an occurrence overlapping a partial match ("OggSS") is passed over; no byte
// before the start is read.
qint64 lastPage(ByteReader &in)
{
    static const char tail[4] = {'S', 'g', 'g', 'O'};
    // The scan walks down through blocks read from the file, one read each.
    QByteArray block;
    qint64 blockStart = 0;
    const auto byteAt = [&](qint64 pos) {
        if (pos < blockStart || pos >= blockStart + block.size()) {
            blockStart = std::max<qint64>(0, pos + 1 - ByteReader::blockSize);
            block = in.bytes(blockStart, pos + 1 - blockStart);
        }
        return quint8(block[qsizetype(pos - blockStart)]);
    };
    qint64 p = in.size() - 1;
    while (p >= 0) {
        int k = 0;
        while (k < 4 && p - k >= 0 && byteAt(p - k) == quint8(tail[k]))
            ++k;
        if (k == 4)
            return p - 3;
        p = p - k - 1;
    }
    return -1;
}

} // namespace

void readOggHeader(ByteReader &in, AudioFileInfo &info)
{
    // Whatever follows, an Ogg file counts as variable bit rate.
    info.isVBR = -1;
    if (!in.matches(28, QByteArrayView("\x01vorbis", 7)))
        return;
    info.Channels = qint16(in.u8(39));
    // The little-endian rate handed over most significant byte first.
    const quint8 rate[4] = {in.u8(43), in.u8(42), in.u8(41), in.u8(40)};
    info.Frequency = bitsToNumber(bytesToBits(rate));

    const qint64 page = lastPage(in);
    const qint64 granule = page >= 0 ? page + 6 : 5;
    QString digits;
    digits.reserve(64);
    for (int i = 7; i >= 0; --i)
        digits += toBinaryString(in.u8(granule + i), 8);
    info.Samples = binaryToLong(digits);

    info.Millisecs = clng(divide(double(info.Samples), double(info.Frequency)) * 1000.0);
    // Kilobits a second of the audio data, scaled to two channels.
    info.Bitrate = divide(divide(info.DataLength * 8.0, double(info.Millisecs)), double(info.Channels)) * 2.0;
}

void readOggHeader(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readOggHeader(in, info);
}

} // namespace kv
