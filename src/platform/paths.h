#pragma once
// Where the program lives and how its program-relative paths map to files.
#include <QString>

namespace kv::platform {

// The folder of the executable, or $KESTROVANE_HOME when that is set.
QString programFolder();
// Tests and portable installs may point the program somewhere else at run time.
void setProgramFolderOverride(const QString &folder);

// Maps a program-relative path as the program's tables write it
// ("\external\cdrdao.exe") to its file: backslashes become "/" and a trailing
// ".exe" (any case) is dropped. The result is relative ("external/cdrdao").
QString mapRelativePath(const QString &tablePath);

// The program folder joined with a mapped program-relative path.
QString programPath(const QString &tablePath);

// The absolute path of the tools' folder ("<program folder>/external").
QString externalFolder();

} // namespace kv::platform
