#include "app/frmMain.h"
#include "common/frmErrorReport.h"
#include "platform/closesignals.h"
#include "platform/fonts.h"
#include "platform/prompt.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QPointer>

#include <csignal>

int main(int argc, char **argv)
{
    // A close signal that arrives before its handler is installed waits
    // instead of ending the program uncleanly.
    sigset_t closeSignals;
    sigemptyset(&closeSignals);
    sigaddset(&closeSignals, SIGTERM);
    sigaddset(&closeSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &closeSignals, nullptr);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestrovane"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows' design font (Tahoma 8.25, or its stand-in).
    kv::platform::installProgramStyle();
    kv::platform::installProgramFont();

    kv::installPromptServiceFromEnvironment();
    kv::installScriptedErrorReports();
    // One instance per program folder and user; it holds the lock until it ends.
    kv::platform::InstanceLock instanceLock;
    auto *window = new kv::frmMain;
    QPointer<kv::frmMain> guard(window);
    window->commandLineArguments = QApplication::arguments().mid(1);
    window->blnPrevInstance = !instanceLock.tryLock();
    // SIGTERM and SIGINT are the main window's close request; a later start
    // waiting on its hand-over ends at once.
    if (window->blnPrevInstance)
        kv::platform::endOnCloseSignals();
    else
        kv::platform::installCloseSignals(&app, [guard] {
            if (guard)
                guard->close();
        });
    pthread_sigmask(SIG_UNBLOCK, &closeSignals, nullptr);
    bool unloaded = false;
    QObject::connect(window, &kv::frmMain::unloaded, &app, [&unloaded] { unloaded = true; });
    QObject::connect(window, &kv::frmMain::unloaded, &app, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    window->Form_Load();
    if (window->blnUnloadAtStart) {
        // A later start: its command line has been handed over.
        window->Form_Unload();
        delete window;
        return 0;
    }
    if (unloaded) {
        // A close request accepted during start-up: the program ends
        // instead of showing an unloaded window.
        delete window;
        return 0;
    }
    window->show();
    const int rc = app.exec();
    delete guard.data();
    return rc;
}
