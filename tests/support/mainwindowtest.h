#pragma once
// The base of the tests that run a real main window in-process: a program
// folder of its own, message boxes answered from a script, and the window.
#include "app/frmMain.h"
#include "common/strings.h"
#include "platform/prompt.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvtest {

struct MainWindowTest : ::testing::Test {
    MainWindowTest() = default;
    // The program folder named after `homeTemplate` (see TestHome).
    explicit MainWindowTest(const QString &homeTemplate) : home(homeTemplate) {}
    TestHome home;
    kv::ScriptedPromptService *prompts = nullptr;
    std::unique_ptr<kv::frmMain> w;

    void SetUp() override
    {
        auto service = std::make_unique<kv::ScriptedPromptService>();
        prompts = service.get();
        kv::setPromptService(std::move(service));
    }
    void TearDown() override
    {
        w.reset();
        kv::setPromptService(nullptr);
    }
    // Makes the window and runs its load step.
    void startWindow(const QStringList &args = {})
    {
        w = std::make_unique<kv::frmMain>();
        w->commandLineArguments = args;
        w->Form_Load();
    }
    // The texts of the message boxes asked so far.
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &a : prompts->asked)
            if (a.kind == QLatin1String("msgBox"))
                out << a.text;
        return out;
    }
};

} // namespace kvtest
