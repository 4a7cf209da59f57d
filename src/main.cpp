#include "app/frmMain.h"
#include "platform/closesignals.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestrovane"));
    QApplication::setQuitOnLastWindowClosed(true);

    auto *window = new kv::frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<kv::frmMain> guard(window);
    kv::platform::installCloseSignals([guard] {
        if (guard)
            guard->close();
        else
            QApplication::quit();
    });
    window->Form_Load();
    if (!guard)
        return 0;
    window->show();
    return app.exec();
}
