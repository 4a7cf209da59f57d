#pragma once
// The device, driver and option fragments of the cdrdao and dvdrecord
// command lines, built from the option panel's values.
#include "drives/DeviceInfo.h"

#include <QString>

namespace kv {

// What the option panel shows; the panel reads its controls into this.
struct DriveOptionValues {
    QString writerDevice;        // cmbWriterDevice text: "b,t,l: name"
    QString readerDevice;        // cmbReaderDevice text
    bool useSPTI = false;        // chkUseSPTI
    bool writeDriverRaw = false; // ChkWriteDriverRaw
    bool burnProof = false;      // chkBurnProof
    bool writeCDText = false;    // chkWriteCDText
    bool multiSession = false;   // chkMultiSession
    bool eject = false;          // chkEject
    bool overburn = false;       // chkOverburn
    bool simulate = false;       // chkSimulate
    bool force = false;          // chkForce
    QString speed;               // cmbSpeed text: "Max", "24x", or "" when the list is empty
    QString buffers;             // cmbBuffers text: "32" ... "1024"
    bool readCDText = false;     // chkReadCDText
    bool simpleTOC = false;      // chkSimpleTOC
    bool swapAudio = false;      // chkSwapAudio
    bool readRaw = false;        // chkReadRaw
    int paranoia = 0;            // cmbParanoia list index
    int subs = 0;                // cmbSubs list index
    bool useDriverTable = true;  // blnUseDriverTable
    int cdrdaoVerbose = 2;       // intCdrdaoVerbose
};

// " --device SPTI:b,t,l --driver name:0xNN " for the writer. A writer text
// without ":" raises error 5; a missing record (driver table on) error 9.
QString writeDevice(const DeviceCollection &devices, const DriveOptionValues &o, bool allowRaw, bool checkMulti,
                    bool blnLockDevice);

// The same for the reader; blnSource gives --source-device/--source-driver.
QString readDevice(const DeviceCollection &devices, const DriveOptionValues &o, bool blnSource, bool blnLockDevice);

// The cdrdao write options, " --eject --reload ... -n --buffers N -v V ".
QString WriteOptions(const DriveOptionValues &o);

// The cdrdao read options, " --paranoia-mode N ... ".
QString ReadOptions(const DriveOptionValues &o);

// The dvdrecord arguments before the image, " dev=... -gracetime=0" (no
// trailing blank). The writer's record must exist (error 9).
QString writeDVDCommand(const DeviceCollection &devices, const DriveOptionValues &o, bool allowRaw, bool checkMulti,
                        bool blnNoInterface);

} // namespace kv
