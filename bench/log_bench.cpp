// Appending tool lines to the command log window through the main window's
// output handler: the cost of one line must not grow with the log.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/tray.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set is kept, so the bench can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;

    // Declared before the window, so the folder outlives it. The program folder, prompt and tray
    // replacements are all in place before frmMain is constructed.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("external/TEMP"));
    kv::platform::setProgramFolderOverride(home.path());
    kv::setPromptService(std::make_unique<kv::ScriptedPromptService>());
    kv::setTrayServiceFactory([] { return std::make_unique<kv::FakeTrayService>(); });

    kv::frmMain window;
    window.enableGUI = true;
    window.show();
    window.showLog(true);
    // Handles the events of the first showing now, so they stay out of the timing.
    app.processEvents();
    window.currentMode = QStringLiteral("SCANBUS"); // a mode that shows every line

    const QString text = QStringLiteral("  Track 01: 45.2%% written, buffer 98%%, %1 MB of 702 MB");
    // A tenth of the lines, 10,000 by default; at least 1, so the modulo below never divides by
    // zero.
    const int slice = qMax(1, lines / 10);
    double firstSlice = 0, lastSlice = 0;
    QElapsedTimer total, part;
    total.start();
    part.start();
    for (int n = 0; n < lines; ++n) {
        window.objDOS_ReceiveOutputs(text.arg(n));
        if ((n + 1) % slice == 0) {
            const double s = double(part.nsecsElapsed()) / 1e9;
            if (n + 1 == slice)
                firstSlice = s;
            lastSlice = s;
            part.restart();
        }
    }
    const double secs = double(total.nsecsElapsed()) / 1e9;
    // The total clock keeps running, so the second reading adds the events still queued after the
    // last line.
    app.processEvents();
    const double withPaint = double(total.nsecsElapsed()) / 1e9;
    std::printf("appended %d lines to the shown log window in %.3f s (%.3f s with the repaint after)\n", lines,
                secs, withPaint);
    std::printf("first %d lines %.3f s, last %d lines %.3f s\n", slice, firstSlice, slice, lastSlice);
    std::printf("log holds %d blocks\n", window.logWindow()->txtOutputs->document()->blockCount());
    return 0;
}
