// Opening the project windows from the Mastering menu.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "audiodisc/frmAudioCD.h"
#include "common/strings.h"
#include "datadisc/frmDataCD.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include "support/mainwindowtest.h"

#include <gtest/gtest.h>

using kv::frmMain;

namespace {

struct MasteringFixture : kvtest::MainWindowTest {
    const QRect place{130, 90, 515, 141};

    void SetUp() override
    {
        MainWindowTest::SetUp();
        kv::dicStrings().insert("msgNewDataJob", "Starting a new data project type will clear previous data project.");
        w = std::make_unique<frmMain>();
        w->chkAutoHide->setChecked(false);
        w->show();
        w->setGeometry(place);
    }
    void TearDown() override
    {
        kv::unloadDataCDWindow();
        kv::unloadAudioCDWindow();
        MainWindowTest::TearDown();
    }
    int questions() const
    {
        int n = 0;
        for (const auto &a : prompts->asked)
            n += a.kind == "msgBox" && a.text == kv::str("msgNewDataJob");
        return n;
    }
    // Runs `inside` once the window is shown modally, then lets `finish`
    // end the show (default: the close box); shownFlags.back() tells whether
    // it was shown.
    void whenShown(QWidget *window, std::function<void()> inside = {}, std::function<void()> finish = {})
    {
        auto shown = std::make_shared<bool>(false);
        auto *timer = new QTimer;
        int ticks = 0;
        QObject::connect(timer, &QTimer::timeout, [=]() mutable {
            if (window->isVisible()) {
                *shown = true;
                if (inside)
                    inside();
                if (finish)
                    finish();
                else
                    window->close();
            }
            if (*shown || ++ticks > 300)
                timer->deleteLater();
        });
        timer->start(10);
        shownFlags.push_back(shown);
        timers.push_back(timer);
    }
    std::vector<std::shared_ptr<bool>> shownFlags;
    std::vector<QPointer<QTimer>> timers;
    void stopWatching()
    {
        for (const QPointer<QTimer> &t : timers)
            delete t.data();
        timers.clear();
    }
};

} // namespace

TEST_F(MasteringFixture, KindChangeOfADirtyProjectAsks)
{
    const struct {
        bool oldDVD, oldVideo, dirty, dvd, video;
        int answer;
        int asked;
        bool opens;
    } cases[] = {
        {false, false, true, true, false, kv::vbCancel, 1, false}, // CD with files -> DVD, Cancel
        {false, false, true, true, false, kv::vbOK, 1, true},      // CD with files -> DVD, OK
        {true, false, true, true, true, kv::vbOK, 1, true},        // DVD with files -> DVD-Video
        {true, false, true, true, false, kv::vbOK, 0, true},       // same kind: no question
        {false, false, false, true, true, kv::vbOK, 0, true},      // empty project: no question
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.oldDVD << c.oldVideo << c.dirty << c.dvd << c.video);
        kv::frmDataCD *data = kv::dataCDWindow();
        data->project.newProject("MYFILES");
        data->blnDVD = c.oldDVD;
        data->blnDVDVideo = c.oldVideo;
        data->blnDirty = c.dirty;
        prompts->asked.clear();
        prompts->answers = {c.answer};
        bool mainHiddenMeanwhile = false;
        whenShown(data, [&] { mainHiddenMeanwhile = !w->isVisible(); });
        w->openDataCD(c.dvd, c.video);
        EXPECT_EQ(questions(), c.asked);
        if (c.asked) {
            EXPECT_EQ(prompts->asked[0].buttons, kv::vbInformation + kv::vbOKCancel);
        }
        EXPECT_EQ(*shownFlags.back(), c.opens);
        stopWatching();
        if (!c.opens) {
            // Cancel: kind, project and main window untouched.
            data->hide();
            EXPECT_EQ(data->blnDVD, c.oldDVD);
            EXPECT_EQ(data->blnDVDVideo, c.oldVideo);
            EXPECT_TRUE(data->blnDirty);
            EXPECT_EQ(data->project.root()->Key, "MYFILES");
        } else {
            EXPECT_TRUE(mainHiddenMeanwhile);
            EXPECT_EQ(data->blnDVD, c.dvd);
            EXPECT_EQ(data->blnDVDVideo, c.video);
            const bool cleared = !c.dirty || c.asked;
            EXPECT_EQ(data->blnDirty, !cleared);
            if (cleared) {
                EXPECT_EQ(data->project.nodeCount(), c.video ? 3 : 1);
            }
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geometry(), place);
    }
}

TEST_F(MasteringFixture, ProjectWindowSitsAtTheTopCentredAndMainComesBack)
{
    w->chkAutoHide->setChecked(true);
    w->setMenuChecked("mnuDeviceSettings", true);
    kv::frmDataCD *data = kv::dataCDWindow();
    data->resize(301, 200);
    w->showSettings(false); // what the Autohide step does to the main window
    const QRect before = w->geometry();
    QRect mainFrame;
    QRect dataFrame;
    bool logHidden = false;
    mainFrame = w->frameGeometry();
    whenShown(data, [&] {
        dataFrame = data->frameGeometry();
        logHidden = !w->logWindow()->isVisible();
    });
    data->mnuISOSettings->setChecked(true);
    w->menuItem("mnuDataCD")->trigger();
    // Its frame is known once it has been shown: the second opening counts.
    whenShown(data, [&] { dataFrame = data->frameGeometry(); });
    w->menuItem("mnuDataCD")->trigger();
    EXPECT_EQ(dataFrame.top(), mainFrame.top());
    EXPECT_EQ(dataFrame.left(), int((mainFrame.left() * 15.0 + (mainFrame.width() - dataFrame.width()) * 15.0 / 2) / 15));
    EXPECT_TRUE(logHidden);
    EXPECT_FALSE(w->menuChecked("mnuDeviceSettings"));
    // The data window's settings came back to the main window.
    EXPECT_TRUE(w->ISOSettings);
    EXPECT_EQ(w->dataWidth, data->frameGeometry().width() * 15);
    EXPECT_EQ(w->geometry(), before);
}

TEST_F(MasteringFixture, AutomaticWriteOnlyAfterAHandOver)
{
    // No writer is chosen: a write that starts asks for one, in the mode of
    // the job.
    const auto writes = [&] {
        int n = 0;
        for (const auto &a : prompts->asked)
            n += a.text == kv::str("msgSelectWriter");
        return n;
    };
    kv::frmDataCD *data = kv::dataCDWindow();
    // The close box: no write.
    whenShown(data);
    w->openDataCD(false, false);
    EXPECT_EQ(writes(), 0);
    // A job handed over with Automatic Write: the write starts.
    whenShown(data, [&] {
        w->isoCommand = "-r -J";
        w->ChangeCurrentMode("DATA CD");
        w->blnDoAutoWrite = true;
    }, [&] { data->hide(); });
    w->openDataCD(false, false);
    EXPECT_EQ(writes(), 1);
    // The mode the job was handed over in stays.
    EXPECT_EQ(w->currentMode, QString("DATA CD"));
}

TEST_F(MasteringFixture, ACompiledDataProjectWithAutomaticWriteIsWrittenOnce)
{
    // No writer is chosen: the write that starts asks for one.
    const auto count = [&](const QString &text) {
        int n = 0;
        for (const auto &a : prompts->asked)
            n += a.text == text;
        return n;
    };
    kv::frmDataCD *data = kv::dataCDWindow();
    whenShown(data, [&] {
        data->project.addFile(data->project.root(), kv::FolderObjects{"a.bin", "a.bin", false, 10, 0, "/a.bin", ""});
        data->mnuAutoWrite->setChecked(true);
        data->cmdBurn->click(); // hands the job over and hides
    }, [] {});
    w->openDataCD(false, false);
    EXPECT_FALSE(data->isVisible());
    EXPECT_EQ(count(kv::str("msgSelectWriter")), 1);
    EXPECT_EQ(w->currentMode, QString("DATA CD"));
    EXPECT_TRUE(w->isoCommand.contains(" --path-list ")) << w->isoCommand.toStdString();
    for (const auto &a : prompts->asked)
        EXPECT_FALSE(a.text.startsWith("Estimated ISO size")) << "no size question";
}

TEST_F(MasteringFixture, AudioProjectOpensWithoutAQuestion)
{
    // No writer is chosen: the write that starts asks for one (the settings
    // panel counts as shown, so the window keeps its size).
    w->setMenuChecked("mnuDeviceSettings", true);
    kv::frmAudioCD *audio = kv::audioCDWindow();
    bool mainHidden = false;
    whenShown(audio, [&] {
        mainHidden = !w->isVisible();
        w->ChangeCurrentMode("AUDIO CD");
        w->blnDoAutoWrite = true;
    }, [&] { audio->hide(); });
    w->menuItem("mnuAudioCD")->trigger();
    EXPECT_TRUE(*shownFlags.back());
    EXPECT_TRUE(mainHidden);
    // Nothing asked but the Write command's writer message.
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].text, kv::str("msgSelectWriter"));
    EXPECT_EQ(w->geometry(), place);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MasteringFixture, StandInsCarryTheirHiddenMenusAndCacheInodes)
{
    kv::frmDataCD *data = kv::dataCDWindow();
    EXPECT_EQ(data->mnuDataCD->title(), QString("DataCDMenu[dis]"));
    EXPECT_EQ(data->mnuAddFiles->text(), QString("Add Files[dis]"));
    EXPECT_FALSE(data->mnuAddFolder->isVisible());
    kv::frmAudioCD *audio = kv::audioCDWindow();
    EXPECT_EQ(audio->mnuList->title(), QString("ListFile Menu[dis]"));
    EXPECT_EQ(audio->mnuTrackDown->text(), QString("Move &Down[dis]"));
    // The settings reach blnCacheInodes without showing the window.
    w->dataDiscCacheInodes() = true;
    EXPECT_TRUE(data->blnCacheInodes);
    EXPECT_FALSE(data->isVisible());
}
