// Compiling the data project, and the Cancel state of the Compile button.
#include "datadisc/frmDataCD.h"

#include "common/strings.h"

#include <QPushButton>

namespace kv {

void frmDataCD::cmdBurn_Click()
{
    if (cmdBurn->text() == str(QStringLiteral("msgCancel"))) {
        // Cancel: the running addition or path list stops at its next check.
        blnCancel = true;
        return;
    }
}

} // namespace kv
