#pragma once
// Between the audio project and the CD database dialog: the track lengths
// the dialog computes the disc ID from, and the titles it hands back.
#include "audioinfo/freedbResult.h"

#include <QList>
#include <QString>
#include <optional>

namespace kv {

class AudioProject;
struct AudioObjects;

// The track lengths in milliseconds, one element more than the project has
// rows: element 0 the first row's Pause whatever its gap type, element i the
// Length of row i plus its Pause when that row's gap is "PREGAP". Empty for
// an empty project.
QList<qint32> freedbTrackLengths(const AudioProject &project);

// Gives a record the title t, the performer p and the album a; a non-empty
// title also becomes the display title ("<TrackNumber> - <t>", or t alone).
void assignTitle(AudioObjects &track, const QString &t, const QString &p, const QString &a);

// The entries of a result: its highest track index (0 when it names only
// the disc).
int freedbEntryCount(const FreedbResult &result);

// A lookup's titles: row i (from 1) gets the title and performer of entry i
// and the album title, for as many rows as there are entries (later rows
// keep theirs, later entries are not used); then the album texts.
void applyDatabaseTitles(AudioProject &project, const FreedbResult &result);

// A split's titles: with at least two entries, piece i gets the title of
// entry i, the album performer and the album title, as far as both reach.
// The album texts stay. False when the result was not used.
bool applySplitTitles(AudioProject &project, const FreedbResult &result);

// What the audio window asks the CD database dialog. The real dialog, or a
// stand-in that answers from a script.
class DatabaseDialog {
public:
    virtual ~DatabaseDialog() = default;
    // Looks these lengths up; the titles exported, or nothing.
    virtual std::optional<FreedbResult> QueryFreedb(const QList<qint32> &TrackLengths) = 0;
    // Split mode: an export has cut the project's one row into its pieces
    // before this returns.
    virtual std::optional<FreedbResult> GetTrackLengths() = 0;
};

} // namespace kv
