#pragma once
// Helpers of the drive-layer tests.
#include <QString>
#include <QStringList>

namespace drivetest {

// Tool lines as the main window's strOutputs holds them: every line behind
// a CR LF, nothing after the last one.
inline QString outputs(const QStringList &lines)
{
    QString s;
    for (const QString &l : lines)
        s += QLatin1String("\r\n") + l;
    return s;
}

} // namespace drivetest
