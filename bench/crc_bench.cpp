// CalculateFile throughput on a large file next to reading it with
// `cat <file> > /dev/null` and Python's zlib.crc32 over the same cached file
// (and zlib's crc32 on memory, for reference). Best of three runs each; then
// CalculateFile as the first checksum of a fresh process (the bench starts
// itself again), the median of five such starts.
// Usage: crc_bench [size in MiB, default 1024] [folder for the file]
//        crc_bench --once <file>: one CalculateFile, prints the CRC and seconds
#include "common/CRC32.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstring>
#include <zlib.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        kv::CRC32 crc;
        QElapsedTimer t;
        t.start();
        const QString value = crc.CalculateFile(QString::fromLocal8Bit(argv[2]));
        std::printf("%s %.6f\n", qPrintable(value), double(t.nsecsElapsed()) / 1e9);
        return 0;
    }
    const qint64 mib = argc > 1 ? std::atoll(argv[1]) : 1024;
    QTemporaryDir tmp(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/crc_bench-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/crc_bench-XXXXXX"));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString path = tmp.filePath(QStringLiteral("big.bin"));
    const qint64 size = mib * 1024 * 1024;

    // One MiB of pseudo-random bytes, varied per MiB so no block repeats.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < block.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        block[i] = char(x);
    }
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        for (qint64 m = 0; m < mib; ++m) {
            std::memcpy(block.data(), &m, sizeof m);
            if (f.write(block) != block.size()) {
                std::fprintf(stderr, "write failed\n");
                return 1;
            }
        }
    }

    // zlib over memory, the same amount of data.
    QElapsedTimer t;
    double memSecs = 1e300;
    for (int r = 0; r < 3; ++r) {
        t.restart();
        uLong mem = 0;
        for (qint64 m = 0; m < mib; ++m)
            mem = crc32_z(mem, reinterpret_cast<const Bytef *>(block.constData()), z_size_t(block.size()));
        memSecs = std::min(memSecs, double(t.nsecsElapsed()) / 1e9);
        if (mem == 0x12345678u) // keep the loop from being optimised away
            std::printf(" ");
    }

    // A warm-up pass so both readers find the file in the page cache; then
    // the best of three runs each, as the machine may be busy.
    constexpr int kRuns = 3;
    kv::CRC32 crc;
    crc.CalculateFile(path);
    QString ours;
    double ourSecs = 1e300;
    for (int r = 0; r < kRuns; ++r) {
        crc.Clear();
        t.restart();
        ours = crc.CalculateFile(path);
        ourSecs = std::min(ourSecs, double(t.nsecsElapsed()) / 1e9);
    }

    const QString script = QStringLiteral(
        "import sys, time, zlib\n"
        "best = None\n"
        "for run in range(3):\n"
        "    t = time.perf_counter(); c = 0\n"
        "    with open(sys.argv[1], 'rb', buffering=0) as f:\n"
        "        while True:\n"
        "            b = f.read(1 << 20)\n"
        "            if not b: break\n"
        "            c = zlib.crc32(b, c)\n"
        "    s = time.perf_counter() - t\n"
        "    best = s if best is None else min(best, s)\n"
        "print('%08X %.6f' % (c, best))\n");
    QProcess py;
    py.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    py.waitForFinished(-1);
    const QStringList out = QString::fromLatin1(py.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (py.exitCode() != 0 || out.size() != 2) {
        std::fprintf(stderr, "python3 failed: %s\n", py.readAllStandardError().constData());
        return 1;
    }
    const double pySecs = out[1].toDouble();

    // cat reading the same cached file, output thrown away.
    double catSecs = 1e300;
    for (int r = 0; r < kRuns; ++r) {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        t.restart();
        cat.start(QStringLiteral("cat"), {path});
        cat.waitForFinished(-1);
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (cat.exitStatus() != QProcess::NormalExit || cat.exitCode() != 0) {
            std::fprintf(stderr, "cat failed\n");
            return 1;
        }
        catSecs = std::min(catSecs, s);
    }

    // The first CalculateFile of a fresh process, as the program does it.
    constexpr int kFreshRuns = 5;
    std::vector<double> fresh;
    QString freshCrc;
    for (int r = 0; r < kFreshRuns; ++r) {
        QProcess once;
        once.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), path});
        once.waitForFinished(-1);
        const QStringList got = QString::fromLatin1(once.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (once.exitCode() != 0 || got.size() != 2) {
            std::fprintf(stderr, "the fresh run failed: %s\n", once.readAllStandardError().constData());
            return 1;
        }
        freshCrc = got[0];
        fresh.push_back(got[1].toDouble());
    }
    std::sort(fresh.begin(), fresh.end());
    const double freshSecs = fresh[fresh.size() / 2];

    const double mb = double(size) / 1e6;
    std::printf("file: %lld MiB\n", static_cast<long long>(mib));
    std::printf("CRC32::CalculateFile  %s  %8.3f s  %8.0f MB/s\n", qPrintable(ours), ourSecs, mb / ourSecs);
    std::printf("CalculateFile, fresh  %s  %8.3f s  %8.0f MB/s  (median of %d processes)\n", qPrintable(freshCrc),
                freshSecs, mb / freshSecs, kFreshRuns);
    std::printf("cat > /dev/null                 %8.3f s  %8.0f MB/s\n", catSecs, mb / catSecs);
    std::printf("python3 zlib.crc32    %s  %8.3f s  %8.0f MB/s\n", qPrintable(out[0]), pySecs, mb / pySecs);
    std::printf("zlib crc32 on memory            %8.3f s  %8.0f MB/s\n", memSecs, mb / memSecs);
    std::printf("CalculateFile time / cat time: %.2fx\n", ourSecs / catSecs);
    std::printf("fresh CalculateFile time / cat time: %.2fx (target within 2.5x)\n", freshSecs / catSecs);
    const bool same = ours == out[0] && freshCrc == out[0];
    std::printf("CalculateFile time / python time: %.2fx%s\n", ourSecs / pySecs, same ? "" : "  (CHECKSUMS DIFFER)");
    return same ? 0 : 1;
}
