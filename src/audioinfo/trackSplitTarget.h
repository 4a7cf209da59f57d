#pragma once
// What the CD database dialog cuts in split mode: the audio window's project.
// The audio window installs itself here, so the dialog needs nothing of it
// but this.
#include <QStringList>
#include <functional>

namespace kv {

// Puts a question (prompt, buttons) and gives the answer.
using SplitQuestion = std::function<int(const QString &Prompt, int Buttons)>;

class TrackSplitTarget {
public:
    virtual ~TrackSplitTarget() = default;
    // Cuts the selected track into consecutive pieces of these lengths
    // ("mm:ss:ff"), asking through `ask` when that track's length is unknown.
    virtual void splitTrack(const QStringList &L, const SplitQuestion &ask) = 0;
};

// The installed target; null when no audio window exists.
TrackSplitTarget *trackSplitTarget();
void setTrackSplitTarget(TrackSplitTarget *target);

} // namespace kv
