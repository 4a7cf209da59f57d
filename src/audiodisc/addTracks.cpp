/*
 * Helpers for adding files to an audio disc's track list: they sort files into kinds by extension,
 * check the audio format, build the track record, and list a folder's or a file dialog's files in
 * order. The extension from upperExtension() steers both the choice of kind and the format check.
 * The functions keep no state between calls, and the format check and the record both work from an
 * AudioFileInfo the caller has already filled.
 */
#include "audiodisc/addTracks.h"

#include "common/cdtime.h"
#include "common/functions.h"
#include "common/strings.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

// The folder part is removed first, so a dot in a folder name doesn't count: "/my.cds/song" gives
// an empty string, "/cds/a.b.flac" gives "FLAC".
QString upperExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

TrackFileKind trackFileKind(const QString &path)
{
    static const QStringList audio = {
        QStringLiteral("MP3"), QStringLiteral("MP2"), QStringLiteral("WAV"), QStringLiteral("WAVE"),
        QStringLiteral("OGG"), QStringLiteral("FLAC"), QStringLiteral("FLA"), QStringLiteral("AAC"),
        QStringLiteral("MP4"), QStringLiteral("MPC"), QStringLiteral("MPP"), QStringLiteral("MP+"),
        QStringLiteral("APE"),
    };
    const QString ext = upperExtension(path);
    if (ext.isEmpty())
        return TrackFileKind::Other;
    if (audio.contains(ext))
        return TrackFileKind::Audio;
    if (ext == QLatin1String("CUE"))
        return TrackFileKind::CueSheet;
    if (ext == QLatin1String("TOC"))
        return TrackFileKind::TocFile;
    if (ext == QLatin1String("M3U") || ext == QLatin1String("PLS") || ext == QLatin1String("BPL"))
        return TrackFileKind::Playlist;
    return TrackFileKind::Other;
}

// A plain substring search in lower case, so patterns must be lower case too: "MP3" is found in
// "*.mp3;*.wav". An empty extension is refused first, since every string contains the empty
// string.
bool patternsAccept(const QString &patterns, const QString &upperExt)
{
    return !upperExt.isEmpty() && patterns.contains(upperExt.toLower(), Qt::CaseSensitive);
}

// An empty result means the file is accepted. MP3 and MP2 files skip the checks. For others, a
// rate or channel count of 0 or less counts as unknown and passes, while 48000 Hz or one channel
// returns a message.
QString formatRefusal(const AudioFileInfo &info, const QString &path)
{
    const QString ext = upperExtension(path);
    if (ext == QLatin1String("MP3") || ext == QLatin1String("MP2"))
        return QString();
    const QString name = QFileInfo(path).fileName();
    if (info.Frequency > 0 && info.Frequency != 44100)
        return replacePlaceholders(str(QStringLiteral("msgSampleRateOf")), name);
    if (info.Channels > 0 && info.Channels != 2)
        return replacePlaceholders(str(QStringLiteral("msgNumberOfChannels")), name);
    return QString();
}

AudioObjects trackRecord(const AudioFileInfo &info, const QString &path, const QString &pause,
                         const QString &start, const QString &length, bool cdText, bool twoSecondGap,
                         int rowCount)
{
    const QString finish = msToMSF(info.Millisecs);
    AudioObjects t;
    t.Album = info.Album.trimmed();
    t.Artist = info.Artist.trimmed();
    t.Comments = info.Comment.trimmed();
    t.Genre = info.Genre.trimmed();
    t.Title = info.Title.trimmed();
    // Padded to two digits, so 7 becomes "07"; without a number the field keeps its initial value.
    if (info.TrackNumber > 0)
        t.TrackNumber = QStringLiteral("%1").arg(info.TrackNumber, 2, 10, QLatin1Char('0'));
    t.Year = info.Year.trimmed();
    t.Frequency = float(info.Frequency);
    t.DataLength = float(info.DataLength);
    t.Channels = info.Channels;
    t.Bitrate = info.Bitrate;
    t.Samples = info.Samples;
    if (!t.Title.isEmpty())
        t.ID3merged = mergedTitle(t.TrackNumber, t.Title);
    t.FullPath = path;
    // trackLabel() gets the record as filled so far, so tags, merged title and path have to be set
    // above this call.
    t.Text = trackLabel(t, cdText);
    t.Pause = !pause.isEmpty() ? pause : twoSecondGap ? QStringLiteral("00:02:00") : QStringLiteral("00:00:00");
    t.Start = start;
    // A given length replaces only Length; Finish and OrigLength still hold the whole file's
    // duration.
    t.Length = length.isEmpty() ? finish : length;
    t.Finish = finish;
    // Numbered as the row after the existing ones: rowCount 0 gives "01".
    t.Index = QStringLiteral("%1").arg(rowCount + 1, 2, 10, QLatin1Char('0'));
    t.Millisecs = info.Millisecs;
    t.OrigLength = msToMSF(t.Millisecs);
    t.PregapType = kGapPregap;
    return t;
}

namespace {
QStringList &sortPaths(QStringList &paths)
{
    // sortArray leaves element 0 where it is.
    paths.prepend(QString());
    // The empty string added above takes the fixed first place, so every real path takes part in
    // the sort.
    sortArray(paths);
    paths.removeFirst();
    return paths;
}
} // namespace

QString joinFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QStringList folderTrackFiles(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
        switch (trackFileKind(name)) {
        case TrackFileKind::CueSheet:
        case TrackFileKind::TocFile:
        case TrackFileKind::Playlist:
            // This continues the for loop, leaving out lists that refer to tracks. Files of kind
            // Other are kept along with audio, so the result isn't limited to known audio types.
            continue;
        default:
            paths << joinFolder(folder, name);
        }
    }
    return sortPaths(paths);
}

QString addFilesFilter(const QString &patterns)
{
    return QStringLiteral("Audio Files (") + patterns + QStringLiteral(")|") + patterns +
           QStringLiteral("|Tracklist Files (*.cue;*.toc;*.m3u;*.pls;*.bpl)|*.cue;*.toc;*.m3u;*.pls;*.bpl");
}

// Takes NUL-separated text: either one full path, or a folder followed by file names. "/cds",
// "b.wav" and "a.wav" give the folder "/cds" and two names.
FileSelection splitFileSelection(const QString &answer)
{
    FileSelection s;
    QStringList parts = answer.split(QChar(u'\0'));
    // Closing NULs leave empty parts at the end; unless they are dropped, a single path would look
    // like a folder with names.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty())
        return s;
    if (parts.size() == 1) {
        const QFileInfo one(parts.first());
        s.folder = one.path();
        s.names << one.fileName();
        return s;
    }
    // Element 0 is the folder; sortArray sorts the names behind it.
    sortArray(parts);
    s.folder = parts.takeFirst();
    for (const QString &name : parts)
        if (!name.isEmpty())
            s.names << name;
    return s;
}

} // namespace kv
