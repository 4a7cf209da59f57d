#include "audioinfo/frmFreeDB.h"

#include "audioinfo/trackOffsets.h"
#include "audioinfo/trackSplitTarget.h"

namespace kv {

// Export's first step in split mode: the entry's track offsets become piece
// lengths, and the audio project's recording is cut into them. An entry
// without usable offsets cuts nothing.
void frmFreeDB::getOffsetLengths()
{
    const QStringList L = kv::getOffsetLengths(m_cddb->strCommentLines);
    if (!L.isEmpty())
        splitTrack(L);
}

void frmFreeDB::splitTrack(const QStringList &L)
{
    if (TrackSplitTarget *target = trackSplitTarget())
        target->splitTrack(L, [this](const QString &Prompt, int Buttons) { return MsgBoxOverMe(Prompt, Buttons); });
}

} // namespace kv
