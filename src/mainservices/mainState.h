#pragma once
// The main window's public state: what the other windows and modules read
// and write. It lives as long as the main window, which lives as long as the
// program. Twip sizes are 32-bit: 16 bits overflow on today's screens.
#include "drives/DeviceInfo.h"

#include <QString>

class QFile;

namespace kv {

struct MainState {
    // Public variables, in the main window's declaration order.
    QString strVersionText;
    bool blnWinNT = false;
    // The last scan came from cdrdao's Linux build: drives are device paths,
    // the driver lookup and the drive query read its texts, and there is no
    // SPTI interface to choose.
    bool blnLinuxDrives = false;
    bool blnSortableDate = false;
    bool cancelErase = false;
    QString currentFolder;
    QString audioCurrentFolder;
    QString extractCurrentFolder;
    QString extractPath;
    QString dataCurrentFolder;
    QString currentReadFolder;
    QString strOutputs;
    qint16 intServer = 0;
    QString strServerList;
    QString strWaveGain;
    QString strFreedbEmail;
    QFile *commandLog = nullptr; // open command log file, or none
    // Another instance was already running when this one started.
    bool blnPrevInstance = false;
    QString currentMode;
    bool blnDoAutoWrite = false;
    bool ISOSettings = false;
    bool blnAutoWriteData = false;
    bool blnAutoWriteAudio = false;
    double sglTOCSize = 0; // bytes: more than a 32-bit float holds exactly
    qint32 dataWidth = 0;
    qint32 dataHeight = 0;
    QString isoCommand;
    QString strCdrdao;
    QString strdvdrecord;
    QString strMkisofs;
    QString strFilename;
    QString strMPC;
    QString strAAC;
    bool blnUseCDText = false;
    bool blnWaveGain = false;
    qint32 authorHeight = 0;
    QString strOGG;
    QString strFLAC;
    qint32 authorWidth = 0;
    bool bReadMode = false;
    bool b2secGap = false;
    bool b31chrs = false;
    bool bJoliet = false;
    bool bLongJoliet = false;
    bool bRockRidge = false;
    bool bUDF = false;
    bool bDontRelocate = false;
    bool bUpperCase = false;
    bool bVersionNo = false;
    bool bRelaxISO = false;
    bool blnISOLevel4 = false;
    const QString addAppPath; // always empty
    QString strTempFolder;
    QString strCDTextFilter;
    QString strLame; // the MP3 decoder (madplay), despite its name
    QString strToc2Cue;
    QString strMAC;
    QString strTempName;
    bool blnUseProDVD = false;
    qint16 intAddFolderContents = 0;
    qint16 intdvdAddFolderContents = 0;
    qint16 intdvdvAddFolderContents = 0;
    QString strDecodeMP3;
    QString strDecodeAPE;
    QString strWaveGainCommand;
    QString strDecodeOGG;
    QString strDecodeFLAC;
    QString strDecodeMPC;
    QString strDecodeAAC;
    QString strVersionInfo;
    QString strLanguage;
    QString dataCurrentFolderDVD;
    QString dataCurrentFolderDVDVideo;
    bool b31chrsDVD = false;
    bool bJolietDVD = false;
    bool bLongJolietDVD = false;
    bool bRockRidgeDVD = false;
    bool bUDFDVD = false;
    bool bDontRelocateDVD = false;
    bool bUpperCaseDVD = false;
    bool bVersionNoDVD = false;
    bool blnISOLevel4DVD = false;
    bool bRelaxISODVD = false;
    bool blnSortableDateDVD = false;
    bool enableGUI = false;
    bool blnMediaInserted = false;
    DeviceCollection AllDevices; // the drives found, keyed "1", "2", ... in scan order

    // Shared by several parts of the main window.
    QString strStartupPosition;
    bool blnRestorePosition = false;
    QString strWriterDeviceKey;
    QString strReaderDeviceKey;
    bool blnConfirmTemp = false;
    qint32 intChromeHeight = 0;
    qint32 intHeightCollapsed = 0;
    qint32 intHeightExpanded = 0;
    QString strWriteCaption;
    bool blnFillingControls = false;
    QString strSavedSpeed;
    qint16 intCdrdaoVerbose = 0;
    QString strCommandBat;
    QString strDataToc;
    QString strCygwinExternal;
    bool blnUseDriverTable = false;
    bool blnFlashIcon = false;
    bool blnAutoWritePending = false;

    // The loaded image: its size in bytes, the data file behind it (named by
    // checkImage) and the sector size of its tracks (checkTOC's running value).
    qint64 sglImageSize = 0;
    QString strImageDataFile;
    qint16 intSectorSize = 0;

    // The write operation: its command, and the flags the output parsers and
    // the Cancel button set for it.
    QString strPendingCommand;
    bool blnStatusSet = false;        // a parser put a known failure into the status line
    bool blnOperationSuccess = false; // the tool's success line was seen
    bool blnWriteCancelled = false;   // Cancel was pressed during the preparation
    bool blnCancelRequested = false;  // Cancel was pressed (the checksum verifier polls it)

    // The Write command: an ISO image written through a generated TOC, and
    // the disc status with the free space it leaves.
    bool blnIsoAsToc = false;
    QString strDiscStatus;
    qint64 sglDiscCapacity = 0; // bytes

    // Reading: the TOC probe's findings and the read's last position.
    double sglTOCSectors = 0;  // the disc's sector count (the Leadout row)
    bool blnDataTrack = false; // the last successful probe saw a data track
    qint32 lngReadSector = 0;  // the last position the read reported

    // The start-up defaults, set before the settings are read so that a
    // missing key keeps them. `programFolder` is the program's folder.
    void setStartupDefaults(const QString &programFolder, const QString &systemTempFolder);
};

} // namespace kv
