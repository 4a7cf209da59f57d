/*
 * Picks the readers by the upper-cased extension and lets them fill one record in turn. A reader's
 * error passes straight through, so the caller never receives a half-filled record.
 */
#include "audioinfo/mdlMediaInfo.h"

#include "audioinfo/mediaReaders.h"

#include <QFileInfo>

namespace kv {

AudioFileInfo getMediaInfo(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return AudioFileInfo();

    // A fresh working record every call: nothing of an earlier file is left.
    AudioFileInfo info;
    const QString extension = file.suffix().toUpper();
    if (extension == QLatin1String("WAV") || extension == QLatin1String("WAVE")) {
        readWAVHeader(path, info);
    } else if (extension == QLatin1String("MP3") || extension == QLatin1String("MP2")) {
        // Tags come before the header: they set DataLength, from which readMPEGHeader works out
        // the playing time and, for a variable rate, the bit rate.
        readID3Tags(path, info);
        readMPEGHeader(path, info);
    } else if (extension == QLatin1String("OGG")) {
        // Same order here: readOggHeader divides the DataLength left by this call.
        readVorbisComments(path, info);
        readOggHeader(path, info);
    } else if (extension == QLatin1String("FLAC") || extension == QLatin1String("FLA")) {
        readVorbisComments(path, info);
        readFLACHeader(path, info);
    } else if (extension == QLatin1String("AAC")) {
        readAACHeader(path, info);
    } else if (extension == QLatin1String("MPC") || extension == QLatin1String("MPP") ||
               extension == QLatin1String("MP+") || extension == QLatin1String("APE")) {
        readAPETag(path, info);
    }
    info.FilePath = path;
    return info;
}

} // namespace kv
