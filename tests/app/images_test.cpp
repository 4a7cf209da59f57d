// The main window's image files: the sector size of a sheet's tracks, and
// the check and repair of the FILE and DATAFILE lines when an image is loaded.
#include "images_testing.h"

#include <QCheckBox>

using imagetest::ImageFilesTest;

namespace {

// --- sector size ---------------------------------------------------------------

TEST_F(ImageFilesTest, SectorSizeOfTheTrackLines)
{
    // In this order: each call starts afresh, so a file without a usable
    // TRACK line never inherits the size of the one before.
    const struct {
        const char *name;
        const char *text;
        // The value checkTOC returns. 2048 also stands for a sheet without a usable TRACK line, as
        // in i.toc. In h.toc the first track alone would give 2048, but the audio tracks after it
        // make the result 2352.
        qint16 size;
    } cases[] = {
        {"a.toc", "CD_ROM\r\nTRACK MODE1\r\nDATAFILE \"a.bin\"\r\n", 2048},
        {"b.toc", "TRACK MODE1 RW_RAW\r\n", 2048},
        {"c.toc", "TRACK AUDIO\r\n", 2352},
        {"d.toc", "TRACK MODE2_FORM2\r\n", 2324},
        {"e.cue", "FILE \"e.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n", 2352},
        {"f.cue", "FILE \"f.bin\" BINARY\r\n  TRACK 01 CDI/2352\r\n", 2352},
        {"g.cue", "FILE \"g.bin\" BINARY\r\n  TRACK 01 CDG\r\n", 2048},
        {"h.toc", "TRACK MODE1\r\nTRACK AUDIO\r\nTRACK AUDIO\r\n", 2352},
        {"i.toc", "CD_ROM\r\n// no track here\r\n", 2048},
        {"j.toc", "TRACK AUDIO\r\n", 2352},
        {"k.toc", "track mode1\r\n", 2048},
        {"l.toc", "TRACK audio\r\n", 2352},
        {"m.CUE", "  TRACK 01 MODE1/2048\r\n", 2048},
    };
    for (const auto &c : cases) {
        for (const bool lfOnly : {false, true}) {
            // A copy, so that changing the line ends leaves the table's text alone for the other
            // pass.
            QByteArray text(c.text);
            if (lfOnly)
                text.replace("\r\n", "\n");
            const QString path = put(QStringLiteral("images/") + QLatin1String(c.name), text);
            const qint16 expected = c.size;
            EXPECT_EQ(w->checkTOC(path), expected) << c.name << (lfOnly ? " (LF)" : "");
            // Reading the sector size must leave the file as it was, line ends included.
            EXPECT_EQ(contents(path), text) << c.name;
        }
    }
    // The running value is 0 when no TRACK line gave a size.
    w->checkTOC(put(QStringLiteral("images/n.toc"), "CD_ROM\r\n"));
    // The 2048 for a sheet without a track is supplied in the return value only; the member keeps
    // 0, so the two must not be taken for the same thing.
    EXPECT_EQ(w->intSectorSize, 0);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ImageFilesTest, SectorSizeReportsAMissingFileAndABadLine)
{
    // A file that cannot be opened still gives the default size, but with one error report.
    EXPECT_EQ(w->checkTOC(img + QStringLiteral("/missing.toc")), 2048);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Error 53"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("frmMain:checkTOC:1")));

    // The bad line gives nothing; on Ignore the scan goes on.
    const QString cue = put(QStringLiteral("images/bad.cue"), "TRACK 01 MODE1/big\nTRACK 02\nTRACK 03 AUDIO\n");
    // "MODE1/big" and the track without a mode each cause a report, and the third line then gives
    // 2352. A bad line therefore neither ends the scan nor leaves a size behind.
    EXPECT_EQ(w->checkTOC(cue), 2352);
    // One report from the missing file above plus two from this sheet; the list is not cleared in
    // between.
    ASSERT_EQ(reports.size(), 3);
    EXPECT_TRUE(reports[1].startsWith(QStringLiteral("Error 13"))) << reports[1].toStdString();
    EXPECT_TRUE(reports[2].startsWith(QStringLiteral("Error 5"))) << reports[2].toStdString();
}

// --- checking CUE sheets ------------------------------------------------------------

const QByteArray kCueBody = "  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";

TEST_F(ImageFilesTest, CorrectSheetAsksNothing)
{
    put(QStringLiteral("images/image.bin"), QByteArray(2352 * 4, '\0'));
    const QByteArray sheet = "FILE \"image.bin\" BINARY\r\n" + kCueBody;
    const QString cue = put(QStringLiteral("images/image.cue"), sheet);
    check(cue);
    // With no finding there is no box at all, and the data file is still named.
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_EQ(w->strImageDataFile, img + QStringLiteral("/image.bin"));
    EXPECT_EQ(contents(cue), sheet);
    // The sheet's folder is the working folder after it was read through.
    EXPECT_EQ(QDir::currentPath(), img);
}

TEST_F(ImageFilesTest, SheetNamingAnotherFileIsOfferedTheStandardLine)
{
    // 300 sectors of 2352 bytes. At 75 sectors per second that is 4 seconds, the 00:04:00 and 300
    // blocks expected from cdrdao at the end.
    put(QStringLiteral("images/image.bin"), QByteArray(2352 * 300, '\0'));
    put(QStringLiteral("other/image.bin"), "x");
    const QString question = QStringLiteral("The following incompatibilities were found in cue file:\r\n\r\n"
                                            "Incorrect bin filename found in cue sheet.\r\n\r\n"
                                            "Would you like kestrovane to correct this cue file?");
    const QByteArray fixed = "FILE \"image.bin\" BINARY\r\n" + kCueBody;
    // Three wrong names: a relative path that does not exist below images/, one that leads to a
    // real file elsewhere, and an absolute path to nothing. All get the same question, because
    // what counts is the image.bin beside the sheet.
    for (const QByteArray &named : {QByteArray("other/image.bin"), QByteArray("../other/image.bin"),
                                    home.path().toUtf8() + "/gone/image.bin"}) {
        // LF-only line ends: read line by line, rewritten with CR LF.
        const QByteArray sheet = "FILE \"" + named + "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
        const QString cue = put(QStringLiteral("images/image.cue"), sheet);

        prompts->asked.clear();
        prompts->answers = {kv::vbNo};
        check(cue);
        ASSERT_EQ(boxes(), QStringList{question}) << named.toStdString();
        EXPECT_EQ(prompts->asked[0].buttons, kv::vbYesNo + kv::vbQuestion);
        // After No the bytes stay as they were, LF ends included, and the data file is named all
        // the same.
        EXPECT_EQ(contents(cue), sheet);
        EXPECT_EQ(w->strImageDataFile, img + QStringLiteral("/image.bin"));

        // The sheet is still the faulty one, so the second check asks again and this time the
        // answer is Yes.
        prompts->answers = {kv::vbYes};
        check(cue);
        // The path is dropped and only the bare file name is written; the lines that were not at
        // fault get CR LF as well.
        EXPECT_EQ(contents(cue), fixed) << named.toStdString();
    }
    expectCdrdaoReads(img + QStringLiteral("/image.cue"), QStringLiteral("1 tracks, length 00:04:00, 300 blocks"));
}

TEST_F(ImageFilesTest, SheetFindingsInTheirOrder)
{
    // The space in the name matters: without quotes the name spans two words, and the check still
    // has to find where it ends.
    put(QStringLiteral("images/my image.bin"), "x");
    const struct {
        QByteArray fileLine;
        // In the order the box lists them. Doubled quotes come before a wrong name, and a wrong
        // name comes before missing quotes. In the last case the keyword is accepted in lower case
        // and after blanks, but the file name must match in case.
        QStringList findings;
    } cases[] = {
        {"FILE my image.bin BINARY", {"Bin filename should be enclosed with quotes."}},
        {"FILE \"\"my image.bin\"\" BINARY", {"Double quotes found in bin filename."}},
        {"FILE \"\"other.bin\"\" BINARY", {"Double quotes found in bin filename.",
                                           "Incorrect bin filename found in cue sheet."}},
        {"FILE other image.bin BINARY", {"Incorrect bin filename found in cue sheet.",
                                         "Bin filename should be enclosed with quotes."}},
        {"   file \"My Image.bin\" binary", {"Incorrect bin filename found in cue sheet."}},
    };
    for (const auto &c : cases) {
        const QString cue = put(QStringLiteral("images/my image.cue"), c.fileLine + "\r\n" + kCueBody);
        prompts->asked.clear();
        // Set again for each case, as every one of them is expected to ask a question.
        prompts->answers = {kv::vbYes};
        check(cue);
        QString expected = QStringLiteral("The following incompatibilities were found in cue file:\r\n");
        // Each finding brings its own line break in front. Together with the one ending the
        // heading, this gives a blank line before the first finding and none between findings.
        for (const QString &f : c.findings)
            expected += QStringLiteral("\r\n") + f;
        expected += QStringLiteral("\r\n\r\nWould you like kestrovane to correct this cue file?");
        EXPECT_EQ(boxes(), QStringList{expected}) << c.fileLine.toStdString();
        // Whatever the findings were, the result is the same standard line, with the track lines
        // below it unchanged.
        EXPECT_EQ(contents(cue), "FILE \"my image.bin\" BINARY\r\n" + kCueBody) << c.fileLine.toStdString();
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ImageFilesTest, SheetsThatStopTheCheck)
{
    put(QStringLiteral("images/image.bin"), "x");
    // An image with the sheet's name but another extension; it does not count as the missing
    // lone.bin.
    put(QStringLiteral("images/lone.img"), "x");
    const struct {
        const char *name;
        QByteArray text;
        // The text of the single box. These cases end in a warning with just an OK button, so no
        // correction is offered and no answer is queued.
        const char *warning;
    } cases[] = {
        {"image.cue", "FILE \"image.img\" BINARY\r\n", "Incorrect bin filename found in cue sheet."},
        {"image.cue", "FILE \"image.bin\" BINARY\r\nTRACK 01 AUDIO\r\nFILE \"image.bin\" BINARY\r\n",
         "Only one file statement allowed in cue file."},
        {"image.cue", "FILE \"image.bin\" BINARY\r\nDATAFILE \"image.bin\"\r\n",
         "Only one file statement allowed in cue file."},
        {"lone.cue", "FILE \"image.bin\" BINARY\r\n", "Cue/Bin must exist in the same folder and have the same name."},
    };
    for (const auto &c : cases) {
        const QString cue = put(QStringLiteral("images/") + QLatin1String(c.name), c.text);
        // A check that runs through can move the working folder, so each case starts from the
        // saved one to show that a stopped check leaves it alone.
        QDir::setCurrent(savedCwd);
        prompts->asked.clear();
        check(cue);
        // Must be an ASSERT, since the next line reads the first box.
        ASSERT_EQ(boxes(), QStringList{QString::fromUtf8(c.warning)}) << c.text.toStdString();
        EXPECT_EQ(prompts->asked[0].buttons, kv::vbExclamation + kv::vbOKOnly);
        EXPECT_EQ(contents(cue), c.text);
        EXPECT_EQ(QDir::currentPath(), savedCwd);
    }
}

TEST_F(ImageFilesTest, SheetFoundByTheNameTheFileSystemSpells)
{
    put(QStringLiteral("images/Disc.BIN"), "x");
    const QString cue = put(QStringLiteral("images/Disc.cue"), "FILE \"disc.bin\" BINARY\r\n" + kCueBody);
    prompts->answers = {kv::vbYes};
    check(cue);
    // The name is taken as it is spelled on disk, not as the sheet or the usual lower-case
    // extension has it.
    EXPECT_EQ(w->strImageDataFile, img + QStringLiteral("/Disc.BIN"));
    EXPECT_EQ(boxes().size(), 1);
    // A difference in case alone is enough for a correction, and the sheet gets the spelling of
    // the disk.
    EXPECT_EQ(contents(cue), "FILE \"Disc.BIN\" BINARY\r\n" + kCueBody);
}

TEST_F(ImageFilesTest, LinesWithoutAPathAreReported)
{
    put(QStringLiteral("images/image.bin"), "x");
    put(QStringLiteral("images/disc.bin"), "x");
    // No quotes and no type word after the name. "FILE my image.bin BINARY" can be corrected
    // because the last word shows where the name ends; here nothing does.
    const QByteArray cueText = "FILE image.bin\r\n";
    const QByteArray tocText = "TRACK MODE1\r\nDATAFILE disc.bin\r\n";
    const QString cue = put(QStringLiteral("images/image.cue"), cueText);
    const QString toc = put(QStringLiteral("images/disc.toc"), tocText);
    check(cue);
    check(toc);
    // One report from each sheet, in place of a question.
    ASSERT_EQ(reports.size(), 2);
    for (const QString &r : reports) {
        EXPECT_TRUE(r.startsWith(QStringLiteral("Error 5"))) << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("frmMain:checkImage:1"))) << r.toStdString();
    }
    EXPECT_TRUE(boxes().isEmpty());
    // A sheet whose line could not be read must not be rewritten.
    EXPECT_EQ(contents(cue), cueText);
    EXPECT_EQ(contents(toc), tocText);
}

// --- checking TOC files ---------------------------------------------------------------

TEST_F(ImageFilesTest, TocLinesAcceptedWithoutAQuestion)
{
    put(QStringLiteral("images/disc.bin"), "x");
    // No file called only.wav exists in images/, so naming this one elsewhere is accepted. The
    // next test shows the other case, where a copy lies beside the TOC file.
    put(QStringLiteral("other/only.wav"), "x");
    const QByteArray beside = img.toUtf8() + "/disc.bin";
    const QByteArray elsewhere = home.path().toUtf8() + "/other/only.wav";
    // A bare name, a name with "./", the full path of the file beside the sheet, and the full path
    // of a file elsewhere.
    for (const QByteArray &line : {QByteArray("DATAFILE \"disc.bin\""), QByteArray("DATAFILE \"./disc.bin\" 00:00:00"),
                                   "DATAFILE \"" + beside + "\"", "FILE \"" + elsewhere + "\" 0"}) {
        const QByteArray text = "CD_ROM\n\nTRACK MODE1\n" + line + "\n";
        const QString toc = put(QStringLiteral("images/disc.toc"), text);
        prompts->asked.clear();
        check(toc);
        EXPECT_TRUE(prompts->asked.isEmpty()) << line.toStdString();
        // The text has LF ends, so this also shows that an accepted file is not written back with
        // CR LF.
        EXPECT_EQ(contents(toc), text);
        // The data file is one found beside the TOC file.
        EXPECT_EQ(w->strImageDataFile, line.contains("disc.bin") ? QString::fromUtf8(beside) : QString());
        // Differs from a CUE sheet, after which the working folder is the sheet's own.
        EXPECT_EQ(QDir::currentPath(), home.external());
    }
}

TEST_F(ImageFilesTest, TocNamingACopyElsewhereIsRewrittenToTheOneBesideIt)
{
    put(QStringLiteral("images/disc.bin"), QByteArray(2352 * 300, '\0'));
    put(QStringLiteral("other/disc.bin"), "x");
    const QByteArray elsewhere = home.path().toUtf8() + "/other/disc.bin";
    // The path stands twice on the line, in the quotes and in the trailing remark, to show how far
    // the replacement reaches.
    const QByteArray text = "CD_ROM\r\n\r\nTRACK MODE1_RAW\r\nDATAFILE \"" + elsewhere + "\" // from " + elsewhere +
                            "\r\n";
    const QString toc = put(QStringLiteral("images/disc.toc"), text);

    prompts->answers = {kv::vbNo};
    check(toc);
    const QString question = QStringLiteral("The following incompatibilities were found in toc file:\r\n\r\n"
                                            "Incorrect dat filename found in toc sheet.\r\n\r\n"
                                            "Would you like kestrovane to correct this toc file?");
    EXPECT_EQ(boxes(), QStringList{question});
    EXPECT_EQ(contents(toc), text);

    prompts->answers = {kv::vbYes};
    check(toc);
    const QByteArray beside = img.toUtf8() + "/disc.bin";
    // Both places are changed, the remark too. Unlike in a CUE sheet, the full path is written,
    // not the bare name.
    EXPECT_EQ(contents(toc), "CD_ROM\r\n\r\nTRACK MODE1_RAW\r\nDATAFILE \"" + beside + "\" // from " + beside + "\r\n");
    EXPECT_EQ(w->strImageDataFile, QString::fromUtf8(beside));
    expectCdrdaoReads(toc, QStringLiteral("1 tracks, length 00:04:00, 300 blocks"));

    // Doubled quotes come first.
    const QString doubled = put(QStringLiteral("images/disc.toc"), "TRACK MODE1\nDATAFILE \"\"" + elsewhere + "\"\"\n");
    prompts->asked.clear();
    prompts->answers = {kv::vbYes};
    check(doubled);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("The following incompatibilities were found in toc file:\r\n\r\n"
                                                  "Double quotes found in dat filename.\r\n"
                                                  "Incorrect dat filename found in toc sheet.\r\n\r\n"
                                                  "Would you like kestrovane to correct this toc file?")});
    // One pass mends both findings: single quotes, the path beside the sheet, and CR LF ends in
    // place of LF.
    EXPECT_EQ(contents(doubled), "TRACK MODE1\r\nDATAFILE \"" + beside + "\"\r\n");
}

TEST_F(ImageFilesTest, TocWithAMissingDataFileIsNotRewritten)
{
    put(QStringLiteral("images/disc.bin"), "x");
    put(QStringLiteral("other/disc.bin"), "x");
    // The first data line could be corrected, but the second names a file that does not exist. The
    // missing file wins: there is a warning and no question about the first line.
    const QByteArray text = "TRACK MODE1\r\nDATAFILE \"" + home.path().toUtf8() +
                            "/other/disc.bin\"\r\nTRACK AUDIO\r\nFILE \"sub/x.bin\" 0\r\n";
    const QString toc = put(QStringLiteral("images/disc.toc"), text);
    check(toc);
    // The message shows the file name without its "sub/" folder.
    ASSERT_EQ(boxes(), QStringList{QStringLiteral("x.bin could not be found!")});
    EXPECT_EQ(prompts->asked[0].buttons, kv::vbExclamation + kv::vbOKOnly);
    EXPECT_EQ(contents(toc), text);
    EXPECT_EQ(QDir::currentPath(), savedCwd);
    // The data file found before the stop stays named.
    EXPECT_EQ(w->strImageDataFile, img + QStringLiteral("/disc.bin"));
}

// --- the option and the kinds ---------------------------------------------------------

TEST_F(ImageFilesTest, UncheckedNamesOnlyTheDataFileOfACueSheet)
{
    put(QStringLiteral("images/image.bin"), "x");
    put(QStringLiteral("images/disc.bin"), "x");
    // A wrong path that would raise a question if the option were ticked.
    const QByteArray cueText = "FILE \"../other/image.bin\" BINARY\r\n";
    const QByteArray tocText = "DATAFILE \"gone.bin\"\r\n";
    const QString cue = put(QStringLiteral("images/image.cue"), cueText);
    const QString toc = put(QStringLiteral("images/disc.toc"), tocText);
    const QString iso = put(QStringLiteral("images/disc.iso"), "x");
    const QString lone = put(QStringLiteral("images/lone.cue"), cueText);
    w->chkCheckCUE->setChecked(false);

    check(cue);
    EXPECT_EQ(w->strImageDataFile, img + QStringLiteral("/image.bin"));
    check(lone);
    // There is no lone.bin, so nothing is named. check() empties the member beforehand, so the
    // empty value is not left over from an earlier call.
    EXPECT_EQ(w->strImageDataFile, QString());
    check(toc);
    // A TOC file gets no data file while the option is off, even with a disc.bin beside it.
    EXPECT_EQ(w->strImageDataFile, QString());
    check(iso);
    // An ISO image is its own data file.
    EXPECT_EQ(w->strImageDataFile, iso);

    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_EQ(contents(cue), cueText);
    EXPECT_EQ(contents(toc), tocText);
    EXPECT_EQ(QDir::currentPath(), savedCwd);

    // Ticked, an ISO image is named just the same; other kinds are not looked at.
    w->chkCheckCUE->setChecked(true);
    check(iso);
    EXPECT_EQ(w->strImageDataFile, iso);
    // The doubled quotes would be a finding in a CUE sheet; the absence of a box shows that the
    // content of this kind is not examined.
    check(put(QStringLiteral("images/disc.nrg"), "FILE \"\"x\"\"\r\n"));
    EXPECT_EQ(w->strImageDataFile, QString());
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
