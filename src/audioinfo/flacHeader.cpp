#include "audioinfo/mediaReaders.h"

#include "common/functions.h"
#include "common/numbers.h"

namespace kv {

void readFLACHeader(ByteReader &in, AudioFileInfo &info)
{
    if (!in.matches(0, "fLaC"))
        return;
    info.isVBR = -1;
    // STREAMINFO's 64 bits at 18, whatever the block at 4 is: 20 bits of
    // rate, 3 of channels less one, 5 of bits per sample less one, 36 of
    // total samples.
    QString digits;
    digits.reserve(64);
    for (int i = 0; i < 8; ++i)
        digits += toBinaryString(in.u8(18 + i), 8);
    info.Frequency = binaryToLong(digits.mid(0, 20));
    info.Channels = qint16(binaryToLong(digits.mid(20, 3)) + 1);
    info.Samples = binaryToLong(digits.mid(28, 36)); // 2^31 samples and more overflow

    info.Millisecs = clng(divide(double(info.Samples), double(info.Frequency)) * 1000.0);
    info.Bitrate = divide(divide(info.DataLength * 8.0, double(info.Millisecs)), double(info.Channels)) * 2.0;
}

void readFLACHeader(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readFLACHeader(in, info);
}

void readAACHeader(ByteReader &in, AudioFileInfo &info)
{
    readFLACHeader(in, info);
}

void readAACHeader(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readAACHeader(in, info);
}

} // namespace kv
