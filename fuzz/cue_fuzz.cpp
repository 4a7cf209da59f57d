// The CUE sheet reader on any bytes, under the checks of tracklist_fuzz.h.
#include "tracklist_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzTrackListReader(data, size, kv::importCueSheet);
}
