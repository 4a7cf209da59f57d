#include "audioinfo/mediaReaders.h"

#include "common/errors.h"
#include "common/numbers.h"

#include <cstring>

namespace kv {

double divide(double a, double b)
{
    if (b == 0)
        throw ProgramError(errDivisionByZero);
    return a / b;
}

namespace {

qint32 le32(const unsigned char *p)
{
    return qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
}

} // namespace

void readWAVHeader(ByteReader &in, AudioFileInfo &info)
{
    // One block; a file shorter than the header reads as zeros behind its end.
    unsigned char h[36];
    in.read(0, reinterpret_cast<char *>(h), sizeof h);
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
        return;
    // Bytes 12-15 name the format block but are not looked at: the canonical
    // layout puts it here.
    if (le32(h + 16) < 16)
        return;
    const qint32 riffSize = le32(h + 4);
    const qint16 channels = qint16(quint16(h[22] | h[23] << 8));
    const qint32 sampleRate = le32(h + 24);
    const qint32 byteRate = le32(h + 28);

    // The RIFF size counts everything after its first 8 bytes, header
    // included, and stays signed: 2 GiB and more read as negative.
    info.DataLength = double(riffSize);
    info.Millisecs = clng(divide(info.DataLength, double(byteRate)) * 1000.0);
    info.Frequency = sampleRate;
    info.Channels = channels;
    info.Samples = clng(double(sampleRate) / 1000.0 * double(info.Millisecs));
    info.Bitrate = double(toInt32(qint64(byteRate) * 8)) / 1000.0;
}

void readWAVHeader(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readWAVHeader(in, info);
}

} // namespace kv
