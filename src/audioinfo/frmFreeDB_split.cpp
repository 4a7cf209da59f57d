#include "audioinfo/frmFreeDB.h"

namespace kv {

// Export's first step in split mode. The cut of the audio project's single
// recording at the entry's track offsets (read from cddb().strCommentLines)
// belongs here; until the audio project can be cut, the titles are returned
// alone.
void frmFreeDB::getOffsetLengths() {}

} // namespace kv
