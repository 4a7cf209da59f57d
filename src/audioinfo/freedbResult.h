#pragma once
// What the CD database dialog hands back to the audio window.
#include <QStringList>
#include <array>

namespace kv {

// Titles and artists: [0][i] the title and [1][i] the artist, i = 0 for the
// disc and i = 1 .. M for the entry's tracks.
using FreedbResult = std::array<QStringList, 2>;

} // namespace kv
