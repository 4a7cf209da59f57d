#include "audiodisc/trackListImport.h"

#include "common/cdtime.h"
#include "common/functions.h"
#include "common/languages.h"

#include <QFileInfo>

#include <limits>

namespace kv {

namespace {

const QString kRemoveMe = QStringLiteral("REMOVE_ME");
const QString kZeroTime = QStringLiteral("00:00:00");


qint64 ms(const QString &time)
{
    return msfToMs(time);
}

QString msf(qint64 milliseconds)
{
    return msToMSF(qint32(qBound(qint64(0), milliseconds, qint64(std::numeric_limits<qint32>::max()))));
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The last component of a name, after its last "/" or "\".
QString lastComponent(const QString &name)
{
    return name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// The end of the quoted string that opens at `open` (the place of its
// closing quote), -1 when it does not end on the line. In a TOC file `\"`
// is a quote inside the string.
qsizetype stringEnd(const QString &line, qsizetype open, bool escapes)
{
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (escapes && line[i] == QLatin1Char('\\') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
            ++i;
            continue;
        }
        if (line[i] == QLatin1Char('"'))
            return i;
    }
    return -1;
}

// The first place of a keyword outside quoted text, -1 when there is none:
// a title that holds "FILE " is no FILE line.
qsizetype findOutsideQuotes(const QString &line, QLatin1StringView key, bool escapes)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('"')) {
            const qsizetype end = stringEnd(line, i, escapes);
            if (end < 0)
                return -1;
            i = end;
            continue;
        }
        if (QStringView(line).mid(i).startsWith(key))
            return i;
    }
    return -1;
}

bool isOctal(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

bool isControl(char16_t c, bool latin1Controls)
{
    return c < 0x20 || c == 0x7F || (latin1Controls && c >= 0x80 && c <= 0x9F);
}

// Splits a body into its pieces: plain characters and escaped bytes. False
// on a backslash followed by only one or two octal digits.
template <class Plain, class Byte>
bool walkTocBody(const QString &body, Plain plain, Byte byte)
{
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('\\') && i + 1 < n) {
            if (body[i + 1] == QLatin1Char('"')) {
                plain(u'"');
                ++i;
                continue;
            }
            if (isOctal(body[i + 1])) {
                if (i + 3 < n && isOctal(body[i + 2]) && isOctal(body[i + 3])) {
                    byte(char(((body[i + 1].unicode() - '0') * 64 + (body[i + 2].unicode() - '0') * 8 +
                               (body[i + 3].unicode() - '0')) &
                              0xFF));
                    i += 3;
                    continue;
                }
                return false;
            }
        }
        plain(c.unicode());
    }
    return true;
}

} // namespace

bool validListTime(const QString &time)
{
    if (time == QLatin1String("0"))
        return true;
    const QStringList fields = time.split(QLatin1Char(':'));
    if (fields.size() != 3)
        return false;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const QString &f = fields[i];
        if (f.isEmpty() || f.size() > 6)
            return false;
        for (QChar c : f)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        values[i] = f.toInt();
    }
    return values[1] < 60 && values[2] < kFramesPerSecond;
}

std::optional<QString> decodeTocTextBody(const QString &body)
{
    QString out;
    out.reserve(body.size());
    const bool ok = walkTocBody(
        body,
        [&](char16_t c) {
            if (!isControl(c, true))
                out += QChar(c);
        },
        [&](char b) {
            const char16_t c = char16_t(uchar(b));
            if (!isControl(c, true))
                out += QChar(c);
        });
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<QString> decodeTocPathBody(const QString &body)
{
    QByteArray bytes;
    bytes.reserve(body.size());
    QString pending; // plain characters, turned into UTF-8 in runs
    auto flush = [&] {
        bytes += pending.toUtf8();
        pending.clear();
    };
    const bool ok = walkTocBody(
        body,
        [&](char16_t c) {
            if (!isControl(c, false))
                pending += QChar(c);
        },
        [&](char b) {
            flush();
            bytes += b;
        });
    if (!ok)
        return std::nullopt;
    flush();
    return QString::fromUtf8(bytes);
}

QString trackListErrorMessage(const QString &heading, const QStringList &errors)
{
    if (errors.isEmpty())
        return QString();
    return heading + QStringLiteral("\r\n") + errors.mid(0, 10).join(QStringLiteral("\r\n"));
}

namespace {

// What both readers share: the rows they have added so far and the record
// fields taken from the media information.
struct ReaderBase {
    const TrackListProject &project;
    const TrackListHost &host;
    TrackListImport out;
    enum Answer { NotAsked, Yes, No } answer = NotAsked;
    AudioFileInfo media;
    int rows;
    std::optional<qint32> lastRowMillisecs;
    QString albumTitle;
    int lineNumber = 0;
    QString line;
    // The track block being read: past the sheet's header, its gap, and
    // whether a line of it was wrong (the track is then dropped).
    bool headerPassed = false;
    QString gap, gapType;
    bool blockBad = false;

    ReaderBase(const TrackListProject &p, const TrackListHost &h)
        : project(p), host(h), rows(p.rowCount), lastRowMillisecs(p.lastRowMillisecs), albumTitle(p.albumTitle)
    {
    }

    // Runs `handle` on each line of the text with `lineNumber` and `line`
    // (the line without its outer blanks) set.
    template <class Handle>
    void eachLine(const QString &text, Handle &&handle)
    {
        for (const QString &raw : splitTextLines(text)) {
            ++lineNumber;
            line = trimBlanks(raw);
            handle();
        }
    }

    // PREGAP <time>: the block's gap, or an error that drops the block.
    void pregapLine(const QString &time)
    {
        if (validListTime(time)) {
            gap = time;
            gapType = kGapPregap;
        } else {
            error();
            blockBad = true;
        }
    }

    // One entry per line, however many of its parts are wrong.
    void error()
    {
        if (lineNumber != lastErrorLine)
            out.errors << QStringLiteral("line %1: %2").arg(lineNumber).arg(line);
        lastErrorLine = lineNumber;
    }
    int lastErrorLine = 0;
    void ask()
    {
        if (answer == NotAsked)
            answer = host.askCdText && host.askCdText() ? Yes : No;
    }
    void measure(const QString &file)
    {
        media = (file.isEmpty() || file == kRemoveMe || !host.mediaInfo) ? AudioFileInfo() : host.mediaInfo(file);
    }
    // The file a FILE line names, or the mark for a missing one.
    QString lookUp(const QString &name)
    {
        const QString found = host.findFile ? host.findFile(name) : QString();
        if (!found.isEmpty())
            return found;
        if (host.notFound)
            host.notFound(lastComponent(name));
        return kRemoveMe;
    }
    // The fields from the media information and the CD-Text answer.
    AudioObjects record(const QString &title, const QString &performer) const
    {
        AudioObjects t;
        const QString n = twoDigits(rows + 1);
        const bool yes = answer == Yes;
        t.Album = yes ? albumTitle : media.Album.trimmed();
        t.Artist = yes ? performer : media.Artist.trimmed();
        t.Comments = media.Comment.trimmed();
        t.Genre = media.Genre.trimmed();
        t.Title = yes ? title : media.Title.trimmed();
        t.TrackNumber = n;
        t.Year = media.Year.trimmed();
        if (!t.Title.isEmpty())
            t.ID3merged = t.TrackNumber + QStringLiteral(" - ") + t.Title;
        t.Index = n;
        t.Millisecs = media.Millisecs;
        t.OrigLength = msf(t.Millisecs);
        t.Frequency = float(media.Frequency);
        t.DataLength = float(media.DataLength);
        t.Channels = media.Channels;
        t.Bitrate = media.Bitrate;
        t.Samples = media.Samples;
        return t;
    }
    // A track whose start lies inside its file gets a row.
    bool keep(const AudioObjects &t)
    {
        if (ms(t.Start) >= ms(t.OrigLength))
            return false;
        out.tracks << t;
        ++rows;
        lastRowMillisecs = t.Millisecs;
        return true;
    }
};

// --- CUE sheets ---

struct CueReader : ReaderBase {
    using ReaderBase::ReaderBase;
    QString currentFile, nextFile, lastFile, previousBlockFile;
    QString index01, index00, isrc, catalog;
    QString title, heldTitle, performer, heldPerformer;
    // For each kept track: whether its block named no file of its own.
    QList<bool> continues;

    // TITLE "x": the text after the line's first quote up to the next one,
    // which is looked for from the second character after it.
    static std::optional<QString> quotedValue(const QString &l)
    {
        const qsizetype open = l.indexOf(QLatin1Char('"'));
        if (open < 0)
            return std::nullopt;
        const qsizetype close = l.indexOf(QLatin1Char('"'), open + 2);
        if (close < 0)
            return std::nullopt;
        return l.mid(open + 1, close - open - 1);
    }

    // The file of the block: its own, else the one it continues.
    QString blockFile() const
    {
        if (!currentFile.isEmpty())
            return currentFile;
        return previousBlockFile.isEmpty() ? lastFile : previousBlockFile;
    }

    void build()
    {
        const QString file = blockFile();
        if (file == kRemoveMe || blockBad)
            return;
        AudioObjects t = record(title, performer);
        const QFileInfo name(file);
        if (project.cdText)
            t.Track = t.Title.isEmpty() ? name.completeBaseName() : t.ID3merged;
        else
            t.Text = name.fileName();
        t.ISRC = isrc;
        // A track that continues the file of the one before ends that one;
        // the file is kept, so a dropped track between them cannot hand a
        // track to another file.
        t.FullPath = file;
        continues << currentFile.isEmpty();
        t.PregapType = gapType;
        QString start = index01;
        QString g;
        if (gapType == kGapPregap) {
            g = gap;
        } else if (gapType == kGapPreTrack) {
            g = msf(ms(index01) - ms(index00));
            start = index00;
        } else if (gapType == kGapPostTrack) {
            if (rows > 0 && lastRowMillisecs)
                g = msf(*lastRowMillisecs - ms(index00));
        }
        t.Pause = g.isEmpty() ? kZeroTime : g;
        t.Start = start.isEmpty() || start == QLatin1String("0") ? kZeroTime : start;
        if (!keep(t))
            continues.removeLast();
    }

    void boundary()
    {
        if (!headerPassed) {
            if (answer == Yes) {
                if (!title.isEmpty()) {
                    out.albumTitle = title;
                    albumTitle = title;
                }
                if (!performer.isEmpty())
                    out.albumArtist = performer;
            }
            if (!catalog.isEmpty())
                out.albumCatalog = catalog;
            headerPassed = true;
        } else {
            build();
            previousBlockFile = blockFile();
            currentFile = nextFile;
            nextFile.clear();
            if (!currentFile.isEmpty())
                measure(currentFile);
            gapType.clear();
        }
        index01.clear();
        index00.clear();
        gap.clear();
        isrc.clear();
        title = heldTitle;
        performer = heldPerformer;
        blockBad = false;
    }

    // "INDEX 0n <time>": the time, when a ":" follows the keyword.
    std::optional<QString> indexTime(QLatin1StringView key)
    {
        const qsizetype at = findOutsideQuotes(line, key, false);
        if (at < 0)
            return std::nullopt;
        const QString time = line.mid(at + key.size());
        if (!time.contains(QLatin1Char(':')))
            return std::nullopt;
        if (!validListTime(time)) {
            error();
            blockBad = true;
            return std::nullopt;
        }
        return time;
    }

    void fileLine(qsizetype at)
    {
        QString name;
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
        if (close >= 0) {
            name = line.mid(open + 1, close - open - 1);
        } else {
            // A bare name: up to the last blank (before the file's type).
            const QString rest = line.mid(at + 5);
            const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '));
            name = blank < 0 ? QString() : trimBlanks(rest.left(blank));
        }
        QString file;
        if (name.isEmpty()) {
            error();
            file = kRemoveMe;
        } else {
            file = lookUp(name);
        }
        lastFile = file;
        // A block that continues the file before takes a FILE line as its own
        // until its INDEX 01 is read (the gap at the end of the previous
        // file); after it, the file is the next track's.
        if (currentFile.isEmpty() && index01.isEmpty()) {
            currentFile = file;
            measure(currentFile);
        } else {
            nextFile = file;
        }
    }

    void read(const QString &text)
    {
        eachLine(text, [this] {
            if (const auto time = indexTime(QLatin1StringView("INDEX 01 "))) {
                index01 = *time;
                if (!index00.isEmpty() && ms(index00) < ms(index01))
                    gapType = kGapPreTrack;
            }
            if (const auto time = indexTime(QLatin1StringView("INDEX 00 "))) {
                index00 = *time;
                if (ms(index00) != 0)
                    gapType = kGapPostTrack;
            }
            if (findOutsideQuotes(line, QLatin1StringView("PERFORMER "), false) >= 0) {
                ask();
                if (const auto value = quotedValue(line)) {
                    if (performer.isEmpty())
                        performer = *value;
                    else
                        heldPerformer = *value;
                }
            }
            if (findOutsideQuotes(line, QLatin1StringView("TITLE "), false) >= 0) {
                ask();
                if (const auto value = quotedValue(line)) {
                    if (title.isEmpty())
                        title = *value;
                    else
                        heldTitle = *value;
                }
            }
            if (line.startsWith(QLatin1String("PREGAP ")))
                pregapLine(line.mid(7));
            if (line.startsWith(QLatin1String("CATALOG ")))
                catalog = line.mid(8);
            if (line.startsWith(QLatin1String("ISRC ")))
                isrc = line.mid(5);
            const qsizetype file = findOutsideQuotes(line, QLatin1StringView("FILE "), false);
            if (file >= 0)
                fileLine(file);
            if (line.startsWith(QLatin1String("TRACK ")) && line.endsWith(QLatin1String(" AUDIO")))
                boundary();
        });
        boundary();
        finish();
    }

    void finish()
    {
        QList<AudioObjects> &tracks = out.tracks;
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            AudioObjects &t = tracks[i];
            if (i + 1 < tracks.size() && continues[i + 1] && tracks[i + 1].FullPath == t.FullPath) {
                t.Finish = tracks[i + 1].Start;
            } else {
                t.Finish = t.OrigLength;
            }
            t.Length = msf(ms(t.Finish) - ms(t.Start));
            if (t.PregapType.isEmpty())
                t.PregapType = kGapPregap;
        }
    }
};

// --- TOC files ---

struct TocReader : ReaderBase {
    using ReaderBase::ReaderBase;
    QString file, startText, lengthText, isrc, title, performer, catalog;
    int entryLine = 0;
    QString entryText;

    // The value of `KEY "..."` outside other strings, decoded; nullopt when
    // the line has none. A bad escape is an error of the line.
    std::optional<QString> cdTextValue(QLatin1StringView key)
    {
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == QLatin1Char('"')) {
                const qsizetype end = stringEnd(line, i, true);
                if (end < 0)
                    return std::nullopt;
                i = end;
                continue;
            }
            const QStringView rest = QStringView(line).mid(i);
            if (!rest.startsWith(key) || !rest.mid(key.size()).startsWith(QLatin1String(" \"")))
                continue;
            if (i > 0 && (line[i - 1].isLetterOrNumber() || line[i - 1] == QLatin1Char('_')))
                continue;
            const qsizetype open = i + key.size() + 1;
            const qsizetype end = stringEnd(line, open, true);
            if (end < 0)
                return std::nullopt;
            const auto value = decodeTocTextBody(line.mid(open + 1, end - open - 1));
            if (!value) {
                error();
                blockBad = true;
            }
            return value;
        }
        return std::nullopt;
    }

    void fileLine(qsizetype at)
    {
        QString rest = trimBlanks(line.mid(at + 5));
        QString name;
        bool usable = true;
        if (rest.startsWith(QLatin1Char('"'))) {
            const qsizetype end = stringEnd(rest, 0, true);
            if (end < 0) {
                usable = false;
            } else if (const auto decoded = decodeTocPathBody(rest.mid(1, end - 1))) {
                name = *decoded;
                rest = trimBlanks(rest.mid(end + 1));
            } else {
                usable = false;
            }
        } else {
            // A bare name is its first word.
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            name = blank < 0 ? rest : rest.left(blank);
            rest = blank < 0 ? QString() : trimBlanks(rest.mid(blank + 1));
        }
        if (!usable || name.isEmpty()) {
            error();
            file = kRemoveMe;
        } else {
            file = lookUp(name);
        }
        measure(file);
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        startText = blank < 0 ? rest : trimBlanks(rest.left(blank));
        lengthText = blank < 0 ? QString() : trimBlanks(rest.mid(blank));
        if ((!startText.isEmpty() && !validListTime(startText)) ||
            (!lengthText.isEmpty() && !validListTime(lengthText))) {
            error();
            blockBad = true;
        }
    }

    void startLine()
    {
        const QString time = line == QLatin1String("START") ? QString() : trimBlanks(line.mid(6));
        if (!time.isEmpty()) {
            // START <time>: the track's own first part is its gap.
            if (!validListTime(time)) {
                error();
                blockBad = true;
                return;
            }
            // A zero time makes no gap.
            if (ms(time) > 0) {
                gap = time;
                gapType = kGapPreTrack;
            }
            return;
        }
        // A bare START after the previous track's file: that stretch is the
        // gap, its length when the line gives one, else the rest of the file.
        if (!file.isEmpty() && file != kRemoveMe && media.FilePath == file) {
            gap = !lengthText.isEmpty() ? lengthText : msf(qint64(media.Millisecs) - ms(startText));
            gapType = kGapPostTrack;
        }
    }

    void build()
    {
        AudioObjects t = record(title, performer);
        t.PregapType = gapType.isEmpty() ? kGapPregap : gapType;
        t.ISRC = isrc;
        t.FullPath = file;
        t.Text = trackLabel(t, project.cdText);
        t.Pause = gap.isEmpty() ? kZeroTime : gap;
        t.Start = startText.isEmpty() || startText == QLatin1String("0") ? kZeroTime : startText;
        t.Length = lengthText.isEmpty() ? t.OrigLength : lengthText;
        if (ms(t.Start) + ms(t.Length) > ms(t.OrigLength))
            t.Length = msf(ms(t.OrigLength) - ms(t.Start));
        t.Finish = msf(ms(t.Start) + ms(t.Length));
        keep(t);
    }

    void boundary()
    {
        if (headerPassed && !blockBad && file != kRemoveMe) {
            if (file.isEmpty()) {
                // An entry without a file of its own (silence only) cannot
                // be a track of the project.
                out.errors << QStringLiteral("line %1: %2").arg(entryLine).arg(entryText);
            } else {
                build();
            }
        }
        out.albumCatalog = catalog;
        file.clear();
        startText.clear();
        lengthText.clear();
        gap.clear();
        gapType.clear();
        isrc.clear();
        title.clear();
        performer.clear();
        blockBad = false;
        headerPassed = true;
        entryLine = lineNumber;
        entryText = line;
    }

    void read(const QString &text)
    {
        eachLine(text, [this] {
            if (line == QLatin1String("START") || line.startsWith(QLatin1String("START ")))
                startLine();
            if (line.startsWith(QLatin1String("PREGAP ")))
                pregapLine(trimBlanks(line.mid(7)));
            if (line.startsWith(QLatin1String("CATALOG ")))
                catalog = line.mid(8).remove(QLatin1Char('"'));
            if (line.startsWith(QLatin1String("ISRC ")))
                isrc = line.mid(5).remove(QLatin1Char('"'));
            const qsizetype at = findOutsideQuotes(line, QLatin1StringView("FILE "), true);
            // AUDIOFILE reads as FILE; a data track's DATAFILE is no audio.
            if (at >= 0 && headerPassed && !(at >= 4 && QStringView(line).mid(at - 4, 4) == QLatin1String("DATA")))
                fileLine(at);
            if (line.startsWith(QLatin1String("CD_TEXT "))) {
                ask();
                if (const auto value = cdTextValue(QLatin1StringView("TITLE")))
                    title = *value;
                if (const auto value = cdTextValue(QLatin1StringView("PERFORMER")))
                    performer = *value;
                if (!headerPassed) {
                    if (answer == Yes) {
                        out.albumTitle = title;
                        out.albumArtist = performer;
                        albumTitle = title;
                    }
                    title.clear();
                    performer.clear();
                }
            }
            if (line == QLatin1String("TRACK AUDIO"))
                boundary();
        });
        boundary();
        finish();
    }

    void finish()
    {
        QList<AudioObjects> &tracks = out.tracks;
        for (qsizetype i = 0; i + 1 < tracks.size(); ++i) {
            const AudioObjects &next = tracks[i + 1];
            if (next.PregapType != kGapPostTrack)
                continue;
            AudioObjects &t = tracks[i];
            t.Finish = msf(ms(t.Finish) + ms(next.Pause));
            t.Length = msf(ms(t.Length) + ms(next.Pause));
        }
    }
};

} // namespace

TrackListImport importCueSheet(const QString &text, const TrackListProject &project, const TrackListHost &host)
{
    CueReader reader(project, host);
    reader.read(text);
    return std::move(reader.out);
}

TrackListImport importTocText(const QString &text, const TrackListProject &project, const TrackListHost &host)
{
    TocReader reader(project, host);
    reader.read(text);
    return std::move(reader.out);
}

} // namespace kv
