#include "audioinfo/mediaReaders.h"

#include "audioinfo/tagText.h"
#include "common/numbers.h"

#include <algorithm>
#include <array>

namespace kv {

QString getGenreName(qint16 number)
{
    static const std::array<const char *, 126> names = {
        "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
        "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
        "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
        "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
        "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
        "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Indistrial",
        "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gansta", "Top 40",
        "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychaledic", "Rave",
        "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
        "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebop",
        "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock",
        "Psychadelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
        "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
        "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad",
        "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A Capella", "Euro-House",
        "Dance Hall",
    };
    if (number < 0 || number >= qint16(names.size()))
        return QString();
    return QString::fromLatin1(names[size_t(number)]);
}

namespace {

// Trailing spaces first, then every NUL wherever it stands (so spaces that
// stood before a NUL fill stay).
QString trimmedField(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    text.remove(QChar(0));
    return text;
}

// An ID3v2 text frame's bytes by its encoding byte: 0 Windows-1252, 1 UTF-16
// with a byte-order mark, 2 UTF-16 big-endian, 3 UTF-8; terminating NULs
// dropped.
QString frameText(char encoding, QByteArrayView bytes)
{
    QString text;
    switch (encoding) {
    case 1: text = utf16Text(bytes, false); break;
    case 2: text = utf16Text(bytes, true); break;
    case 3: text = utf8OrWindows1252(bytes); break;
    default: text = windows1252(bytes); break;
    }
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// The most of one text frame read; the rest of a longer frame is skipped.
constexpr qint64 maxText = 64 * 1024;

bool isFrameIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The text frames of the tag body from `begin` to `end`, walked frame by
// frame by their headers. Only the bodies of the frames named here are read
// (each up to maxText); every other body is stepped over unread, so a large
// picture costs nothing. The first frame of each field counts. The walk ends
// at the body's end, at the padding, or at a header that is no frame.
void readFrames(ByteReader &in, qint64 begin, qint64 end, int version, AudioFileInfo &info)
{
    const bool v2 = version == 2;
    enum Field { Title, Album, Artist, Year, Genre, Track, Fields };
    struct Frame {
        Field field;
        const char *id;
    };
    // Version 2.2 has three-letter identifiers: its track number is "TRK".
    static const Frame v2Frames[] = {{Title, "TT2"}, {Album, "TAL"}, {Artist, "TOA"},
                                     {Year, "TYE"},  {Genre, "TCO"}, {Track, "TRK"}};
    static const Frame v3Frames[] = {{Title, "TIT2"}, {Album, "TALB"}, {Artist, "TPE1"},
                                     {Year, "TYER"},  {Genre, "TCON"}, {Track, "TRCK"}};
    const qint64 idLength = v2 ? 3 : 4;
    const qint64 headerLength = v2 ? 6 : 10;
    bool seen[Fields] = {};

    qint64 pos = begin;
    // An extended header (version 2.3, flag 0x40) goes before the first frame.
    if (!v2 && (in.u8(5) & 0x40) != 0)
        pos += 4 + qint64(in.u32be(pos));
    while (pos + headerLength <= end) {
        const QByteArray id = in.bytes(pos, idLength);
        if (!std::all_of(id.cbegin(), id.cend(), isFrameIdChar))
            break;
        const qint64 size = v2 ? qint64(in.u24be(pos + 3)) : qint64(in.u32be(pos + 4));
        const qint64 bodyAt = pos + headerLength;
        pos = bodyAt + size;
        const Frame *frame = nullptr;
        for (const Frame &f : v2 ? v2Frames : v3Frames)
            if (id == f.id)
                frame = &f;
        if (!frame || seen[frame->field])
            continue;
        seen[frame->field] = true;
        if (!v2 && (in.u8(bodyAt - 1) & 0xC0) != 0)
            continue; // compressed or encrypted
        // The encoding byte, then the text; a frame running past the body's
        // end is cut there.
        const qint64 length = std::min({size, end - bodyAt, maxText + 1}) - 1;
        const QString text = length > 0 ? frameText(char(in.u8(bodyAt)), in.bytes(bodyAt + 1, length)) : QString();
        switch (frame->field) {
        case Title:
            if (!text.isEmpty())
                info.Title = text;
            break;
        case Album:
            if (!text.isEmpty())
                info.Album = text;
            break;
        case Artist:
            if (!text.isEmpty())
                info.Artist = text;
            break;
        case Year:
            if (!text.isEmpty())
                info.Year = text;
            break;
        case Genre:
            // "(17)Rock" names itself; "(17)" alone is genre 17; "(" without
            // ")" and any other text stand as they are. Set even when empty.
            if (text.startsWith(QLatin1Char('(')) && text.contains(QLatin1Char(')'))) {
                const qsizetype close = text.indexOf(QLatin1Char(')'));
                const QString after = text.mid(close + 1);
                info.Genre = after.isEmpty() ? text.mid(1, close - 1) : after;
            } else {
                info.Genre = text;
            }
            break;
        case Track:
            if (!text.isEmpty())
                info.TrackNumber = cint(leadingNumber(text));
            break;
        case Fields:
            break;
        }
    }
}

} // namespace

bool readID3v1(ByteReader &in, AudioFileInfo &info)
{
    const qint64 at = in.size() - 128;
    if (at < 0 || !in.matches(at, "TAG"))
        return false;
    const QByteArray tag = in.bytes(at, 128);
    info.DataLength -= 128;
    const auto field = [&](int offset, int length) {
        return trimmedField(windows1252(QByteArrayView(tag).sliced(offset, length)));
    };
    info.Title = field(3, 30);
    info.Artist = field(33, 30);
    info.Album = field(63, 30);
    info.Year = field(93, 4);
    QString comment = field(97, 30);
    info.Genre = trimmedField(QString::number(static_cast<unsigned char>(tag[127])));
    // The comment loses every character from 0 to 47: controls, the space and
    // the punctuation up to "/".
    comment.removeIf([](QChar c) { return c.unicode() <= 47; });
    info.Comment = comment;
    return true;
}

void readID3Tags(ByteReader &in, AudioFileInfo &info)
{
    const qint64 fileSize = in.size();
    if (fileSize < 128)
        return;
    info.DataLength = double(fileSize);
    readID3v1(in, info);

    if (in.u8(1) == 'D' && in.u8(2) == '3') {
        const int version = in.u8(3);
        // Syncsafe by the standard, but no byte's top bit is masked.
        const qint64 size = qint64(in.u8(6)) * 2097152 + qint64(in.u8(7)) * 16384 + qint64(in.u8(8)) * 128 +
                            qint64(in.u8(9));
        if (size <= fileSize) {
            info.DataLength -= double(size); // the 10 header bytes stay counted
            if (version == 2 || version == 3)
                readFrames(in, 10, std::min(10 + size, fileSize), version, info);
        }
    }
    info.Genre = namedGenre(info.Genre);
}

void readID3Tags(const QString &path, AudioFileInfo &info)
{
    ByteReader in(path);
    readID3Tags(in, info);
}

} // namespace kv
