// The settings file as the built program writes and reads it.
#include "support/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using kvtest::settingsGolden;
using kvtest::withRunValues;

} // namespace

// Starts the built program on a home folder of its own, ends it with a terminate request and
// compares the kestrovane.ini it leaves there. The file is written on the way out, so each test
// reads it only after terminate has returned 0.
TEST(SettingsProgram, ExitWithoutDrivesWritesEveryKey)
{
    kvtest::TestHome home;
    home.installFake("mkisofs");
    kvtest::ProgramProcess p(home);
    EXPECT_EQ(p.wait(1500), -1);
    ASSERT_EQ(p.terminate(), 0);
    const QByteArray written = home.readFile("kestrovane.ini");
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.contains("\r\nVersion=1.2b\r\n"));
    EXPECT_EQ(written, withRunValues(settingsGolden("defaults_no_drives.ini"), written));
}

TEST(SettingsProgram, RoundTripKeepsValues)
{
    kvtest::TestHome home;
    home.installFake("mkisofs");
    QByteArray ini = settingsGolden("defaults_no_drives.ini");
    // Each search text has to stand in the golden file exactly as given here, since replace
    // changes nothing when it finds no match.
    ini.replace("FlashIcon=True", "FlashIcon=False");
    ini.replace("Cdrdao Verbose=2", "Cdrdao Verbose=5");
    ini.replace("Always on Top=False", "Always on Top=True");
    ini.replace("Minimize To Tray=0", "Minimize To Tray=1");
    ini.replace("CommandLog Size=9", "CommandLog Size=9.75");
    ini.replace("Decode OGG=%s -o %d", "Decode OGG=%s -o %d -q");
    ini.replace("Restore Position=False", "Restore Position=True");
    ini.replace("Startup Position=1500|-45", "Startup Position=1500|300");
    ini.replace("Email=", "Email=user@example.org");
    home.writeFile("kestrovane.ini", ini);
    {
        // The scope ends the process object before the file is compared.
        kvtest::ProgramProcess p(home);
        EXPECT_EQ(p.wait(1500), -1);
        ASSERT_EQ(p.terminate(), 0);
    }
    const QByteArray written = home.readFile("kestrovane.ini");
    EXPECT_EQ(written, withRunValues(ini, written));
    EXPECT_TRUE(written.contains("\r\nStartup Position=1500|300\r\n"));
}

TEST(SettingsProgram, LfOnlyFileLoads)
{
    kvtest::TestHome home;
    home.installFake("mkisofs");
    QByteArray ini = settingsGolden("defaults_no_drives.ini");
    ini.replace("Cdrdao Verbose=2", "Cdrdao Verbose=7");
    // Done after the value is changed and before the start, so the program meets no CR at all.
    ini.replace("\r\n", "\n");
    home.writeFile("kestrovane.ini", ini);
    kvtest::ProgramProcess p(home);
    EXPECT_EQ(p.wait(1500), -1);
    ASSERT_EQ(p.terminate(), 0);
    // The value was read from LF lines, yet it is written back between CR LF ends.
    EXPECT_TRUE(home.readFile("kestrovane.ini").contains("\r\nCdrdao Verbose=7\r\n"));
}
