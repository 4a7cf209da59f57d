#pragma once
// The error trap of a larger procedure. The procedure runs its statements as
// numbered steps; an error in a step is reported with the window's name, the
// procedure's name and the step number as the line reached. On Ignore the
// procedure goes on with its next step (what the failing step had done stays
// done); on Terminate the program ends at once, with no clean-up.
//
//     kv::ErrorTrap trap("frmMain", "scanbus");
//     trap.step(1, [&] { ... });
//     trap.step(2, [&] { ... });
#include <QString>
#include <functional>

namespace kv {

class ErrorTrap {
public:
    ErrorTrap(QString strErrorModule, QString strErrorSource);

    // Runs step `line`; true when it ran through without an error.
    bool step(int line, const std::function<void()> &statement);

    // Lets errors of this number pass without a report: the failing step
    // stops there and the procedure goes on with the next one.
    void passError(int number) { m_passNumber = number; }

    // The number of the last error trapped, 0 when none.
    int lastError() const { return m_lastError; }

private:
    QString m_module;
    QString m_source;
    int m_passNumber = 0;
    int m_lastError = 0;
    bool m_terminated = false;
};

// Ends the program at once: no close request, no unload step, no saving of
// settings, no clean-up (the process exits with status 1).
void terminateProgram();
// What terminateProgram runs; tests replace it. A replacement that returns
// leaves the trap skipping every further step.
std::function<void()> &terminateHook();

} // namespace kv
