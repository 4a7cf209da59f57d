// Start-up of the built program on fake tools, end to end: the command log
// file, the commands the drive layer runs, the settings file written at exit,
// and the splash window of a real main window.
#include "app/frmStartUp.h"
#include "drives_testing.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using kvtest::settingsGolden;
using kvtest::withRunValues;

// As wide as the log's version line, which the first test also expects to be 62 characters.
const QByteArray kDashes(62, '-');
const QByteArray kSeparator = "\r\n" + kDashes + "\r\n\r\n";

// Gives an empty array when the file cannot be opened; logged() relies on that to fall back to the
// answer shared by all devices.
QByteArray fakeSetFile(const QString &set, const QString &file)
{
    QFile f(QFileInfo(kvtest::fakeToolScript()).absolutePath() + QStringLiteral("/cdrdao_") + set +
            QLatin1Char('/') + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void useSet(kvtest::TestHome &home, const QString &set)
{
    const QDir from(QFileInfo(kvtest::fakeToolScript()).absolutePath() + QStringLiteral("/cdrdao_") + set);
    for (const QString &f : from.entryList(QDir::Files))
        home.scenario(QStringLiteral("cdrdao"), f, fakeSetFile(set, f));
}

// What the fake printed for one command, as the command log holds it.
QByteArray logged(const QString &set, const QString &command, const QString &device)
{
    // For drive-info on 1,0,0 this tries "drive-info@1,0,0.out" first and then "drive-info.out".
    // An empty device file counts as absent, and scanbus, called with an empty device, ends at
    // "scanbus.out".
    QByteArray out = fakeSetFile(set, command + QLatin1Char('@') + device + QStringLiteral(".out"));
    if (out.isEmpty())
        out = fakeSetFile(set, command + QStringLiteral(".out"));
    // The log has CR LF ends, so the set's files must have plain LF; a CR already there would be
    // doubled.
    return out.replace("\n", "\r\n");
}

// The fake cdrdao's runs as "<command> <device>" ("scanbus" alone, with its
// interface switch when it got one).
QStringList cdrdaoRuns(const kvtest::TestHome &home)
{
    QStringList out;
    for (const QString &line : home.fakeLog()) {
        // value(0) gives an empty string for a blank line, where indexing would be out of range.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0) != QLatin1String("cdrdao"))
            continue;
        // Word 0 is the program name, so a real position is above 0 and -1 means no switch.
        // "cdrdao drive-info --device SPTI:1,0,0" becomes "drive-info SPTI:1,0,0"; arguments other
        // than the device are dropped.
        const qsizetype device = words.indexOf(QStringLiteral("--device"));
        out << (device > 0 ? words.value(1) + QLatin1Char(' ') + words.value(device + 1)
                           : words.mid(1).join(QLatin1Char(' ')));
    }
    return out;
}

// The built program, started with the hand-over seam that tells when its
// start-up has finished.
struct Started {
    QString readyLog;
    std::unique_ptr<kvtest::ProgramProcess> p;

    explicit Started(const kvtest::TestHome &home)
        : readyLog(home.path() + QStringLiteral("/commands.log"))
    {
        // The variable is set just around the constructor: the child inherits it, and processes
        // started later by the test do not.
        qputenv("KESTROVANE_COMMAND_LOG", readyLog.toUtf8());
        p = std::make_unique<kvtest::ProgramProcess>(home);
        qunsetenv("KESTROVANE_COMMAND_LOG");
    }
    // True once the log begins with "ready" and the program still runs. A program that ends early
    // also stops the wait, so a crash fails at once instead of using up the timeout; the second
    // running() turns that case into false.
    bool ready(int timeoutMs = 30000) const
    {
        return kvtest::waitUntil([&] {
            QFile f(readyLog);
            return (f.open(QIODevice::ReadOnly) && f.readAll().startsWith("ready\n")) || !p->running();
        }, timeoutMs) && p->running();
    }
};

void installTools(kvtest::TestHome &home)
{
    home.installFake(QStringLiteral("cdrdao"));
    home.installFake(QStringLiteral("mkisofs"));
}

} // namespace

TEST(E2EStartup, CommandLogHoldsEveryToolLineByteForByte)
{
    kvtest::TestHome home;
    // With TEMP gone, the program has to create the folder itself before it can write its log
    // there, which is checked after start-up.
    ASSERT_TRUE(QDir(home.external() + QStringLiteral("/TEMP")).removeRecursively());
    installTools(home);
    useSet(home, QStringLiteral("three_mixed"));
    Started run(home);
    ASSERT_TRUE(run.ready());
    EXPECT_TRUE(QFileInfo(home.external() + QStringLiteral("/TEMP")).isDir());

    // Scan, then per drive in scan order the driver lookup and the query.
    const QStringList drives = {"1,0,0", "0,1,0", "0,0,0"};
    // No settings file was written here, so the scan is expected with the SPTI switch that the
    // defaults give.
    QStringList runs = {"scanbus --spti"};
    for (const QString &d : drives)
        runs << "dt-lookup SPTI:" + d << "drive-info SPTI:" + d;
    EXPECT_EQ(cdrdaoRuns(home), runs);

    const QByteArray log = home.readFile(QStringLiteral("external/TEMP/output.txt"));
    // The version and system name vary, so this line is taken from the log itself and checked for
    // width and shape only. The rest of the log is compared byte for byte.
    const QByteArray versionLine = log.left(log.indexOf("\r\n"));
    EXPECT_EQ(versionLine.size(), 62);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^kestrovane \\d+\\.\\d+[a-z]?( \\S+)?      +Windows Version: \\S"))
                    .match(QString::fromUtf8(versionLine))
                    .hasMatch())
        << versionLine.toStdString();

    // The scan's output follows the header directly; from then on a separator stands before the
    // output of each command, two per drive.
    QByteArray expected = versionLine + "\r\n" + kDashes + "\r\n\r\n" +
                          logged(QStringLiteral("three_mixed"), QStringLiteral("scanbus"), QString());
    for (const QString &d : drives)
        expected += kSeparator + logged(QStringLiteral("three_mixed"), QStringLiteral("dt-lookup"), d) + kSeparator +
                    logged(QStringLiteral("three_mixed"), QStringLiteral("drive-info"), d);
    expected += "\r\n\r\n" + kDashes + "\r\n\r\n  kestrovane found the following external tools:\r\n" +
                "\r\n  Cdrdao for cd writing\r\n  Mkisofs for iso creation" + "\r\n\r\n" + kDashes + "\r\n";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(run.p->prompts(), QStringList()); // every essential file found

    // Ending the program must add nothing to the log, so the same expected text is compared again.
    EXPECT_EQ(run.p->terminate(), 0);
    EXPECT_EQ(home.readFile(QStringLiteral("external/TEMP/output.txt")), expected);
}

TEST(E2EStartup, SavedDriverSkipsTheLookupAndTheInterfaceFollowsTheSettings)
{
    kvtest::TestHome home;
    installTools(home);
    useSet(home, QStringLiteral("three_mixed"));
    QByteArray ini = settingsGolden(QStringLiteral("defaults_two_drives.ini"));
    ini.replace("SPTI Interface=1", "SPTI Interface=0");
    // Replaces everything from the first device record up to the next blank line, which leaves a
    // single saved drive. The blank line itself stays and still ends the section.
    const qsizetype from = ini.indexOf("Device=1|"), to = ini.indexOf("\r\n\r\n", from);
    ini.replace(from, to - from, "Device=1|TOSHIBA  DVD-ROM SD-M1712|generic-mmc|0|False|000000|3000110000");
    home.writeFile(QStringLiteral("kestrovane.ini"), ini);

    Started run(home);
    ASSERT_TRUE(run.ready());
    // The drive with the saved generic-mmc driver is queried straight away, while the other two
    // get a dt-lookup first. With the interface setting at 0 the scan has no switch and the
    // devices carry the ASPI prefix.
    EXPECT_EQ(cdrdaoRuns(home), (QStringList{"scanbus", "drive-info ASPI:1,0,0", "dt-lookup ASPI:0,1,0",
                                             "drive-info ASPI:0,1,0", "dt-lookup ASPI:0,0,0",
                                             "drive-info ASPI:0,0,0"}));
    EXPECT_EQ(run.p->terminate(), 0);
}

TEST(E2EStartup, ExitWritesTheDriveRecords)
{
    kvtest::TestHome home;
    installTools(home);
    useSet(home, QStringLiteral("e2e_two_drives"));
    Started run(home);
    ASSERT_TRUE(run.ready());
    // The settings are written at exit, so the file can be read only after the program has ended.
    ASSERT_EQ(run.p->terminate(), 0);
    const QByteArray written = home.readFile(QStringLiteral("kestrovane.ini"));
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written, withRunValues(settingsGolden(QStringLiteral("e2e_two_drives.ini")), written));
}

TEST(E2EStartup, SigtermEndsWithZeroAndBeforeTheEndOfStartUpWritesNoSettings)
{
    // The scan takes three seconds; SIGTERM during it, or once start-up is over.
    for (const bool duringScan : {true, false}) {
        SCOPED_TRACE(duringScan);
        kvtest::TestHome home;
        installTools(home);
        useSet(home, QStringLiteral("e2e_slow_scan"));
        Started run(home);
        if (duringScan) {
            // One line in the fake's log means the scan command has started and nothing has
            // followed it, so the signal arrives while start-up is waiting for the scan.
            ASSERT_TRUE(kvtest::waitUntil([&] { return home.fakeLog().size() == 1; }, 20000));
        } else {
            ASSERT_TRUE(run.ready());
        }
        EXPECT_EQ(run.p->terminate(), 0);
        // The file must exist in exactly one of the two passes, the one where start-up had
        // finished.
        EXPECT_EQ(QFileInfo::exists(home.path() + QStringLiteral("/kestrovane.ini")), !duringScan);
    }
}

// --- a real main window ----------------------------------------------------------------------------

struct E2ESplash : drivetest::DriveWindow {};

TEST_F(E2ESplash, AdvancesOncePerDriveAndIsHiddenAtTheEnd)
{
    useSet(QStringLiteral("three_mixed"));
    QProgressBar *bar = kv::splashWindow()->prgStatus;
    QList<int> shownValues;
    // Connected before start() so that no step is missed. Changes made while the splash is hidden
    // are left out, which is how the final 0 proves that the reset comes before the hiding.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
        if (kv::splashWindow()->isVisible())
            shownValues << v;
    });
    start();
    EXPECT_EQ(shownValues, (QList<int>{1, 2, 3, 0})); // the last: reset before hiding
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(kv::splashWindow()->isVisible());
}

// --- cdrdao's Linux build ---------------------------------------------------------------------------

TEST(E2EStartup, LinuxDrivesAreLookedUpOnceAndTheRestartScansOnce)
{
    kvtest::TestHome home;
    installTools(home);
    useSet(home, QStringLiteral("linux_two_drives"));
    // Unlike cdrdaoRuns, this keeps all arguments, since the driver switch is what tells a lookup
    // from a query here. It does not filter by program, so a run of another tool would show up
    // too.
    const auto runs = [&] {
        QStringList out;
        for (const QString &line : home.fakeLog())
            out << line.section(QLatin1Char(' '), 1);
        return out;
    };
    const QString query = QStringLiteral("drive-info --device %1 --driver generic-mmc");
    {
        Started run(home);
        ASSERT_TRUE(run.ready());
        // The scan with the switch is followed by a plain one. Each drive is then asked once
        // without a driver and once with the driver found.
        EXPECT_EQ(runs(), (QStringList{"scanbus --spti", "scanbus", "drive-info --device /dev/sr0",
                                      query.arg("/dev/sr0"), "drive-info --device /dev/sr1", query.arg("/dev/sr1")}));
        ASSERT_EQ(run.p->terminate(), 0);
    }
    const QByteArray ini = home.readFile(QStringLiteral("kestrovane.ini"));
    // These two saved values make the restart shorter: the interface at 0 spares the first scan,
    // and the stored driver spares the lookup.
    EXPECT_TRUE(ini.contains("SPTI Interface=0\r\n"));
    EXPECT_TRUE(ini.contains("Device=1|HL-DT-ST, DVDRAM GSA-H42L|generic-mmc|0|True|000000|3001110000"))
        << ini.toStdString();

    home.clearFakeLog();
    // The old file already begins with "ready", so again.ready() would return before the second
    // start-up had finished.
    QFile::remove(home.path() + QStringLiteral("/commands.log"));
    Started again(home);
    ASSERT_TRUE(again.ready());
    EXPECT_EQ(runs(), (QStringList{"scanbus", query.arg("/dev/sr0"), query.arg("/dev/sr1")}));
    EXPECT_EQ(again.p->terminate(), 0);
}

TEST(E2EStartup, RealCdrdaoWithoutDrivesScansOnceAtTheNextStart)
{
    KV_REQUIRE_TOOL(cdrdao, "cdrdao");
    kvtest::TestHome home;
    ASSERT_TRUE(QFile::link(cdrdao, home.external() + QStringLiteral("/cdrdao")));
    home.installFake(QStringLiteral("mkisofs"));
    // Both passes use the same home, so the second starts from the settings the first wrote.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        QFile::remove(home.path() + QStringLiteral("/commands.log"));
        Started run(home);
        ASSERT_TRUE(run.ready());
        ASSERT_EQ(run.p->terminate(), 0);
        EXPECT_TRUE(home.readFile(QStringLiteral("kestrovane.ini")).contains("SPTI Interface=0\r\n"));
        const QByteArray log = home.readFile(QStringLiteral("external/TEMP/output.txt"));
        // The first start runs cdrdao twice, once with the switch it rejects and once without, so
        // its version shows twice. The second start runs it once; a count of 1 also requires that
        // the log does not keep the text of the earlier run.
        EXPECT_EQ(log.count("Cdrdao version 1.2.4"), first ? 2 : 1) << log.toStdString();
        EXPECT_EQ(log.contains("Illegal option"), first) << log.toStdString();
    }
}
