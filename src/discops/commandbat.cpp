/*
 * Turns composed command lines into quoted shell lines and stores them as an executable script,
 * replacing an earlier file at that path only when the new one is complete.
 */
#include "discops/commandbat.h"

#include "common/errors.h"
#include "runner/commandline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kv {

QString shellQuote(const QString &word)
{
    QString quoted = word;
    // Nothing can be escaped inside single quotes, so the quote is closed, a \' added and a new
    // one opened: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString shellCommand(const QString &commandLine)
{
    const SplitCommand split = splitCommandLine(commandLine);
    // A line without a single word is refused like one with a split error.
    if (!split.error.isEmpty() || split.arguments.isEmpty())
        throw ProgramError(errInvalidArgument, split.error);
    QStringList words;
    for (const QString &a : split.arguments)
        words << shellQuote(a);
    return words.join(QLatin1Char(' '));
}

void writeCommandBat(const QString &path, const QStringList &shellLines)
{
    QByteArray text = "#!/bin/sh\n";
    for (const QString &line : shellLines)
        text += line.toUtf8() + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ProgramError(QFileInfo(path).absoluteDir().exists() ? errPermissionDenied : errPathNotFound);
    file.write(text);
    if (!file.commit())
        throw ProgramError(errPermissionDenied);
    // Set after commit(), when the path names the new file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
}

} // namespace kv
