#include "audioinfo/mediaReaders.h"

#include "audioinfo/tagText.h"
#include "common/errors.h"
#include "common/numbers.h"

namespace kv {

namespace {

constexpr qint64 maxKey = 256;
// Longer values (pictures, for one) are read past, not taken.
constexpr qint64 maxValue = 32 * 1024;

// TRACK takes the number it begins with ("5/12" is 5); 0 when that does not
// fit 16 bits.
qint16 trackNumber(const QString &value)
{
    const double n = roundHalfEven(leadingNumber(value));
    return n >= -32768 && n <= 32767 ? qint16(n) : 0;
}

} // namespace

void readAPETag(ByteReader &in, AudioFileInfo &info)
{
    const qint64 fileSize = in.size();
    if (fileSize < 128)
        return;
    info.DataLength = double(fileSize);
    const qint64 t = readID3v1(in, info) ? 128 : 0;

    // A file of 128 to 159 bytes ending in ID3v1 puts the footer before the
    // start: the byte reader refuses that position.
    const qint64 footer = fileSize - t - 32;
    if (in.matches(footer, "APETAGEX")) {
        const qint32 tagSize = in.i32le(footer + 12); // items and footer
        const qint32 count = in.i32le(footer + 16);
        info.DataLength = info.DataLength - double(tagSize) - 8;
        if (count > 32767)
            throw ProgramError(errOverflow);
        qint64 pos = footer - (qint64(tagSize) - 32);
        if (pos < 0)
            throw ProgramError(errBadRecordNumber);
        for (qint32 item = 0; item < count; ++item) {
            const qint32 valueLength = in.i32le(pos);
            if (valueLength < 0)
                break;
            pos += 8; // the length and the item flags
            const QByteArray keyBytes = in.bytes(pos, maxKey);
            qsizetype keyLength = keyBytes.indexOf('\0');
            pos += keyLength < 0 ? maxKey : keyLength + 1;
            if (keyLength < 0)
                keyLength = maxKey;
            const QString key = windows1252(QByteArrayView(keyBytes).first(keyLength)).toUpper();

            // A value that runs past the footer ends there, and so do the items.
            const bool last = pos + valueLength > footer;
            const qint64 length = last ? std::max<qint64>(0, footer - pos) : valueLength;
            const qint64 valueAt = pos;
            pos += valueLength;
            if (length <= maxValue) {
                const QString value = utf8OrWindows1252(in.bytes(valueAt, length));
                if (key == QLatin1String("TITLE"))
                    info.Title = value;
                else if (key == QLatin1String("ALBUM"))
                    info.Album = value;
                else if (key == QLatin1String("ARTIST"))
                    info.Artist = value;
                else if (key == QLatin1String("YEAR"))
                    info.Year = value;
                else if (key == QLatin1String("GENRE"))
                    info.Genre = value;
                else if (key == QLatin1String("COMMENT"))
                    info.Comment = value;
                else if (key == QLatin1String("TRACK"))
                    info.TrackNumber = trackNumber(value);
            }
            if (last)
                break;
        }
    }
    info.Genre = namedGenre(info.Genre);
}

void readAPETag(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readAPETag(in, info);
}

} // namespace kv
