#pragma once
// The fixture of the image-file tests: a program folder with an images/ and
// an other/ folder, error reports answered with Ignore and recorded, the
// working folder put back afterwards, and a main window without its load step.
#include "app/frmMain.h"
#include "common/frmErrorReport.h"
#include "common/strings.h"
#include "support/mainwindowtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace imagetest {

struct ImageFilesTest : kvtest::MainWindowTest {
    QString savedCwd;
    QString img; // the image's folder
    QStringList reports;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        kv::resetDefaultStrings();
        savedCwd = QDir::currentPath();
        img = home.path() + QStringLiteral("/images");
        ASSERT_TRUE(QDir().mkpath(img));
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/other")));
        kv::errorReportHooks().runModal = [this](kv::frmErrorReport &dialog) {
            reports << dialog.txtErrorDetails->toPlainText();
            dialog.cmdIgnore->click();
        };
        w = std::make_unique<kv::frmMain>();
    }
    void TearDown() override
    {
        kv::errorReportHooks().runModal = nullptr;
        QDir::setCurrent(savedCwd);
        MainWindowTest::TearDown();
    }

    QString put(const QString &relative, const QByteArray &bytes)
    {
        const QString path = home.path() + QLatin1Char('/') + relative;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
        f.write(bytes);
        return path;
    }
    QByteArray contents(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Loads the image into strFilename and checks it.
    void check(const QString &path)
    {
        w->strFilename = path;
        w->strImageDataFile.clear();
        w->checkImage();
    }
    // The real cdrdao reads the sheet in its folder.
    void expectCdrdaoReads(const QString &sheet, const QString &summary)
    {
        const QString cdrdao = kvtest::findTool(QStringLiteral("cdrdao"));
        if (cdrdao.isEmpty()) {
            EXPECT_FALSE(kvtest::toolsRequired()) << "missing tool cdrdao";
            return;
        }
        QByteArray out;
        EXPECT_EQ(kvtest::runProgram(cdrdao, {QStringLiteral("toc-info"), sheet}, &out,
                                     QFileInfo(sheet).absolutePath()),
                  0)
            << out.toStdString();
        EXPECT_TRUE(out.contains(summary.toUtf8())) << out.toStdString();
    }
};

} // namespace imagetest
