/*
 * Works out which form each source takes in the working folder, what its file is called there and
 * how much room the files need. The source's extension and the WaveGain setting give the kind and
 * the preferred name, which WavNameClaims then makes unique. The estimate runs the same claims on
 * its own copy, so that it looks for existing files under their claimed names. Two helpers stand
 * apart: one finds the free space around a path, the other draws an unused folder name.
 */
#include "audiodisc/audioCompile.h"

#include "audiodisc/addTracks.h"
#include "common/CRC32.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>

namespace kv {

CompileSource compileSourceKind(const QString &sourcePath, bool waveGain)
{
    const QString ext = QFileInfo(sourcePath).suffix().toUpper();
    if (ext == QLatin1String("WAV"))
        return waveGain ? CompileSource::Copied : CompileSource::InPlace;
    if (ext == QLatin1String("WAVE"))
        return waveGain ? CompileSource::Copied : CompileSource::Linked;
    // Any other extension, or none at all, lands here.
    return CompileSource::Decoded;
}

QString preferredWorkingName(const QString &sourcePath, bool waveGain)
{
    const QFileInfo info(sourcePath);
    const QString ext = info.suffix().toUpper();
    if (ext == QLatin1String("WAV"))
        return waveGain ? info.fileName() : QString();
    // cdrdao takes only ".wav" for a WAVE file, so a ".wave" never keeps its
    // own extension.
    return info.completeBaseName() + QStringLiteral(".wav");
}

QString WavNameClaims::claim(const QString &sourcePath, const QString &preferred)
{
    // The preferred name is part of the key, so a source that asks again for the same name gets
    // its first answer, while another preferred name starts a new claim.
    const QString key = sourcePath + QChar(0) + preferred;
    if (const auto it = m_bySource.constFind(key); it != m_bySource.constEnd())
        return *it;
    QString name = preferred;
    // With "/a/song.mp3" and "/b/song.mp3" both asking for "song.wav", the first gets it and the
    // second gets "song-", eight hex digits and ".wav". The outcome therefore depends on the order
    // of the claims.
    if (m_byName.contains(name)) {
        const QFileInfo info(preferred);
        const QString ext = info.suffix();
        const QString stem = ext.isEmpty() ? preferred : preferred.left(preferred.size() - ext.size() - 1);
        CRC32 crc;
        const QString hex =
            QStringLiteral("%1").arg(quint32(crc.AddBytes(sourcePath.toUtf8())), 8, 16, QLatin1Char('0'));
        const QString dotExt = ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
        name = stem + QLatin1Char('-') + hex + dotExt;
        // A base name that happens to read like another's CRC name.
        for (int n = 2; m_byName.contains(name); ++n)
            name = stem + QLatin1Char('-') + hex + QLatin1Char('-') + QString::number(n) + dotExt;
    }
    m_byName.insert(name, sourcePath);
    m_bySource.insert(key, name);
    return name;
}

void WavNameClaims::clear()
{
    m_byName.clear();
    m_bySource.clear();
}

double CompileSpace::neededMB(bool waveGain) const
{
    // For 600 s to decode and a longest track of 300 s this gives about 103.4 MB, or about 155.1
    // MB with WaveGain (900 s).
    const float seconds = decodeSeconds + (waveGain ? longestSeconds : 0.0F);
    return double(seconds) * kCompileMBPerSecond;
}

CompileSpace estimateCompileSpace(const QList<CompileSpaceRow> &rows, const QString &workingFolder, bool waveGain,
                                  WavNameClaims claims)
{
    CompileSpace space;
    QSet<QString> seen;
    for (const CompileSpaceRow &row : rows) {
        if (seen.contains(row.FullPath))
            continue;
        seen.insert(row.FullPath);
        // WAV files used where they lie, and links to them, cost nothing;
        // a link still takes its name.
        const CompileSource kind = compileSourceKind(row.FullPath, waveGain);
        if (kind == CompileSource::InPlace)
            continue;
        const QString name = claims.claim(row.FullPath, preferredWorkingName(row.FullPath, waveGain));
        if (kind == CompileSource::Linked)
            continue;
        const float seconds = float(row.Millisecs) / 1000.0F;
        if (!QFileInfo::exists(joinFolder(workingFolder, name)))
            space.decodeSeconds += seconds;
        // Outside the exists test, because the longest track counts for WaveGain even when its
        // file is already made.
        if (seconds > space.longestSeconds)
            space.longestSeconds = seconds;
    }
    return space;
}

FreeSpace freeSpaceAt(const QString &path)
{
    FreeSpace free;
    QFileInfo at(QFileInfo(path).absoluteFilePath());
    while (!at.isDir()) {
        const QString parent = at.absolutePath();
        // A root is its own parent; without this test the climb would never end.
        if (parent == at.absoluteFilePath())
            return free;
        at = QFileInfo(parent);
    }
    const QStorageInfo storage(at.absoluteFilePath());
    if (!storage.isValid())
        return free;
    free.bytes = storage.bytesAvailable();
    free.root = storage.rootPath();
    return free;
}

QString newTempName(const QString &folder, const std::function<quint32()> &draw)
{
    for (;;) {
        const quint32 n = draw ? draw() : QRandomGenerator::global()->generate();
        const QString name = QStringLiteral("kv%1").arg(n, 8, 16, QLatin1Char('0'));
        // exists() follows links and reports a dangling one as absent, so links are tested
        // separately. Nothing is created here, so the name is not reserved.
        if (!QFileInfo::exists(joinFolder(folder, name)) && !QFileInfo(joinFolder(folder, name)).isSymLink())
            return name;
    }
}

} // namespace kv
