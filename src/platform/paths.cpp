/*
 * Finds the program folder and joins table paths to it. The first that is set wins: the override,
 * the environment variable, the executable's folder, then the current folder. Nothing is cached,
 * so a change counts from the next call.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kv::platform {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void setProgramFolderOverride(const QString &folder)
{
    overrideFolder() = folder;
}

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString home = qEnvironmentVariable("KESTROVANE_HOME");
    QString folder;
    if (!home.isEmpty())
        folder = QFileInfo(home).absoluteFilePath();
    else if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    else
        folder = QDir::currentPath();
    // The size test keeps the root folder "/" from being cut to nothing.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString mapRelativePath(const QString &tablePath)
{
    QString p = tablePath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        p.chop(4);
    // Leading slashes go so that the result stays relative; "\" alone becomes empty, and
    // programPath then returns the bare folder.
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

QString programPath(const QString &tablePath)
{
    const QString rel = mapRelativePath(tablePath);
    const QString folder = programFolder();
    if (rel.isEmpty())
        return folder;
    // The root already ends in a slash: "/" and "external" give "/external".
    return folder == QLatin1String("/") ? folder + rel : folder + QLatin1Char('/') + rel;
}

QString externalFolder()
{
    return programPath(QStringLiteral("\\external"));
}

} // namespace kv::platform
