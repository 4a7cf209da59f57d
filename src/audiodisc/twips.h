#pragma once
// Control geometry in twips (15 a pixel). The twips a control was given are
// kept beside the pixels they map to, so a place set in twips reads back
// exactly while the control stays where it was put; once it has been moved
// in pixels it reads as those pixels.
#include <QRect>

class QProgressBar;
class QWidget;

namespace kv {

inline constexpr int kTwipsPerPixel = 15;

// Pixels of a twips length (the remainder dropped).
inline int twipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

void setTwipsGeometry(QWidget *control, const QRect &twips);
QRect twipsGeometry(const QWidget *control);

// Puts a progress bar into a panel of a status bar: a borderless child of
// the bar, `margin` twips inside the panel's left and right edges,
// margin + 20 below the bar's top and `margin` above its bottom. `panel` is
// the panel's place in twips, relative to the bar.
void dockProgressBar(QProgressBar *progressBar, QWidget *statusBar, const QRect &panel, int margin);

} // namespace kv
