#pragma once
// What cdrdao's disk-info report says about the disc in the writer, and the
// erase and unlock command lines of the main window's disc commands.
#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kv {

// One disk-info report read.
struct DiscStatusReport {
    // The report is about a medium ("That data below may not reflect").
    bool mediumData = false;
    // 'E' blank, 'A' appendable, 'C' neither (a closed disc).
    QChar state = QLatin1Char('C');
    // The free blocks, when a blank or appendable state gave them: 0 when
    // cdrdao printed the state without its capacity line (it leaves that out
    // when it cannot tell) or the count is no number.
    std::optional<qint32> blocks;
    // "CD-RW                : yes".
    bool rewritable = false;
    // The erase dialog is to be offered: a used rewritable disc, unless a
    // data CD is to be added to it as a new session.
    bool offerErase = false;
};

// Reads cdrdao's whole disk-info output. `callerMode` is the operation mode
// of the command that asks, `addNewSession` the ISO options' "Add New
// Session"; `rewritableBefore` an earlier pass of the same query already saw
// a rewritable disc.
DiscStatusReport readDiscStatusReport(const QString &output, const QString &callerMode, bool addNewSession,
                                      bool rewritableBefore = false);

// The query's answer: state, NUL, free blocks, NUL, the rewritable flag.
QString discStatusResult(QChar state, qint32 blocks, bool rewritable);
// The answers without a report: "X", NUL, "0" (the run failed or was
// cancelled) and "0", NUL, "0" (no medium data).
QString discStatusFailed();
QString discStatusNoMedium();
// A caller's reading of an answer: the first character, and the number from
// the third character to the next NUL (0 when there is none).
QChar discStatusState(const QString &result);
qint32 discStatusBlocks(const QString &result);

// The medium types that are written and erased with dvdrecord.
bool isDVDMediaType(const QString &mediaType);

// "<cdrdao>" blank<device> --reload --blank-mode <mode>; the device fragment
// is writeDevice(True, False, True), with a blank on each side.
QString cdEraseCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment, const QString &eraseMode);
// "<dvdrecord>" blank=minimal |all dev=SPTILOCK:b,t,l gracetime=0 (ASPILOCK:
// without SPTI); the address is the writer list's text before its first ":"
// (error 5 without one), a device path as it is.
QString dvdEraseCommand(const QString &dvdrecordPath, const QString &eraseMode, bool useSPTI,
                        const QString &writerText);
// "<cdrdao>" unlock <device>; the fragment is writeDevice(True, True, False).
QString unlockCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment);

} // namespace kv
