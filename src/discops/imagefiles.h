#pragma once
// The description files of disc images (cdrdao TOC files and CUE sheets):
// the sector size their TRACK lines give, the block count of cdrdao's
// toc-info summary, and the check of their FILE and DATAFILE lines with the
// corrected text it offers. Plain code over the file's bytes: the main window
// reads the file, shows the boxes and moves the working folder.
#include "common/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The lines of a description file: CR LF, a lone CR and a lone LF each end
// one line; a last line without an ending is a line too.
QList<QByteArray> descriptionLines(const QByteArray &bytes);

// The lines of a cdrdao TOC file as cdrdao reads them: as descriptionLines,
// but a line end inside a quoted string (read by the TOC string codec) is part
// of that string's line, and a "//" comment runs to its line's end, quotes in
// it opening nothing. A quote whose string has no end is plain text.
QList<QByteArray> tocDescriptionLines(const QByteArray &bytes);

// The whole file; a missing file raises errFileNotFound, an unreadable one
// errPermissionDenied or errDeviceIO.
QByteArray readDescriptionFile(const QString &path);

// True when the last three characters of the path, upper-cased, are "CUE":
// the file is read as a CUE sheet, every other one as a TOC file.
bool isCueSheetName(const QString &strTOCFile);

// The sector size a TRACK line's mode word gives (compared without regard to
// case); nullopt when the word gives none. A word holding "/" that is not in
// the table gives the text after its first "/" as a 16-bit integer; when that
// is no integer it raises errTypeMismatch, out of range errOverflow.
std::optional<qint16> trackModeSectorSize(const QByteArray &word);

// Called for a TRACK line that gives no size because of an error (its line
// number counted from 1); the scan goes on with the next line.
using LineErrorHandler = std::function<void(const ProgramError &error, int lineNumber)>;

// The sector size of the last TRACK line that yields one, 0 when none does.
// A TRACK line is one that, with its leading and trailing blanks removed
// (not tabs), begins with "TRACK "; a CUE sheet's lines carry the track
// number before the mode word (a CUE TRACK line without a blank after the
// number is an errInvalidArgument for onError). A TOC file is read in the
// lines of tocDescriptionLines, so a string's text is never a TRACK line.
qint16 scanTrackSectorSize(const QByteArray &bytes, bool cueSheet, const LineErrorHandler &onError = {});

// The block count of cdrdao toc-info's summary line
// ("disc.toc: 2 tracks, length 04:05:00, 18375 blocks, 41 MB") as decimal
// text; "0" when the output holds no summary line or its count is no number.
QString tocInfoBlocks(const QString &strOutputs);

// The data file of a CUE sheet: the file named like the sheet with the
// extension ".bin" in the sheet's folder, as the file system spells it (a
// name differing only in case is taken when the exact one is missing);
// "" when there is none.
QString cueDataFile(const QString &sheetPath);

// The outcome of checking a sheet's FILE and DATAFILE lines.
struct SheetCheck {
    // A warning that stopped the check (msgCUEOneFile, msgCueIncorrectBin,
    // msgCueSameFolder, msgNotFound), "" when the sheet was read through.
    QString stopKey;
    // %1 of msgNotFound: the file name of the missing data file.
    QString stopArgument;
    // The data file behind the image, "" when none was found (the caller
    // then leaves its own value alone).
    QString dataFile;
    // The string-table keys of the findings, in the order of the question.
    QStringList findings;
    // Every line, the corrected ones changed, each followed by CR LF.
    QByteArray corrected;

    bool stopped() const { return !stopKey.isEmpty(); }
};

// Checks a CUE sheet. A relative name in a FILE line counts as relative to
// the sheet's folder. A FILE line without quotes that has fewer than two
// blanks raises errInvalidArgument.
SheetCheck checkCueSheet(const QString &sheetPath, const QByteArray &bytes);

// Checks a cdrdao TOC file. Each FILE or DATAFILE line's path is its first
// quoted string read by the TOC string codec, and a rewritten line names the
// new path by the same codec. A relative path counts as relative to the TOC
// file's folder, as cdrdao run there reads it. A path naming an existing file
// is looked for beside the TOC file by that file's name; a path naming
// nothing by its last "/" component, then by its last "/" or "\" component
// (a TOC written on Windows). A FILE or DATAFILE line without a string
// cdrdao reads raises errInvalidArgument.
SheetCheck checkTocFile(const QString &tocPath, const QByteArray &bytes);

// Replaces the sheet by the corrected text at once (through a temporary
// file), so a write that fails leaves the sheet as it was; the failure
// raises errPermissionDenied, errDiskFull or errDeviceIO.
void writeCorrectedSheet(const QString &path, const QByteArray &corrected);

// The question that offers the corrected text: the heading, CR LF, each
// finding's text preceded by CR LF, CR LF CR LF and the question itself.
QString sheetFixQuestion(bool cueSheet, const QStringList &findings);

} // namespace kv
