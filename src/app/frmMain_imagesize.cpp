// The size of a TOC image: cdrdao toc-info's block count times the sector
// size of its tracks.
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/functions.h"
#include "discops/imagefiles.h"

#include <QFileInfo>
#include <cstdlib>
#include <limits>

namespace kv {

qint64 frmMain::imageSize(QString &tocFile)
{
    ErrorTrap trap(QStringLiteral("frmMain"), QStringLiteral("imageSize"));
    qint16 sectorSize = 0;
    qint64 blocks = 0;
    qint64 size = 0;
    trap.step(1, [&] { tocFile = getShortPath(tocFile); });
    trap.step(2, [&] { sectorSize = checkTOC(tocFile); });
    trap.step(3, [&] { blocks = tocInfo(tocFile).toLongLong(); });
    trap.step(4, [&] {
        if (sectorSize != 0 && blocks > std::numeric_limits<qint64>::max() / std::abs(qint64(sectorSize)))
            throw ProgramError(errOverflow);
        size = blocks * sectorSize;
    });
    return size;
}

QString frmMain::tocInfo(const QString &tocFile)
{
    // Every step's failure is ignored: its value stays and the next runs.
    const auto attempt = [](const std::function<void()> &statement) {
        try {
            statement();
        } catch (...) {
        }
    };
    QString blocks = QStringLiteral("0");
    QString savedMode;
    attempt([&] { strOutputs.clear(); });
    attempt([&] {
        savedMode = currentMode;
        ChangeCurrentMode(QStringLiteral("HIDE ME"));
    });
    // cdrdao takes a relative data file name from its own working folder:
    // run it where the TOC file lies.
    attempt([&] {
        commandExecute(quote(strCdrdao) + QStringLiteral(" toc-info ") + quote(tocFile),
                       QFileInfo(tocFile).absolutePath());
    });
    attempt([&] { blocks = tocInfoBlocks(strOutputs); });
    attempt([&] { ChangeCurrentMode(savedMode); });
    return blocks;
}

} // namespace kv
