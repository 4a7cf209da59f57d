#include "discops/frmEraseCD.h"

#include "app/frmMain.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace kv {

namespace {
QPointer<frmEraseCD> g_window;
}

frmEraseCD::frmEraseCD(QWidget *parent) : QDialog(parent ? parent : mainWindow())
{
    setObjectName(QStringLiteral("frmEraseCD"));
    setWindowTitle(QStringLiteral("Erase Disc"));
    setWindowIcon(formIcon());
    frmMain::loadWindowLanguage(this);
}

QIcon frmEraseCD::formIcon()
{
    // A disc with a red hub, drawn once.
    static const QIcon icon = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.setBrush(QColor(0xc0, 0xc0, 0xd0));
        painter.drawEllipse(1, 1, 30, 30);
        painter.setBrush(QColor(0xd0, 0x20, 0x20));
        painter.drawEllipse(10, 10, 12, 12);
        painter.end();
        return QIcon(pixmap);
    }();
    return icon;
}

frmEraseCD *eraseCDWindow()
{
    if (!g_window)
        g_window = new frmEraseCD;
    return g_window;
}

bool eraseCDWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmEraseCD()
{
    delete g_window.data();
}

} // namespace kv
