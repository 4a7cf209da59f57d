/*
 * Cuts one track row into consecutive pieces and offers that operation to the CD database dialog
 * on behalf of an audio window. A request arrives at the registered target, which picks the row
 * and passes it to the free splitTrack. That function shortens the existing record in place, then
 * adds a record and a row for each further piece, starting it where the previous one ended.
 */
#include "audiodisc/trackSplit.h"

#include "audiodisc/audioProject.h"
#include "audiodisc/frmAudioCD.h"
#include "common/cdtime.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QObject>
#include <algorithm>
#include <limits>

namespace kv {

namespace {

// "» 002 " before a label.
QString pieceLabel(int piece, const QString &label)
{
    return QStringLiteral("\u00BB %1 ").arg(piece, 3, 10, QLatin1Char('0')) + label;
}

QString lengthOf(const QString &start, const QString &finish)
{
    return msToMSF(msfToMs(finish) - msfToMs(start));
}

// The audio window as the dialog's split target: it cuts the window's
// selected row, which is the project's only one.
class AudioWindowSplitTarget : public QObject, public TrackSplitTarget {
public:
    // The window becomes the QObject parent and so deletes the target along with itself.
    explicit AudioWindowSplitTarget(frmAudioCD *window) : QObject(window), m_window(window)
    {
        setTrackSplitTarget(this);
    }
    ~AudioWindowSplitTarget() override
    {
        // Another window may have registered its own target since, and that one must stay.
        if (trackSplitTarget() == this)
            setTrackSplitTarget(nullptr);
    }
    void splitTrack(const QStringList &L, const SplitQuestion &ask) override
    {
        AudioProject &project = m_window->project();
        int r = m_window->currentRow();
        if (r < 0 && project.count() == 1)
            r = 0;
        // The qualifier is needed because the member of the same name hides the free function.
        if (r >= 0 && r < project.count())
            kv::splitTrack(project, r, L, ask);
    }

private:
    frmAudioCD *m_window;
};

} // namespace

bool splitTrack(AudioProject &project, int r, const QStringList &L, const SplitQuestion &ask)
{
    if (L.isEmpty())
        return false;
    AudioObjects &T = project.track(r);
    const qint32 M = T.Millisecs;
    if (M == 0 && ask(str(QStringLiteral("msgLengthUnknown")), vbOKCancel + vbExclamation) == vbCancel)
        return false;
    // Read before any relabelling, so that every piece is built from the original label.
    const QString label = project.row(r).label;

    // The first piece. It ends where the file does when the entry's first
    // track is longer.
    T.Finish = (M != 0 && msfToMs(L[0]) > M) ? msToMSF(M) : L[0];
    T.Length = lengthOf(T.Start, T.Finish);
    project.refreshRow(r);
    // A copy, so the pieces don't depend on the reference T staying valid while addTrack adds
    // records.
    const AudioObjects first = T;

    // E is the end of the previous piece. With M at 10000 ms and four lengths of "00:04:00", the
    // pieces run 0-4, 4-8 and 8-10 seconds, and the fourth starts and ends at 10. A first length
    // beyond M fails the loop's test at once, so no further pieces follow.
    QString E = L[0];
    for (int c = 1; c < L.size() && (M == 0 || msfToMs(E) <= M); ++c) {
        AudioObjects P;
        P.Track = pieceLabel(c + 1, label);
        P.ID3merged = pieceLabel(c + 1, first.ID3merged);
        P.Pause = QStringLiteral("00:00:00");
        P.Start = E;
        // Summed in 64 bits, since two long times could overflow 32; the result is capped before
        // it is narrowed again.
        qint64 end = qint64(msfToMs(E)) + msfToMs(L[c]);
        if (M != 0 && end > M)
            end = M;
        E = msToMSF(qint32(std::min<qint64>(end, std::numeric_limits<qint32>::max())));
        P.Finish = E;
        P.Length = lengthOf(P.Start, P.Finish);
        P.PregapType = kGapPreTrack;
        P.IsSplit = true;
        P.FullPath = first.FullPath;
        P.Millisecs = first.Millisecs;
        P.OrigLength = first.OrigLength;
        P.Album = first.Album;
        P.Artist = first.Artist;
        P.Comments = first.Comments;
        P.Genre = first.Genre;
        P.Year = first.Year;
        P.Title = first.Title;
        P.Frequency = first.Frequency;
        P.DataLength = first.DataLength;
        P.Channels = first.Channels;
        P.Bitrate = first.Bitrate;
        P.Samples = first.Samples;
        const int row = project.addTrack(P, false, r + c, QStringLiteral("(s)") + QString::number(c + 1));
        project.setLabel(row, P.Track);
        project.setPosition(row, QString::number(r + 2));
    }
    project.setLabel(r, pieceLabel(1, label));
    return true;
}

void installTrackSplitTarget(frmAudioCD *window)
{
    new AudioWindowSplitTarget(window);
}

} // namespace kv
