#pragma once
// Deleting a working folder: only a real folder inside the folder that holds
// it, with everything below it; links inside are removed as links, so
// nothing outside is ever reached.
#include <QString>

namespace kv {

// The canonical path of `folder` when it is a real folder (not a link)
// strictly inside `container`; "" otherwise.
QString deletableFolder(const QString &folder, const QString &container);
// Deletes `folder` and everything in it when deletableFolder allows it. True
// when it is gone.
bool deleteFolderInside(const QString &folder, const QString &container);

} // namespace kv
