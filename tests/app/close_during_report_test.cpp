// The built program asked to close while its error report is shown: the
// request waits for the report, then the program ends normally.
#include "support/testsupport.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

bool reportShown(const kvtest::ProgramProcess &p)
{
    for (const QString &line : p.prompts())
        if (line.startsWith(QLatin1String("errorReport\t")))
            return true;
    return false;
}

} // namespace

TEST(CloseDuringReport, SigtermWhileTheStartUpReportIsShownEndsOnceItIsAnswered)
{
    for (const char *bad : {"Cdrdao Verbose=abc", "Audio Width=-1e308"}) {
        SCOPED_TRACE(bad);
        kvtest::TestHome home;
        home.installFake("mkisofs");
        QByteArray ini = kvtest::settingsGolden("defaults_no_drives.ini");
        const QByteArray key = QByteArray(bad).split('=').first() + '=';
        const qsizetype at = ini.indexOf("\r\n" + key);
        ASSERT_GE(at, 0);
        ini.replace(at + 2, ini.indexOf("\r\n", at + 2) - at - 2, bad);
        home.writeFile("kestrovane.ini", ini);

        // The report stays up for a while before the script answers Ignore.
        kvtest::ProgramProcess p(home, {}, {}, {"KESTROVANE_REPORT_DELAY_MS=1500"});
        ASSERT_TRUE(kvtest::waitUntil([&] { return reportShown(p) || !p.running(); }, 30000));
        ASSERT_TRUE(p.running()) << p.output().toStdString();
        p.sendTerminate();
        QThread::msleep(300);
        EXPECT_TRUE(p.running()); // still waiting for the report
        EXPECT_EQ(p.wait(30000), 0) << p.output().toStdString();
    }
}
