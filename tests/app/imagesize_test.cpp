// The size of a TOC image: real cdrdao toc-info run through the fake's
// hand-off, in the image's folder, hidden from the command log window.
#include "app/frmLog.h"
#include "images_testing.h"
#include "runner/DOSOutputs.h"

namespace {

using imagetest::ImageFilesTest;

// --- image size --------------------------------------------------------------------------

struct ImageSizeTest : ImageFilesTest {
    void SetUp() override
    {
        ImageFilesTest::SetUp();
        w->objDOS = new kv::DOSOutputs(w.get());
        QObject::connect(w->objDOS, &kv::DOSOutputs::ReceiveOutputs, w.get(), &kv::frmMain::objDOS_ReceiveOutputs);
        w->strCdrdao = home.installFake(QStringLiteral("cdrdao"));
    }
    // toc-info is answered by the real cdrdao.
    void handTocInfoTo(const QString &cdrdao)
    {
        home.scenario(QStringLiteral("cdrdao"), QStringLiteral("toc-info.sh"),
                      "exec '" + cdrdao.toUtf8() + "' \"$@\"\n");
    }
};

TEST_F(ImageSizeTest, RealTocInfoSizesTheImageFromAnyFolder)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    handTocInfoTo(cdrdao);
    put(QStringLiteral("images/disc.bin"), QByteArray(2352 * 300, '\0'));
    const QString toc = put(QStringLiteral("images/My Long Disc Name.toc"),
                            "CD_ROM\r\n\r\nTRACK MODE1_RAW\r\nDATAFILE \"disc.bin\"\r\n");
    w->ChangeCurrentMode(QStringLiteral("WRITE CD"));
    for (const QString &cwd : {QStringLiteral("/"), img, home.external()}) {
        QDir::setCurrent(cwd);
        QString file = toc;
        EXPECT_EQ(w->imageSize(file), qint64(705600)) << cwd.toStdString();
        // The absolute path, its case kept.
        EXPECT_EQ(file, toc);
        EXPECT_EQ(w->currentMode, QStringLiteral("WRITE CD"));
        EXPECT_EQ(w->intSectorSize, 2352);
    }
    // The tool ran in the image's folder, its lines went to the command log
    // file after the separator, and none to the command log window.
    EXPECT_EQ(home.readFile(QStringLiteral("external/fake.cwd")), (img + "\n" + img + "\n" + img + "\n").toUtf8());
    const QByteArray log = home.readFile(QStringLiteral("external/TEMP/output.txt"));
    EXPECT_TRUE(log.contains(QByteArray(62, '-') + "\r\n\r\nCdrdao version 1.2.4")) << log.toStdString();
    EXPECT_TRUE(log.contains(": 1 tracks, length 00:04:00, 300 blocks, 0 MB\r\n")) << log.toStdString();
    EXPECT_FALSE(w->logWindow()->text().contains(QStringLiteral("tracks"))) << w->logWindow()->text().toStdString();
}

TEST_F(ImageSizeTest, UnreadableTocGivesNoBlocks)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    handTocInfoTo(cdrdao);
    const QString toc = put(QStringLiteral("images/disc.toc"), "CD_ROM\r\n\r\nTRACK MODE1\r\nDATAFILE \"gone.bin\"\r\n");
    w->ChangeCurrentMode(QStringLiteral("WRITE CD"));
    QString file = toc;
    EXPECT_EQ(w->imageSize(file), 0);
    EXPECT_EQ(w->tocInfo(toc), QStringLiteral("0"));
    EXPECT_EQ(w->currentMode, QStringLiteral("WRITE CD"));
    EXPECT_TRUE(home.readFile(QStringLiteral("external/TEMP/output.txt")).contains("Cannot open data file"));

    // A summary line of a tool that then fails counts for nothing either.
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("toc-info.sh"),
                  "echo 'x.toc: 2 tracks, length 04:05:00, 18375 blocks, 41 MB'\nexit 1\n");
    EXPECT_EQ(w->tocInfo(toc), QStringLiteral("0"));
    home.scenario(QStringLiteral("cdrdao"), QStringLiteral("toc-info.sh"),
                  "echo 'x.toc: 2 tracks, length 04:05:00, 18375 blocks, 41 MB'\n");
    EXPECT_EQ(w->tocInfo(toc), QStringLiteral("18375"));
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
