#pragma once
// Reading an SFV checksum file, the one the data project puts onto a disc
// as "checksum.sfv" (written by datadisc/fileList): a header comment, then
// one line per file, "<name> <CRC-32 in 8 hex digits>", with "\" between
// folder names. Lines end at CR LF, LF or a lone CR; a last line without an
// end counts. Plain code: the main window runs the check and shows it.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kv {

// One line after the title.
struct ChecksumLine {
    // An entry to check. Lines whose name part is empty or begins with ";"
    // (empty lines, comments, lines without a blank) are skipped uncounted.
    bool entry = false;
    QString name;             // as written, relative to the checksum file's folder
    QString expected;         // the text after the line's last blank
    qint64 nextPosition = 0;  // byte position of the next line, counted from 1
};

struct ChecksumFile {
    // The first line is a comment: the report's title, without its ";" and
    // with blanks trimmed.
    bool hasTitle = false;
    QString title;
    // Every other line, in file order.
    QList<ChecksumLine> lines;
};

ChecksumFile readChecksumFile(const QByteArray &bytes);

// The full path of an entry's file: the checksum file's folder joined with
// the name, each "\" a folder separator.
QString checksumEntryPath(const QString &checksumFile, const QString &name);

// The expected value against the computed 8 upper-case digits, without
// regard to letter case (lower-case SFV files are common).
bool checksumMatches(const QString &expected, const QString &computed);

struct ChecksumTotals {
    qint64 checked = 0;
    qint64 passed = 0;
    qint64 missing = 0;
    qint64 failed = 0;
};

// "Checked: 5, Passed: 3, Missing: 1, Failed: 1" (the report's fixed English).
QString checksumReportTotals(const ChecksumTotals &totals);
// The summary box: msgChecksumComplete, CR LF CR LF, then the four counts
// with msgChecked, msgPassed, msgMissing and msgFailed.
QString checksumSummary(const ChecksumTotals &totals);

} // namespace kv
