#pragma once
// The windows are laid out in twips for Tahoma 8.25. The program registers
// the Tahoma of Debian's fonts-wine at start (it is not known to fontconfig)
// and makes it the application font; where it is missing, DejaVu Sans
// Condensed, whose caption widths are close to this Tahoma's, stands in for
// it, also for the windows that ask for "Tahoma" by name.
#include <QString>

namespace kv::platform {

// Where fonts-wine puts its Tahoma.
QString wineTahomaFolder();

// Installs the program's font and returns the family it got. `forcedFamily`
// (tests, screenshots) puts that family in Tahoma's place instead; the empty
// text means Tahoma from `tahomaFolder` when it is there, else the stand-in.
QString installProgramFont(const QString &forcedFamily = QString(),
                           const QString &tahomaFolder = wineTahomaFolder());

// The program's widget style: Fusion with the check box and option button
// metrics the twips layouts were made for (a 13-pixel box, its caption 4
// pixels after it), so a caption that fits its design width is not cut.
// Installed once; the application owns it.
void installProgramStyle();

// The stand-in family.
inline constexpr const char *kStandInFamily = "DejaVu Sans Condensed";

} // namespace kv::platform
