#include "audioinfo/mediaReaders.h"

#include "audioinfo/tagText.h"
#include "common/numbers.h"

#include <algorithm>

namespace kv {

namespace {

// The most of a comment block read; later entries are not looked at.
constexpr qint64 maxFlacBlock = 1024 * 1024;
constexpr qint64 maxOggBlock = 64 * 1024;
// The Ogg search reads the file in blocks of this size.
constexpr qint64 searchBlock = 2048;

// The comments of a Vorbis comment list (vendor length and string, count,
// then length-prefixed entries, all little-endian), each length checked
// against the block; a length that leaves the block ends the list.
QList<QByteArray> commentList(const QByteArray &block)
{
    QList<QByteArray> comments;
    const auto *b = reinterpret_cast<const unsigned char *>(block.constData());
    const qint64 size = block.size();
    const auto u32 = [&](qint64 at) {
        return quint32(b[at]) | quint32(b[at + 1]) << 8 | quint32(b[at + 2]) << 16 | quint32(b[at + 3]) << 24;
    };
    qint64 pos = 0;
    if (size - pos < 4)
        return comments;
    const qint64 vendor = u32(pos);
    pos += 4;
    if (vendor > size - pos - 4)
        return comments;
    pos += vendor;
    const quint32 count = u32(pos);
    pos += 4;
    for (quint32 i = 0; i < count && size - pos >= 4; ++i) {
        const qint64 length = u32(pos);
        pos += 4;
        if (length > size - pos)
            break;
        comments.append(block.mid(qsizetype(pos), qsizetype(length)));
        pos += length;
    }
    return comments;
}

// The 1-based index of `marker` in `text`, 0 when none.
qint64 indexOf1(const QByteArray &text, QByteArrayView marker, qsizetype from = 0)
{
    return text.indexOf(marker, from) + 1;
}

} // namespace

QString getCommentValue(const QString &key, const QList<QByteArray> &comments)
{
    const QByteArray name = key.toLatin1();
    for (const QByteArray &c : comments) {
        const qsizetype eq = c.indexOf('=');
        if (eq == name.size() && QByteArrayView(c).first(eq).compare(name, Qt::CaseInsensitive) == 0)
            return utf8OrWindows1252(QByteArrayView(c).sliced(eq + 1));
    }
    return QString();
}

void readVorbisComments(ByteReader &in, AudioFileInfo &info)
{
    const qint64 length = in.size(); // L
    info.DataLength = double(length);
    bool found = false;
    QByteArray block;

    if (in.matches(0, "fLaC")) {
        // Metadata blocks from offset 4: a flag byte (last-block flag, 7 bits
        // of type) and 24 bits of length. Positions here are offsets; the
        // reckoning of DataLength counts one-based, as the walk always has.
        qint64 p = 4;
        for (;;) {
            const quint32 header = in.u32be(p);
            const bool last = (header & 0x80000000u) != 0;
            const quint32 type = (header >> 24) & 0x7F;
            const qint64 n = header & 0xFFFFFF;
            if (type == 4) {
                found = true; // a later comment block replaces an earlier one
                block = in.bytes(p + 4, std::clamp<qint64>(length - (p + 4), 0, std::min(n, maxFlacBlock)));
            }
            p += 4 + n;
            if (last) {
                info.DataLength = double(length - (p + 1));
                break;
            }
            if (p + 1 >= length)
                break;
        }
    } else if (in.matches(0, "OggS")) {
        // The comment header ("\x03vorbis" and a vendor length that fits the
        // file), searched block by block from offset 4.
        const QByteArrayView marker("\x03vorbis", 7);
        for (qint64 b = 4; b < length; b += searchBlock) {
            const QByteArray text = in.bytes(b, searchBlock);
            qsizetype i = -1;
            qint64 at = -1;
            while ((i = text.indexOf(marker, i + 1)) >= 0) {
                const qint64 candidate = b + i;
                if (qint64(in.u32le(candidate + 7)) <= length - (candidate + 11)) {
                    at = candidate;
                    break;
                }
            }
            if (at >= 0) {
                found = true;
                const QByteArray header = in.bytes(at, searchBlock);
                // The end of the comment header: its framing byte, then the
                // setup header's packet type and "vorbis".
                const qint64 q = indexOf1(header, QByteArrayView("\x01\x05vorbis", 8));
                info.DataLength = double(length - (at + 1 + q + 7));
                block = in.bytes(at + 7, std::min(maxOggBlock, std::max<qint64>(0, length - (at + 7))));
                break;
            }
        }
    }

    if (!found)
        return;
    const QList<QByteArray> comments = commentList(block);
    info.Title = getCommentValue(QStringLiteral("TITLE"), comments);
    info.Artist = getCommentValue(QStringLiteral("ARTIST"), comments);
    info.Album = getCommentValue(QStringLiteral("ALBUM"), comments);
    info.Comment = getCommentValue(QStringLiteral("COMMENT"), comments);
    info.DateText = getCommentValue(QStringLiteral("DATE"), comments);
    info.TrackNumber = cint(leadingNumber(getCommentValue(QStringLiteral("TRACKNUMBER"), comments)));
    info.Genre = getCommentValue(QStringLiteral("GENRE"), comments);
}

void readVorbisComments(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readVorbisComments(in, info);
}

} // namespace kv
