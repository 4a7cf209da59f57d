#pragma once
// Splitting a composed command line into a program and its arguments, by the
// rule of the program's command lines: blanks (space, tab) separate, double
// quotes group and are removed, and inside quotes "" stands for one " of the
// argument. There are no other escapes; an unmatched quote refuses the line.
#include <QString>
#include <QStringList>

namespace kv {

struct SplitCommand {
    QStringList arguments; // arguments[0] is the program
    QString error;         // not empty: the command line is refused
};

SplitCommand splitCommandLine(const QString &commandLine);

} // namespace kv
