/*
 * Holds one global pointer, replaced by each set call and never deleted here.
 */
#include "audioinfo/trackSplitTarget.h"

namespace kv {

namespace {
TrackSplitTarget *g_target = nullptr;
}

TrackSplitTarget *trackSplitTarget()
{
    return g_target;
}

void setTrackSplitTarget(TrackSplitTarget *target)
{
    g_target = target;
}

} // namespace kv
