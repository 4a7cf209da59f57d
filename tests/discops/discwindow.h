#pragma once
// The base of the disc operation tests: a real main window on a program
// folder with fake tools, its parsers on a clock the test moves, and a
// record of every status line change with the bar, caption and icon then.
#include "app/cSysTray.h"
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/frmErrorReport.h"
#include "common/functions.h"
#include "common/strings.h"
#include "support/mainwindowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QObject>
#include <QProgressBar>
#include <QSignalBlocker>

#include <algorithm>
#include <initializer_list>

namespace kvtest {

struct StatusChange {
    QString text;
    int value = 0;
    int maximum = 0;
    QString caption;
    bool busyIcon = false;
    QString trayTip;
};

struct DiscWindowTest : MainWindowTest {
    DiscWindowTest() = default;
    explicit DiscWindowTest(const QString &homeTemplate) : MainWindowTest(homeTemplate) {}
    qint64 clockMs = 1000000;
    // Added to the clock at every reading (0: the clock stands still).
    qint64 clockStep = 0;
    QList<StatusChange> changes;
    // Error reports answered with Ignore, their details kept.
    QStringList reports;
    QString savedCwd;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        kv::resetDefaultStrings();
        savedCwd = QDir::currentPath();
        kv::errorReportHooks().runModal = [this](kv::frmErrorReport &dialog) {
            reports << dialog.txtErrorDetails->toPlainText();
            dialog.cmdIgnore->click();
        };
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        kv::errorReportHooks().runModal = nullptr;
        QDir::setCurrent(savedCwd);
        kv::resetDefaultStrings();
    }
    void start(const QStringList &tools = {QStringLiteral("cdrdao"), QStringLiteral("mkisofs")})
    {
        for (const QString &t : tools)
            home.installFake(t);
        startWindow();
        const auto clock = [this] {
            clockMs += clockStep;
            return clockMs;
        };
        w->writeParser.throttle.setClock(clock);
        w->dvdParser.throttle.setClock(clock);
        QObject::connect(w->txtStatus, &QLineEdit::textChanged, w.get(), [this](const QString &text) {
            changes.append({text, w->ProgressBar1->value(), w->ProgressBar1->maximum(), w->windowTitle(),
                            w->showsBusyIcon(), w->cSysTray1()->TrayTip()});
        });
        prompts->asked.clear();
    }
    // The drive record of a writer "1,0,0: WRITER", the first of the list.
    void addWriterRecord()
    {
        kv::DeviceInfo writer;
        writer.DeviceID = QStringLiteral("1,0,0");
        writer.FullName = QStringLiteral("1,0,0: WRITER");
        writer.isWriter = QStringLiteral("True");
        w->AllDevices.add(QStringLiteral("1"), writer);
    }
    // That writer in the writer list, chosen without the list's handler.
    void listWriter()
    {
        const QSignalBlocker quiet(w->cmbWriterDevice);
        w->cmbWriterDevice->addItem(QStringLiteral("1,0,0: WRITER"));
        w->cmbWriterDevice->setCurrentIndex(0);
    }
    // Ticks exactly `ticked` among `boxes`, without their handlers.
    static void tickOnly(std::initializer_list<QCheckBox *> boxes, std::initializer_list<QCheckBox *> ticked)
    {
        for (QCheckBox *box : boxes) {
            const QSignalBlocker quiet(box);
            box->setChecked(std::find(ticked.begin(), ticked.end(), box) != ticked.end());
        }
    }
    // Speed "Max" and 32 buffers on the panel, without their handlers; the
    // first drive's stored writer options say the same, so a refresh keeps them.
    void chooseMaxSpeedAnd32Buffers()
    {
        for (QComboBox *list : {w->cmbSpeed, w->cmbBuffers}) {
            const QSignalBlocker quiet(list);
            const QString text = list == w->cmbSpeed ? QStringLiteral("Max") : QStringLiteral("32");
            if (list->findText(text) < 0)
                list->addItem(text);
            list->setCurrentIndex(list->findText(text));
        }
        w->AllDevices.at(0).WriterOptions = QString::number(qMax(0, w->cmbBuffers->currentIndex())) +
                                            QStringLiteral("000100000") + w->cmbSpeed->currentText();
    }
    QString tool(const QString &name) const { return kv::quote(home.external() + QLatin1Char('/') + name); }
    QStringList statusTexts() const
    {
        QStringList out;
        for (const auto &c : changes)
            out << c.text;
        return out;
    }
    QStringList sounds() const
    {
        QStringList out;
        for (const auto &a : prompts->asked)
            if (a.kind == QLatin1String("playSound"))
                out << a.text;
        return out;
    }
    QString logText() const
    {
        w->logWindow()->flush();
        return w->logWindow()->text();
    }
};

} // namespace kvtest
