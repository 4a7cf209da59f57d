// The audio project window: layout and size, what it takes from the main
// window when it loads, its switches, the total time and its lifetime.
#include "audiodisc/frmAudioCD.h"
#include "audiodisc/twips.h"
#include "common/languages.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include "support/fakemainwindow.h"
#include "support/mainwindowtest.h"
#include "support/testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <QKeySequence>
#include <QSet>
#include <gtest/gtest.h>

using kv::AudioObjects;
using kv::frmAudioCD;

namespace {

// Describes a track that is its whole file: Start is zero, so Finish, OrigLength and Length have
// to be the same mm:ss:ff string. Millisecs is left alone and the tests here never create the
// paths they pass, so only the texts in the record count.
AudioObjects track(const QString &path, const QString &length, const QString &pause = "00:00:00",
                   const QString &type = kv::kGapPregap)
{
    AudioObjects t;
    t.FullPath = path;
    t.Start = "00:00:00";
    t.Finish = t.OrigLength = t.Length = length;
    t.Pause = pause;
    t.PregapType = type;
    return t;
}

// Three minutes each, with a two second gap of each kind. Only the first gap lengthens the disc:
// pre-track and post-track gaps are taken out of the audio, so the total is 3 * 180 + 2 = 542
// seconds, not 546. The checks for 9mins 2secs and for a bar value of 542 rest on these numbers.
void addThreeGappedTracks(frmAudioCD *w)
{
    kv::AudioProject &p = w->project();
    p.addTrack(track("/m/a.wav", "03:00:00", "00:02:00", kv::kGapPregap), false);
    p.addTrack(track("/m/b.wav", "03:00:00", "00:02:00", kv::kGapPreTrack), false);
    p.addTrack(track("/m/c.wav", "03:00:00", "00:02:00", kv::kGapPostTrack), false);
    // The tracks go straight into the project, so the total in the status bar is asked for
    // explicitly.
    w->updateTotalTime();
}

// The window reads settings from main and writes some back, so the fake main window has to exist
// before the first audioCDWindow() call and outlast the window. Message boxes are answered from
// the prompts script, so none waits for a user.
struct AudioWindowTest : ::testing::Test {
    kvtest::TestHome home;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeMainWindow main;

    void SetUp() override
    {
        // Captions and tooltips are compared as literal English text, so each test starts from the
        // default strings.
        kv::resetDefaultStrings();
        main.main.setStartupDefaults(home.path(), home.path());
    }
    // gtest runs TearDown before it destroys the fixture's members, so the window goes while main
    // and prompts are still alive. It also keeps a window and its project from reaching the next
    // test, since audioCDWindow() hands out the loaded window again.
    void TearDown() override { kv::unloadAudioCDWindow(); }
};

} // namespace

TEST_F(AudioWindowTest, ControlsAtDesignSize)
{
    frmAudioCD *w = kv::audioCDWindow();
    EXPECT_EQ(w->windowTitle(), QString("Audio CD Mastering"));
    EXPECT_EQ(w->Width(), 7065);
    const struct {
        QWidget *control;
        const char *name, *caption;
        // Left, top, width and height in twips, 15 to a pixel. The right edges line up: cmdDown
        // ends at 6360 + 495 = 6855, as cmdAddFiles does with 5760 + 1095. So do the lower ones:
        // the list ends at 120 + 2685 = 2805 and cmdCompile at 2190 + 615 = 2805.
        QRect twips;
    } controls[] = {
        {w->listFiles, "listFiles", "", QRect(120, 120, 5505, 2685)}, // held 30 twips above design height
        {w->cmdAddFiles, "cmdAddFiles", "&Add Files", QRect(5760, 120, 1095, 330)},
        {w->cmdAddFolder, "cmdAddFolder", "Add F&older", QRect(5760, 540, 1095, 330)},
        {w->cmdUp, "cmdUp", "&Up", QRect(5760, 960, 495, 330)},
        {w->cmdDown, "cmdDown", "&Dn", QRect(6360, 960, 495, 330)},
        {w->cmdFreedb, "cmdFreedb", "&Freedb...", QRect(5760, 1380, 1095, 330)},
        {w->chk2secgap, "chk2secgap", "&2sec Pause", QRect(5780, 1830, 1215, 195)},
        {w->cmdCompile, "cmdCompile", "&Compile", QRect(5760, 2190, 1095, 615)},
    };
    QSet<QString> accessKeys;
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->objectName(), QString(c.name));
        EXPECT_EQ(c.control->property("Tag").toString(), QString("tagged"));
        // The list is no button, so the cast gives null and its empty caption is not compared.
        if (auto *b = qobject_cast<QAbstractButton *>(c.control)) {
            EXPECT_EQ(b->text(), QString(c.caption));
            // One access key per caption, none taken twice: Alt+key reaches it.
            EXPECT_EQ(b->text().count(QLatin1Char('&')), 1);
            // mnemonic() turns the letter after the ampersand into a shortcut, so "Add F&older"
            // gives Alt+O. It cannot take the F, which belongs to "&Freedb...".
            const QString key = QKeySequence::mnemonic(b->text()).toString();
            EXPECT_FALSE(accessKeys.contains(key)) << qPrintable(key);
            accessKeys.insert(key);
        }
        EXPECT_EQ(kv::twipsGeometry(c.control), c.twips);
    }
    EXPECT_EQ(w->Height(), 3600);
    EXPECT_EQ(w->strCompileCaption, QString("&Compile"));

    // The list: four columns, "#" hidden at width 0, rows selected whole and
    // several at once.
    EXPECT_EQ(w->listFiles->model()->columnCount(), 4);
    EXPECT_EQ(w->listFiles->model()->headerData(0, Qt::Horizontal).toString(), QString("Track"));
    EXPECT_EQ(w->listFiles->model()->headerData(1, Qt::Horizontal).toString(), QString("Pause"));
    EXPECT_EQ(w->listFiles->model()->headerData(2, Qt::Horizontal).toString(), QString("Length"));
    EXPECT_EQ(w->listFiles->model()->headerData(3, Qt::Horizontal).toString(), QString("#"));
    EXPECT_EQ(w->columnWidthTwips(0), 3200);
    EXPECT_EQ(w->columnWidthTwips(1), 970);
    EXPECT_EQ(w->columnWidthTwips(2), 970);
    EXPECT_EQ(w->columnWidthTwips(3), 0);
    EXPECT_EQ(w->listFiles->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(w->listFiles->selectionMode(), QAbstractItemView::ExtendedSelection);

    // The bar lies in panel 2 of the status bar, 20 twips inside it.
    EXPECT_EQ(w->pbCopyProgress->parentWidget(), w->sbStatusBar);
    const QRect bar = kv::twipsGeometry(w->pbCopyProgress);
    EXPECT_EQ(bar.top(), 40);
    // From top 40 the bar runs 210 twips down to 250, which leaves 20 of the status bar's 270
    // below it.
    EXPECT_EQ(bar.height(), 270 - 60);
    EXPECT_EQ(kv::twipsGeometry(w->sbStatusBar).height(), 270);
    // At the smallest width the bar is exactly progressWidthOffset wide. A wider window adds its
    // extra twips to that, as SavedSizeWidensTheLayout checks.
    EXPECT_EQ(bar.width(), w->progressWidthOffset);

    // The context menu, items in order with their captions and visibility.
    const struct {
        // An empty name stands for a separator. Captions ending in [dis] belong to the entries
        // that LanguageTemplateSection expects to be left out of the language template.
        const char *name, *caption;
        bool visible;
    } items[] = {
        {"mnuAddFiles", "Add Files[dis]", false},
        {"mnuAddFolder", "Add Folder[dis]", false},
        {"mnuRemoveFile", "&Remove Item", true},
        {"mnuClear", "Clear Project", true},
        {"", "", true},
        {"mnuSaveTracklist", "Sa&ve to Tracklist", true},
        {"", "", true},
        {"mnuSplit", "&Split Current Track", true},
        {"", "", false},
        {"mnuTrackUp", "Move &Up[dis]", false},
        {"mnuTrackDown", "Move &Down[dis]", false},
        {"", "", true},
        {"mnuCDText", "Enable &CD-Text", true},
        {"mnuFilterFilename", "CD-Text from &Filename", true},
        {"", "", true},
        {"mnuWaveGain", "Apply &WaveGain", false}, // no WaveGain here
        {"mnuPause", "&All to Current Pause", true},
        {"", "", true},
        {"mnuTempFolder", "Change &Temp Folder", true},
        {"mnuAutoWrite", "Automatic &Write", true},
        {"", "", false},
        {"", "", true},
        {"mnuProperties", "Track &Properties", true},
    };
    EXPECT_EQ(w->mnuList->title(), QString("ListFile Menu[dis]"));
    const QList<QAction *> actions = w->mnuList->actions();
    // An assertion, because the loop uses the action's index in items[]: with more actions than
    // rows it would read past the table.
    ASSERT_EQ(actions.size(), qsizetype(std::size(items)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->objectName(), QString(items[i].name));
        EXPECT_EQ(actions[i]->isSeparator(), QString(items[i].name).isEmpty());
        EXPECT_EQ(actions[i]->text(), QString(items[i].caption));
        // For an action this is its own flag, so it can be checked without opening the menu.
        EXPECT_EQ(actions[i]->isVisible(), items[i].visible);
    }
}

TEST_F(AudioWindowTest, SavedSizeWidensTheLayout)
{
    const struct {
        // The extra width is 9000 - 7065 = 1935 twips. The list (5505), its first column (3200)
        // and the progress bar grow by it, and the buttons move right by it, cmdDown from 6360 to
        // 8295. A saved 5000 is below the smallest width, so the window stays at 7065 and nothing
        // moves.
        int saved, width, list, column, down, bar;
    } cases[] = {
        {9000, 9000, 7440, 5135, 8295, 1935},
        {5000, 7065, 5505, 3200, 6360, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saved);
        main.main.authorWidth = c.saved;
        // The height is taken over on its own: it holds in the second case too, where the saved
        // width is refused.
        main.main.authorHeight = 4500;
        frmAudioCD *w = kv::audioCDWindow();
        EXPECT_EQ(w->Width(), c.width);
        EXPECT_EQ(w->Height(), 4500);
        // The window is 900 twips taller than its smallest height of 3600, and the list already
        // stood 30 above its design height of 2655. Both together make the 930, for the list's
        // height and for the top of cmdCompile alike.
        EXPECT_EQ(kv::twipsGeometry(w->listFiles), QRect(120, 120, c.list, 2655 + 930));
        EXPECT_EQ(w->columnWidthTwips(0), c.column);
        EXPECT_EQ(kv::twipsGeometry(w->cmdDown).left(), c.down);
        EXPECT_EQ(kv::twipsGeometry(w->cmdCompile).topLeft(), QPoint(5760 + c.bar, 2160 + 930));
        EXPECT_EQ(kv::twipsGeometry(w->chk2secgap).topLeft(), QPoint(5780 + c.bar, 1830));
        EXPECT_EQ(kv::twipsGeometry(w->pbCopyProgress).width(), w->progressWidthOffset + c.bar);
        // The saved size is read when the window loads, so each case needs a new window.
        kv::unloadAudioCDWindow();
    }

    // Sized by the user, then unloaded: the size goes back, the project is
    // emptied.
    main.main.authorWidth = 0;
    // A saved width of zero also lies below the smallest one.
    frmAudioCD *w = kv::audioCDWindow();
    w->project().addTrack(track("/m/a.wav", "01:00:00"), true);
    w->project().strAlbumTitle = "Album";
    w->show();
    // Shown with its frame: the client area keeps the smallest width.
    EXPECT_EQ(w->width(), 471);
    EXPECT_EQ(w->Width(), w->frameGeometry().width() * 15);
    w->resize(700, 300);
    const int outerWidth = w->frameGeometry().width() * 15;
    const int outerHeight = w->frameGeometry().height() * 15;
    EXPECT_EQ(w->Width(), outerWidth);
    // The layout follows the outer width, not the client area. Without a frame, 700 pixels are
    // 10500 twips, and cmdDown moves to 6360 + 10500 - 7065 = 9795.
    EXPECT_EQ(kv::twipsGeometry(w->cmdDown).left(), 6360 + outerWidth - 7065);
    // Called directly, so that the emptied project can still be looked at. unloadAudioCDWindow()
    // then removes the window itself, and the last check makes sure that this second step leaves
    // the stored width as it was.
    w->Form_Unload();
    EXPECT_EQ(main.main.authorWidth, outerWidth);
    EXPECT_EQ(main.main.authorHeight, outerHeight);
    EXPECT_EQ(w->project().count(), 0);
    EXPECT_EQ(w->project().colAllTracks.count(), 0);
    EXPECT_TRUE(w->project().strAlbumTitle.isEmpty());
    EXPECT_EQ(w->objDOS2, nullptr);
    kv::unloadAudioCDWindow();
    EXPECT_FALSE(kv::audioCDWindowLoaded());
    EXPECT_EQ(main.main.authorWidth, outerWidth);
}

TEST_F(AudioWindowTest, PatternsAndDecodersFollowTheToolsFound)
{
    // The program for MP3 comes from strLame, here a madplay, and the command line is built with
    // madplay's options. It brings in both *.mp3 and *.mp2.
    main.main.strLame = home.installFake("madplay");
    main.main.strFLAC = home.installFake("flac");
    main.main.strMPC = home.external() + "/mppdec"; // set but not there
    frmAudioCD *w = kv::audioCDWindow();
    EXPECT_EQ(w->strAudioPatterns, QString("*.wav;*.wave;*.mp3;*.mp2;*.flac;*.fla"));
    // In these commands %s is the source and %d the wave file to write.
    EXPECT_EQ(w->strDecodeCmdFLAC, home.external() + "/flac -d %s -o %d");
    EXPECT_EQ(w->strDecodeCmdMP3, home.external() + "/madplay -v %s --output=wave:%d -S --sample-rate=44100");
    // A missing program only loses its patterns.
    EXPECT_EQ(w->strDecodeCmdMPC, home.external() + "/mppdec --wav %s %d");
    EXPECT_TRUE(w->strDecodeCmdOGG.isEmpty());
    EXPECT_TRUE(w->strDecodeCmdAPE.isEmpty());
    // The decoders table holds the same command split in two, the program and its arguments with
    // the placeholders still in them.
    EXPECT_EQ(w->decoders.value("flac").program, home.external() + "/flac");
    EXPECT_EQ(w->decoders.value("flac").arguments, QString("-d %s -o %d"));
    EXPECT_FALSE(w->decoders.contains("ogg"));
    EXPECT_FALSE(w->mnuWaveGain->isVisible());
    EXPECT_FALSE(w->mnuWaveGain->isEnabled());
    kv::unloadAudioCDWindow();

    // With WaveGain the item shows and takes its tick from the main window.
    main.main.strWaveGain = home.installFake("WaveGain");
    main.main.blnWaveGain = true;
    main.main.blnAutoWriteAudio = true;
    // A new window is needed here: the tool paths and the ticks are taken over at load.
    w = kv::audioCDWindow();
    EXPECT_TRUE(w->mnuWaveGain->isVisible());
    EXPECT_TRUE(w->mnuWaveGain->isChecked());
    EXPECT_TRUE(w->mnuAutoWrite->isChecked());
}

TEST_F(AudioWindowTest, CDTextSwitchAndDefaultGap)
{
    main.main.blnUseCDText = false;
    main.main.b2secGap = true;
    frmAudioCD *w = kv::audioCDWindow();
    EXPECT_FALSE(w->mnuCDText->isChecked());
    EXPECT_TRUE(w->chk2secgap->isChecked());
    AudioObjects t = track("/m/x.wav", "03:00:00");
    t.Title = "Intro";
    t.TrackNumber = "03";
    // The merged text, "03 - Intro", is what the list shows for this track while CD-Text is on.
    t.ID3merged = kv::mergedTitle(t.TrackNumber, t.Title);
    w->project().addTrack(t, w->mnuCDText->isChecked());
    // This track has no title, so with CD-Text on the list falls back to the file name without its
    // extension, "y".
    w->project().addTrack(track("/m/y.flac", "01:00:00"), w->mnuCDText->isChecked());
    auto label = [&](int r) { return w->listFiles->model()->index(r, 0).data().toString(); };
    EXPECT_EQ(label(0), QString("x.wav"));

    // First the handler is called directly, then the action is triggered as a user would do it.
    // Each way has to flip the switch exactly once, since a second flip would put blnUseCDText
    // back.
    w->mnuCDText_Click();
    EXPECT_TRUE(main.main.blnUseCDText);
    EXPECT_EQ(label(0), QString("03 - Intro"));
    EXPECT_EQ(label(1), QString("y"));
    w->mnuCDText->trigger();
    EXPECT_FALSE(main.main.blnUseCDText);
    EXPECT_EQ(label(0), QString("x.wav"));
    EXPECT_EQ(label(1), QString("y.flac"));

    // The box stores its tick; existing tracks keep their gap.
    w->chk2secgap->setChecked(false);
    EXPECT_FALSE(main.main.b2secGap);
    EXPECT_EQ(w->project().track(0).Pause, QString("00:00:00"));
    w->chk2secgap->setChecked(true);
    EXPECT_TRUE(main.main.b2secGap);
}

TEST_F(AudioWindowTest, TooltipsAndTopmostFollowTheMainWindowAtActivation)
{
    frmAudioCD *w = kv::audioCDWindow();
    // Set after the window was loaded and before it is shown, so tooltips and topmost can only
    // come from the activation.
    main.checkedMenus = {"mnuMouseOver", "mnuOnTop"};
    w->show();
    EXPECT_EQ(w->chk2secgap->toolTip(), QString("Add tracks with a standard two second gap"));
    EXPECT_EQ(w->pbCopyProgress->toolTip(), QString("Amount used of 80 minute disc / decoding progress"));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect place = w->geometry();

    main.checkedMenus = {};
    w->Form_Activate();
    EXPECT_TRUE(w->chk2secgap->toolTip().isEmpty());
    EXPECT_TRUE(w->pbCopyProgress->toolTip().isEmpty());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window whose flags change. Form_Activate has to show it again, and in the same
    // place.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), place);
}

TEST_F(AudioWindowTest, BusyStateAndTheCloseBox)
{
    frmAudioCD *w = kv::audioCDWindow();
    w->show();
    addThreeGappedTracks(w);
    w->project().strAlbumTitle = "Album";
    w->project().strAlbumArtist = "Artist";

    w->enableControls(false);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget *c : {(QWidget *)w->listFiles, (QWidget *)w->cmdAddFiles, (QWidget *)w->cmdCompile,
                       (QWidget *)w->chk2secgap, (QWidget *)w->cmdDown})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(kv::isCloseButtonGreyed(w));
    // The bar stays enabled because it shows the decoding progress while everything else is
    // locked.
    EXPECT_TRUE(w->pbCopyProgress->isEnabled());
    w->enableControls(true);
    EXPECT_TRUE(w->cmdCompile->isEnabled());
    EXPECT_FALSE(kv::isCloseButtonGreyed(w));

    // The close box hides; the project is there when it comes back.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(kv::audioCDWindowLoaded());
    // The same object comes back, which is why the tracks and album texts checked below are still
    // there.
    EXPECT_EQ(kv::audioCDWindow(), w);
    w->show();
    EXPECT_EQ(w->project().count(), 3);
    EXPECT_EQ(w->listFiles->model()->rowCount(), 3);
    EXPECT_EQ(w->project().strAlbumTitle, QString("Album"));
    EXPECT_EQ(w->project().strAlbumArtist, QString("Artist"));
    EXPECT_EQ(w->statusPanelText(1), QString("Total Time: 9mins 2secs"));

    // Messages go over the window while it shows, over the desktop when not.
    prompts.service->answers = {kv::vbOK, kv::vbOK};
    w->MsgBoxOverMe("shown", kv::vbOKOnly);
    w->hide();
    w->MsgBoxOverMe("hidden", kv::vbOKOnly);
    ASSERT_EQ(prompts.service->asked.size(), 2);
    EXPECT_EQ(prompts.service->asked[0].text, QString("shown"));
    EXPECT_EQ(prompts.service->asked[0].over, w);
    EXPECT_EQ(prompts.service->asked[1].over, nullptr);
}

TEST_F(AudioWindowTest, LanguageTemplateSection)
{
    frmAudioCD *w = kv::audioCDWindow();
    const auto entry = kv::registeredLanguageWindow(w);
    ASSERT_TRUE(entry.has_value());
    // Only this window's entry is passed in, so everything after its heading can be treated as its
    // section.
    const QStringList lines = kv::languageTemplateLines("Test", "1.1.2025", "1.2", {*entry});
    const qsizetype at = lines.indexOf("[frmAudioCD]");
    ASSERT_GE(at, 0);
    const QStringList section = lines.mid(at + 1);
    EXPECT_EQ(section.value(0), QString("frmAudioCD=Audio CD Mastering"));
    for (const char *line : {"cmdAddFiles=&Add Files", "cmdAddFolder=Add F&older", "cmdUp=&Up", "cmdDown=&Dn",
                             "cmdFreedb=&Freedb...", "chk2secgap=&2sec Pause", "cmdCompile=&Compile",
                             "mnuRemoveFile=&Remove Item", "mnuClear=Clear Project", "mnuCDText=Enable &CD-Text",
                             "mnuWaveGain=Apply &WaveGain", "mnuAutoWrite=Automatic &Write",
                             "mnuProperties=Track &Properties"})
        EXPECT_TRUE(section.contains(line)) << line;
    for (const QString &line : section)
        EXPECT_FALSE(line.endsWith("[dis]")) << line.toStdString();
    // The permanently hidden menu entries and the menu's own title must be missing altogether, not
    // just lose their suffix. The closing "=" keeps the pattern to whole names.
    EXPECT_EQ(section.filter(QRegularExpression("^mnu(List|AddFiles|AddFolder|TrackUp|TrackDown)=")).size(), 0);
}

// --- through the main window's Audio CD command ----------------------------------------------

namespace {

// Uses a real main window, so the audio window is opened and closed the way the program does it.
struct AudioThroughMainTest : kvtest::MainWindowTest {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        kv::resetDefaultStrings();
        w = std::make_unique<kv::frmMain>();
        w->chkAutoHide->setChecked(false);
        w->show();
    }
    void TearDown() override
    {
        // The audio window goes first, while the main window is still there.
        kv::unloadAudioCDWindow();
        MainWindowTest::TearDown();
    }
    // Opens the window by the menu, runs `inside` while it shows, then
    // closes it by its close box.
    bool openAndRun(const std::function<void(frmAudioCD *)> &inside)
    {
        frmAudioCD *audio = kv::audioCDWindow();
        bool shown = false;
        // The menu command is expected to return only after the audio window has gone, so the work
        // has to come from a timer that ticks in the meantime. If the window never shows, the
        // result is false and the caller's assertion fails.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!shown && audio->isVisible()) {
                // Set before the work starts, so that a tick arriving while inside() runs events
                // cannot start it a second time.
                shown = true;
                inside(audio);
                audio->close();
            }
        });
        timer.start(5);
        // A way out after five seconds, so a window that stays open cannot hang the test. With
        // audio as the context, the call lapses if the window is deleted first.
        QTimer::singleShot(5000, audio, [audio] { audio->hide(); });
        w->menuItem("mnuAudioCD")->trigger();
        return shown;
    }
};

} // namespace

TEST_F(AudioThroughMainTest, TotalTimeAndDiscBar)
{
    QString text;
    // The bar never has these values, so a read that did not happen shows up in the checks.
    int value = -1, maximum = -1;
    auto read = [&](frmAudioCD *a) {
        a->updateTotalTime();
        text = a->statusPanelText(1);
        value = a->pbCopyProgress->value();
        maximum = a->pbCopyProgress->maximum();
    };
    ASSERT_TRUE(openAndRun([&](frmAudioCD *a) {
        addThreeGappedTracks(a);
        read(a);
    }));
    EXPECT_EQ(text, QString("Total Time: 9mins 2secs"));
    // 3 * 180 seconds of audio plus the one gap that counts; the maximum is 80 minutes * 60.
    EXPECT_EQ(value, 542);
    EXPECT_EQ(maximum, 4800);

    // Opened again: the same project; then one track of 85 minutes.
    ASSERT_TRUE(openAndRun([&](frmAudioCD *a) {
        EXPECT_EQ(a->project().count(), 3);
        a->ClearProject();
        // 85 minutes are 5100 seconds, more than the bar's 4800. The bar stops at its maximum
        // while the text still gives the full time.
        a->project().addTrack(track("/m/long.wav", "85:00:00"), true);
        read(a);
    }));
    EXPECT_EQ(text, QString("Total Time: 85mins 0secs"));
    EXPECT_EQ(value, 4800);
    EXPECT_EQ(maximum, 4800);

    ASSERT_TRUE(openAndRun([&](frmAudioCD *a) {
        a->project().removeTrack(0);
        read(a);
    }));
    // An empty project has a text of its own with padded zeros, unlike the single digits in
    // "85mins 0secs".
    EXPECT_EQ(text, QString("Total Time: 00mins 00secs"));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(w->isVisible());
}
