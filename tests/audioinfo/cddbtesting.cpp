#include "cddbtesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace kvtest {

QByteArray toc2cddbEntry(const QStringList &trackTitles, QString *folderOut, const QList<int> &frames)
{
    const QString sox = findTool(QStringLiteral("sox"));
    const QString toc2cddb = findTool(QStringLiteral("toc2cddb"));
    if (sox.isEmpty() || toc2cddb.isEmpty())
        return QByteArray();
    // Each set of tracks in a folder of its own, so tests in parallel
    // processes never write one another's TOC.
    QString name = QStringLiteral("cddb");
    if (frames != QList<int>{13501, 15000, 16539})
        for (const int f : frames)
            name += QLatin1Char('-') + QString::number(f);
    const QString folder = fixtureFolder(name);
    if (folderOut)
        *folderOut = folder;
    QByteArray toc = "CD_DA\nCD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n"
                     "  LANGUAGE 0 { TITLE \"Some Title\" PERFORMER \"Some Artist\" }\n}\n";
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QString wav = QStringLiteral("%1.wav").arg(frames[i]);
        if (!QFile::exists(QDir(folder).filePath(wav))) {
            // Made under a name of this process and then renamed, so a test
            // running at the same time never reads a half-written file.
            const QString part = QStringLiteral("part%1-%2").arg(QCoreApplication::applicationPid()).arg(wav);
            // The rate goes before -n: it is the null input's format.
            const QStringList args = {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                                      QStringLiteral("-b"), QStringLiteral("16"),   QStringLiteral("-n"), part,
                                      QStringLiteral("trim"), QStringLiteral("0"),
                                      QStringLiteral("%1s").arg(qint64(frames[i]) * 588)};
            if (runProgram(sox, args, nullptr, folder) != 0)
                return QByteArray();
            if (!QFile::rename(QDir(folder).filePath(part), QDir(folder).filePath(wav)))
                QFile::remove(QDir(folder).filePath(part)); // another test made it first
        }
        toc += "TRACK AUDIO\nCD_TEXT { LANGUAGE 0 { TITLE \"" + trackTitles.value(i).toUtf8() +
               "\" PERFORMER \"Artist\" } }\nFILE \"" + wav.toUtf8() + "\" 0\n";
    }
    const QString tocName = QStringLiteral("entry%1.toc").arg(QCoreApplication::applicationPid());
    QFile file(QDir(folder).filePath(tocName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QByteArray();
    file.write(toc);
    file.close();
    QByteArray out;
    if (runProgram(toc2cddb, {tocName}, &out, folder) != 0)
        return QByteArray();
    return out;
}

} // namespace kvtest
