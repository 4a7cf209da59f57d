/*
 * Builds the command lines and TOC text for writing a data project through a pipe or an ISO image
 * to DVD, and reads the numbers those commands need from the output of earlier runs. The position
 * msinfoPosition finds goes into multisessionArguments, whose text both the size run and the
 * pipeline's mkisofs half take. The count from printSizeExtents then sizes the writer's side, as a
 * DVD option or as the track length in the TOC. Nothing is run here; the functions only take and
 * return text and numbers.
 */
#include "discops/onthefly.h"

#include "common/cdtime.h"
#include "common/errors.h"
#include "common/functions.h"
#include "common/numbers.h"
#include "discops/commandbat.h"
#include "discops/imageload.h"
#include "discops/outputparsers.h"
#include "drives/cdrdaocommands.h"

#include <limits>

namespace kv {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits of `text` from `from` on, as a number no larger than `limit`.
std::optional<qint64> digitsAt(const QString &text, qsizetype from, qsizetype to, qint64 limit,
                               qsizetype *end = nullptr)
{
    qsizetype p = from;
    qint64 value = 0;
    while (p < to && isDigit(text[p])) {
        const int digit = text[p].unicode() - '0';
        // Tests before multiplying, so value never passes limit or overflows. With limit 25, "26"
        // stops at its second digit, because 2 > (25 - 6) / 10 = 1, while "25" passes, because 2 >
        // (25 - 5) / 10 = 2 is false.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
        ++p;
    }
    if (p == from)
        return std::nullopt;
    if (end)
        *end = p;
    return value;
}

qsizetype skipBlanks(const QString &text, qsizetype p, qsizetype to)
{
    while (p < to && (text[p] == QLatin1Char(' ') || text[p] == QLatin1Char('\t')))
        ++p;
    return p;
}

} // namespace

qint64 dvdProbeBlocks(const QString &output)
{
    static const QString total = QStringLiteral("Blocks total:");
    static const QString current = QStringLiteral("Blocks current:");
    const qsizetype p1 = output.indexOf(total);
    if (p1 < 0)
        return 0;
    const qsizetype p2 = output.indexOf(current, p1);
    if (p2 < 0)
        return 0;
    const qsizetype from = skipBlanks(output, p1 + total.size(), p2);
    // Digits are read only up to the second label, so a number behind it is never taken for the
    // total. The limit lets the caller multiply the count by 2048 without overflow.
    return digitsAt(output, from, p2, std::numeric_limits<qint64>::max() / 2048).value_or(0);
}

std::optional<QString> msinfoPosition(const QString &output)
{
    // The last line is whatever follows the final CR LF; output that ends in CR LF has an empty
    // one and gives nothing.
    const qsizetype cut = output.lastIndexOf(QLatin1String("\r\n"));
    const QString last = (cut < 0 ? output : output.mid(cut + 2)).trimmed();
    const qsizetype comma = last.indexOf(QLatin1Char(','));
    // Both sides of the comma need a digit. A second comma fails the digit test below, so
    // "0,11702" passes and "0,1,2" does not.
    if (comma <= 0 || comma == last.size() - 1)
        return std::nullopt;
    for (qsizetype p = 0; p < last.size(); ++p)
        if (p != comma && !isDigit(last[p]))
            return std::nullopt;
    return last;
}

std::optional<qint64> printSizeExtents(const QString &output)
{
    static const QString label = QStringLiteral("Total extents scheduled to be written = ");
    const qsizetype p1 = output.indexOf(label);
    if (p1 < 0)
        return std::nullopt;
    qsizetype p2 = output.indexOf(QLatin1String("\r\n"), p1);
    if (p2 < 0)
        p2 = output.size();
    const qsizetype from = p1 + label.size();
    qsizetype end = from;
    const auto count = digitsAt(output, from, p2, std::numeric_limits<qint64>::max() / 2048, &end);
    // Only blanks may follow the digits on the line; "123 x" is refused rather than read as 123.
    if (!count || skipBlanks(output, end, p2) != p2)
        return std::nullopt;
    return count;
}

std::optional<QString> unreadableFileLine(const QString &output)
{
    const qsizetype at = output.indexOf(QLatin1String(kUnreadableFile));
    if (at < 0)
        return std::nullopt;
    // The line around it, whatever ends the lines.
    qsizetype from = at;
    while (from > 0 && output[from - 1] != u'\n' && output[from - 1] != u'\r')
        --from;
    qsizetype to = at;
    while (to < output.size() && output[to] != u'\n' && output[to] != u'\r')
        ++to;
    return output.mid(from, to - from);
}

qint64 imageSectors(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    // Rounds up without adding to bytes first, which could overflow near the largest value: 2049
    // bytes give 1 + 1 = 2 sectors.
    return bytes / 2048 + (bytes % 2048 ? 1 : 0);
}

QString dvdProbeCommand(const QString &dvdrecordPath, bool useProDVD, bool useSPTI, const QString &deviceID)
{
    // The program's own file is named as the track, so the probe needs no image. parseDVDSize asks
    // for the kill once writing is announced.
    return quote(dvdrecordPath) + QLatin1String(" dev=") + (useProDVD ? deviceID : deviceAddress(useSPTI, deviceID)) +
           QLatin1String(" -v -dao -dummy ") + quote(dvdrecordPath);
}

QString msinfoCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment)
{
    return quote(cdrdaoPath) + QLatin1String(" msinfo") + writeDeviceFragment;
}

QString multisessionArguments(const QString &position, bool importSession, bool useSPTI, const QString &writerText)
{
    // The text starts with a blank because printSizeCommand appends it directly; for a first
    // session the callers can pass an empty string instead.
    QString s = QLatin1String(" -C ") + position;
    if (importSession) {
        const qsizetype colon = writerText.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw ProgramError(errInvalidArgument);
        s += QLatin1String(" -M ") + deviceAddress(useSPTI, writerText.left(colon));
    }
    return s;
}

QString printSizeCommand(const QString &mkisofsPath, const QString &multisession, const QString &isoCommand)
{
    // No blank is put before isoCommand, so it has to bring its own.
    return quote(mkisofsPath) + QLatin1String(" -print-size") + multisession + isoCommand;
}

QString pipelineMkisofsHalf(const QString &mkisofsPath, const QString &multisession, const QString &isoCommand)
{
    return quote(mkisofsPath) + QLatin1Char(' ') + multisession + QLatin1String(" -quiet ") + isoCommand;
}

QString cdWriterHalf(const QString &cdrdaoPath, const QString &writeDeviceFragment, const QString &writeOptions,
                     const QString &dataToc)
{
    // The TOC path follows writeOptions directly, so the options must end in a blank to keep it a
    // separate argument.
    return quote(cdrdaoPath) + QLatin1String(" write") + writeDeviceFragment + writeOptions + quote(dataToc);
}

QString dvdWriterHalf(const QString &dvdrecordPath, const QString &writeDVDFragment, qint64 extents)
{
    // The closing "-" makes the writer read the track from standard input, where its length cannot
    // be looked up; hence the size in sectors, marked by "s".
    return quote(dvdrecordPath) + writeDVDFragment + QLatin1String(" -tsize ") + QString::number(extents) +
           QLatin1String("s -");
}

QString dvdImageCommand(const QString &dvdrecordPath, const QString &writeDVDFragment, qint64 sectors,
                        const QString &imagePath)
{
    return quote(dvdrecordPath) + writeDVDFragment + QLatin1String(" -tsize=") + QString::number(sectors) +
           QLatin1String("s ") + quote(imagePath);
}

QString pipelineShellLine(const QString &mkisofsHalf, const QString &writerHalf)
{
    return shellCommand(mkisofsHalf) + QLatin1String(" | ") + shellCommand(writerHalf);
}

QByteArray mkisofsTocText(bool multisession, qint64 extents)
{
    QByteArray text = multisession ? "CD_ROM_XA\r\n" : "CD_ROM\r\n";
    text += "TRACK MODE1\r\n";
    // The track comes through the pipe, so its length must be stated: 18375 extents are 245
    // seconds, written "04:05:00".
    text += "DATAFILE \"-\" " + framesToMSF(toInt32(extents)).toLatin1() + "\r\n";
    text += shortTrackPadding(extents);
    return text;
}

} // namespace kv
