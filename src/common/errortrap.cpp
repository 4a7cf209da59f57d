/*
 * Runs a procedure's statements one by one and turns whatever they throw into a ProgramError. The
 * error is recorded, then passed over silently or shown in the report dialog, whose answer decides
 * between going on and ending the program.
 */
#include "common/errortrap.h"

#include "common/errors.h"
#include "common/frmErrorReport.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace kv {

namespace {
constexpr int kInternalError = 51;

// The error a failed statement raised, as number and description.
ProgramError currentError()
{
    try {
        // Rethrows the exception being handled, so this must be called from inside a catch block.
        // The handlers run from specific to general; std::exception placed earlier would swallow
        // the ones derived from it.
        throw;
    } catch (const ProgramError &e) {
        return e;
    } catch (const std::bad_alloc &) {
        return ProgramError(errOutOfMemory);
    } catch (const std::out_of_range &) {
        return ProgramError(errSubscript);
    } catch (const std::overflow_error &) {
        return ProgramError(errOverflow);
    } catch (const std::exception &e) {
        return ProgramError(kInternalError, QString::fromUtf8(e.what()));
    } catch (...) {
        return ProgramError(kInternalError);
    }
}
} // namespace

ErrorTrap::ErrorTrap(QString strErrorModule, QString strErrorSource)
    : m_module(std::move(strErrorModule)), m_source(std::move(strErrorSource))
{
}

bool ErrorTrap::step(int line, const std::function<void()> &statement)
{
    if (m_terminated)
        return false;
    try {
        statement();
        return true;
    } catch (...) {
        const ProgramError error = currentError();
        // Recorded before the pass test, so lastError() also tells of errors that went unreported.
        m_lastError = error.number();
        if (m_passNumber != 0 && error.number() == m_passNumber)
            return false;
        if (!frmErrorReport::ErrorReport(error, m_module, m_source, line)) {
            m_terminated = true;
            terminateProgram();
        }
        return false;
    }
}

std::function<void()> &terminateHook()
{
    static std::function<void()> hook = [] { std::_Exit(1); };
    return hook;
}

void terminateProgram()
{
    // An emptied hook still ends the program, instead of throwing std::bad_function_call.
    if (terminateHook())
        terminateHook()();
    else
        std::_Exit(1);
}

} // namespace kv
