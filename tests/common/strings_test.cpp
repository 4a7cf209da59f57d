// The string table: its built-in rows, lookup and placeholder replacement.
#include "common/strings.h"

#include <gtest/gtest.h>
#include <iterator>

namespace {

// The table's keys in their order; the language template lists them so.
const char *const kKeys[] = {
    "strHelpFile", "msgWriteProgress", "msgWriteBuffer", "msgNoImageLoaded", "msgISOImage",
    "msgDataCD", "msgAudioCD", "msgWebsiteLink", "msgDescription", "msgVersion", "msgCancel",
    "msgSimulate", "msgAbout", "msgNotAppendable", "msgNotBlank", "msgConfirmWrite",
    "msgWriteCancelled", "msgNoData", "msgCUEOneFile", "msgCueSameFolder", "msgCueDoubleQuotes",
    "msgCueIncorrectBin", "msgCueNoQuotes", "msgCueError", "msgCueFix", "msgNotFound",
    "msgTocDoubleQuotes", "msgTocIncorrectDat", "msgTocError", "msgTocFix", "msgSelectWriter",
    "msgSelectReader", "msgReadOnlyFile", "msgSameDevice", "msgReader", "msgWriter", "msgConfirmCopy",
    "msgDeleteTemp", "msgCannotDelete", "msgNoInfo", "msgSimulationReload", "msgNoExternalTools",
    "msgReadErrors", "msgLoadImage", "msgDeleteImage", "msgConfirmDelete", "msgDeleteEmptyFolder",
    "msgRenameDeleteError", "msgCheckDriveEmpty", "msgNoSPTI", "msgReadComplete", "msgReadCancelled",
    "msgWrongMediaType", "msgReaderDeviceEmpty", "msgWriterDeviceEmpty", "msgNoDVDRead",
    "msgConfiguringDevices", "msgScanningForDevices", "msgProDVDASPI", "msgConfirmQuit",
    "msgInvalidChecksum", "msgVerifyingChecksum", "msgChecksumComplete", "msgChecked", "msgPassed",
    "msgMissing", "msgFailed", "msgNA", "cmbNoChecking", "cmbOverlapRead", "cmbAdditionalChecks",
    "cmbScratchDetect", "cmbNoSubs", "cmbRWSubs", "cmbRawRWSubs", "msgInitWrite", "msgWriteSuccess",
    "msgErrorsLogged", "msgScanningFiles", "msgFileCheckPass", "msgFileCheckFail", "msgWaitingInit",
    "msgNoCdrdao", "msgCdrdaoFail", "msgNoASPILayer", "msgNoHostAdapters", "msgNoDevicesFound",
    "msgCheckingMedia", "msgOperationCancelled", "msgNoWritableMedia", "msgDeviceInfo",
    "msgDriveInfoLog", "msgDiscInfo", "msgDiscInfoLog", "msgTocSize", "msgUnlockDrive", "msgDone",
    "msgFail", "msgNoRWRead", "msgDriveNotReady", "msgNoRWRAWRead", "msgInsertReadCD",
    "msgReadCommand", "msgWritingISO", "msgDupeFileName", "msgFolderTooDeep", "msgCannotReadAddress",
    "msgNewDataJob", "msgBrowseForFolder", "tipSelectedWriter", "tipWriteSpeed", "tipWriteBuffer",
    "tipReadDevice", "tipReadRAW", "tipReadSimpleTOC", "tipReadSwapAudio", "tipReadParanoia",
    "tipReadCDText", "tipWriteRawDriver", "tipWriteEjectCD", "tipWriteOverburn", "tipWriteCDText",
    "tipWriteBufferUnderrun", "tipWriteSimulate", "tipWriteMultisession", "tipWriteForce",
    "tipSettingsManageImages", "tipSettingsSPTI", "tipSettingsAutoHide", "tipSettingsSysTray",
    "tipSettingsAutoCorrect", "tipStatusTask", "tipStatusWriteDevice", "tipStatusWriteSpeed",
    "tipStatusWriteRAW", "tipStatusWriteSimulate", "tipWriteDevice", "logStartWrite",
    "logWritingTrack", "logStartSimulation", "logDeviceNotReady", "logSimulationSuccess",
    "logReloadingDisc", "logBlankingDisc", "logCannotErase", "logBlankingFailed",
    "logCalibrationStart", "logCalibrationSuccess", "logWritingLeadIn", "logCannotSetupDevice",
    "logDiscNotEmpty", "logSyntaxError", "logBadFile", "logWriteFailed", "msgTimeHrs", "msgTimeMins",
    "msgTimeSecs", "extCdrdao", "extDVDRecord", "extMkisofs", "extWaveGain", "extMadPlay",
    "msgSplitTrackHelp", "msgFilterTracks", "msgEnterFilter", "msgAddTracks", "msgOver80Mins",
    "msgProjectCompiled", "msgLengthUnknown", "msgSampleRateOf", "msgNumberOfChannels",
    "msgCouldNotReadHeader", "msgIncorrectPathsReparied", "msgTOCImportCDText", "msgCUEImportCDText",
    "msgTotalTime", "msgDecodingTrack", "msgResamplingTrack", "msgSplitTracks", "msgCalculateWaveGain",
    "msgSkippingTrack", "msgAdjustingTrack", "msgNoFreeSpace", "msgDiscard", "msgArtist", "msgTitle",
    "msgAlbum", "msgTrackNo", "listTrack", "listPause", "listLength", "msgFolderExists", "msgAddData",
    "msgISOSize", "msgDataLoadMain", "msgNodeNotFound", "msgTotalSize", "msgIllegalFilename",
    "listName", "listSize", "listType", "msgDataDVD", "msgDVDVideo", "msgDVDVideoDisc",
    "msgDataDVDMastering", "msgDVDVideoMastering", "msgToAddRootFolder", "msgFolderContentsOnly",
    "msgFilesystemLimitations", "msgISOLimits", "msgFreedbTextSearch", "msgSplitTrackNames",
    "msgArtistTitle", "msgConnectionError", "msgConnecting", "msgConnectionClosed", "msgUserQuit",
    "msgServer", "msgConnected", "msgRecieving", "msgBytes", "msgFreedbQuit", "msgFreedbGetTracks",
    "msgAddingFolders", "msgCompilingFileList", "msgCompliantPVD", "msgBootPathError", "msgReadNoSize",
    "msgRead", "msgConfirmRead", "msgErrorReport", "msgArtistFill", "msgSaveChanges",
    "msgCouldNotOpen", "msgInstallCodec", "msgStatusError", "msgStatusPlaying", "msgStatusStopped",
    "msgStatusPaused", "msgStatusTrack", "msgStatusLoading", "tipStandardGap", "tipAudioProgress",
    "tipCreateISOFile", "tipDataProgress", "tipISODiscLabel", "tipISOSystemID", "tipISOVolumeName",
    "tipISOVolumeTotal", "tipISOVolumeNumber", "tipISOPublisher", "tipISOPreparer",
    "tipISOApplication", "tipISOAbstract", "tipISOBibliographic", "tipISOCopyright", "tipISOLevel2",
    "tipISOJoliet", "tipISOLongJoliet", "tipISORockRidge", "tipISOUDF", "tipISODontRelocate",
    "tipISOCompliantPVD", "tipISOVersionNumbers", "tipISO1999", "tipISORelaxISO", "tipISOBootable",
    "tipISOBootImage", "tipISONoEmulation", "tipISOLoadSize", "tipISOBootInfoTable",
    "tipISOMultiSession", "tipISOImportSession", "tabDeviceInfoTab", "tabMediaInfoTab",
    "msgEntriesLeftOut",
};

// The string table is shared by the whole test program. Resetting it on both sides of a test means
// that each one starts from the built-in rows, and that texts or keys inserted by one do not reach
// the tests that run after it.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override { kv::resetDefaultStrings(); }
    void TearDown() override { kv::resetDefaultStrings(); }
};

// Order is part of what is checked, not just presence: row i of the table must hold the key at
// place i of kKeys. A new key has to be added at the same place in both, and the count of 276
// raised here.
TEST_F(StringTableTest, BuiltInKeysInOrder)
{
    // Checks the list in this test before the table itself, so a slip made while editing kKeys is
    // reported as such. Both counts are assertions because the loop indexes the two lists up to
    // 276 and would run past the end of a shorter one.
    ASSERT_EQ(std::size(kKeys), 276u);
    const QStringList &keys = kv::dicStrings().keys();
    ASSERT_EQ(keys.size(), 276);
    // The index counts from 0 but the message counts rows from 1: a mismatch at index 10,
    // msgCancel, is reported as row 11.
    for (int i = 0; i < 276; ++i)
        EXPECT_EQ(keys[i], QLatin1String(kKeys[i])) << "row " << i + 1;
}

// A sample of rows compared character for character. Some texts begin or end with a space, such as
// " bytes..." and "Delete temporary folder: ", and some hold \r\n line ends; trimming or
// normalising them in the table fails here.
TEST_F(StringTableTest, BuiltInTexts)
{
    const struct {
        const char *key;
        const char *text;
    } cases[] = {
        {"strHelpFile", "kestrovane.chm"},
        {"msgWriteProgress", "Wrote %1 of %2 MB"},
        {"msgCancel", "&Cancel"},
        {"msgSimulate", "&Simulate"},
        {"msgConfirmWrite", "%1 MB to be written to disc (%2 MB free)."},
        {"msgNotFound", "%1 could not be found!"},
        {"msgSelectWriter", "Please select a Write Device."},
        {"msgDeleteTemp", "Delete temporary folder: "},
        {"msgSimulationReload", "If a simulation has been ran before you may need\r\nto reload the medium to get accurate information."},
        {"msgCheckDriveEmpty", "kestrovane will now test this drive's capabilities.\r\nPlease ensure the drive is empty and press OK."},
        {"msgErrorReport", " has encountered an unexpected error.\r\nPlease include the details below in any report."},
        {"msgNoExternalTools", "No external tools found!!!"},
        {"msgConfirmQuit", "kestrovane will now quit."},
        {"msgNA", "n/a"},
        {"msgNoCdrdao", "No working cdrdao installation found"},
        {"msgCdrdaoFail", "Command returned nothing"},
        {"msgNoASPILayer", "Cannot load ASPI driver."},
        {"msgNoHostAdapters", "Could not find any host adapters."},
        {"msgNoDevicesFound", "Could not find any devices."},
        {"msgNewDataJob", "Starting a new data project type will clear previous data project."},
        {"msgScanningForDevices", "Scanning for devices..."},
        {"msgConfiguringDevices", "Configuring devices..."},
        {"msgNoSPTI", "SPTI is only available on Windows NT/2k/XP"},
        {"msgTimeMins", "mins"},
        {"msgTimeSecs", "secs"},
        {"logStartWrite", "Starting write at speed "},
        {"logWritingTrack", "Writing track "},
        {"msgLengthUnknown", "WARNING:  Original track length is unknown!"},
        {"msgBytes", " bytes..."},
        {"msgWritingISO", "Writing ISO Image, "},
        {"msgISOLimits", "%1 limits %2 to %3 characters"},
        {"msgNoImageLoaded", "NO IMAGE LOADED"},
        {"tabDeviceInfoTab", "Device"},
        {"tabMediaInfoTab", "Media"},
        {"cmbNoChecking", "No Checking"},
        {"cmbRawRWSubs", "Raw RW Subs"},
        {"extCdrdao", "for cd writing"},
        {"extMadPlay", "for mp3 decoding"},
        {"msgSelectReader", "Please select a Read Device."},
        {"msgDriveNotReady", "WARNING: Drive not ready, still trying..."},
    };
    // Goes through kv::str(), so the lookup is tested together with the text. The key is streamed
    // into the message because the two texts alone would not tell which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(kv::str(QLatin1String(c.key)), QString::fromUtf8(c.text)) << c.key;
}

// An unknown key also gives an empty string, so a built-in row without text could not be told from
// a missing one by its result.
TEST_F(StringTableTest, EveryRowHasText)
{
    for (const QString &k : kv::dicStrings().keys())
        EXPECT_FALSE(kv::str(k).isEmpty()) << k.toStdString();
}

// Loading the defaults over a table already in use fills in what is absent and leaves the rest
// alone. That differs from the reset in the fixture, which brings the built-in rows back whatever
// was inserted.
TEST_F(StringTableTest, LoadKeepsPresentTextsAndOrder)
{
    // A reference, so the inserts below change the shared table that kv::str() reads and not a
    // copy.
    kv::StringTable &t = kv::dicStrings();
    // The key exists already, so this replaces its text and keeps its row; the count stays at 276.
    t.insert(QStringLiteral("msgCancel"), QStringLiteral("Abbrechen"));
    // Differs from the key above in its first letter's case alone. Keys are case-sensitive, so
    // this is a new row, added at the end.
    t.insert(QStringLiteral("MsgCancel"), QStringLiteral("other key"));
    kv::loadDefaultStrings();
    // 276 built-in rows plus the one new key. Loading must neither add a second msgCancel nor drop
    // the key it does not know.
    EXPECT_EQ(t.count(), 277);
    EXPECT_EQ(kv::str(QStringLiteral("msgCancel")), QStringLiteral("Abbrechen"));
    // msgCancel is the eleventh built-in key, so it still sits at index 10 after its text was
    // replaced and the defaults were loaded.
    EXPECT_EQ(t.keys().at(10), QStringLiteral("msgCancel"));
    EXPECT_EQ(t.keys().last(), QStringLiteral("MsgCancel"));
}

// A lookup that misses gives an empty string and no error. The first key fails by the case of one
// letter, the second is not in the table in any spelling, and the last shows that the exact
// spelling does find its text.
TEST_F(StringTableTest, LookupIsExact)
{
    EXPECT_EQ(kv::str(QStringLiteral("msgcancel")), QString());
    EXPECT_EQ(kv::str(QStringLiteral("noSuchKey")), QString());
    EXPECT_EQ(kv::str(QStringLiteral("msgCancel")), QStringLiteral("&Cancel"));
}

// Uses no fixture, as the texts are passed in directly and the table is not touched. One pass
// means that inserted values are not scanned again. Take "%2-%1" with "%3", "%1" and "Z": the
// result is "%1-%3", while replacing %1, %2 and %3 one after another would turn the inserted %3
// into Z and give "%1-Z".
TEST(Placeholders, ReplacedInOnePass)
{
    const struct {
        // The three values stand for %1 to %3, with empty strings where a row needs fewer. A
        // placeholder may occur twice and is replaced both times, and a value whose placeholder is
        // not in the text is ignored. Other percent signs stay: in "%4 %%1 100%" the %4 and the
        // last sign are kept, and %%1 becomes %a because its first sign is plain text, not an
        // escape.
        const char *text, *a1, *a2, *a3, *expected;
    } cases[] = {
        {"%1 could not be found!", "/x/y", "", "", "/x/y could not be found!"},
        {"Wrote %1 of %2 MB", "5", "700", "", "Wrote 5 of 700 MB"},
        {"%1 limits %2 to %3 characters", "Joliet", "ISO9660:1999", "64", "Joliet limits ISO9660:1999 to 64 characters"},
        {"%1 and %1", "a", "", "", "a and a"},
        // a value holding a placeholder is not replaced again
        {"%1 / %2", "x%2y", "B", "", "x%2y / B"},
        {"%2-%1", "%3", "%1", "Z", "%1-%3"},
        {"dropped placeholder", "v", "", "", "dropped placeholder"},
        {"%4 %%1 100%", "a", "", "", "%4 %a 100%"},
    };
    // The row's text serves as its name in the message, taken before replacement so that it can be
    // found in the table above.
    for (const auto &c : cases)
        EXPECT_EQ(kv::replacePlaceholders(QString::fromUtf8(c.text), QString::fromUtf8(c.a1),
                                          QString::fromUtf8(c.a2), QString::fromUtf8(c.a3)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

} // namespace
