/*
 * Converts the audio project's track lengths for a CD database lookup and writes the returned
 * texts back into its rows. In a result, result[0] holds titles and result[1] performers, with
 * element 0 for the disc and element i for row i; both apply functions stop at the shorter of rows
 * and entries.
 */
#include "audiodisc/databaseTitles.h"

#include "audiodisc/audioProject.h"
#include "common/cdtime.h"
#include "common/numbers.h"

#include <algorithm>

namespace kv {

QList<qint32> freedbTrackLengths(const AudioProject &project)
{
    QList<qint32> lengths;
    const int rows = project.count();
    if (rows == 0)
        return lengths;
    lengths.reserve(rows + 1);
    // Two rows with PREGAP pauses of 2 s and Lengths of 3 s and 4 s give 2000, 5000, 6000.
    lengths << msfToMs(project.track(0).Pause);
    for (int r = 0; r < rows; ++r) {
        const AudioObjects &t = project.track(r);
        qint64 ms = msfToMs(t.Length);
        if (t.PregapType == kGapPregap)
            ms += msfToMs(t.Pause);
        lengths << toInt32(ms);
    }
    return lengths;
}

void assignTitle(AudioObjects &track, const QString &t, const QString &p, const QString &a)
{
    track.Album = a;
    track.Artist = p;
    track.Title = t;
    // An empty title leaves the row's old display title in place.
    if (!track.Title.isEmpty())
        track.ID3merged = mergedTitle(track.TrackNumber, track.Title);
}

int freedbEntryCount(const FreedbResult &result)
{
    // The disc's element is not an entry; an empty list gives 0, not -1.
    return std::max(0, int(result[0].size()) - 1);
}

void applyDatabaseTitles(AudioProject &project, const FreedbResult &result)
{
    const QString album = result[0].value(0);
    const int rows = std::min(project.count(), freedbEntryCount(result));
    for (int i = 1; i <= rows; ++i)
        assignTitle(project.track(i - 1), result[0].value(i), result[1].value(i), album);
    project.strAlbumTitle = album;
    project.strAlbumArtist = result[1].value(0);
}

bool applySplitTitles(AudioProject &project, const FreedbResult &result)
{
    const int entries = freedbEntryCount(result);
    if (entries < 2)
        return false;
    const QString album = result[0].value(0);
    const QString performer = result[1].value(0);
    const int rows = std::min(project.count(), entries);
    for (int i = 1; i <= rows; ++i)
        assignTitle(project.track(i - 1), result[0].value(i), performer, album);
    return true;
}

} // namespace kv
