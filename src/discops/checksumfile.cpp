/*
 * Splits the bytes of an SFV file into a title and classified lines, and supplies the path,
 * comparison and count texts for a check. readChecksumFile comes first; the name of a line marked
 * as an entry goes to checksumEntryPath, and its expected text, with the value computed for that
 * file, to checksumMatches. The two totals functions turn the same four counts into text, one in
 * fixed English, one with labels looked up through str(). No state is kept between calls.
 */
#include "discops/checksumfile.h"

#include "common/strings.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace

ChecksumFile readChecksumFile(const QByteArray &bytes)
{
    ChecksumFile file;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    bool first = true;
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        const QString line = QString::fromUtf8(bytes.constData() + start, end - start);
        qsizetype next = n;
        if (end < n)
            next = bytes.at(end) == '\r' && end + 1 < n && bytes.at(end + 1) == '\n' ? end + 2 : end + 1;
        start = next;

        // Only the very first line can be the title; an empty first line uses up that chance, and
        // a later ";" line goes into the list as one not to check.
        if (first && line.startsWith(QLatin1Char(';'))) {
            file.hasTitle = true;
            file.title = trimBlanks(line.mid(1));
            first = false;
            continue;
        }
        first = false;
        // Cutting at the last blank keeps blanks inside names: "my file.bin 0A1B2C3D" gives "my
        // file.bin" and "0A1B2C3D".
        const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? QString() : line.left(blank);
        ChecksumLine entry;
        // next is counted from 0, hence the + 1: in "a 1" CR LF "b 2" the first line ends at 3,
        // next is 5 and the position 6.
        entry.nextPosition = next + 1;
        if (!name.isEmpty() && !name.startsWith(QLatin1Char(';'))) {
            entry.entry = true;
            entry.name = name;
            entry.expected = line.mid(blank + 1);
        }
        file.lines.append(entry);
    }
    return file;
}

QString checksumEntryPath(const QString &checksumFile, const QString &name)
{
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(checksumFile).absolutePath() + QLatin1Char('/') + relative;
}

bool checksumMatches(const QString &expected, const QString &computed)
{
    return expected.compare(computed, Qt::CaseInsensitive) == 0;
}

QString checksumReportTotals(const ChecksumTotals &t)
{
    return QStringLiteral("Checked: %1, Passed: %2, Missing: %3, Failed: %4")
        .arg(t.checked)
        .arg(t.passed)
        .arg(t.missing)
        .arg(t.failed);
}

QString checksumSummary(const ChecksumTotals &t)
{
    const QString sep = QStringLiteral(", ");
    return str(QStringLiteral("msgChecksumComplete")) + QLatin1String("\r\n\r\n") + str(QStringLiteral("msgChecked")) +
           QLatin1String(": ") + QString::number(t.checked) + sep + str(QStringLiteral("msgPassed")) +
           QLatin1String(": ") + QString::number(t.passed) + sep + str(QStringLiteral("msgMissing")) +
           QLatin1String(": ") + QString::number(t.missing) + sep + str(QStringLiteral("msgFailed")) +
           QLatin1String(": ") + QString::number(t.failed);
}

} // namespace kv
