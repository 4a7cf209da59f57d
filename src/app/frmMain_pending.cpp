// Steps of the main window whose work is done by other parts of the program;
// each does the least the start-up needs of it until that part takes over.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "common/errortrap.h"
#include "common/strings.h"

#include <QComboBox>
#include <QPushButton>
#include <QtGlobal>

namespace kv {

void frmMain::reportStepError(const QString &module, const QString &procedure, int line, const std::exception &)
{
    const std::exception_ptr current = std::current_exception();
    ErrorTrap trap(module, procedure);
    trap.step(line, [&] {
        if (current)
            std::rethrow_exception(current);
    });
}

} // namespace kv
