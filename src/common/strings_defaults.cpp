/*
 * Fetches the shared string table through dicStrings and empties it.
 */
#include "common/strings.h"

namespace kv {

void loadDefaultStrings()
{
    StringTable &t = dicStrings();
    t.clear();
}

} // namespace kv
