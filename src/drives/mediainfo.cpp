/*
 * Picks the medium page's fields out of a disk-info output by searching for its fixed-width
 * labels. parseDiskInfoOutput reads the three yes/no states first, because the free capacity and
 * the write speed depend on them. A label that is not found gives the caller's msgNA text, so an
 * empty output still fills the page.
 */
#include "drives/mediainfo.h"

#include "drives/drivetext.h"

namespace kv {

using drivetext::trimBlanks;

namespace {
const QLatin1String crlf("\r\n");

QString field(const QString &out, const QString &label, const QString &absent)
{
    bool found = false;
    const QString v = drivetext::valueAfter(out, label, &found);
    return found ? trimBlanks(v) : absent;
}

bool yes(const QString &out, const QString &label)
{
    return field(out, label, QString()) == QLatin1String("yes");
}

QString blocks(QString s)
{
    // "333000 blocks, 650 MB" becomes "333000s, 650 MB"; text already converted passes through
    // unchanged.
    return s.replace(QLatin1String(" blocks, "), QLatin1String("s, "));
}

// The manufacturer may run over several lines: up to the end of the line
// before the next labelled line (" : "). A " : " on its own line ends the
// value at that line's end.
QString manufacturer(const QString &out, const QString &msgNA)
{
    const QString label = QStringLiteral("CD-R medium          :");
    const qsizetype p = out.indexOf(label);
    if (p < 0)
        return msgNA;
    const qsizetype start = p + label.size();
    const qsizetype next = out.indexOf(QLatin1String(" : "), start);
    qsizetype end = out.size();
    if (next >= 0) {
        end = out.lastIndexOf(crlf, next);
        // The line break found lies before the value, or there is none, so the next " : " is on
        // the value's own line.
        if (end < start) {
            end = out.indexOf(crlf, start);
            if (end < 0)
                end = out.size();
        }
    }
    QString v = trimBlanks(out.mid(start, end - start));
    // The two passes work together: a pair of blanks shrinks to one, while a run of four becomes
    // two and then vanishes.
    v.replace(QLatin1String("  "), QLatin1String(" "));
    v.replace(QLatin1String("  "), QString());
    return v;
}

QString speedCaption(const QString &writeSpeeds)
{
    QString s = QString(writeSpeeds).replace(QLatin1Char(','), QLatin1String(", "));
    if (s.size() <= 30)
        return s;
    // Cutting at a comma avoids showing half a number: "48, 40, 32, 24, 16, 12, 10, 8, 4" has 32
    // characters and becomes "48, 40, 32, 24, 16, 12, 10, 8...".
    const qsizetype comma = s.left(30).lastIndexOf(QLatin1Char(','));
    return (comma < 0 ? s.left(30) : s.left(comma)) + QLatin1String("...");
}
} // namespace

bool diskInfoRunsNoCommand(const QString &t)
{
    return t == QLatin1String("DVD-ROM") || t == QLatin1String("DVD-R") || t == QLatin1String("DVD-RW")
        || t == QLatin1String("DVD+R") || t == QLatin1String("DVD+RW");
}

MediaPage parseDiskInfoOutput(const QString &out, const QString &writeSpeeds, const QString &msgNA)
{
    MediaPage page;
    page.cdrw = yes(out, QStringLiteral("CD-RW                :"));
    page.empty = yes(out, QStringLiteral("CD-R empty           :"));
    page.appendable = yes(out, QStringLiteral("Appendable           : "));

    // Must be set before the free capacity, which falls back on it for an empty disc.
    page.capacity = blocks(field(out, QStringLiteral("Total Capacity       :"), msgNA));
    // Without a remaining capacity only an empty disc is free in full.
    page.freeCapacity =
        blocks(field(out, QStringLiteral("Remaining Capacity   :"), page.empty ? page.capacity : msgNA));
    page.manufacturer = manufacturer(out, msgNA);
    page.writeSpeed = msgNA;
    page.tocType = field(out, QStringLiteral("Toc Type             :"), msgNA);
    page.sessions = field(out, QStringLiteral("Sessions             :"), msgNA);
    page.tracks = field(out, QStringLiteral("Last Track           :"), msgNA);
    // Only a disc that can still be written to gets speeds; others keep msgNA.
    if (page.empty || page.appendable)
        page.writeSpeed = speedCaption(writeSpeeds);
    return page;
}

} // namespace kv
