#include "support/isolation.h"

#include "mainservices/mainServices.h"
#include "common/strings.h"
#include "platform/devicenotify.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <typeinfo>

namespace kvtest {

namespace {

bool g_held = true;

class Isolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_folder = QDir::currentPath();
        m_programFolder = kv::platform::programFolder();
        m_services = kv::mainServices();
        kv::PromptService &prompt = kv::prompt();
        m_prompt = &typeid(prompt);
        m_notifications = &kv::deviceNotifications();
        m_strings = snapshot();
        m_windows.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            m_windows.insert(w);
    }

    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        // The program changes folder as it works (a tool's folder, its own
        // folder); a test's program folder is gone after it.
        if (QDir::currentPath() != m_folder)
            QDir::setCurrent(m_folder);

        // Windows the program keeps loaded between uses (the project
        // windows, dialogs it loads once) go with the test that loaded them.
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!m_windows.contains(w) && !w->parentWidget())
                left << w;
        for (const QPointer<QWidget> &w : left)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (snapshot() != m_strings)
            kv::resetDefaultStrings();

        const char *what = nullptr;
        if (kv::mainServices() != m_services)
            what = "an installed main window";
        else if (kv::PromptService &prompt = kv::prompt(); typeid(prompt) != *m_prompt)
            what = "an installed prompt service";
        else if (&kv::deviceNotifications() != m_notifications)
            what = "an installed device notification source";
        else if (kv::platform::programFolder() != m_programFolder)
            what = "a program folder override";
        if (what) {
            g_held = false;
            std::fprintf(stderr, "[ ISOLATION ] %s.%s left %s behind\n", info.test_suite_name(), info.name(), what);
        }
    }

private:
    static QStringList snapshot()
    {
        const kv::StringTable &t = kv::dicStrings();
        QStringList s;
        s.reserve(t.count() * 2);
        for (const QString &key : t.keys())
            s << key << t.value(key);
        return s;
    }

    QString m_folder;
    QString m_programFolder;
    kv::MainWindowServices *m_services = nullptr;
    // A test may leave the default (Qt) service made afresh; what it must
    // not leave is a scripted one of its own.
    const std::type_info *m_prompt = nullptr;
    kv::DeviceNotificationSource *m_notifications = nullptr;
    QStringList m_strings;
    QSet<QWidget *> m_windows;
};

} // namespace

void installTestIsolation()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
}

bool testIsolationHeld()
{
    return g_held;
}

} // namespace kvtest
