// Throughput of the tool runner, and what a quiet tool costs the program.
#include "runner/DOSOutputs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

static double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 2000000;
    kv::DOSOutputs dos;
    long received = 0;
    QObject::connect(&dos, &kv::DOSOutputs::ReceiveOutputs, [&](const QString &) { ++received; });

    // 59 characters and a line end: 60 bytes a line.
    const QString line(59, QLatin1Char('x'));
    const QString cmd = QStringLiteral("sh -c \"yes %1 | head -n %2\"").arg(line).arg(lines);
    QElapsedTimer t;
    t.start();
    dos.ExecuteCommand(cmd, 256, 1, QString(), true, true, true);
    const double secs = double(t.nsecsElapsed()) / 1e9;
    std::printf("streamed %ld lines of 60 bytes in %.3f s: %.0f lines per second\n", received, secs,
                double(received) / secs);

    // Freeing the first run's output is not the quiet child's cost.
    dos.setTotalOutput(QString());
    const double before = cpuSeconds();
    t.restart();
    dos.ExecuteCommand(QStringLiteral("sleep 5"), 256, 1, QString(), true, true, true);
    std::printf("quiet child for %.2f s: %.4f CPU seconds in the program\n", double(t.elapsed()) / 1000.0,
                cpuSeconds() - before);
    return 0;
}
