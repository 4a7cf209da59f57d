// The settings file: its exact text, its write and both reading passes.
#include "app/settingsFile.h"

#include "common/errors.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the settings code without a window: formatSettings turns a MainState, a ControlSettings
// and the device lines into text, and the reading functions turn text back into them. Reading
// takes two passes over the same text, applyPreloadSettings for a few keys needed first and
// applyLoadSettings for the others, each returning its failures as a list. Device lines are only
// collected by the second pass; applyDeviceLines then matches them to drives through a lookup. The
// last test covers the file on disk. The golden files fix the default text byte for byte, so the
// default builders here must stay in step with them.
QByteArray goldenFile(const char *name)
{
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/settings/") + QLatin1String(name));
    // A failed open does not stop the test; the empty result then fails the comparison as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// These values end up in the golden files, so a change here needs the same change there.
kv::MainState defaultState()
{
    kv::MainState s;
    s.setStartupDefaults(QStringLiteral("/opt/kestrovane"), QStringLiteral("/tmp"));
    s.strVersionText = QStringLiteral("1.2a");
    s.strLanguage = QStringLiteral("English");
    return s;
}

kv::ControlSettings defaultControls()
{
    kv::ControlSettings c;
    c.windowLeft = 1500;
    c.windowTop = -45; // partly above the screen
    return c;
}

// The second drive leaves writerOptions empty on purpose, so that a device line ending in an empty
// field is covered too.
QList<kv::DeviceSettingsLine> twoDrives()
{
    kv::DeviceSettingsLine a;
    a.number = "1";
    a.name = "HL-DT-ST DVDRAM GH22NS50";
    a.driver = "generic-mmc";
    a.driverOptions = "0";
    a.isWriter = "True";
    a.readerOptions = "000000";
    a.writerOptions = "3000110000";
    kv::DeviceSettingsLine b;
    b.number = "2";
    b.name = "ATAPI DVD-ROM 16X";
    b.driver = "generic-mmc-raw";
    b.driverOptions = "20";
    b.isWriter = "False";
    b.readerOptions = "001100";
    return {a, b};
}

// Counts CR LF pairs only; a line ended by a bare LF would make the count too low.
qsizetype lineCount(const QByteArray &text)
{
    return text.count("\r\n");
}

TEST(SettingsFormat, DefaultsMatchGoldenFiles)
{
    kv::ControlSettings c = defaultControls();
    c.writerDeviceNumber = "1";
    c.readerDeviceNumber = "2";
    const QByteArray two = kv::formatSettings(defaultState(), c, twoDrives());
    EXPECT_EQ(two, goldenFile("defaults_two_drives.ini"));
    // 90 lines plus one for each of the two drives.
    EXPECT_EQ(lineCount(two), 90 + 2);

    const QByteArray none = kv::formatSettings(defaultState(), c, {});
    EXPECT_EQ(none, goldenFile("defaults_no_drives.ini"));
    // Six lines fewer than with two drives, so more than the two device lines goes away when there
    // are no drives.
    EXPECT_EQ(lineCount(none), 86);
    EXPECT_TRUE(none.contains("Language=English\r\n\r\n[Audio CD]\r\n"));
    EXPECT_FALSE(none.endsWith("\r\n\r\n"));
}

TEST(SettingsFormat, NumbersIgnoreTheLocaleAndValuesStayOnOneLine)
{
    const QLocale saved;
    // German writes 9.75 as "9,75" and groups thousands with points, so a number formatted through
    // the default locale would show in the checks below.
    QLocale::setDefault(QLocale(QLocale::German));
    kv::MainState s = defaultState();
    s.dataWidth = 123456; // beyond 16 bits
    s.intServer = -3;
    kv::ControlSettings c = defaultControls();
    c.commandLogSize = 9.75f;
    c.windowLeft = -12000;
    const QByteArray text = kv::formatSettings(s, c, {});
    // The default locale is shared by the whole test process and has to be put back before other
    // tests run.
    QLocale::setDefault(saved);
    EXPECT_TRUE(text.contains("\r\nCommandLog Size=9.75\r\n"));
    EXPECT_TRUE(text.contains("\r\nStartup Position=-12000|-45\r\n"));
    EXPECT_TRUE(text.contains("\r\nData Width=123456\r\n"));
    EXPECT_TRUE(text.contains("\r\nServer=-3\r\n"));

    // A folder name holding a line break must not add a key line of its own.
    s.audioCurrentFolder = QStringLiteral("/home/u/a\nDecode MP3=--output=wave:/x");
    const QByteArray cut = kv::formatSettings(s, c, {});
    // The value ends at the line break and the rest is dropped, so MRUExtract follows directly and
    // the line count stays at 86.
    EXPECT_TRUE(cut.contains("\r\nMRUAudio=/home/u/a\r\nMRUExtract="));
    EXPECT_EQ(lineCount(cut), 86);
}

// Every key set away from its default, so a lost value shows.
void setAllAway(kv::MainState &s, kv::ControlSettings &c)
{
    s.strVersionText = "9.9z";
    s.blnFlashIcon = false;
    s.blnRestorePosition = true;
    s.blnConfirmTemp = false;
    s.blnUseProDVD = true;
    s.intCdrdaoVerbose = -7;
    s.currentReadFolder = "/r ead";
    // Separators inside values: "=" here and in strDecodeMP3, "|" in strTempFolder. They must come
    // back as part of the value.
    s.currentFolder = "/w=rite";
    s.blnUseDriverTable = false;
    s.strLanguage = "Deutsch";
    s.strTempFolder = "/t|mp";
    s.strCDTextFilter = "%1";
    s.b2secGap = false;
    s.blnUseCDText = false;
    // Above 32767, so the window sizes would not survive a 16-bit reading.
    s.authorWidth = 40000;
    s.authorHeight = -1;
    s.audioCurrentFolder = "/audio ä";
    s.extractCurrentFolder = "/x";
    s.extractPath = "%2";
    s.blnAutoWriteAudio = true;
    s.strDecodeMP3 = "a=b=c";
    s.strDecodeAPE = "ape";
    s.strDecodeOGG = "ogg";
    s.strDecodeFLAC = "flac";
    s.strDecodeMPC = "mpc";
    s.strDecodeAAC = "aac";
    s.strWaveGainCommand = "wg";
    s.dataWidth = 9000;
    s.dataHeight = 7000;
    s.ISOSettings = true;
    s.blnAutoWriteData = true;
    s.dataCurrentFolder = "/d";
    // These are the flags that are off by default; the line after the loop turns off those that
    // are on by default. A new flag belongs in one of the two groups.
    for (bool *b : {&s.b31chrs, &s.bLongJoliet, &s.bUDF, &s.bDontRelocate, &s.bVersionNo,
                    &s.blnISOLevel4, &s.bRelaxISO, &s.blnSortableDate, &s.b31chrsDVD, &s.bJolietDVD,
                    &s.bLongJolietDVD, &s.bRockRidgeDVD, &s.bDontRelocateDVD, &s.bVersionNoDVD,
                    &s.blnISOLevel4DVD, &s.bRelaxISODVD, &s.blnSortableDateDVD})
        *b = true;
    s.bJoliet = s.bRockRidge = s.bUpperCase = s.bUDFDVD = s.bUpperCaseDVD = false;
    s.intAddFolderContents = 0;
    s.intdvdAddFolderContents = 2;
    // The largest value that the 16-bit keys accept.
    s.intdvdvAddFolderContents = 32767;
    s.dataCurrentFolderDVD = "/dvd";
    s.dataCurrentFolderDVDVideo = "/video";
    s.intServer = 4;
    s.strServerList = "a.example|b.example|";
    s.strFreedbEmail = "u@h";
    c.chkCheckCUE = 0;
    c.chkUseSPTI = 0;
    c.commandLogFont = "Mono";
    // 10.2 has no exact float form, so the text must carry enough digits to give back the same
    // float.
    c.commandLogSize = 10.2f;
    c.mnuDeviceSettings = true;
    c.mnuLog = c.mnuMouseOver = c.mnuConfirmWrite = false;
    c.mnuOnTop = true;
    c.chkAutoHide = 2;
    c.chkMinToTray = 1;
    c.windowLeft = -30;
    c.windowTop = 77;
    c.blnCacheInodes = true;
    c.writerDeviceNumber = "2";
    c.readerDeviceNumber = "1";
}

TEST(SettingsLoad, RoundTripKeepsEveryValue)
{
    kv::MainState s;
    kv::ControlSettings c;
    setAllAway(s, c);
    const QByteArray text = kv::formatSettings(s, c, twoDrives());

    kv::MainState r = defaultState();
    kv::ControlSettings rc;
    QList<kv::DeviceSettingsLine> devices;
    // Both passes read the same text into the same objects; neither fills all the keys alone.
    EXPECT_TRUE(kv::applyPreloadSettings(text, r, rc).isEmpty());
    EXPECT_TRUE(kv::applyLoadSettings(text, r, rc, &devices).isEmpty());
    // Written from the window and the drive lists, read back as texts.
    EXPECT_EQ(r.strStartupPosition, "-30|77");
    EXPECT_EQ(r.strWriterDeviceKey, "2");
    EXPECT_EQ(r.strReaderDeviceKey, "1");
    EXPECT_EQ(r.strVersionText, "1.2a"); // read and used for nothing
    // formatSettings takes the position and the device numbers from ControlSettings, but reading
    // leaves them as texts in MainState. They are copied by hand, as is the version, or the second
    // text would differ in those lines.
    rc.windowLeft = c.windowLeft;
    rc.windowTop = c.windowTop;
    rc.writerDeviceNumber = c.writerDeviceNumber;
    rc.readerDeviceNumber = c.readerDeviceNumber;
    r.strVersionText = s.strVersionText;
    EXPECT_EQ(rc.commandLogSize, 10.2f);
    // Comparing the whole text again covers every written key, including those without a check of
    // their own.
    EXPECT_EQ(kv::formatSettings(r, rc, devices), text);
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[1].writerOptions, "");
    // The empty writerOptions still counts as a field, because the "|" before it is written.
    EXPECT_EQ(devices[1].fieldCount, 7);
}

// One row of the value table: the text to read, the checks on the state afterwards, and the
// failures expected from the second pass alone.
struct LoadCase {
    const char *name;
    QByteArray file;
    std::function<void(const kv::MainState &, const kv::ControlSettings &)> check;
    std::vector<int> failures; // error numbers, in order
};

TEST(SettingsLoad, ValueRulesTable)
{
    using S = const kv::MainState &;
    using C = const kv::ControlSettings &;
    const std::vector<LoadCase> cases = {
        {"empty file", "", [](S s, C c) {
             EXPECT_EQ(s.intCdrdaoVerbose, 2);
             EXPECT_EQ(c.chkUseSPTI, 1);
         }, {}},
        {"missing keys keep defaults", "[Main Settings]\r\nMRURead=/cd\r\n", [](S s, C c) {
             EXPECT_EQ(s.currentReadFolder, "/cd");
             EXPECT_TRUE(s.blnFlashIcon);
             EXPECT_TRUE(s.bJoliet);
             EXPECT_EQ(c.commandLogFont, "ProFontWindows");
             EXPECT_EQ(c.commandLogSize, 9.0f);
         }, {}},
        {"LF line ends", "[User Settings]\nFlashIcon=False\nCdrdao Verbose=5\nEmail=u@h\n",
         [](S s, C) {
             EXPECT_FALSE(s.blnFlashIcon);
             EXPECT_EQ(s.intCdrdaoVerbose, 5);
             EXPECT_EQ(s.strFreedbEmail, "u@h");
         }, {}},
        {"CR line ends and a last line without end", "FlashIcon=False\rCdrdao Verbose=5",
         [](S s, C) {
             // A lone CR ends a line, and the last line counts without any line end.
             EXPECT_FALSE(s.blnFlashIcon);
             EXPECT_EQ(s.intCdrdaoVerbose, 5);
         }, {}},
        {"last duplicate wins", "Cdrdao Verbose=4\r\nCdrdao Verbose=3\r\n",
         [](S s, C) { EXPECT_EQ(s.intCdrdaoVerbose, 3); }, {}},
        {"keys are exact", "FlashIcon =False\r\nflashicon=False\r\n UDF=True\r\n=x\r\n",
         [](S s, C) {
             // A blank before the "=", another letter case, a leading blank and an empty key each
             // make an unknown key. Such lines are passed over without a failure.
             EXPECT_TRUE(s.blnFlashIcon);
             EXPECT_FALSE(s.bUDF);
         }, {}},
        {"Booleans", "FlashIcon=false\r\nUDF=-1\r\nJoliet=0\r\nRockRidge=TRUE\r\nCheckPVD=yes\r\n",
         [](S s, C) {
             // True and False are read in any letter case, -1 is true and 0 is false. Only "yes"
             // is refused, which gives the single failure of this row.
             EXPECT_FALSE(s.blnFlashIcon);
             EXPECT_TRUE(s.bUDF);
             EXPECT_FALSE(s.bJoliet);
             EXPECT_TRUE(s.bRockRidge);
             EXPECT_TRUE(s.bUpperCase); // "yes" keeps the default
         }, {kv::errTypeMismatch}},
        {"integers: blanks, halves to even, range", "Cdrdao Verbose= 2.5 \r\nServer=3.5\r\n"
         "FolderContentsOnly=32768\r\nDVDFolderContentsOnly=-32768\r\n"
         "DVDVideoFolderContentsOnly=two\r\nAudio Width=40000\r\nData Height=1e3\r\n",
         [](S s, C) {
             // " 2.5 " loses its blanks and goes to the even 2, while 3.5 goes to 4.
             EXPECT_EQ(s.intCdrdaoVerbose, 2);
             EXPECT_EQ(s.intServer, 4);
             // 32768 is one above the 16-bit range and is reported as an overflow; -32768 just
             // fits. "two" is the type mismatch. Both refused keys keep their default of 1.
             EXPECT_EQ(s.intAddFolderContents, 1);
             EXPECT_EQ(s.intdvdAddFolderContents, -32768);
             EXPECT_EQ(s.intdvdvAddFolderContents, 1);
             EXPECT_EQ(s.authorWidth, 40000); // window sizes are 32-bit
             EXPECT_EQ(s.dataHeight, 1000);
         }, {kv::errOverflow, kv::errTypeMismatch}},
        {"check boxes take 0, 1 and 2", "Check Cue Files=2\r\nAutohide Settings=3\r\n"
         "Minimize To Tray=x\r\n",
         [](S, C c) {
             // 2 is taken. 3 is a number but no check box state, and "x" is no number, so they
             // fail with different errors and keep 1 and 0.
             EXPECT_EQ(c.chkCheckCUE, 2);
             EXPECT_EQ(c.chkAutoHide, 1);
             EXPECT_EQ(c.chkMinToTray, 0);
         }, {kv::errInvalidPropertyValue, kv::errTypeMismatch}},
        {"texts keep every =", "Decode MP3=-v %s --output=wave:%d -S --sample-rate=22050\r\n"
         "Email= u@h \r\nMRUData=\r\n",
         [](S s, C) {
             // Only the first "=" splits key from value. Blanks around a text are kept, unlike
             // around a number, and an empty value replaces the old one.
             EXPECT_EQ(s.strDecodeMP3, "-v %s --output=wave:%d -S --sample-rate=22050");
             EXPECT_EQ(s.strFreedbEmail, " u@h ");
             EXPECT_EQ(s.dataCurrentFolder, "");
         }, {}},
        {"font size reads its leading number", "CommandLog Size=9,75\r\n",
         [](S, C c) { EXPECT_EQ(c.commandLogSize, 9.0f); }, {}},
        {"font size with a point", "CommandLog Size=9.75\r\n",
         [](S, C c) { EXPECT_EQ(c.commandLogSize, 9.75f); }, {}},
        {"font size without a number", "CommandLog Size=big\r\n",
         [](S, C c) { EXPECT_EQ(c.commandLogSize, 0.0f); }, {}},
        {"a failure after ReaderDevice is reported too",
         "ReaderDevice=1\r\nUDF=yes\r\nCommandLog Font=Mono\r\n",
         [](S s, C c) {
             // The line after the failed one is still read: a bad value costs only its own key.
             EXPECT_EQ(s.strReaderDeviceKey, "1");
             EXPECT_FALSE(s.bUDF);
             EXPECT_EQ(c.commandLogFont, "Mono");
         }, {kv::errTypeMismatch}},
        {"the first pass's keys are not read here", "Language=Deutsch\r\nSPTI Interface=0\r\n"
         "UseProDVD=True\r\nRestore Position=yes\r\nStartup Position=1|2\r\nVersion=x\r\n",
         [](S s, C c) {
             // "Restore Position=yes" would be a type mismatch in the first pass; here it gives no
             // failure, which shows that the key is not even looked at.
             EXPECT_EQ(s.strLanguage, "");
             EXPECT_EQ(c.chkUseSPTI, 1);
             EXPECT_FALSE(s.blnUseProDVD);
             EXPECT_EQ(s.strStartupPosition, "");
             EXPECT_EQ(s.strVersionText, "");
         }, {}},
    };
    for (const LoadCase &lc : cases) {
        SCOPED_TRACE(lc.name);
        // Every row starts from fresh objects, so no value carries over. Language and version are
        // left unset here, unlike in defaultState, and the last row relies on that.
        kv::MainState s;
        s.setStartupDefaults(QStringLiteral("/opt/kestrovane"), QStringLiteral("/tmp"));
        kv::ControlSettings c;
        const QList<kv::SettingsFailure> f = kv::applyLoadSettings(lc.file, s, c);
        std::vector<int> numbers;
        // Comparing the numbers as one list checks their count and order together.
        for (const kv::SettingsFailure &x : f)
            numbers.push_back(x.errorNumber);
        EXPECT_EQ(numbers, lc.failures);
        lc.check(s, c);
    }
}

TEST(SettingsLoad, FirstPassTakesOnlyItsFiveKeys)
{
    // SPTI Interface appears twice, first with a value that is refused and then with a good one;
    // Language appears twice under a section that has nothing to do with it.
    const QByteArray file = "[User Settings]\nFlashIcon=False\nUseProDVD=true\nRestore Position=yes\n"
                            "[Main Settings]\nSPTI Interface=3\nStartup Position=-15|30\n"
                            "[Data DVD]\nLanguage=Deutsch\nLanguage=Français\nSPTI Interface=0\n";
    kv::MainState s = defaultState();
    kv::ControlSettings c;
    const QList<kv::SettingsFailure> f = kv::applyPreloadSettings(file, s, c);
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].key, "Restore Position");
    EXPECT_EQ(f[0].lineNumber, 4);
    EXPECT_EQ(f[0].errorNumber, kv::errTypeMismatch);
    EXPECT_EQ(f[1].key, "SPTI Interface");
    EXPECT_EQ(f[1].errorNumber, kv::errInvalidPropertyValue);
    // FlashIcon=False is in the file, but it belongs to the second pass.
    EXPECT_TRUE(s.blnFlashIcon);
    EXPECT_TRUE(s.blnUseProDVD);
    EXPECT_FALSE(s.blnRestorePosition);
    EXPECT_EQ(s.strStartupPosition, "-15|30");
    // Found under [Data DVD], so the section does not matter; the later line wins, and the text is
    // read as UTF-8.
    EXPECT_EQ(s.strLanguage, QStringLiteral("Français"));
    // The refused 3 does not block the key: the 0 further down is still applied.
    EXPECT_EQ(c.chkUseSPTI, 0);
}

// Stands in for a drive record. The lookup hands out pointers to these strings, so applied values
// land directly in the test's list.
struct FakeDrive {
    QString key, name, driver, driverOptions, isWriter, readerOptions, writerOptions;
};

TEST(SettingsLoad, DeviceLinesRestoreMatchingDrivesOnly)
{
    const QByteArray file =
        "Device=1|DRIVE A|generic-mmc|10|True|001100|2000110000x\r\n"
        "Device=2|DRIVE X|generic-mmc-raw|0|True|000000|3000110000\r\n" // name changed
        "Device=9|DRIVE A|generic-mmc|0|True|000000|3000110000\r\n"     // no such drive
        "Device=3|DRIVE C\r\n"                                          // Driver missing
        "Device=4|DRIVE D|plextor|40\r\n"                               // isWriter missing
        "Device=5|DRIVE E|a|1|False|111111|3000110000|extra|fields\r\n"
        "Device=5|DRIVE E|b|2|True|222222|3000110000\r\n"
        "Device=6\r\n";
    kv::MainState s;
    kv::ControlSettings c;
    QList<kv::DeviceSettingsLine> lines;
    EXPECT_TRUE(kv::applyLoadSettings(file, s, c, &lines).isEmpty());
    // Reading collects all eight lines, even incomplete ones, and reports nothing; they are judged
    // only when they are applied.
    ASSERT_EQ(lines.size(), 8);
    // Number, name and five settings make 7 fields; the two extra ones are counted here and cause
    // no failure later.
    EXPECT_EQ(lines[5].fieldCount, 9);

    QList<FakeDrive> drives;
    // The keys run from "1" to "6" in list order, because the size is taken before the drive is
    // appended.
    for (const char *n : {"DRIVE A", "DRIVE B", "DRIVE C", "DRIVE D", "DRIVE E", "DRIVE F"})
        drives.append(FakeDrive{QString::number(drives.size() + 1), n, "", "", "", "", ""});
    // The view points into the list, so drives must not be added or removed while the lines are
    // being applied.
    const kv::DeviceRecordLookup lookup = [&](const QString &key) -> std::optional<kv::DeviceRecordView> {
        for (FakeDrive &d : drives)
            if (d.key == key)
                return kv::DeviceRecordView{d.name, &d.driver, &d.driverOptions, &d.isWriter,
                                            &d.readerOptions, &d.writerOptions};
        return std::nullopt;
    };
    const QList<kv::SettingsFailure> f = kv::applyDeviceLines(lines, lookup);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].lineNumber, 4);
    EXPECT_EQ(f[0].errorNumber, kv::errSubscript);
    EXPECT_EQ(f[1].lineNumber, 5);
    EXPECT_EQ(f[2].lineNumber, 8);

    EXPECT_EQ(drives[0].driver, "generic-mmc");
    EXPECT_EQ(drives[0].driverOptions, "10");
    EXPECT_EQ(drives[0].isWriter, "True");
    EXPECT_EQ(drives[0].readerOptions, "001100");
    // The options are stored as they stand, including the "x" at the end.
    EXPECT_EQ(drives[0].writerOptions, "2000110000x");
    EXPECT_EQ(drives[1].driver, ""); // line for another drive
    EXPECT_EQ(drives[2].driver, "");
    EXPECT_EQ(drives[3].driver, "plextor");
    EXPECT_EQ(drives[3].driverOptions, "40");
    EXPECT_EQ(drives[3].isWriter, "");
    // Two full lines for the same drive: both are applied and the later one remains.
    EXPECT_EQ(drives[4].driver, "b");
    EXPECT_EQ(drives[4].readerOptions, "222222");
    EXPECT_EQ(drives[5].driver, "");
}

TEST(SettingsFile, SavesWholeAndReportsAFailureOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kestrovane.ini");
    QByteArray text;
    EXPECT_EQ(kv::readSettingsFile(path, &text), kv::SettingsReadStatus::Missing);

    const QByteArray first = goldenFile("defaults_no_drives.ini");
    QString error;
    ASSERT_TRUE(kv::saveSettingsFile(path, first, &error)) << error.toStdString();
    // The second text is much shorter than the first, so anything left over from the first would
    // show in the comparison below.
    ASSERT_TRUE(kv::saveSettingsFile(path, "[User Settings]\r\n", &error));
    EXPECT_EQ(kv::readSettingsFile(path, &text), kv::SettingsReadStatus::Read);
    EXPECT_EQ(text, "[User Settings]\r\n");
    // The folder holds nothing but the settings file, so saving leaves no helper file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kestrovane.ini"});

    // A folder that cannot hold the file: one error, nothing written.
    QFile blocker(dir.filePath("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    error.clear();
    EXPECT_FALSE(kv::saveSettingsFile(dir.filePath("notafolder/kestrovane.ini"), first, &error));
    EXPECT_FALSE(error.isEmpty());

    // A file that exists but cannot be read is a failure, not a missing file.
    const QString folderNamedLikeTheFile = dir.filePath("sub.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.ini"));
    // Cleared first, so that the text checked below comes from this call and not from the failed
    // save.
    error.clear();
    EXPECT_EQ(kv::readSettingsFile(folderNamedLikeTheFile, &text, &error),
              kv::SettingsReadStatus::Failed);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
