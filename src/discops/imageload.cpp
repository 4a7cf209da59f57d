/*
 * Turns a command string into a path and its load and write flags, shortens image names for the
 * status bar, builds the TOC text for an ISO image and matches media with jobs. Both status texts
 * go through one name cutter, and the TOC text ends with whatever padding shortTrackPadding
 * returns. The functions work on the text and numbers passed in and do not open the image, so its
 * size and sector count must come from the caller.
 */
#include "discops/imageload.h"

#include "common/cdtime.h"
#include "common/numbers.h"
#include "common/tocstrings.h"
#include "discops/discstatus.h"

#include <QFileInfo>
#include <QStringList>

namespace kv {

namespace {

QString cutName(const QString &path, int length)
{
    const QFileInfo info(path);
    const QString name = info.fileName().toUpper();
    QString text = name.left(length);
    // The base name alone decides on the dots; cutting off part of the extension adds none.
    if (info.completeBaseName().size() > length)
        text += QLatin1String("...");
    return text;
}

} // namespace

ImageCommand parseImageCommand(const QString &command)
{
    ImageCommand c;
    c.i = command;
    if (!c.i.startsWith(QLatin1Char('-')))
        c.i = QStringLiteral("-i ") + c.i;
    // The command begins with a dash by now, so indexOf gives 0 and the path starts at 3, behind
    // "-i " or "-w ".
    c.path = c.i.mid(c.i.indexOf(QLatin1Char('-')) + 3);
    c.path.remove(QLatin1Char('"'));
    c.load = c.i.startsWith(QLatin1String("-i ")) || c.i.startsWith(QLatin1String("-w "));
    c.write = c.i.startsWith(QLatin1String("-w "));
    return c;
}

QString imagePanelText(const QString &path)
{
    return cutName(path, 20);
}

QString imageStatusText(const QString &path, qint64 sizeBytes, qint16 sectorSize)
{
    return cutName(path, 30) + QLatin1String(" (") + QString::number(bytesToMB(sizeBytes)) + QLatin1String("MB / ") +
           QString::number(sectorSize) + QLatin1Char(')');
}

QByteArray shortTrackPadding(qint64 sectors)
{
    constexpr qint64 kShortestTrack = 4 * kFramesPerSecond;
    if (sectors < 0 || sectors >= kShortestTrack)
        return {};
    // 225 sectors lack 75, which gives "ZERO 00:01:00". The difference lies between 1 and 300, so
    // the cast loses nothing.
    return "ZERO " + framesToMSF(qint32(kShortestTrack - sectors)).toLatin1() + "\r\n";
}

QByteArray isoAsTocText(const QString &isoPath, qint64 sectors)
{
    return "CD_ROM\r\n\r\nTRACK MODE1\r\nDATAFILE " + quoteTocPath(isoPath) + "\r\n" + shortTrackPadding(sectors);
}

bool mediaAcceptsJob(const QString &mediaType, const QString &mode, const QString &imagePath, bool *toDVD)
{
    if (toDVD)
        *toDVD = false;
    if (isDVDMediaType(mediaType)) {
        if (mode == QLatin1String("DATA DVD"))
            return true;
        if (mode == QLatin1String("WRITE CD") && QFileInfo(imagePath).suffix().toUpper() == QLatin1String("ISO")) {
            if (toDVD)
                *toDVD = true;
            return true;
        }
        return false;
    }
    if (mediaType == QLatin1String("CD-R") || mediaType == QLatin1String("CD-RW")) {
        static const QStringList jobs = {QStringLiteral("WRITE CD"), QStringLiteral("COPY CD"),
                                         QStringLiteral("DATA CD"), QStringLiteral("AUDIO CD")};
        return jobs.contains(mode);
    }
    // Types not named above take any job, with *toDVD left false.
    return true;
}

} // namespace kv
