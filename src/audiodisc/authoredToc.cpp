#include "audiodisc/authoredToc.h"

#include "common/cdtime.h"
#include "common/tocstrings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace kv {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// A time as the TOC gets it: through milliseconds, so "00:99:00" is
// written "01:39:00".
QByteArray tocTime(qint64 ms)
{
    return msToMSF(qint32(qBound<qint64>(qint64(0), ms, qint64( std::numeric_limits<qint32>::max())))).toLatin1();
}

// The written form of a time read back, so comparisons see what cdrdao will.
qint64 writtenMs(qint64 ms)
{
    return msfToMs(QString::fromLatin1(tocTime(ms)));
}

// Where the source file ends, in milliseconds; 0 when not known.
qint64 fileEndMs(const AudioObjects &t)
{
    return t.Millisecs > 0 ? t.Millisecs : msfToMs(t.OrigLength);
}

// True when audio from `startMs` for `lengthMs` runs to the file's end (or
// past it), where an explicit length can only be refused or redundant.
bool reachesFileEnd(const AudioObjects &t, qint64 startMs, qint64 lengthMs)
{
    const qint64 end = fileEndMs(t);
    return end > 0 && writtenMs(startMs) + writtenMs(lengthMs) >= end;
}

// The frames of a time as the TOC writes it.
qint64 tocFrames(qint64 ms)
{
    const QList<QByteArray> fields = tocTime(ms).split(':');
    return fields.size() == 3 ? fields[0].toLongLong() * 60 * kFramesPerSecond +
                                    fields[1].toLongLong() * kFramesPerSecond + fields[2].toLongLong()
                              : 0;
}

// The length field of the FILE line of row `r` (from 0): none for the whole
// rest of the file, the Length of a cut track, or the Length less the gap
// the next track takes from it.
std::optional<qint64> fileLengthMs(const AudioProject &project, int r)
{
    const AudioObjects &t = project.track(r);
    std::optional<qint64> lengthMs;
    if (t.Length != t.OrigLength)
        lengthMs = msfToMs(t.Length);
    if (r + 1 < project.count()) {
        const AudioObjects &next = project.track(r + 1);
        if (next.PregapType == kGapPostTrack)
            lengthMs = qMax<qint64>(0, msfToMs(t.Length) - msfToMs(next.Pause));
    }
    // A length that reaches the file's end would only be refused when the
    // rounding of times makes it pass the end.
    if (lengthMs && reachesFileEnd(t, msfToMs(t.Start), *lengthMs))
        lengthMs.reset();
    return lengthMs;
}

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool validCatalog(const QString &catalog)
{
    return catalog.size() == 13 && allDigits(catalog);
}

std::optional<QString> validIsrc(const QString &isrc)
{
    const QString code = isrc.toUpper();
    if (code.size() != 12)
        return std::nullopt;
    for (int i = 0; i < 5; ++i) {
        const QChar c = code[i];
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return std::nullopt;
    }
    if (!allDigits(code.mid(5)))
        return std::nullopt;
    return code;
}

QString tocFilePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QFileInfo(path).absoluteFilePath();
}

// --- authored.toc ---

AuthoredToc::AuthoredToc(const AudioProject &project, bool cdText) : m_project(project), m_cdText(cdText)
{
}

QByteArray AuthoredToc::header()
{
    QByteArray out;
    const QString &catalog = m_project.strAlbumCatalog;
    if (!catalog.isEmpty()) {
        if (validCatalog(catalog))
            out += "CATALOG \"" + catalog.toLatin1() + '"' + kCrLf;
        else
            problems.append({0, QStringLiteral("CATALOG"), catalog});
    }
    out += "CD_ROM_XA" + kCrLf;
    if (m_cdText)
        out += cdText(true, m_project.strAlbumTitle, m_project.strAlbumArtist) + kCrLf + kCrLf;
    else
        out += kCrLf;
    return out;
}

QByteArray AuthoredToc::cdText(bool globalText, const QString &title, const QString &performer)
{
    QByteArray out = "CD_TEXT {";
    if (globalText)
        out += "LANGUAGE_MAP {0: 9} ";
    out += "LANGUAGE 0 {TITLE " + quoteTocCdText(title) + " PERFORMER " + quoteTocCdText(performer) + "}}";
    return out + kCrLf;
}

QByteArray AuthoredToc::tocTrack(int TrackNumber, QString &trackFile)
{
    const AudioObjects &t = m_project.track(TrackNumber - 1);

    QByteArray out = "TRACK AUDIO" + kCrLf;
    if (!t.ISRC.isEmpty()) {
        if (const std::optional<QString> isrc = validIsrc(t.ISRC))
            out += "ISRC \"" + isrc->toLatin1() + '"' + kCrLf;
        else
            problems.append({TrackNumber, QStringLiteral("ISRC"), t.ISRC});
    }
    if (m_cdText)
        out += cdText(false, t.Title, t.Artist);

    const qint64 startMs = msfToMs(t.Start);
    const std::optional<qint64> lengthMs = fileLengthMs(m_project, TrackNumber - 1);

    trackFile = tocFilePath(trackFile.isEmpty() ? t.FullPath : trackFile);
    const QByteArray fileLine = "FILE " + quoteTocPath(trackFile) + ' ' + tocTime(startMs) + ' ' +
                                (lengthMs ? tocTime(*lengthMs) : QByteArray());

    const qint64 pauseMs = msfToMs(t.Pause);
    QString type = t.PregapType;
    // A gap from the previous track needs an entry before this one.
    if (type == kGapPostTrack && (TrackNumber == 1 || !m_prevEntry))
        type = kGapPregap;

    if (pauseMs == 0) {
        out += fileLine;
    } else if (type == kGapPregap) {
        out += "PREGAP " + tocTime(pauseMs) + kCrLf + fileLine;
    } else if (type == kGapPreTrack) {
        out += fileLine + kCrLf + "START " + tocTime(pauseMs);
    } else if (type == kGapPostTrack) {
        // The last Pause of the audio the previous entry plays.
        const AudioObjects &prev = *m_prevEntry;
        const qint64 prevStart = msfToMs(prev.Start);
        const qint64 prevEnd = prevStart + msfToMs(prev.Length);
        const qint64 offset = qMax<qint64>(0, prevEnd - pauseMs);
        QByteArray gapLine = "FILE " + quoteTocPath(strPrevTrackFile) + ' ' + tocTime(offset);
        if (!reachesFileEnd(prev, offset, pauseMs))
            gapLine += ' ' + tocTime(pauseMs);
        out += gapLine + kCrLf + "START" + kCrLf + fileLine;
    } else {
        // An unknown gap type gives the entry no file at all.
        out.chop(kCrLf.size());
    }

    m_prevEntry = t;
    strPrevTrackFile = trackFile;
    return out;
}

// --- gaps ---

std::optional<TocProblem> gapMisfit(const AudioProject &project)
{
    const int rows = project.count();
    // The frames of row r's Length; nullopt when no length was read for it
    // and it is known only once decoded.
    const auto lengthFrames = [&](int r) -> std::optional<qint64> {
        const AudioObjects &t = project.track(r);
        const qint64 ms = msfToMs(t.Length);
        if (ms == 0 && fileEndMs(t) == 0)
            return std::nullopt;
        return tocFrames(ms);
    };
    // The frames of the gap that row r takes from the end of row r - 1.
    const auto postGapFrames = [&](int r) -> qint64 {
        if (r < 1 || r >= rows || project.track(r).PregapType != kGapPostTrack)
            return 0;
        return tocFrames(msfToMs(project.track(r).Pause));
    };

    for (int r = 0; r < rows; ++r) {
        const AudioObjects &t = project.track(r);
        const qint64 gap = tocFrames(msfToMs(t.Pause));
        if (gap == 0)
            continue;
        const TocProblem misfit{r + 1, t.PregapType, t.Pause};
        if (t.PregapType == kGapPostTrack && r > 0) {
            // The previous track keeps at least one frame of its own.
            const std::optional<qint64> prev = lengthFrames(r - 1);
            if (prev && gap >= *prev)
                return misfit;
        } else if (t.PregapType == kGapPreTrack) {
            // START lies inside what the FILE line plays. A next gap that
            // does not fit is that row's misfit, not this one's.
            const std::optional<qint64> own = lengthFrames(r);
            if (!own || postGapFrames(r + 1) >= *own)
                continue;
            qint64 plays = *own;
            if (const std::optional<qint64> field = fileLengthMs(project, r))
                plays = tocFrames(*field);
            else if (fileEndMs(t) > 0)
                plays = tocFrames(fileEndMs(t)) - tocFrames(msfToMs(t.Start));
            if (gap >= plays)
                return misfit;
        }
    }
    return std::nullopt;
}

// --- CDText.txt ---

QByteArray AuthoredToc::cdTextListHeader() const
{
    QString line = m_project.strAlbumTitle;
    if (!m_project.strAlbumArtist.isEmpty())
        line += QStringLiteral(" - ") + m_project.strAlbumArtist;
    return line.toUtf8() + kCrLf + kCrLf;
}

QByteArray AuthoredToc::cdTextListLine(int TrackNumber) const
{
    const AudioObjects &t = m_project.track(TrackNumber - 1);
    QString line = t.Title;
    if (t.Artist != m_project.strAlbumArtist)
        line += QStringLiteral(" - ") + t.Artist;
    return line.toUtf8() + kCrLf;
}

// --- the two files ---

AuthoredTocWriter::AuthoredTocWriter(const AudioProject &project, bool cdText)
    : toc(project, cdText), m_cdText(cdText)
{
}

void AuthoredTocWriter::begin()
{
    toc.strPrevTrackFile.clear();
    tocText = toc.header();
    cdTextList = m_cdText ? toc.cdTextListHeader() : QByteArray();
}

void AuthoredTocWriter::listTrack(int TrackNumber)
{
    if (m_cdText)
        cdTextList += toc.cdTextListLine(TrackNumber);
}

void AuthoredTocWriter::addTrack(int TrackNumber, QString &trackFile)
{
    tocText += toc.tocTrack(TrackNumber, trackFile) + kCrLf + kCrLf;
}

bool AuthoredTocWriter::save(const QString &folder, QString *error) const
{
    auto write = [&](const char *name, const QByteArray &bytes) {
        QSaveFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return true;
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!write(kAuthoredTocName, tocText))
        return false;
    return !m_cdText || write(kCdTextListName, cdTextList);
}

} // namespace kv
