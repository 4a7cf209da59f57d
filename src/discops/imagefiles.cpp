/*
 * Reads cue sheets and TOC files, finds the data file each one names, and builds a corrected text
 * together with message keys for what was wrong. The bytes from readDescriptionFile are cut into
 * lines, by tocDescriptionLines for a TOC, whose strings may hold line ends, and by
 * descriptionLines for a cue sheet. checkCueSheet and checkTocFile then rewrite the file lines
 * into a SheetCheck; its findings feed sheetFixQuestion and its corrected text
 * writeCorrectedSheet. The check functions write nothing to disk, and a stop key means the
 * corrected text is incomplete. Separate scans take the track sector size and the block count.
 */
#include "discops/imagefiles.h"

#include "common/strings.h"
#include "common/tocstrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

namespace kv {

namespace {

// Ends each corrected line, whatever line end the input had.
const QByteArray kCrLf("\r\n");

// Leading and trailing blanks removed; tabs stay.
QByteArray trimBlanks(const QByteArray &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == ' ')
        ++from;
    while (to > from && text.at(to - 1) == ' ')
        --to;
    return text.mid(from, to - from);
}

// A prefix test without regard to case: no blank is needed after the keyword, so FILE"a.bin"
// counts as well.
bool isFileLine(const QByteArray &line)
{
    const QByteArray t = trimBlanks(line).toUpper();
    return t.startsWith("FILE") || t.startsWith("DATAFILE");
}

// Notes doubled quotes and turns every pair into one, four times over. With
// `escapes` (a TOC line) a quote with a backslash before it is text, so a
// name that ends in an escaped quote is no pair with its closing quote.
bool collapseDoubledQuotes(QByteArray &line, bool escapes)
{
    const auto pairAt = [escapes](const QByteArray &text, qsizetype i) {
        return text.at(i) == '"' && i + 1 < text.size() && text.at(i + 1) == '"' &&
               !(escapes && i > 0 && text.at(i - 1) == '\\');
    };
    bool found = false;
    // Each pass halves a run of quotes: four become two, then one, and the third pass finds
    // nothing and stops. Four passes bring a run of up to 16 down to one.
    for (int pass = 0; pass < 4; ++pass) {
        QByteArray out;
        out.reserve(line.size());
        bool changed = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            out += line.at(i);
            if (pairAt(line, i)) {
                // Skips the second quote of the pair, so the next pair is looked for behind it.
                ++i;
                changed = true;
            }
        }
        if (!changed)
            break;
        found = true;
        line = out;
    }
    return found;
}

// The text between the line's first two double quotes; nullopt without two.
std::optional<QByteArray> quotedPath(const QByteArray &line)
{
    const qsizetype first = line.indexOf('"');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = line.indexOf('"', first + 1);
    if (second < 0)
        return std::nullopt;
    return line.mid(first + 1, second - first - 1);
}

// The file name part of a written path; a "\" separates as a "/" does, so a
// sheet written with Windows paths still names its file.
QString fileNamePart(const QString &path)
{
    // Without a separator both searches give -1 and the whole path is returned; "C:\img\a.bin"
    // gives "a.bin".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// The absolute, cleaned form of an existing path, a relative one taken from
// `folder`; "" when nothing exists there.
QString existingPath(const QString &path, const QString &folder)
{
    // An empty path would otherwise resolve to the folder itself, which exists.
    if (path.isEmpty())
        return QString();
    // An absolute path passes through unchanged. Cleaning lets two spellings such as "./a.bin" and
    // "a.bin" compare equal.
    const QString absolute = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    return QFileInfo::exists(absolute) ? absolute : QString();
}

bool isExistingFile(const QString &path, const QString &folder)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(QDir(folder).absoluteFilePath(path)).isFile();
}

QString folderOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

// The file beside the TOC file that a TOC path stands for: the file of the
// same name when the path names one (a "\" is then part of the name);
// otherwise the path's last "/" component, then its last "/" or "\"
// component. "" when none lies there.
QString fileBesideToc(const QString &path, const QString &folder, bool exists)
{
    // For "x\b.dat" that does not exist as written, the names tried are "x\b.dat" and then
    // "b.dat"; for "x/b.dat" both rules give "b.dat", so it is tried once.
    QStringList names{path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)};
    if (!exists && fileNamePart(path) != names.first())
        names << fileNamePart(path);
    for (const QString &name : names) {
        // A path ending in a separator has an empty last component, which names no file.
        if (name.isEmpty())
            continue;
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

// The name a missing TOC data file is reported by: after the last "/", or
// after the last "\" in a path without one.
QString missingFileName(const QString &path)
{
    return path.contains(QLatin1Char('/')) ? path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) : fileNamePart(path);
}

} // namespace

QList<QByteArray> descriptionLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        // CR LF is one line end; without this step the LF would add an empty line.
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Only a last line without an end is left over here, so a text that ends in a line end gets no
    // extra empty line.
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

// Splits like descriptionLines, except that a line end inside a quoted string does not split. The
// scan therefore has to know strings and "//" comments; both stay in the returned lines unchanged.
QList<QByteArray> tocDescriptionLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // Once a string has no end, no later quote has one either.
    bool strings = true;
    qsizetype i = 0;
    while (i < n) {
        const char c = bytes.at(i);
        if (c == '"' && strings) {
            const qsizetype end = tocStringEnd(bytes, i);
            if (end > 0) {
                // Jumps to where the string ends, past any line ends and slashes within it.
                i = end;
                continue;
            }
            // The quote now counts as plain text, and line ends split again for the rest of the
            // file.
            strings = false;
        } else if (c == '/' && i + 1 < n && bytes.at(i + 1) == '/') {
            // A quote inside a comment must not open a string, so the comment is passed over
            // whole.
            while (i < n && bytes.at(i) != '\r' && bytes.at(i) != '\n')
                ++i;
            // i stands on the line end now, or at n; the next round splits there, so it must not
            // be advanced.
            continue;
        } else if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

QByteArray readDescriptionFile(const QString &path)
{
    QFile file(path);
    // Tested before opening, so that a folder is reported as file not found too.
    if (!QFileInfo(path).isFile())
        throw ProgramError(errFileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        throw ProgramError(file.error() == QFileDevice::PermissionsError ? errPermissionDenied : errDeviceIO);
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even after a failure, so the error state is the only sign of a
    // short read.
    if (file.error() != QFileDevice::NoError)
        throw ProgramError(errDeviceIO);
    return bytes;
}

bool isCueSheetName(const QString &strTOCFile)
{
    // Compares the last three characters only, without regard to case; no dot is asked for.
    return strTOCFile.right(3).toUpper() == QLatin1String("CUE");
}

// Gives the sector size for a track's mode word. Known words come from the table; another word
// with a "/" gives the number behind it, so "CDI/2352" gives 2352. A word with neither gives
// nullopt, while a bad number raises an error.
std::optional<qint16> trackModeSectorSize(const QByteArray &word)
{
    struct Row {
        const char *mode;
        qint16 size;
    };
    static const Row rows[] = {
        {"MODE1", 2048},         {"MODE2_FORM1", 2048}, {"MODE1/2048", 2048}, {"MODE2_FORM2", 2324},
        {"MODE2", 2336},         {"MODE2_FORM_MIX", 2336}, {"MODE2/2336", 2336}, {"CDI/2336", 2336},
        {"AUDIO", 2352},         {"MODE1_RAW", 2352},   {"MODE2_RAW", 2352},  {"MODE2/2352", 2352},
        {"MODE1/2352", 2352},
    };
    const QByteArray upper = word.toUpper();
    for (const Row &row : rows)
        if (upper == row.mode)
            return row.size;

    const qsizetype slash = word.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    const QByteArray rest = word.mid(slash + 1);
    qsizetype i = 0;
    bool negative = false;
    if (i < rest.size() && (rest.at(i) == '+' || rest.at(i) == '-'))
        negative = rest.at(i++) == '-';
    // Nothing after the slash, or only a sign, is no number.
    if (i >= rest.size())
        throw ProgramError(errTypeMismatch);
    qint64 value = 0;
    bool overflow = false;
    for (; i < rest.size(); ++i) {
        const char c = rest.at(i);
        if (c < '0' || c > '9')
            throw ProgramError(errTypeMismatch);
        // The value stops growing once it is above 100000, so it stays at 1000009 or less however
        // many digits follow. The loop still goes on to check them: "9999999x" is a type mismatch,
        // not an overflow.
        if (value <= 100000)
            value = value * 10 + (c - '0');
        else
            overflow = true;
    }
    if (negative)
        value = -value;
    // A number such as 40000 has few enough digits but does not fit in 16 bits, whose highest
    // value is 32767.
    if (overflow || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw ProgramError(errOverflow);
    return qint16(value);
}

// Returns the sector size of the last TRACK line whose mode is known, or 0 when there is none.
// Lines with an unknown mode leave the size found so far alone.
qint16 scanTrackSectorSize(const QByteArray &bytes, bool cueSheet, const LineErrorHandler &onError)
{
    qint16 size = 0;
    const QList<QByteArray> lines = cueSheet ? descriptionLines(bytes) : tocDescriptionLines(bytes);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray line = trimBlanks(lines.at(n));
        if (!line.startsWith("TRACK "))
            continue;
        try {
            // 6 is the length of "TRACK ". From "TRACK 01 MODE1/2352" a cue sheet leaves "01
            // MODE1/2352", then "MODE1/2352"; in a TOC the mode follows at once.
            QByteArray rest = trimBlanks(line.mid(6));
            if (cueSheet) {
                // The track number comes first.
                const qsizetype blank = rest.indexOf(' ');
                if (blank < 0)
                    throw ProgramError(errInvalidArgument);
                rest = trimBlanks(rest.mid(blank));
            }
            const qsizetype blank = rest.indexOf(' ');
            const QByteArray word = blank < 0 ? rest : rest.left(blank);
            if (const std::optional<qint16> found = trackModeSectorSize(word))
                size = *found;
        } catch (const ProgramError &error) {
            // A bad line does not end the scan: it is reported by its number, counted from 1, and
            // the next line is read. Without a handler the error is dropped.
            if (onError)
                onError(error, int(n + 1));
        }
    }
    return size;
}

// Takes the block count out of tool output as decimal text: " tracks, length 00:04:00, 300 blocks,
// " gives "300". Any mismatch gives "0", so the caller gets a number in every case.
QString tocInfoBlocks(const QString &strOutputs)
{
    const QString zero = QStringLiteral("0");
    const qsizetype tracks = strOutputs.indexOf(QLatin1String(" tracks, length "));
    if (tracks < 0)
        return zero;
    // The comma after the length: searched from the blank that ends
    // " tracks, length ".
    const qsizetype p = strOutputs.indexOf(QLatin1String(", "), tracks + 15);
    if (p < 0)
        return zero;
    const qsizetype q = strOutputs.indexOf(QLatin1String(" blocks, "), p);
    // In ", blocks, " the two matches share the blank and the length is -1, which mid() would take
    // as the whole rest.
    if (q < 0 || q - p - 2 <= 0)
        return zero;
    const QString digits = strOutputs.mid(p + 2, q - p - 2);
    qint64 value = 0;
    for (const QChar c : digits) {
        // Signs, blanks and digits of other scripts are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return zero;
        // Checked before multiplying, so the next step cannot pass the qint64 limit.
        if (value > std::numeric_limits<qint64>::max() / 10 - 9)
            return zero;
        value = value * 10 + (c.unicode() - '0');
    }
    // Formatting the value anew drops leading zeros: "0300" gives "300".
    return QString::number(value);
}

// Finds the .bin file that belongs to a sheet by the sheet's own name, not by the path written in
// it; "" when there is none.
QString cueDataFile(const QString &sheetPath)
{
    const QFileInfo sheet(sheetPath);
    const QDir folder(folderOf(sheetPath));
    // completeBaseName() cuts only the last suffix, so "my.disc.cue" looks for "my.disc.bin".
    const QString name = sheet.completeBaseName() + QStringLiteral(".bin");
    if (QFileInfo(folder.filePath(name)).isFile())
        return folder.filePath(name);
    // Second try for file systems that tell letter case apart: "Disc.BIN" is found for "disc.cue".
    // Sorting by name makes the choice among several such files the same on each call.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && QFileInfo(folder.filePath(entry)).isFile())
            return folder.filePath(entry);
    return QString();
}

// Checks the sheet's single FILE line and points it at the .bin file named like the sheet. Other
// lines are copied. A sheet without a FILE line gives no stop key, no findings and an empty
// dataFile.
SheetCheck checkCueSheet(const QString &sheetPath, const QByteArray &bytes)
{
    SheetCheck result;
    const QString folder = folderOf(sheetPath);
    bool doubleQuotes = false;
    bool noQuotes = false;
    bool seenFile = false;
    QString takenPath;

    for (const QByteArray &line : descriptionLines(bytes)) {
        QByteArray out = line;
        if (isFileLine(line)) {
            QByteArray text = line;
            // The call stands before the ||, so it runs on each FILE line even when doubled quotes
            // were noted already.
            doubleQuotes = collapseDoubledQuotes(text, false) || doubleQuotes;
            // A second FILE line ends the check; corrected then holds only the lines before it, so
            // stopKey has to be tested before that text is used.
            if (seenFile) {
                result.stopKey = QStringLiteral("msgCUEOneFile");
                return result;
            }
            seenFile = true;

            QByteArray path;
            if (const std::optional<QByteArray> quoted = quotedPath(text)) {
                path = *quoted;
            } else {
                // Everything between the first and the last blank.
                const QByteArray trimmed = trimBlanks(text);
                const qsizetype first = trimmed.indexOf(' ');
                const qsizetype last = trimmed.lastIndexOf(' ');
                if (first < 0 || last == first)
                    throw ProgramError(errInvalidArgument);
                // FILE my disc.bin BINARY has its outer blanks at 4 and 16, which gives the 11
                // characters "my disc.bin".
                path = trimmed.mid(first + 1, last - first - 1);
                noQuotes = true;
            }
            takenPath = QString::fromUtf8(path);
            // The suffix is taken from the name part, so a dot in a folder name does not count.
            if (QFileInfo(fileNamePart(takenPath)).suffix().toUpper() != QLatin1String("BIN")) {
                result.stopKey = QStringLiteral("msgCueIncorrectBin");
                return result;
            }
            const QString expected = cueDataFile(sheetPath);
            if (expected.isEmpty()) {
                result.stopKey = QStringLiteral("msgCueSameFolder");
                return result;
            }
            result.dataFile = expected;
            // Only the bare name is written, as the file lies beside the sheet: FILE
            // "C:\old\disc.bin" BINARY becomes FILE "disc.bin" BINARY. Indentation and the old
            // type word are not kept.
            out = "FILE \"" + QFileInfo(expected).fileName().toUtf8() + "\" BINARY";
        }
        result.corrected += out + kCrLf;
    }

    if (doubleQuotes)
        result.findings << QStringLiteral("msgCueDoubleQuotes");
    // A written path that leads nowhere gives "" and so differs from the data file found; a path
    // that reaches the same file by another spelling is no finding.
    if (seenFile && existingPath(takenPath, folder) != existingPath(result.dataFile, folder))
        result.findings << QStringLiteral("msgCueIncorrectBin");
    if (noQuotes)
        result.findings << QStringLiteral("msgCueNoQuotes");
    return result;
}

// Checks every file line of a TOC, which may have several. For each, a file beside the TOC is
// preferred, then the path as written; when neither exists the check stops with the missing name.
// dataFile ends up as the last file found beside the TOC.
SheetCheck checkTocFile(const QString &tocPath, const QByteArray &bytes)
{
    SheetCheck result;
    const QString folder = folderOf(tocPath);
    bool doubleQuotes = false;
    bool incorrect = false;

    for (const QByteArray &line : tocDescriptionLines(bytes)) {
        QByteArray out = line;
        if (isFileLine(line)) {
            // Works on out itself, so a line kept as it stands still loses its doubled quotes.
            doubleQuotes = collapseDoubledQuotes(out, true) || doubleQuotes;
            const qsizetype start = out.indexOf('"');
            qsizetype end = start;
            QByteArray body;
            // readTocString starts at the opening quote and moves end past the closing one, so
            // out.mid(end) below is the rest of the line. A file line without a complete string is
            // refused.
            if (start < 0 || !readTocString(out, end, body))
                throw ProgramError(errInvalidArgument);
            // The decoded path is for the file system; the raw body is kept to find further
            // mentions in the text.
            const QString writtenPath = decodeTocPath(body);
            const bool exists = isExistingFile(writtenPath, folder);
            const QString candidate = fileBesideToc(writtenPath, folder, exists);
            if (!candidate.isEmpty()) {
                result.dataFile = candidate;
                // The string names the file beside the TOC file; so does
                // every later mention of the old path on the line.
                const QByteArray encoded = encodeTocPath(candidate);
                QByteArray rest = out.mid(end);
                // An empty body is no old path to look for.
                if (!body.isEmpty())
                    rest.replace(body, encoded);
                out = out.left(start) + '"' + encoded + '"' + rest;
                // The line is rewritten in either case, but only a path that led to another file,
                // or to none, counts as a finding.
                if (existingPath(writtenPath, folder) != existingPath(candidate, folder))
                    incorrect = true;
            } else if (!exists) {
                result.stopKey = QStringLiteral("msgNotFound");
                result.stopArgument = missingFileName(writtenPath);
                return result;
            }
        }
        result.corrected += out + kCrLf;
    }

    if (doubleQuotes)
        result.findings << QStringLiteral("msgTocDoubleQuotes");
    if (incorrect)
        result.findings << QStringLiteral("msgTocIncorrectDat");
    return result;
}

void writeCorrectedSheet(const QString &path, const QByteArray &corrected)
{
    // QSaveFile writes to a temporary file and replaces the sheet at commit(), so the old sheet
    // survives a failure before that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ProgramError(file.error() == QFileDevice::PermissionsError ? errPermissionDenied : errDeviceIO);
    if (file.write(corrected) != corrected.size()) {
        // Makes sure a partly written text cannot replace the sheet.
        file.cancelWriting();
        throw ProgramError(file.error() == QFileDevice::ResourceError ? errDiskFull : errDeviceIO);
    }
    if (!file.commit())
        throw ProgramError(file.error() == QFileDevice::PermissionsError ? errPermissionDenied : errDeviceIO);
}

// Builds the question from message keys: the error text, an empty line, one line for each finding
// in the given order, another empty line and the offer to fix.
QString sheetFixQuestion(bool cueSheet, const QStringList &findings)
{
    QString text = str(cueSheet ? QStringLiteral("msgCueError") : QStringLiteral("msgTocError")) +
                   QLatin1String("\r\n");
    for (const QString &key : findings)
        text += QLatin1String("\r\n") + str(key);
    text += QLatin1String("\r\n\r\n") + str(cueSheet ? QStringLiteral("msgCueFix") : QStringLiteral("msgTocFix"));
    return text;
}

} // namespace kv
