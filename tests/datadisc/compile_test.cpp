// Compiling a data project: the hand-off to the main window, the window's
// own image run (with the real genisoimage), Cancel, and the numbers.
#include "datawindow_testing.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

using kvtest::DataWindowFixture;
using kvtest::fileEntry;

namespace {

// Adds to the window fixture what compiling needs: entries of a given size, the recorded message
// boxes and a way to run the real image tool.
class CompileFixture : public DataWindowFixture {
protected:
    // File dialogs are recorded in the same list and are left out here, so a test can compare the
    // exact run of message boxes since asked was last cleared.
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &a : prompts.service->asked)
            if (a.kind == "msgBox")
                out << a.text;
        return out;
    }
    // The size is just a number in the entry; no file of that length is written, so a test can
    // have a project of 800 MB at no cost.
    void addBytes(double size, const QString &name = "data.bin")
    {
        w->project.addFile(w->project.root(), fileEntry(name, size));
    }
    // The real genisoimage as external/mkisofs.
    bool realMkisofs()
    {
        // When the tool is not found nothing has been changed, and the caller decides what to do.
        // Otherwise a link in the test's own external folder stands in as mkisofs.
        const QString tool = kvtest::findTool("genisoimage");
        if (tool.isEmpty())
            return false;
        QFile::link(tool, home.external() + "/mkisofs");
        main.main.strMkisofs = home.external() + "/mkisofs";
        return true;
    }
};

} // namespace

TEST_F(CompileFixture, HandOffToTheMainWindow)
{
    window();
    // This is 3.5 times 1048576: the question rounds it to 4 MB, while the main window's progress
    // maximum drops the fraction and gets 3.
    addBytes(3670016);
    prompts.service->answers = {kv::vbOK};
    w->show();
    w->cmdBurn->click();
    EXPECT_EQ(boxes(), QStringList{"Estimated ISO size is 4 MB, load into main?"});
    EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbOKCancel + kv::vbQuestion);
    EXPECT_EQ(main.progressMaximums, QList<qint32>{3});
    EXPECT_EQ(main.main.isoCommand, w->strIsoCommand);
    EXPECT_TRUE(w->strIsoCommand.contains(" --path-list \"" + home.external() + "/TEMP/filelist.txt\""))
        << w->strIsoCommand.toStdString();
    EXPECT_EQ(main.status, "DATA CD");
    EXPECT_EQ(main.panels.value(1), "DATA CD");
    EXPECT_EQ(main.modes, QStringList{"DATA CD"});
    EXPECT_EQ(main.main.strFilename, "");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(main.main.blnDoAutoWrite);
    // The hand-off sets up the command and the mode but starts no write by itself.
    EXPECT_EQ(main.writes, 0);
    EXPECT_EQ(w->cmdBurn->text(), "&Compile");

    // DVD-Video, Automatic Write ticked: no question.
    prompts.service->asked.clear();
    main.modes.clear();
    w->blnDVD = true;
    w->blnDVDVideo = true;
    w->ClearList();
    // The entry claims 2.5 MB although its source file holds three bytes. The progress maximum of
    // 2 checked below therefore follows from the entry's size.
    w->project.addFile(w->project.nodeAt(2), fileEntry("VIDEO_TS.IFO", 2621440, home.path() + "/ifo"));
    home.writeFile("ifo", "ifo");
    w->mnuAutoWrite->setChecked(true);
    w->show();
    w->cmdBurn->click();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(main.modes, QStringList{"DATA DVD"});
    // The mode and the status differ here: DVD-Video is handed over in the general data DVD mode,
    // and only the status text names the kind.
    EXPECT_EQ(main.status, "DVD VIDEO");
    EXPECT_TRUE(main.main.blnDoAutoWrite);
    EXPECT_EQ(main.progressMaximums.last(), 2);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(CompileFixture, NumbersEmptyProjectsAndABootImageAlone)
{
    window();
    const struct {
        double bytes;
        qint32 bar;
        const char *question;
    } cases[] = {
        {1048576, 1, "Estimated ISO size is 1 MB, load into main?"},
        {2621440, 2, "Estimated ISO size is 2 MB, load into main?"},
        {3670016, 3, "Estimated ISO size is 4 MB, load into main?"},
        {1000, 1, "Estimated ISO size is 0 MB, load into main?"},
    };
    // The halves show two roundings. The question takes 2.5 to 2 and 3.5 to 4, the even neighbour,
    // while the bar cuts both down, to 2 and 3. At 1000 bytes the question says 0 MB, but the bar
    // keeps a maximum of 1.
    for (const auto &c : cases) {
        w->ClearList();
        addBytes(c.bytes);
        prompts.service->asked.clear();
        main.progressMaximums.clear();
        prompts.service->answers = {kv::vbCancel};
        w->cmdBurn->click();
        EXPECT_EQ(main.progressMaximums, QList<qint32>{c.bar}) << c.bytes;
        EXPECT_EQ(boxes(), QStringList{c.question});
        EXPECT_TRUE(main.modes.isEmpty()) << "Cancel hands nothing over";
    }

    // The commas in the size text come from the default locale, so it is fixed here instead of
    // depending on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    w->ClearList();
    addBytes(800000000);
    w->updateSize();
    EXPECT_EQ(w->statusPanelText(), "Total Size: 800,000,000");
    EXPECT_EQ(w->pbCopyProgress->value(), w->pbCopyProgress->maximum());

    // Nothing to write.
    w->ClearList();
    prompts.service->asked.clear();
    w->cmdBurn->click();
    EXPECT_EQ(boxes(), QStringList{"Please add some data to write!"});
    // The refusal must leave no path list on disk, not even one from the passes of the loop above.
    EXPECT_FALSE(QFile::exists(home.external() + "/TEMP/filelist.txt"));

    // A boot image alone compiles, without a path list.
    home.writeFile("boot.img", QByteArray(2048, 'b'));
    kv::frmISOSettings *iso = kv::isoSettingsWindow();
    // The project is still empty from ClearList, so the boot image is all there is to write.
    iso->strBootImage = home.path() + "/boot.img";
    iso->chkBootImage->setChecked(true);
    prompts.service->asked.clear();
    prompts.service->answers = {kv::vbOK};
    w->cmdBurn->click();
    EXPECT_EQ(main.modes.value(0), "DATA CD");
    EXPECT_FALSE(w->strIsoCommand.contains(" --path-list ")) << w->strIsoCommand.toStdString();
}

TEST_F(CompileFixture, AnImageFileWithTheRealGenisoimage)
{
    if (!realMkisofs()) {
        KV_REQUIRE_TOOL(missing, "genisoimage");
    }
    // isoinfo reads the finished image independently of the window, so the checks do not rest on
    // the window's own messages.
    KV_REQUIRE_TOOL(isoinfo, "isoinfo");
    main.main.bRockRidge = true;
    main.main.bJoliet = true;
    home.writeFile("X/readme.txt", "read me");
    // An equals sign separates the two sides of a mkisofs graft point, so this name is there to
    // see it cleaned to a_b.txt.
    home.writeFile("X/sub dir/a=b.txt", QByteArray(5000, 'a'));
    home.writeFile("X/sub dir/deeper/z.bin", QByteArray(70000, 'z'));
    QDir().mkpath(home.path() + "/X/empty");
    window();
    // Only the contents of X are added, so paths in the image start below it: X/readme.txt becomes
    // /readme.txt.
    w->addFolderTree(home.path() + "/X", w->project.root()->Key, true, true);
    w->chkCreateISO->setChecked(true);
    w->mnuChecksum->setChecked(true);
    const QString iso = home.path() + "/out.iso";
    prompts.service->answers = {iso};
    w->show();
    w->cmdBurn->click();

    // Image mode asks for the file name first and reports the result last. The report holds the
    // elapsed time, so just its beginning is compared.
    ASSERT_GE(prompts.service->asked.size(), 2);
    EXPECT_EQ(prompts.service->asked[0].kind, "fileDialog");
    EXPECT_EQ(prompts.service->asked[0].text, "ISO Image File (*.iso)|*.iso");
    const QStringList asked = boxes();
    ASSERT_EQ(asked.size(), 1) << "no size question in image mode";
    EXPECT_TRUE(asked[0].startsWith("Writing finished successfully after ")) << asked[0].toStdString();
    EXPECT_TRUE(w->isVisible()) << "an image run keeps the window";
    EXPECT_TRUE(w->strIsoCommand.startsWith(" -o \"" + iso + "\""));
    EXPECT_TRUE(main.main.enableGUI);
    EXPECT_TRUE(main.mediaRefreshes.isEmpty());

    QByteArray out;
    ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-f", "-i", iso}, &out), 0);
    QStringList listed = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    listed.sort();
    // The checksum option adds this file to the image, though it is not in the source folder.
    QStringList expected{"/checksum.sfv"};
    QDirIterator it(home.path() + "/X", QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        expected << it.next().mid(home.path().size() + 2).replace('=', '_'); // names as cleaned
    // The directory walk and isoinfo may list in different orders, so both sides are sorted before
    // the comparison.
    expected.sort();
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-i", iso, "-x", "/sub dir/deeper/z.bin"}, &out), 0);
    EXPECT_EQ(out, QByteArray(70000, 'z'));

    // The command log: an empty line, 62 dashes, an empty line, then the tool's lines.
    EXPECT_TRUE(main.commandLogOpen);
    EXPECT_TRUE(main.commandLogText.startsWith("\r\n" + QString(62, '-') + "\r\n\r\n"));
    EXPECT_TRUE(main.commandLogText.contains("extents written")) << main.commandLogText.toStdString();
}

TEST_F(CompileFixture, CancelStopsTheImageRunAndAMediaChangeIsHandledAfterIt)
{
    home.installFake("mkisofs");
    main.main.strMkisofs = home.external() + "/mkisofs";
    // These two entries keep the fake tool running and give it a progress line to print, so that
    // Cancel meets a run in full course.
    home.scenario("mkisofs", "out.iso.sleep", "10");
    home.scenario("mkisofs", "out.iso.out", " 16.97% done, estimate finish Sat Dec 19 05:28:09 2026\n");
    window();
    addBytes(5);
    w->chkCreateISO->setChecked(true);
    const QString iso = home.path() + "/out.iso";
    // A file is put at the target beforehand, so the check that Cancel removes the image has
    // something to remove even if the fake writes nothing.
    home.writeFile("out.iso", "partial");
    prompts.service->answers = {iso};
    QString panelAtCancel;
    int barAtCancel = -1;
    // The compile click blocks until the run ends, so this fires from inside it, late enough for
    // the progress line to have arrived. The panel is read at once because the size text replaces
    // the cancel message when the run is over.
    QTimer::singleShot(700, [&] {
        main.main.blnMediaInserted = true; // a disc arrived meanwhile
        barAtCancel = int(w->pbCopyProgress->value64());
        w->cmdBurn->click();
        panelAtCancel = w->statusPanelText();
    });
    w->show();
    QElapsedTimer t;
    t.start();
    w->cmdBurn->click();
    EXPECT_LT(t.elapsed(), 5000) << "the tool ends at once";
    // The progress line says 16.97%, which is rounded to 17 rather than cut to 16.
    EXPECT_EQ(barAtCancel, 17);
    EXPECT_EQ(panelAtCancel, "Write Operation Cancelled.");
    EXPECT_FALSE(QFile::exists(iso));
    EXPECT_EQ(boxes(), QStringList{"File check failed - please see log."});
    EXPECT_TRUE(w->statusPanelText().startsWith("Total Size: "));
    // The disc was flagged in the middle of the run, and exactly one refresh must follow from it.
    EXPECT_EQ(main.mediaRefreshes, (QList<QList<bool>>{{false, true, false}}));
    EXPECT_FALSE(w->blnWritingISO);
    EXPECT_EQ(w->cmdBurn->text(), "&Compile");
}

TEST_F(CompileFixture, CancelWhileThePathListIsWrittenAsksNothing)
{
    window();
    // Thousands of entries make the writing of the path list long enough for the queued Cancel
    // click to be handled before it is finished.
    for (int i = 0; i < 3000; ++i)
        addBytes(1, QString("f%1").arg(i));
    QTimer::singleShot(0, [&] { w->cmdBurn->click(); });
    w->cmdBurn->click();
    EXPECT_TRUE(boxes().isEmpty());
    // One mode change to an empty text is expected here. Cancel at the size question, by contrast,
    // makes no mode change at all.
    EXPECT_EQ(main.modes, QStringList{""});
    EXPECT_FALSE(QFile::exists(home.external() + "/TEMP/filelist.txt"));
    EXPECT_FALSE(w->blnCancel);
}

TEST_F(CompileFixture, ASourceThatCannotBeReadIsReported)
{
    window();
    // The path is never created on disk. With the checksum option ticked the file has to be read,
    // and that is where the compile finds it gone.
    w->project.addFile(w->project.root(), fileEntry("gone.txt", 3, home.path() + "/gone.txt"));
    w->mnuChecksum->setChecked(true);
    w->cmdBurn->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains("gone.txt")) << boxes()[0].toStdString();
    EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbCritical + kv::vbOKOnly);
    EXPECT_TRUE(main.modes.isEmpty());
}

TEST_F(CompileFixture, OutputLinesOfTheImageRun)
{
    window();
    // The lines are fed straight to the handler, so no tool runs and the parsing is tested alone.
    w->objDOS_ReceiveOutputs(" 42.00% done, estimate finish soon");
    EXPECT_EQ(w->pbCopyProgress->maximum64(), 100);
    EXPECT_EQ(w->pbCopyProgress->value64(), 42);
    EXPECT_EQ(w->statusPanelText(), "Writing ISO Image, 42%");
    w->objDOS_ReceiveOutputs("a and b have the same Joliet name");
    w->objDOS_ReceiveOutputs("c and d have the same Joliet name");
    EXPECT_EQ(boxes(), (QStringList{"Duplicate file/folder name found", "Duplicate file/folder name found"}));
    EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbExclamation + kv::vbOKOnly);
    // The log keeps each line in full with its own line end, whether it was read as progress, as
    // an error or not at all.
    EXPECT_EQ(main.commandLogText, " 42.00% done, estimate finish soon\r\na and b have the same Joliet name\r\n"
                                   "c and d have the same Joliet name\r\n");

    // A message of the tool shows without the tool's path.
    main.main.strMkisofs = home.external() + "/mkisofs";
    // The prefix is recognised by comparing with strMkisofs, so that has to be set first. Only the
    // panel drops it; the log keeps the whole line.
    w->objDOS_ReceiveOutputs(home.external() + "/mkisofs: Permission denied. File /x/f is not readable - ignoring");
    EXPECT_EQ(w->statusPanelText(), "Permission denied. File /x/f is not readable - ignoring");
    EXPECT_TRUE(main.commandLogText.endsWith(home.external() + "/mkisofs: Permission denied. File /x/f is not readable - ignoring\r\n"));
}

TEST_F(CompileFixture, WhyAnImageFailedStaysInTheStatusPanel)
{
    if (!realMkisofs()) {
        KV_REQUIRE_TOOL(missing, "genisoimage");
    }
    KV_REQUIRE_TOOL(isoinfo, "isoinfo");
    main.main.bRockRidge = true;
    main.main.bJoliet = true;
    home.writeFile("deep/1/2/3/4/5/6/7/8/f.txt", "eight folders down");
    // The two names differ only in their 71st character. Joliet normally keeps 64, so both shorten
    // to the same name.
    home.writeFile("joliet/" + QString(70, 'n') + "A", "a");
    home.writeFile("joliet/" + QString(70, 'n') + "B", "b");
    window();
    kv::frmISOSettings *iso = kv::isoSettingsWindow();
    w->chkCreateISO->setChecked(true);
    const QString image = home.path() + "/out.iso";
    // Each call starts from an empty project and an empty prompt record, so boxes() afterwards
    // belongs to that run alone. The same image path is used throughout.
    const auto compile = [&](const QString &folder) {
        w->ClearList();
        w->addFolderTree(home.path() + "/" + folder, w->project.root()->Key, true, true);
        prompts.service->asked.clear();
        prompts.service->answers = {image};
        w->cmdBurn->click();
    };

    // Joliet and Rock Ridge: every folder is a graft point of its own, so
    // mkisofs relocates none and fails.
    compile("deep");
    EXPECT_EQ(boxes(), QStringList{"File check failed - please see log."});
    EXPECT_EQ(w->statusPanelText(), "Directories too deep!");
    EXPECT_EQ(w->cmdBurn->text(), "&Compile");
    compile("joliet");
    EXPECT_EQ(boxes(), (QStringList{"Duplicate file/folder name found", "File check failed - please see log."}));
    // The final box gives just the general failure, so the panel has to keep the reason, and the
    // size text must not replace it at the end of the run.
    EXPECT_EQ(w->statusPanelText(), "Duplicate file/folder name found");
    // The next change of the project shows the size again.
    w->updateSize();
    EXPECT_TRUE(w->statusPanelText().startsWith("Total Size: "));

    // No Folder Limit or ISO9660:1999 take the deep folders.
    for (QCheckBox *box : {iso->chkDontRelocate, iso->chkISO1999}) {
        // Both options are cleared before one is ticked, which proves that each is enough without
        // the other.
        iso->chkDontRelocate->setChecked(false);
        iso->chkISO1999->setChecked(false);
        box->setChecked(true);
        compile("deep");
        ASSERT_EQ(boxes().size(), 1) << box->objectName().toStdString();
        EXPECT_TRUE(boxes()[0].startsWith("Writing finished successfully after ")) << boxes()[0].toStdString();
        EXPECT_TRUE(w->statusPanelText().startsWith("Total Size: "));
        QByteArray out;
        ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-f", "-i", image}, &out), 0);
        EXPECT_TRUE(out.contains("/1/2/3/4/5/6/7/8/f.txt\n")) << out.toStdString();
    }
}

TEST_F(CompileFixture, AFileMkisofsCannotReadFailsTheImage)
{
    KV_REQUIRE_TOOL(genisoimage, "genisoimage");
    KV_REQUIRE_TOOL(isoinfo, "isoinfo");
    home.writeFile("X/good.txt", "good");
    home.writeFile("X/secret.txt", "not for mkisofs");
    const QString secret = home.path() + "/X/secret.txt";
    ASSERT_TRUE(QFile::setPermissions(secret, {}));
    // mkisofs runs so that file permissions bind it: as root, without the
    // capabilities that read anything.
    const auto sh = [](QString word) { return "'" + word.replace("'", "'\\''") + "'"; };
    // This stays empty for an ordinary user, and the wrapper then starts genisoimage directly.
    QString runner;
    if (::geteuid() == 0) {
        const QString setpriv = kvtest::findTool("setpriv");
        if (setpriv.isEmpty())
            GTEST_SKIP() << "running as root without setpriv: no way to run mkisofs without reading everything";
        // Root gets its capabilities back when it starts a program, unless they are gone from the
        // bounding set. Dropping these two there makes the file's permissions count for mkisofs.
        runner = sh(setpriv) + " --bounding-set -dac_override,-dac_read_search -- ";
        // A trial under the same limits: if "test -r" still succeeds, the file is readable anyway
        // and the run could not fail as intended.
        if (kvtest::runProgram(setpriv, {"--bounding-set", "-dac_override,-dac_read_search", "--", "test", "-r", secret}) == 0)
            GTEST_SKIP() << "file permissions do not bind a process here";
    } else if (::access(QFile::encodeName(secret).constData(), R_OK) == 0) {
        GTEST_SKIP() << "a file without permissions can still be read here";
    }
    // exec replaces the shell with the tool, so its exit code and signals are the tool's own, and
    // "$@" passes arguments with spaces on unchanged.
    home.writeFile("external/mkisofs", "#!/bin/sh\nexec " + (runner + sh(genisoimage)).toUtf8() + " \"$@\"\n");
    QFile::setPermissions(home.external() + "/mkisofs", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    main.main.strMkisofs = home.external() + "/mkisofs";
    main.main.bRockRidge = true;
    main.main.bJoliet = true;
    window();
    w->addFolderTree(home.path() + "/X", w->project.root()->Key, true, true);
    w->chkCreateISO->setChecked(true);
    const QString image = home.path() + "/out.iso";
    prompts.service->answers = {image};
    w->cmdBurn->click();

    EXPECT_EQ(boxes(), QStringList{"File check failed - please see log."});
    // (Run through a wrapper, genisoimage names itself, not external/mkisofs.)
    EXPECT_TRUE(w->statusPanelText().endsWith("Permission denied. File " + secret + " is not readable - ignoring"))
        << w->statusPanelText().toStdString();
    // mkisofs made an image without the file and ended with 0.
    QByteArray out;
    // The exit code would not reveal the loss, so the image itself is listed: secret.txt must be
    // absent while good.txt is there.
    ASSERT_EQ(kvtest::runProgram(isoinfo, {"-R", "-f", "-i", image}, &out), 0);
    EXPECT_EQ(out, "/good.txt\n");
}
