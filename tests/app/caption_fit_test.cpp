// Every window of the program fits its captions in the program's font: each
// captioned control of every window the language registry knows is wide (for
// a word-wrapping label: tall) enough for its caption, and no control reaches
// outside its container. Windows that join the registry are checked as they
// come: the template writer's window loader brings every window in.
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/frmStartUp.h"
#include "common/frmErrorReport.h"
#include "common/languageRegistry.h"
#include "common/languages.h"
#include "common/strings.h"
#include "datadisc/dataView.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/frmISOSettings.h"
#include "platform/fonts.h"
#include "datadisc/datatesting.h"
#include "support/mainwindowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QString describe(const QString &window, const QWidget *control, const QString &what, int need, int have)
{
    return QStringLiteral("%1.%2: %3 needs %4 px, has %5 px (\"%6\")")
        .arg(window, control->objectName(), what)
        .arg(need)
        .arg(have)
        .arg(control->property("text").toString().isEmpty() ? control->property("title").toString()
                                                            : control->property("text").toString());
}

// The width a push button needs for its caption: the text, the style's
// margin and frame (not the style's minimum width for any button).
int pushButtonNeed(const QPushButton *b)
{
    const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    return text.width() + margin + 2 * frame;
}

// What does not fit in `control`, if anything.
void checkCaption(const QString &window, QWidget *control, QStringList &out)
{
    if (auto *b = qobject_cast<QPushButton *>(control)) {
        if (!b->text().isEmpty() && pushButtonNeed(b) > b->width())
            out << describe(window, b, QStringLiteral("width"), pushButtonNeed(b), b->width());
    } else if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control)) {
        auto *b = static_cast<QAbstractButton *>(control);
        if (!b->text().isEmpty() && b->sizeHint().width() > b->width())
            out << describe(window, b, QStringLiteral("width"), b->sizeHint().width(), b->width());
    } else if (auto *l = qobject_cast<QLabel *>(control)) {
        if (l->text().isEmpty() || l->pixmap().isNull() == false)
            return;
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            if (need > l->height())
                out << describe(window, l, QStringLiteral("height"), need, l->height());
        } else {
            if (l->sizeHint().width() > l->width())
                out << describe(window, l, QStringLiteral("width"), l->sizeHint().width(), l->width());
            if (l->sizeHint().height() > l->height())
                out << describe(window, l, QStringLiteral("height"), l->sizeHint().height(), l->height());
        }
    } else if (auto *g = qobject_cast<QGroupBox *>(control)) {
        if (!g->title().isEmpty() && g->minimumSizeHint().width() > g->width())
            out << describe(window, g, QStringLiteral("title width"), g->minimumSizeHint().width(), g->width());
    }
}

// A control outside its container's client area.
void checkInside(const QString &window, QWidget *control, QStringList &out)
{
    QWidget *parent = control->parentWidget();
    if (!parent || control->isWindow())
        return;
    const QRect area = parent->rect();
    const QRect g = control->geometry();
    if (!area.contains(g))
        out << QStringLiteral("%1.%2: reaches outside %3 (%4,%5 %6x%7 in %8x%9)")
                   .arg(window, control->objectName(), parent->objectName())
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height())
                   .arg(area.width())
                   .arg(area.height());
}

// What a window manager takes from a title bar besides the title: the window
// menu's icon, three buttons and the spacing around them (as openbox's
// default theme draws them, which leaves the least room of the common ones).
constexpr int kTitleBarReserve = 112;

// A window whose title does not fit in its title bar, which shows the title
// in the bold program font.
void checkTitle(const QString &window, QWidget *w, QStringList &out)
{
    if (w->windowTitle().isEmpty() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    QFont bold = w->font();
    bold.setBold(true);
    const int need = QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + kTitleBarReserve;
    if (need > w->frameGeometry().width())
        out << QStringLiteral("%1: title needs %2 px, has %3 px (\"%4\")")
                   .arg(window)
                   .arg(need)
                   .arg(w->frameGeometry().width())
                   .arg(w->windowTitle());
}

// The captioned controls of a registered window, as the registry lists them.
QSet<QString> captionedNames(const kv::LanguageWindow &entry)
{
    QSet<QString> names;
    for (const kv::LanguageControl &c : entry.controls())
        names.insert(c.index >= 0 ? QStringLiteral("%1_%2").arg(c.name).arg(c.index) : c.name);
    return names;
}

// Everything that does not fit in `window`, shown (so its layouts have run);
// `inside` false leaves out the containment (the settings panel lies below
// the collapsed main window on purpose).
QStringList misfits(const QString &name, QWidget *window, const QSet<QString> &captioned, bool inside = true)
{
    const bool wasVisible = window->isVisible();
    window->show();
    kvtest::waitUntil([] { return false; }, 30);
    QStringList out;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString objectName = control->objectName();
        if (objectName.isEmpty() || objectName.startsWith(QLatin1String("qt_")) || control->isWindow() ||
            !control->isVisibleTo(window))
            continue;
        // Controls inside Qt's own composite widgets place themselves.
        if (control->parentWidget() != window && control->parentWidget()->objectName().isEmpty())
            continue;
        if (captioned.contains(objectName))
            checkCaption(name, control, out);
        if (inside)
            checkInside(name, control, out);
    }
    checkTitle(name, window, out);
    if (!wasVisible)
        window->hide();
    return out;
}

// Texts set while the program runs, at their longest.
QStringList runTimeMisfits()
{
    QStringList out;
    // The boot image chooser's button.
    kv::frmISOSettings *iso = kv::isoSettingsWindow();
    iso->show();
    checkCaption(QStringLiteral("frmISOSettings"), iso->cmdBootImage, out);
    iso->hide();
    // The data window's size field with a project near 10 GB.
    kv::frmDataCD *data = kv::dataCDWindow();
    const QString before = data->statusPanelText();
    data->show();
    data->setStatusPanelText(kv::str(QStringLiteral("msgTotalSize")) + kv::formatByteCount(9999999999.0));
    for (QLabel *panel : data->sbStatusBar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (panel->text() != data->statusPanelText())
            continue;
        panel->setObjectName(QStringLiteral("sbStatusBar_1"));
        checkCaption(QStringLiteral("frmDataCD"), panel, out);
        panel->setObjectName(QString());
    }
    data->setStatusPanelText(before);
    // A file of nearly 10 GB in the list: its size shows whole.
    data->project.addFile(data->project.root(), kvtest::fileEntry(QStringLiteral("big.iso"), 9999999999.0));
    data->loadFolderObjects(data->project.root()->Key);
    for (int row = 0; row < data->listFiles->topLevelItemCount(); ++row) {
        const QModelIndex index = data->listFiles->model()->index(row, 1);
        QStyleOptionViewItem option;
        option.initFrom(data->listFiles);
        const int need = data->listFiles->itemDelegate()->sizeHint(option, index).width();
        const int have = data->listFiles->columnWidth(1);
        if (need > have)
            out << QStringLiteral("frmDataCD.listFiles: size column needs %1 px, has %2 px (\"%3\")")
                       .arg(need)
                       .arg(have)
                       .arg(index.data().toString());
    }
    data->hide();
    return out;
}

struct CaptionFit : kvtest::MainWindowTest {
    // Every window the registry knows, after start-up with a drive and the
    // template writer's loading of all windows.
    QStringList everyMisfit()
    {
        home.installFake("cdrdao");
        home.installFake("mkisofs");
        // Drives that answer every query: the device window has a writer.
        const QDir drives(kvtest::fakeToolScript().section('/', 0, -2) + "/cdrdao_drives");
        for (const QString &f : drives.entryList(QDir::Files)) {
            QFile in(drives.filePath(f));
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            home.scenario("cdrdao", f, in.readAll());
        }
        // An error report here would wait for a click: note it and go on.
        kv::errorReportHooks().runModal = [](kv::frmErrorReport &dialog) {
            ADD_FAILURE() << dialog.detailsText().toStdString();
            dialog.cmdIgnore->click();
        };
        startWindow();
        kv::languageTemplateHooks().loadWindows();
        QStringList out;
        int windows = 0;
        for (const QString &name : kv::loadedLanguageWindowNames()) {
            QWidget *window = kv::registeredWindowByName(name);
            const std::optional<kv::LanguageWindow> entry = kv::registeredLanguageWindow(window);
            if (!window || !entry)
                continue;
            ++windows;
            const QSet<QString> captioned = captionedNames(*entry);
            if (window == w.get()) {
                // With the settings panel shown and hidden; the Write button
                // with each of its captions; the status bar's panels.
                w->show();
                for (bool panel : {true, false}) {
                    w->showSettings(panel);
                    out << misfits(name, window, captioned, panel);
                }
                w->showSettings(true);
                for (const QString &key : {QStringLiteral("msgSimulate"), QStringLiteral("msgCancel")}) {
                    const QString before = w->cmdWrite->text();
                    w->cmdWrite->setText(kv::str(key));
                    checkCaption(name, w->cmdWrite, out);
                    w->cmdWrite->setText(before);
                }
                // Panels 2 and 5 show the chosen writer and speed: run-time texts.
                const QSet<QString> panels = {"sbStatusBar_1", "sbStatusBar_3", "sbStatusBar_4"};
                out << misfits(name + QStringLiteral(".sbStatusBar"), w->statusBar(), panels);
                continue;
            }
            out << misfits(name, window, captioned);
        }
        out << runTimeMisfits();
        kv::errorReportHooks().runModal = nullptr;
        EXPECT_GE(windows, 10) << "the template writer loads every window";
        out.removeDuplicates();
        return out;
    }
};

TEST_F(CaptionFit, EveryWindowFitsItsCaptionsInTheProgramFont)
{
    const QString forced = qEnvironmentVariable("KV_TEST_FONT");
    kv::platform::installProgramStyle();
    const QString family = kv::platform::installProgramFont(forced);
    if (forced.isEmpty() && !QFileInfo::exists(kv::platform::wineTahomaFolder() + "/tahoma.ttf")) {
        if (kvtest::toolsRequired())
            FAIL() << "fonts-wine is missing";
        GTEST_SKIP() << "fonts-wine is missing";
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), forced.isEmpty() ? QString("Tahoma") : forced);
    const QStringList out = everyMisfit();
    EXPECT_TRUE(out.isEmpty()) << family.toStdString() << ":\n" << out.join('\n').toStdString();
}

TEST_F(CaptionFit, NoMenuShowsADashItem)
{
    everyMisfit(); // every window loaded
    int menus = 0, separators = 0;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (!menu)
            continue;
        ++menus;
        for (QAction *a : menu->actions()) {
            EXPECT_NE(a->text(), QString("-")) << menu->objectName().toStdString() << "." << a->objectName().toStdString();
            if (a->isSeparator()) {
                ++separators;
                EXPECT_TRUE(a->text().isEmpty()) << a->objectName().toStdString();
            }
        }
    }
    // The main window's menus, the tray menu and the log window's popup at least.
    EXPECT_GE(menus, 8);
    EXPECT_GE(separators, 15);
}

// The same test in a process of its own with another font in Tahoma's place.
int runWithFont(const QString &family, QByteArray *output)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_TEST_FONT"), family);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CaptionFit.EveryWindowFitsItsCaptionsInTheProgramFont")});
    if (!child.waitForFinished(120000))
        child.kill();
    *output = child.readAll();
    return child.exitCode();
}

TEST(CaptionFitFonts, TheStandInFits)
{
    QByteArray output;
    EXPECT_EQ(runWithFont(QString::fromLatin1(kv::platform::kStandInFamily), &output), 0) << output.toStdString();
}

TEST(CaptionFitFonts, AWiderFontFailsNamingTheControl)
{
    QByteArray output;
    EXPECT_NE(runWithFont(QStringLiteral("DejaVu Sans"), &output), 0);
    EXPECT_TRUE(output.contains("frmMain.chkBurnProof: width needs")) << output.toStdString();
}

} // namespace
