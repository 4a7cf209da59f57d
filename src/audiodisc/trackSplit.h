#pragma once
// Cutting one track of the audio project into consecutive pieces of given
// lengths (the CD database's split): every piece plays from the same source
// file, each from its own start to its own finish.
#include "audioinfo/trackSplitTarget.h"

#include <QStringList>

namespace kv {

class AudioProject;
class frmAudioCD;

// Cuts row r into pieces of the lengths L ("mm:ss:ff"). The row stays the
// first piece with its record; every further piece is a new record and row
// right after it, of gap type "PRE_TRACK" with IsSplit set. A piece ends no
// later than the source file (Millisecs), when that length is known; pieces
// past its end start and end at it. With the length unknown (Millisecs 0)
// `ask` puts msgLengthUnknown first, and Cancel leaves the project as it
// was. The labels are "» nnn " and the row's label before the cut. False
// when nothing was cut.
bool splitTrack(AudioProject &project, int r, const QStringList &L, const SplitQuestion &ask);

// Makes the window the CD database dialog's split target for as long as it
// lives.
void installTrackSplitTarget(frmAudioCD *window);

} // namespace kv
