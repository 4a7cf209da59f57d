/*
 * Turns single lines of cdrdao output into small result structs and picks the file names a read
 * uses. parseTocProbeLine and parseReadLine look for fixed message texts and leave the numbers to
 * leadoutSectors and positionSector, which keep nothing between lines. ReadProgress::refresh takes
 * the sector and the probed size back in, and its throttle is the state that lasts from call to
 * call.
 */
#include "discops/readparsers.h"

#include "common/cdtime.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <QFileInfo>

namespace kv {

std::optional<double> leadoutSectors(const QString &line)
{
    const qsizetype leadout = line.lastIndexOf(QLatin1String("Leadout"));
    if (leadout < 0)
        return std::nullopt;
    const qsizetype open = line.indexOf(QLatin1Char('('), leadout);
    if (open < 0)
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return std::nullopt;
    bool ok = false;
    // Empty brackets fail the conversion too, so they raise the error just as a word does;
    // "(180000)" gives 180000.
    const double n = line.mid(open + 1, close - open - 1).trimmed().toDouble(&ok);
    if (!ok)
        throw ProgramError(errTypeMismatch);
    return n;
}

TocProbeLine parseTocProbeLine(const QString &line)
{
    TocProbeLine out;
    if (line.contains(QLatin1String("WARNING: Unit not ready, still trying..."))) {
        out.sounds << QStringLiteral("DeviceFail");
        out.status = str(QStringLiteral("msgDriveNotReady"));
    }
    out.sectors = leadoutSectors(line);
    return out;
}

std::optional<qint32> positionSector(const QString &line)
{
    if (line.size() != 8 || line.at(2) != QLatin1Char(':') || line.at(5) != QLatin1Char(':'))
        return std::nullopt;
    // isDigit also accepts digits of other scripts, hence the second test. Field ranges are not
    // checked here. "00:02:16" passes and stands for 2 * 75 + 16 = 166.
    for (const int at : {0, 1, 3, 4, 6, 7})
        if (!line.at(at).isDigit() || line.at(at).unicode() > 127)
            return std::nullopt;
    return msfToFrames(line);
}

ReadLine parseReadLine(const QString &line)
{
    ReadLine out;
    if (line.contains(QLatin1String("This drive does not support RW sub-channel reading.")))
        out.status = str(QStringLiteral("msgNoRWRead"));
    if (line.contains(QLatin1String("WARNING: Unit not ready, still trying..."))) {
        out.status = str(QStringLiteral("msgDriveNotReady"));
        out.sounds << QStringLiteral("DeviceFail");
    }
    // Tested last, so its text wins when a line holds several messages; a sound added above stays.
    if (line.contains(QLatin1String("This drive does not support RW_RAW sub-channel reading.")))
        out.status = str(QStringLiteral("msgNoRWRAWRead"));
    out.sector = positionSector(line);
    return out;
}

std::optional<ReadDisplay> ReadProgress::refresh(qint32 sector, double tocSectors, bool readMode)
{
    if (!throttle.due(false))
        return std::nullopt;
    throttle.shown();
    if (!readMode || sector == 0)
        return std::nullopt;
    ReadDisplay d;
    d.status = QStringLiteral("Cdrdao Reading Sector #") + QString::number(sector);
    // No probed size: nothing to measure the position against.
    const qint64 percent = tocSectors > 0 ? qint64(roundHalfEven(double(sector) / tocSectors * 100)) : 0;
    // Only the bar is clamped: sector 1100 of 1000 fills it at 100 while the caption says 110%.
    d.bar = qint32(qBound(qint64(0), percent, qint64(100)));
    d.caption = QString::number(percent) + QLatin1String("% - kestrovane");
    return d;
}

QString readBasePath(QString *chosen)
{
    const QString ending = chosen->right(4).toLower();
    if (ending == QLatin1String(".toc") || ending == QLatin1String(".cue"))
        return chosen->left(chosen->size() - 4);
    // Copied before ".toc" is appended: "disc" returns "disc" and leaves "disc.toc" in *chosen,
    // while "Disc.CUE" returns "Disc" and stays unchanged.
    const QString base = *chosen;
    *chosen += QLatin1String(".toc");
    return base;
}

QString readTocPath(const QString &base)
{
    // exists() follows a link to its target and is false for a dangling one, so the link itself is
    // tested as well.
    const auto taken = [](const QString &path) {
        const QFileInfo f(path);
        return f.exists() || f.isSymLink();
    };
    QString path = base + QLatin1String(".toc");
    for (qint64 n = 1; taken(path); ++n)
        path = base + QLatin1Char('-') + QString::number(n) + QLatin1String(".toc");
    return path;
}

} // namespace kv
