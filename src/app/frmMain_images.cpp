// The main window's image files: the sector size of their tracks, and the
// check and repair of a sheet's FILE and DATAFILE lines.
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "common/strings.h"
#include "discops/imagefiles.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>

namespace kv {

// Examines image files before they are used. checkTOC scans a description file for the sector size
// of its tracks, which imageSize multiplies by the block count. checkImage finds the data file
// behind strFilename, stores it in strImageDataFile and, if chkCheckCUE is ticked, checks the
// sheet and offers to correct it.
qint16 frmMain::checkTOC(const QString &strTOCFile)
{
    intSectorSize = 0;
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("checkTOC"));
    QByteArray bytes;
    if (!trap.step(1, [&] { bytes = readDescriptionFile(strTOCFile); }))
        return 2048;
    // An error met during the scan is thrown again inside a trap step, so it is trapped there and
    // the callback returns normally to the scanner.
    intSectorSize = scanTrackSectorSize(bytes, isCueSheetName(strTOCFile), [&](const ProgramError &error, int) {
        trap.step(2, [&] { throw error; });
    });
    // With no size found the caller gets 2048, while the member intSectorSize stays 0.
    return intSectorSize == 0 ? qint16(2048) : intSectorSize;
}

void frmMain::checkImage()
{
    const QString kind = strFilename.right(4).toUpper();
    if (kind == QLatin1String(".ISO")) {
        strImageDataFile = strFilename;
        return;
    }
    const bool cue = kind == QLatin1String(".CUE");
    if (!cue && kind != QLatin1String(".TOC"))
        return;
    if (chkCheckCUE->checkState() == Qt::Unchecked) {
        // Unchecked, a sheet still names its data file so it can be sized.
        if (cue) {
            const QString dataFile = cueDataFile(strFilename);
            if (!dataFile.isEmpty())
                strImageDataFile = dataFile;
        }
        return;
    }

    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("checkImage"));
    SheetCheck check;
    const bool read = trap.step(1, [&] {
        const QByteArray bytes = readDescriptionFile(strFilename);
        check = cue ? checkCueSheet(strFilename, bytes) : checkTocFile(strFilename, bytes);
    });
    if (!read)
        return;
    // Stored before the stop test, so a sheet that fails the check can still name its data file.
    if (!check.dataFile.isEmpty())
        strImageDataFile = check.dataFile;
    if (check.stopped()) {
        MsgBoxOverMe(replacePlaceholders(str(check.stopKey), check.stopArgument), vbExclamation + vbOKOnly);
        return;
    }

    // The working folder is set for the whole process, and even when there are no findings.
    QDir::setCurrent(cue ? QFileInfo(strFilename).absolutePath()
                         : platform::programPath(addAppPath + QStringLiteral("\\external")));
    if (check.findings.isEmpty())
        return;
    if (MsgBoxOverMe(sheetFixQuestion(cue, check.findings), vbYesNo + vbQuestion) != vbYes)
        return;
    // The corrected text was already made by the check; the sheet is written only after a Yes.
    trap.step(2, [&] { writeCorrectedSheet(strFilename, check.corrected); });
}

} // namespace kv
