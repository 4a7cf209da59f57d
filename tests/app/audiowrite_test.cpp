// An audio project from the Mastering menu to the disc: compiled with
// Automatic Write, written by the main window with the fake cdrdao (the real
// one sizes the TOC), and its working folder deleted or kept as an image.
#include "audiodisc/frmAudioCD.h"
#include "drives_testing.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using kv::str;

namespace {

// A file that cannot be opened gives an empty answer, the same as an empty file, and no failure is
// reported here.
QByteArray fakeFile(const QString &name)
{
    QFile f(QStringLiteral(KV_FAKES_DIR) + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the paths of both source tracks, so the tests can check that deleting or renaming the
// working folder leaves the sources alone.
struct AudioWrite : drivetest::DriveWindow {
    QString wav;
    QString fla;

    void TearDown() override
    {
        // The audio window is reached through a function and not held by this fixture, so it is
        // unloaded by name before the base takes down the rest.
        kv::unloadAudioCDWindow();
        DriveWindow::TearDown();
    }
    // Compiles a WAV and a FLAC track with Automatic Write from the Audio CD
    // command; the main window writes the TOC when the window has closed.
    void compileAndWrite(const QString &cdrdao, const QString &flac, const QString &sox)
    {
        useSet("drives");
        start();
        chooseWriter("0,0,0");
        answer("disk-info@0,0,0.out", fakeFile("cdrdao_blank_disc/disk-info.out"));
        // The script hands its arguments unchanged to the real tool. With exec the tool takes the
        // shell's place, so its output and exit code reach the program directly.
        answer("toc-info.sh", "exec '" + cdrdao.toUtf8() + "' \"$@\"\n");
        answer("write.out", "Writing finished successfully.\n");
        // With confirmation off, no question comes before the write. Deleting the image is
        // switched on, which leads to the delete question both tests answer.
        w->setMenuChecked("mnuConfirmWrite", false);
        w->chkAutoHide->setChecked(false);
        w->chkDelImage->setChecked(true);
        w->strTempFolder = home.path() + "/temp";
        w->strFLAC = flac;
        QDir().mkpath(home.path() + "/src");
        wav = home.path() + "/src/w.wav";
        fla = home.path() + "/src/tone.flac";
        // Six seconds of stereo 16-bit sound at 44100 Hz. The FLAC is made from this WAV, so the
        // two tracks together last 12 seconds.
        ASSERT_EQ(kvtest::runProgram(sox, {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "6", "sine",
                                           "440"}),
                  0);
        ASSERT_EQ(kvtest::runProgram(flac, {"-s", "-f", wav, "-o", fla}), 0);

        kv::frmAudioCD *audio = kv::audioCDWindow();
        audio->mnuAutoWrite_Click();
        ASSERT_TRUE(w->blnAutoWriteAudio);
        audio->addTrack(wav, "", "", "");
        audio->addTrack(fla, "", "", "");
        audio->updateTotalTime();
        ASSERT_EQ(audio->project().count(), 2);
        // Triggering the menu command does not return until the audio window has closed, so the
        // click on Compile has to come from a timer running inside that call. It polls every 10 ms
        // until the window is visible, and stops before clicking so that events handled during the
        // compile cannot click again.
        auto *timer = new QTimer(w.get());
        QObject::connect(timer, &QTimer::timeout, w.get(), [=] {
            if (audio->isVisible()) {
                timer->stop();
                audio->cmdCompile->click();
            }
        });
        timer->start(10);
        // Drops what the preparation logged, so the tests see just the runs and questions of the
        // compile and write.
        home.clearFakeLog();
        prompts->asked.clear();
        w->menuItem("mnuAudioCD")->trigger();
        delete timer;
        EXPECT_FALSE(audio->isVisible());
    }
    // The complete expected command, so a changed option or a different order fails the
    // comparison.
    QString writeLine(const QString &toc) const
    {
        return "write --device SPTILOCK:0,0,0 --driver generic-mmc:0x10 --eject --reload --speed 40 -n "
               "--buffers 256 -v 2 " + toc;
    }
};

} // namespace

TEST_F(AudioWrite, AutomaticWriteThenTheWorkingFolderIsDeleted)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    KV_REQUIRE_TOOL(flac, "flac");
    KV_REQUIRE_TOOL(sox, "sox");
    prompts->answers = {kv::vbYes};
    compileAndWrite(cdrdao, flac, sox);
    // No done question: the one question is the delete question.
    ASSERT_EQ(boxes().size(), 1) << boxes().join("|").toStdString();
    EXPECT_TRUE(boxes()[0].startsWith(str("msgDeleteTemp") + home.path() + "/temp/kv")) << boxes()[0].toStdString();
    // The question is the message, the folder's path and one closing character; cutting off both
    // ends leaves the path, whose generated name the test cannot know beforehand.
    const QString workFolder = boxes()[0].mid(str("msgDeleteTemp").size()).chopped(1);
    ASSERT_FALSE(cdrdaoRuns().isEmpty());
    EXPECT_EQ(cdrdaoRuns().last(), writeLine(workFolder + "/authored.toc"));
    EXPECT_FALSE(QFileInfo::exists(workFolder));
    EXPECT_TRUE(QFileInfo(home.path() + "/temp").isDir());
    EXPECT_TRUE(QFile::exists(wav));
    EXPECT_TRUE(QFile::exists(fla));
    // With the folder gone, the main window must hold no image name, temporary name or mode that
    // still refers to it.
    EXPECT_TRUE(w->strFilename.isEmpty());
    EXPECT_TRUE(w->strTempName.isEmpty());
    EXPECT_TRUE(w->currentMode.isEmpty());
    EXPECT_TRUE(w->txtStatus->text().startsWith("Writing finished successfully")) << w->txtStatus->text().toStdString();
}

TEST_F(AudioWrite, NoKeepsTheFolderUnderANewNameAsTheLoadedImage)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    KV_REQUIRE_TOOL(flac, "flac");
    KV_REQUIRE_TOOL(sox, "sox");
    // Answers are used in order: No to deleting, then the new name for the input box.
    prompts->answers = {kv::vbNo, QString("My Disc")};
    compileAndWrite(cdrdao, flac, sox);
    ASSERT_EQ(boxes().size(), 1) << boxes().join("|").toStdString();
    const QString workFolder = boxes()[0].mid(str("msgDeleteTemp").size()).chopped(1);
    EXPECT_TRUE(cdrdaoRuns().contains(writeLine(workFolder + "/authored.toc")));
    const qint64 written = w->sglImageSize;
    // Audio CDs hold 75 sectors a second of 2352 bytes, so 12 seconds are 12 * 75 * 2352 = 2116800
    // bytes. Greater than one less means at least that many.
    EXPECT_GT(written, 12 * 75 * 2352 - 1);
    // The input box offered the current name.
    const auto input = std::find_if(prompts->asked.begin(), prompts->asked.end(),
                                    [](const auto &a) { return a.kind == "inputBox"; });
    ASSERT_NE(input, prompts->asked.end());
    EXPECT_EQ(input->detail, QFileInfo(workFolder).fileName());

    // The new name goes to both the folder and the TOC in it: authored.toc becomes My Disc.toc.
    const QString kept = home.path() + "/temp/My Disc";
    const QString toc = kept + "/My Disc.toc";
    EXPECT_FALSE(QFileInfo::exists(workFolder));
    EXPECT_TRUE(QFileInfo(toc).isFile());
    EXPECT_FALSE(QFileInfo::exists(kept + "/authored.toc"));
    EXPECT_EQ(w->strFilename, toc);
    EXPECT_EQ(w->currentMode, QString("WRITE CD"));
    EXPECT_TRUE(w->strTempName.isEmpty());
    EXPECT_EQ(w->sglImageSize, written);
    QByteArray out;
    // The real cdrdao must still accept the TOC after the move.
    EXPECT_EQ(kvtest::runProgram(cdrdao, {"toc-info", toc}, &out), 0) << out.toStdString();
    QFile f(toc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The track decoded from the FLAC lies in the working folder, so its path in the TOC must
    // follow the rename.
    EXPECT_TRUE(text.contains("FILE \"" + kept.toUtf8() + "/tone.wav\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("FILE \"" + wav.toUtf8() + "\"")) << "the WAV source is named where it lies";
    EXPECT_TRUE(QFile::exists(wav));
}
