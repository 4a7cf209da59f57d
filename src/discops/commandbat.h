#pragma once
// The pipeline file command.bat: a /bin/sh script holding the tool command
// lines, each word in single quotes, so the shell takes every path and text
// as it is.
#include <QString>
#include <QStringList>

namespace kv {

// One word for /bin/sh: in single quotes, a ' inside as '\''.
QString shellQuote(const QString &word);
// A composed command line (the program's quoting rule) as one shell line:
// its words, each single-quoted, joined by blanks. A line the runner would
// refuse (an unmatched quote) raises error 5.
QString shellCommand(const QString &commandLine);
// Writes the script anew: "#!/bin/sh", then each line, every line ended by
// LF; mode 0755. Raises the file error when it cannot be written.
void writeCommandBat(const QString &path, const QStringList &shellLines);

} // namespace kv
