/*
 * Translates the chosen drive options into argument text for cdrdao and dvdrecord. The device
 * functions take the drive's text from the options, look up its record through getDeviceIndex
 * where they need one, and combine the driver and its hex flags with the address from
 * deviceAddress. WriteOptions and ReadOptions depend on the option values alone. Every piece
 * starts with a blank, so the results can be joined directly to a command.
 */
#include "drives/deviceargs.h"

#include "common/errors.h"
#include "drives/cdrdaocommands.h"
#include "common/functions.h"
#include "drives/drivetext.h"

namespace kv {

namespace {

// The address is what stands before the first colon, "0,1,0" in "0,1,0: name". Text without a
// colon raises an error here, although getDeviceIndex would accept it.
QString addressOf(const QString &comboText)
{
    const qsizetype colon = comboText.indexOf(QLatin1Char(':'));
    if (colon < 0)
        throw ProgramError(errInvalidArgument);
    return comboText.left(colon);
}

// Text that matches no record yields the first one, because getDeviceIndex then returns 0; with no
// records at all, at() raises.
const DeviceInfo &recordOf(const DeviceCollection &devices, const QString &comboText)
{
    return devices.at(getDeviceIndex(devices, comboText));
}

// The driver a record names on the line: its own, except that the raw
// driver is only ever used when asked for.
QString tableDriver(const DeviceInfo &r)
{
    // Only this exact name is replaced; other drivers pass through as they are.
    return r.Driver == QLatin1String("generic-mmc-raw") ? QStringLiteral("generic-mmc") : r.Driver;
}

// The speed argument's number: the speed text without its letter; none for
// "Max" or an empty list.
QString speedNumber(const QString &speed)
{
    if (speed.isEmpty() || speed == QLatin1String("Max"))
        return QString();
    // Drops exactly one character, so "16x" gives "16"; a speed stored without its letter would
    // lose a digit.
    return speed.left(speed.size() - 1);
}

} // namespace

QString writeDevice(const DeviceCollection &devices, const DriveOptionValues &o, bool allowRaw, bool checkMulti,
                    bool blnLockDevice)
{
    // A multisession write turns the raw driver off, but only for callers that ask for the check.
    if (o.multiSession && checkMulti)
        allowRaw = false;
    const QString address = addressOf(o.writerDevice);
    QString driver = QStringLiteral("generic-mmc");
    QString options = QStringLiteral("0");
    // Raw takes precedence over the record's driver, yet the record's flags still apply when the
    // driver table is in use.
    if (o.writeDriverRaw && allowRaw) {
        driver = QStringLiteral("generic-mmc-raw");
        if (o.useDriverTable)
            options = recordOf(devices, o.writerDevice).DriverOptions;
    } else if (o.useDriverTable) {
        const DeviceInfo &r = recordOf(devices, o.writerDevice);
        driver = tableDriver(r);
        options = r.DriverOptions;
    }
    // The flag is inverse: 0x40 is added when burnProof is off. StripDriverOptions removes this
    // bit and the others added below from the stored options, so after it has run the switches
    // alone decide them.
    if (!o.burnProof)
        options = orHexFlags({options, QStringLiteral("00000040")});
    // "generic-mmc-raw" does not end in "generic-mmc", so the raw driver never gets the CD text
    // flag from here.
    if (driver.endsWith(QLatin1String("generic-mmc")) && o.writeCDText)
        options = orHexFlags({options, QStringLiteral("00000010")});
    // The options text follows "0x" directly and must therefore be bare hex digits.
    return QLatin1String(" --device ") + deviceAddress(o.useSPTI, address, blnLockDevice) + QLatin1String(" --driver ")
        + driver + QLatin1String(":0x") + options + QLatin1Char(' ');
}

QString readDevice(const DeviceCollection &devices, const DriveOptionValues &o, bool blnSource, bool blnLockDevice)
{
    const QString address = addressOf(o.readerDevice);
    QString driver = QStringLiteral("generic-mmc");
    QString options = QStringLiteral("0");
    if (o.useDriverTable) {
        const DeviceInfo &r = recordOf(devices, o.readerDevice);
        // There is no raw choice for reading: a record with the raw driver is read with
        // "generic-mmc".
        driver = tableDriver(r);
        options = r.DriverOptions;
    }
    // Inverse as well: 0x200000 is added when CD text is not to be read.
    if (!o.readCDText)
        options = orHexFlags({options, QStringLiteral("00200000")});
    if (o.simpleTOC)
        options = orHexFlags({options, QStringLiteral("00010000")});
    if (o.swapAudio)
        options = orHexFlags({options, QStringLiteral("00020000")});
    return QLatin1String(blnSource ? " --source-device " : " --device ")
        + deviceAddress(o.useSPTI, address, blnLockDevice) + QLatin1String(blnSource ? " --source-driver " : " --driver ")
        + driver + QLatin1String(":0x") + options + QLatin1Char(' ');
}

QString WriteOptions(const DriveOptionValues &o)
{
    QString s;
    if (o.eject)
        s += QLatin1String(" --eject");
    s += QLatin1String(" --reload");
    if (o.overburn)
        s += QLatin1String(" --overburn");
    if (o.simulate)
        s += QLatin1String(" --simulate");
    const QString speed = speedNumber(o.speed);
    // For "Max" or an empty speed the argument is left out altogether.
    if (!speed.isEmpty())
        s += QLatin1String(" --speed ") + speed;
    if (o.force)
        s += QLatin1String(" --force");
    if (o.multiSession)
        s += QLatin1String(" --multi");
    s += QLatin1String(" -n --buffers ") + o.buffers + QLatin1String(" -v ") + QString::number(o.cdrdaoVerbose)
        + QLatin1Char(' ');
    return s;
}

QString ReadOptions(const DriveOptionValues &o)
{
    QString s;
    if (o.readRaw)
        s += QLatin1String(" --read-raw");
    s += QLatin1String(" --paranoia-mode ") + QString::number(o.paranoia);
    // Values other than 1 and 2 add no sub-channel argument.
    if (o.subs == 1)
        s += QLatin1String(" --read-subchan rw");
    else if (o.subs == 2)
        s += QLatin1String(" --read-subchan rw_raw");
    return s + QLatin1Char(' ');
}

QString writeDVDCommand(const DeviceCollection &devices, const DriveOptionValues &o, bool allowRaw, bool checkMulti,
                        bool blnNoInterface)
{
    if (o.multiSession && checkMulti)
        allowRaw = false;
    // The address comes from the record, not from the text before the colon as in writeDevice, so
    // a record is needed even when the driver table is off.
    const QString id = recordOf(devices, o.writerDevice).DeviceID;
    // With an interface the locking form is used, such as "SPTILOCK:0,1,0"; otherwise the bare
    // DeviceID.
    QString s = QLatin1String(" dev=") + (blnNoInterface ? id : deviceAddress(o.useSPTI, id, true));
    s += QLatin1String(o.burnProof ? " driveropts=burnfree" : " driveropts=noburnfree");
    s += QLatin1String(" -v");
    if (o.simulate)
        s += QLatin1String(" -dummy");
    const QString speed = speedNumber(o.speed);
    if (!speed.isEmpty())
        s += QLatin1String(" speed=") + speed;
    if (o.overburn)
        s += QLatin1String(" -overburn");
    // The buffer count is multiplied by 75 in the argument itself: "32" gives "fs=75x32f".
    s += QLatin1String(" fs=75x") + o.buffers + QLatin1Char('f');
    if (o.multiSession)
        s += QLatin1String(" -multi");
    if (o.force)
        s += QLatin1String(" -force");
    if (o.eject)
        s += QLatin1String(" -eject");
    // Exactly one of the two write modes is named; raw needs both the option and an allowRaw that
    // survived the multisession check.
    s += QLatin1String(o.writeDriverRaw && allowRaw ? " -raw" : " -dao");
    s += QLatin1String(" -gracetime=0");
    // Unlike the cdrdao fragments, this text has no trailing blank, so whatever is appended must
    // bring its own.
    return s;
}

} // namespace kv
