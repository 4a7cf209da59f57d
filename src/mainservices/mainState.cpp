/*
 * Gives the main window's state its start-up values before the settings are read; members not set
 * here keep the initialisers of their declarations.
 */
#include "mainservices/mainState.h"

namespace kv {

void MainState::setStartupDefaults(const QString &programFolder, const QString &systemTempFolder)
{
    Q_UNUSED(programFolder);
    blnFlashIcon = true;
    intCdrdaoVerbose = 2;
    blnConfirmTemp = true;
    blnUseCDText = true;
    blnWaveGain = false;
    // DVD options have members of their own: UDF starts on for DVDs, while bUDF stays false.
    bUDFDVD = true;
    bUpperCaseDVD = true;
    bJoliet = true;
    bRockRidge = true;
    bUpperCase = true;
    // The audio work files go to the system's temporary folder here.
    strTempFolder = systemTempFolder;
    intAddFolderContents = 1;
    intdvdvAddFolderContents = 1;
    intdvdAddFolderContents = 1;
    strCDTextFilter = QStringLiteral("%4 - %2");
    blnUseDriverTable = true;
    b2secGap = true;
    // The markers stay in these texts as plain characters, since nothing is formatted here. In all
    // six decode templates %s stands before %d.
    strDecodeMP3 = QStringLiteral("-v %s --output=wave:%d -S --sample-rate=44100");
    strDecodeAPE = QStringLiteral("%s %d -d");
    strDecodeOGG = QStringLiteral("%s -o %d");
    strDecodeFLAC = QStringLiteral("-d %s -o %d");
    strDecodeMPC = QStringLiteral("--wav %s %d");
    strDecodeAAC = QStringLiteral("%s -o %d");
    strWaveGainCommand = QStringLiteral("--radio --gain 3 --apply");
    extractCurrentFolder = QStringLiteral("/");
    extractPath = QStringLiteral("%1/%2/%3 - %4");
}

} // namespace kv
