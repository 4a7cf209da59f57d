/*
 * Places controls by twips and reads their place back without rounding loss. The twips and the
 * resulting pixels are both left on the control as dynamic properties, and the stored twips count
 * only while those pixels still match its real geometry.
 */
#include "audiodisc/twips.h"

#include <QProgressBar>
#include <QVariant>
#include <QWidget>

namespace kv {

namespace {
const char *const kTwipsProperty = "kvTwipsGeometry";
const char *const kPixelsProperty = "kvTwipsPixels";

QRect pixelsOf(const QRect &twips)
{
    return QRect(twipsToPixels(twips.left()), twipsToPixels(twips.top()), twipsToPixels(twips.width()),
                 twipsToPixels(twips.height()));
}
} // namespace

void setTwipsGeometry(QWidget *control, const QRect &twips)
{
    if (!control)
        return;
    const QRect pixels = pixelsOf(twips);
    control->setProperty(kTwipsProperty, twips);
    control->setProperty(kPixelsProperty, pixels);
    control->setGeometry(pixels);
}

QRect twipsGeometry(const QWidget *control)
{
    if (!control)
        return QRect();
    const QVariant twips = control->property(kTwipsProperty);
    // 100 twips become 6 pixels, which alone would read back as 90; the stored value still gives
    // 100.
    if (twips.isValid() && control->property(kPixelsProperty).toRect() == control->geometry())
        return twips.toRect();
    const QRect g = control->geometry();
    return QRect(g.left() * kTwipsPerPixel, g.top() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
                 g.height() * kTwipsPerPixel);
}

void dockProgressBar(QProgressBar *progressBar, QWidget *statusBar, const QRect &panel, int margin)
{
    if (!progressBar || !statusBar)
        return;
    progressBar->hide();
    // Reparenting comes before the geometry, which is relative to the parent; it also hides the
    // widget, hence the later show().
    progressBar->setParent(statusBar);
    progressBar->setTextVisible(false);
    const int barHeight = twipsGeometry(statusBar).height();
    // In a bar 375 twips high with margin 30, the top is 50 and the height 295, ending at 345,
    // which is 30 above the bottom.
    setTwipsGeometry(progressBar, QRect(panel.left() + margin, margin + 20, panel.width() - 2 * margin,
                                        barHeight - 2 * margin - 20));
    progressBar->show();
    progressBar->raise();
}

} // namespace kv
