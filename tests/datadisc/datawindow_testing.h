#pragma once
// A fixture for tests of the data project window: a stand-in main window,
// the scripted prompt service, and a fresh window (with its ISO options
// dialog) per test.
#include "common/strings.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/frmISOSettings.h"
#include "datatesting.h"
#include "support/fakemainwindow.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTreeWidget>

namespace kvtest {

class DataWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kv::loadDefaultStrings();
        QLocale::setDefault(QLocale::c());
        kv::unloadDataCDWindow();
        kv::unload_frmISOSettings();
    }
    void TearDown() override
    {
        kv::unloadDataCDWindow();
        kv::unload_frmISOSettings();
        QLocale::setDefault(QLocale::system());
    }
    // The window, loaded with what the main window holds at that moment.
    kv::frmDataCD *window()
    {
        if (!w)
            w = kv::dataCDWindow();
        return w;
    }
    // The rows of the list: their texts in a column.
    QStringList column(int c) const
    {
        QStringList out;
        for (int i = 0; i < w->listFiles->topLevelItemCount(); ++i)
            out << w->listFiles->topLevelItem(i)->text(c);
        return out;
    }
    QTreeWidgetItem *row(const QString &name) const
    {
        for (int i = 0; i < w->listFiles->topLevelItemCount(); ++i)
            if (w->listFiles->topLevelItem(i)->text(0) == name)
                return w->listFiles->topLevelItem(i);
        return nullptr;
    }

    TestHome home;
    FakeMainWindow main;
    UseService<kv::ScriptedPromptService> prompts;
    kv::frmDataCD *w = nullptr;
};

} // namespace kvtest
