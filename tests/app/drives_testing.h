/*
 * Sets up a real main window whose drive scan talks to a fake cdrdao, and reads back what came of
 * it. A test first fills the scenario folder, from a whole set or with single answers, and then
 * calls start, because the load step run there already uses the fakes. Afterwards it compares the
 * command lines in the fake's log, the combo box texts and the window's device records. The folder
 * and the window come from the base fixture and are shared by the helpers.
 */
#pragma once
// A main window started on a program folder whose cdrdao is the fake tool
// answering from one of the scenario sets in tests/fakes.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "support/mainwindowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace drivetest {

// The texts the drive procedures show, for tables whose defaults are not loaded.
inline void insertDriveStrings()
{
    static const char *const texts[][2] = {
        {"msgScanningForDevices", "Scanning for devices..."},
        {"msgCdrdaoFail", "Command returned nothing"},
        {"msgNoASPILayer", "Cannot load ASPI driver."},
        {"msgNoHostAdapters", "Could not find any host adapters."},
        {"msgNoDevicesFound", "Could not find any devices."},
        {"msgConfiguringDevices", "Configuring devices..."},
        {"msgNoCdrdao", "No working cdrdao installation found"},
        {"msgSimulate", "&Simulate"},
        {"msgCancel", "&Cancel"},
        {"msgNoSPTI", "SPTI is only available on Windows NT/2k/XP"},
        {"cmbNoChecking", "No Checking"},
        {"cmbOverlapRead", "Overlap Reading"},
        {"cmbAdditionalChecks", "Additional Checks"},
        {"cmbScratchDetect", "Scratch Detection"},
        {"cmbNoSubs", "No Subs"},
        {"cmbRWSubs", "RW Subs"},
        {"cmbRawRWSubs", "Raw RW Subs"},
    };
    for (const auto &t : texts)
        kv::dicStrings().insert(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
}

struct DriveWindow : kvtest::MainWindowTest {

    QString scenarioDir() const { return home.external() + QStringLiteral("/cdrdao.scenario"); }

    // Copies a scenario set (tests/fakes/cdrdao_<name>) for the fake cdrdao.
    void useSet(const QString &name)
    {
        const QDir from(QFileInfo(kvtest::fakeToolScript()).absolutePath() + QStringLiteral("/cdrdao_") + name);
        const QStringList files = from.entryList(QDir::Files);
        // A misspelt set name would otherwise leave the fake without answers. A failed ASSERT
        // leaves this helper only; the calling test runs on.
        ASSERT_FALSE(files.isEmpty()) << name.toStdString();
        for (const QString &f : files) {
            QFile in(from.filePath(f));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            home.scenario(QStringLiteral("cdrdao"), f, in.readAll());
        }
    }
    void answer(const QString &file, const QByteArray &content) { home.scenario(QStringLiteral("cdrdao"), file, content); }
    void removeAnswer(const QString &file) { QFile::remove(scenarioDir() + QLatin1Char('/') + file); }
    // Recreates the folder empty, so answers written later still have a place to go.
    void clearAnswers() { QDir(scenarioDir()).removeRecursively(); QDir().mkpath(scenarioDir()); }

    // Starts the window; with `withCdrdao` False cdrdao is missing.
    void start(bool spti = true, bool withCdrdao = true)
    {
        if (withCdrdao)
            home.installFake(QStringLiteral("cdrdao"));
        home.installFake(QStringLiteral("mkisofs"));
        w = std::make_unique<kv::frmMain>();
        // Set before Form_Load, so the load step finds the interface choice already made.
        w->chkUseSPTI->setChecked(spti);
        w->Form_Load();
        // Comes after the load step, so the texts serve the drive procedures a test calls later.
        insertDriveStrings();
    }

    // The cdrdao command lines the fake ran, without the program name.
    QStringList cdrdaoRuns() const
    {
        QStringList out;
        // The space in the prefix belongs to the match: "cdrdao scanbus --spti" loses 7 characters
        // and gives "scanbus --spti".
        for (const QString &line : home.fakeLog())
            if (line.startsWith(QStringLiteral("cdrdao ")))
                out << line.mid(7);
        return out;
    }
    QStringList listTexts(const QComboBox *list) const
    {
        QStringList out;
        for (int k = 0; k < list->count(); ++k)
            out << list->itemText(k);
        return out;
    }
    kv::DeviceInfo &record(qsizetype position) { return w->AllDevices.at(position); }
    void chooseWriter(const QString &id)
    {
        // The start of the item text is enough, and the first match wins; findText gives -1 when
        // there is none.
        const int k = w->cmbWriterDevice->findText(id, Qt::MatchStartsWith);
        ASSERT_GE(k, 0) << id.toStdString();
        w->cmbWriterDevice->setCurrentIndex(k);
    }
};

} // namespace drivetest
