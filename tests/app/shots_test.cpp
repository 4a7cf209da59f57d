// Pictures of every window for a reviewer without a display: run by
// scripts/shots.sh, which names the folder in KV_SHOTS_DIR; skipped otherwise.
#include "app/frmAbout.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "app/frmStartUp.h"
#include "common/frmErrorReport.h"
#include "common/languageRegistry.h"
#include "common/languages.h"
#include "drives/frmDeviceInfo.h"
#include "platform/fonts.h"
#include "support/mainwindowtest.h"

#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fixture and test share two fields: the test sets folder from the environment, and shoot saves
// into it and adds each file name to written, which the test prints and counts at the end. The
// window object w and the home folder for the fake tools come from MainWindowTest.
struct Shots : kvtest::MainWindowTest {
    QString folder;
    QStringList written;

    // The predicate never holds, so the wait lasts its full 150 ms before grab() renders the
    // widget. A failed save marks the test failed but does not stop it, and the name still goes
    // into written. A window that was hidden on entry is hidden again.
    void shoot(QWidget *window, const QString &file)
    {
        const bool wasVisible = window->isVisible();
        window->show();
        kvtest::waitUntil([] { return false; }, 150);
        const QString path = folder + QLatin1Char('/') + file + QStringLiteral(".png");
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        written << file + QStringLiteral(".png");
        if (!wasVisible)
            window->hide();
    }
};

TEST_F(Shots, EveryWindow)
{
    folder = qEnvironmentVariable("KV_SHOTS_DIR");
    // GTEST_SKIP returns from the test, so without a folder nothing is created and no window is
    // started.
    if (folder.isEmpty())
        GTEST_SKIP() << "KV_SHOTS_DIR names no folder (scripts/shots.sh)";
    ASSERT_TRUE(QDir().mkpath(folder));
    kv::platform::installProgramStyle();
    const QString family = kv::platform::installProgramFont();

    // A fake drive set that answers every query.
    home.installFake("cdrdao");
    home.installFake("mkisofs");
    // section with 0 and -2 drops the last path part, so /a/b/tool gives /a/b, the folder beside
    // which cdrdao_drives is looked up.
    const QDir drives(kvtest::fakeToolScript().section('/', 0, -2) + "/cdrdao_drives");
    for (const QString &f : drives.entryList(QDir::Files)) {
        QFile in(drives.filePath(f));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        home.scenario("cdrdao", f, in.readAll());
    }
    // A report that runs modally would block the test with nobody to answer it, so the hook
    // presses Ignore at once. It is set before startWindow and reset after the last picture.
    kv::errorReportHooks().runModal = [](kv::frmErrorReport &dialog) { dialog.cmdIgnore->click(); };
    startWindow();
    kv::languageTemplateHooks().loadWindows();

    w->show();
    w->showSettings(true);
    shoot(w.get(), QStringLiteral("frmMain-settings"));
    w->showSettings(false);
    shoot(w.get(), QStringLiteral("frmMain"));
    for (const QString &name : kv::loadedLanguageWindowNames()) {
        QWidget *window = kv::registeredWindowByName(name);
        // The main window has already been pictured in both its states, so the loop passes over
        // it, as it does a name that yields no window.
        if (!window || window == w.get())
            continue;
        // qobject_cast gives null for a window of another type, so just the windows that need
        // sample content are filled before their picture.
        if (auto *device = qobject_cast<kv::frmDeviceInfo *>(window))
            device->fillDevicePage();
        if (auto *report = qobject_cast<kv::frmErrorReport *>(window))
            report->txtErrorDetails->setPlainText(kv::errorDetailsText(13, QStringLiteral("Type mismatch"),
                                                                       QStringLiteral("frmMain"),
                                                                       QStringLiteral("Form_Load"), 20,
                                                                       QStringLiteral("1.2b"), QStringLiteral("6.1")));
        shoot(window, name);
    }
    kv::errorReportHooks().runModal = nullptr;
    std::cout << "[ shots    ] " << family.toStdString() << ": " << written.join(' ').toStdString() << std::endl;
    // written holds two pictures of the main window, so 12 means at least ten other windows were
    // reached.
    EXPECT_GE(written.size(), 12);
}

} // namespace
