#pragma once
// The folder browser: lets the user pick a folder, optionally with one extra
// check box whose state is left in blnBrowseCheck for the caller.
#include <QString>

class QWidget;

namespace kv {

// State of the extra check box of the last browse: 0 clear, 1 checked. Set
// from checkState when a dialog opens, kept after it closes (Cancel too).
extern qint16 blnBrowseCheck;

// Opens the folder chooser over hwndOwner (modal to it) with `prompt` above
// the folders ("" gives "Browse for folder.") on `initialFolder` ("" for
// none). A non-zero showCheckBox adds the extra box with checkCaption,
// initially checkState. Returns the chosen folder without a trailing "/"
// ("/" itself stays "/"), or "" when the user cancelled.
QString browseForFolder(const QString &initialFolder, QWidget *hwndOwner, const QString &prompt,
                        qint16 showCheckBox = 0, qint16 checkState = 0, const QString &checkCaption = QString());

// Drops one trailing "/" of a folder, but leaves "/" itself alone.
QString stripTrailingSeparator(const QString &folder);

} // namespace kv
