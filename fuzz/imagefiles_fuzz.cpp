// The description-file readers on any bytes: the sector-size scan of TOC
// files and CUE sheets, the FILE/DATAFILE check of both kinds (in a folder
// that holds the data files they may name, some with a quote or a backslash
// in their names) and toc-info's summary parse. A TOC the check mends names
// its files so that checking the mended text finds nothing wrong with them.
#include "common/errors.h"
#include "discops/imagefiles.h"

#include <QFile>
#include <QtGlobal>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {
struct Folder {
    QTemporaryDir dir;
    Folder()
    {
        // Qt warns of every file name holding a NUL; that is expected here.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        for (const char *name : {"image.bin", "disc.bin", "track01.wav", "q\"x.wav", "back\\slash.wav"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            if (f.open(QIODevice::WriteOnly))
                f.write("data");
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Folder folder;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto ignore = [](const kv::ProgramError &, int) {};
    const qint16 toc = kv::scanTrackSectorSize(bytes, false, ignore);
    const qint16 cue = kv::scanTrackSectorSize(bytes, true, ignore);
    (void)toc;
    (void)cue;
    (void)kv::tocInfoBlocks(QString::fromUtf8(bytes));
    for (const bool isCue : {true, false}) {
        try {
            const QString path = folder.dir.filePath(isCue ? QStringLiteral("image.cue") : QStringLiteral("disc.toc"));
            const kv::SheetCheck check = isCue ? kv::checkCueSheet(path, bytes) : kv::checkTocFile(path, bytes);
            if (check.stopped() && !check.findings.isEmpty())
                __builtin_trap(); // a stopped check offers nothing
            // (Mending doubled quotes may change which quotes pair up.)
            if (!isCue && check.findings == QStringList{QStringLiteral("msgTocIncorrectDat")}) {
                const kv::SheetCheck again = kv::checkTocFile(path, check.corrected);
                if (again.stopped() || again.findings.contains(QStringLiteral("msgTocIncorrectDat")) ||
                    again.dataFile != check.dataFile)
                    __builtin_trap();
            }
        } catch (const kv::ProgramError &) {
        }
    }
    return 0;
}
