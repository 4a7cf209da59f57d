// The data window's list at scale (offscreen): a folder of 20,000, 40,000,
// 80,000 and 160,000 files shown (loadFolderObjects and the event pass that
// lays the view out), and one Remove in a folder of 10,000 and of 100,000
// files. Each figure is the median of several runs; a doubling of the folder
// should cost at most a little over twice as much.
// The processor time of the thread is printed beside the wall time: on a
// busy machine it shows what waiting for a processor added.
// Usage: datalist_bench [runs, default 3]
#include "common/strings.h"
#include "datadisc/dataIcons.h"
#include "datadisc/frmDataCD.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <time.h>

namespace {

// One plain picture for every file type: the bench times the list, not the
// desktop's icon lookup.
struct PlainIcons : kv::FileIconSource {
    QIcon iconFor(const QString &) override
    {
        QPixmap p(16, 16);
        p.fill(Qt::gray);
        return QIcon(p);
    }
};

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Timed {
    double wall = 0;
    double cpu = 0;
};

// Wall and processor time of f, in seconds.
template <typename F>
Timed timed(F f)
{
    QElapsedTimer t;
    const double cpu = threadSeconds();
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e9, threadSeconds() - cpu};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A folder below the root holding `files` files, named out of order so the
// list has something to sort, and a few subfolders.
kv::FolderNode *bigFolder(kv::DataProject &p, const QString &name, int files)
{
    kv::FolderNode *n = p.addChildNode(p.root(), name);
    kv::FolderObjects e;
    e.Name = e.OrigName = name;
    e.isFolder = true;
    e.IconKey = QStringLiteral("folder");
    p.insertEntry(p.root(), e);
    for (int i = 0; i < files; ++i) {
        kv::FolderObjects f;
        const int k = int((qint64(i) * 7919) % files);
        f.Name = f.OrigName = QStringLiteral("file %1.%2").arg(k, 6, 10, QLatin1Char('0')).arg(i % 3 ? "dat" : "txt");
        f.Size = 1000 + i;
        f.SourcePath = QStringLiteral("/home/user/source folder/") + f.Name;
        p.addFile(n, f);
    }
    for (int i = 0; i < 10; ++i) {
        kv::FolderObjects d;
        d.Name = d.OrigName = QStringLiteral("sub %1").arg(i);
        d.isFolder = true;
        p.addChildNode(n, d.Name);
        p.insertEntry(n, d);
    }
    return n;
}

// Shows the folder and lets the view lay itself out.
Timed showFolder(kv::frmDataCD *w, const kv::FolderNode *n)
{
    return timed([&] {
        w->loadFolderObjects(n->Key);
        QCoreApplication::processEvents();
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kv::setPromptService(std::make_unique<kv::ScriptedPromptService>());
    kv::resetDefaultStrings();
    QLocale::setDefault(QLocale::c());
    PlainIcons icons;
    kv::setFileIconSource(&icons);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    // Shown modally, as the main window shows it.
    kv::frmDataCD *w = kv::dataCDWindow();
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    QCoreApplication::processEvents();
    kv::DataProject &p = w->project;

    std::printf("showing a folder (median of %d runs), wall and processor time:\n", runs);
    double previous = 0;
    for (const int files : {20000, 40000, 80000, 160000}) {
        const kv::FolderNode *n = bigFolder(p, QStringLiteral("folder %1").arg(files), files);
        std::vector<double> wall;
        std::vector<double> cpu;
        for (int r = 0; r < runs; ++r) {
            const Timed t = showFolder(w, n);
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        const double s = median(wall);
        std::printf("  %6d files  %7.3f s  (%7.3f s)", files, s, median(cpu));
        if (previous > 0)
            std::printf("  %.2fx the half", s / previous);
        std::printf("\n");
        previous = s;
        std::fflush(stdout);
    }

    // One row removed from the middle of a shown folder: the command, and
    // the event pass after it (where the view lays itself out again); a few
    // rows in turn, the median.
    const int removes = std::max(runs, 5);
    std::printf("one Remove (median of %d rows): the command, then the event pass after it\n", removes);
    for (const int files : {10000, 100000}) {
        const kv::FolderNode *n = bigFolder(p, QStringLiteral("remove %1").arg(files), files);
        showFolder(w, n);
        std::vector<double> command;
        std::vector<double> events;
        for (int r = 0; r < removes; ++r) {
            const int before = w->listFiles->topLevelItemCount();
            QTreeWidgetItem *row = w->listFiles->topLevelItem(before / 2);
            w->listFiles->clearSelection();
            w->listFiles->setCurrentItem(row);
            QCoreApplication::processEvents();
            command.push_back(timed([&] { w->mnuRemoveFile->trigger(); }).wall * 1e3);
            events.push_back(timed([] { QCoreApplication::processEvents(); }).wall * 1e3);
            if (w->listFiles->topLevelItemCount() != before - 1) {
                std::fprintf(stderr, "the row was not removed\n");
                return 1;
            }
        }
        std::printf("  %6d files  %7.2f ms + %6.2f ms\n", files, median(command), median(events));
        std::fflush(stdout);
    }
    kv::unloadDataCDWindow();
    kv::setFileIconSource(nullptr);
    return 0;
}
