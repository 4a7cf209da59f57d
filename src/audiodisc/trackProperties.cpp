/*
 * Carries the values of the track properties dialog out of a track and the project's album texts,
 * tells whether they were edited, and writes them back; the small formatters beside that make the
 * texts of panels and labels. A save builds the same snapshot that filled the fields and compares
 * against it, so an untouched mark is recognised by equal text. Filling, comparing and saving
 * therefore have to agree that an empty Finish shows as zero time.
 */
#include "audiodisc/trackProperties.h"

#include "audiodisc/authoredToc.h"
#include "common/cdtime.h"
#include "common/numbers.h"

#include <cmath>
#include <optional>

namespace kv {

QString checkTime(const QString &strTime, bool longTime)
{
    const int wanted = longTime ? 8 : 6;
    QString digits;
    digits.reserve(wanted);
    for (const QChar c : strTime) {
        // Compared with ASCII digits, so digits of other scripts are dropped too.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            if (digits.size() == wanted)
                break;
        }
    }
    // Digits are packed from the left without regard to the colons: "1:2:3" gives "123", padded to
    // "123000", and so "12:30:00", not "01:02:03".
    while (digits.size() < wanted)
        digits += QLatin1Char('0');
    QString out = digits.left(2) + QLatin1Char(':') + digits.mid(2, 2) + QLatin1Char(':') + digits.mid(4, 2);
    if (longTime)
        out += QLatin1Char(':') + digits.mid(6, 2);
    return out;
}

QString titlePanelText(const QString &title)
{
    if (title.size() < 36)
        return title;
    return title.left(33) + QStringLiteral("...");
}

QString megabytesPanelText(double bytes, const QLocale &locale)
{
    // Rounded before formatting so that ties go to even; 1572864 bytes give 1.5 and the text "1.50
    // MB" in a locale with a decimal point.
    const double mb = roundHalfEven(bytes / 1024.0 / 1024.0 * 100.0) / 100.0;
    return locale.toString(mb, 'f', 2) + QStringLiteral(" MB");
}

QString plainNumberText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double scale = std::pow(10.0, decimals);
    QString text = QString::number(roundHalfEven(value * scale) / scale, 'f', decimals);
    // Zeros are cut only behind a decimal point, otherwise "100" with no decimals would shrink to
    // "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value, such as -0.001 at two decimals, can round to negative zero and would
    // keep its sign.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

TrackPropertyFields trackPropertyFields(const AudioObjects &track, const AudioProject &project)
{
    TrackPropertyFields f;
    f.Pause = track.Pause;
    f.Start = track.Start;
    // An empty Finish shows as the time it counts as, so an untouched field
    // is no change.
    f.Finish = track.Finish.isEmpty() ? QStringLiteral("00:00:00") : track.Finish;
    f.Title = track.Title;
    f.Artist = track.Artist;
    f.ISRC = track.ISRC;
    f.PregapType = track.PregapType;
    f.AlbumTitle = project.strAlbumTitle;
    f.AlbumArtist = project.strAlbumArtist;
    f.AlbumCatalog = project.strAlbumCatalog;
    return f;
}

bool trackPropertiesChanged(const AudioObjects &track, const AudioProject &project, const TrackPropertyFields &f)
{
    const QString finish = track.Finish.isEmpty() ? QStringLiteral("00:00:00") : track.Finish;
    return track.Pause != f.Pause || track.Start != f.Start || finish != f.Finish || track.Title != f.Title
           || track.Artist != f.Artist || track.PregapType != f.PregapType || track.ISRC != f.ISRC
           || f.AlbumTitle != project.strAlbumTitle || f.AlbumArtist != project.strAlbumArtist
           || f.AlbumCatalog != project.strAlbumCatalog;
}

QString markTime(const QString &text)
{
    return msToMSF(msfToMs(text));
}

QList<RefusedField> saveTrackProperties(AudioProject &project, int row, const TrackPropertyFields &f)
{
    QList<RefusedField> refused;
    AudioObjects &t = project.track(row);
    t.Pause = f.Pause;
    // A mark the user left alone is kept as it was loaded, whatever its form;
    // an edited one is stored as the time it reads as.
    const TrackPropertyFields loaded = trackPropertyFields(t, project);
    // Both comparisons come before either mark is written. Only the marks of the snapshot are of
    // use here, since Pause already holds the new value.
    const bool startEdited = f.Start != loaded.Start;
    const bool finishEdited = f.Finish != loaded.Finish;
    if (startEdited)
        t.Start = markTime(f.Start);
    if (finishEdited)
        t.Finish = markTime(f.Finish);
    if (startEdited || finishEdited) {
        // Finish - Start; a negative difference is no length.
        const qint64 ms = qint64(msfToMs(t.Finish)) - msfToMs(t.Start);
        // Start "00:10:00" and Finish "00:04:00" differ by -6000 ms, which is held at 0. With
        // neither mark edited, Length is left as it was.
        t.Length = msToMSF(qint32(qBound(qint64(0), ms, qint64(INT32_MAX))));
    }
    t.PregapType = f.PregapType;
    t.Title = f.Title;
    t.Artist = f.Artist;
    if (f.ISRC.isEmpty())
        t.ISRC.clear();
    else if (const std::optional<QString> isrc = validIsrc(f.ISRC))
        t.ISRC = *isrc;
    else
        refused << RefusedField::ISRC;
    // Needs the new Title, so it follows that assignment; an emptied title leaves the old
    // ID3merged standing.
    if (!t.Title.isEmpty())
        t.ID3merged = mergedTitle(t.TrackNumber, t.Title);
    project.strAlbumArtist = f.AlbumArtist;
    project.strAlbumTitle = f.AlbumTitle;
    if (f.AlbumCatalog.isEmpty() || validCatalog(f.AlbumCatalog))
        project.strAlbumCatalog = f.AlbumCatalog;
    else
        refused << RefusedField::Catalog;
    project.refreshRow(row);
    return refused;
}

} // namespace kv
