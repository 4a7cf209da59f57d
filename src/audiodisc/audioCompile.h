#pragma once
// What the audio compile decides before and while it writes: the names of
// the files it makes in the working folder, the space they will take, and
// where the working folder lies.
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace kv {

// Seconds of sound per MB in the space estimate: 1412 kbit/s / 8 / 1024.
inline constexpr double kCompileMBPerSecond = 1412.0 / 8.0 / 1024.0;
// A copy moves this much at a time.
inline constexpr qint64 kCopyChunk = 1048576;

// How a source reaches the disc.
enum class CompileSource {
    Decoded, // a compressed file: a WAV made by its decoder
    InPlace, // a WAV file used where it lies (no WaveGain)
    Copied,  // a WAV file copied into the working folder (WaveGain)
    Linked,  // a ".wave" file: a link named ".wav" in the working folder
};
CompileSource compileSourceKind(const QString &sourcePath, bool waveGain);
// The name a source's file asks for in the working folder: the base name and
// ".wav" for a decoded or linked source (a ".wave" copy too), the file name
// itself for a copied ".wav"; "" for one used in place.
QString preferredWorkingName(const QString &sourcePath, bool waveGain);

// The names given out in one working folder. Each source path keeps the name
// it got first; a name taken by another source becomes
// "<base>-<CRC-32 of the source's UTF-8 path, 8 hex digits>.<ext>".
class WavNameClaims {
public:
    // The name of `sourcePath`'s file, claimed for it from now on.
    QString claim(const QString &sourcePath, const QString &preferred);
    void clear();
    bool isEmpty() const { return m_byName.isEmpty(); }

private:
    QHash<QString, QString> m_byName;   // name -> source
    QHash<QString, QString> m_bySource; // source + NUL + preferred -> name
};

// The space estimate: a source counted once, WAV files used in place cost
// nothing, a file already in the working folder is not made again; the
// longest track counts again for WaveGain.
struct CompileSpaceRow {
    QString FullPath;
    qint32 Millisecs = 0;
};
struct CompileSpace {
    float decodeSeconds = 0;
    float longestSeconds = 0;
    // MB needed: (decode sum, plus the longest with WaveGain) * 1412/8/1024.
    double neededMB(bool waveGain) const;
};
// `claims` is a copy: the estimate claims nothing for good.
CompileSpace estimateCompileSpace(const QList<CompileSpaceRow> &rows, const QString &workingFolder, bool waveGain,
                                  WavNameClaims claims);

// Space available to the user where `path` is (or would be made): the
// nearest existing folder on the way up; its mount's root names it.
struct FreeSpace {
    qint64 bytes = -1; // -1: unknown
    QString root;
    double megabytes() const { return double(bytes) / 1024.0 / 1024.0; }
};
FreeSpace freeSpaceAt(const QString &path);

// A fresh name for a working folder inside `folder`: nothing of that name
// is there yet.
QString newTempName(const QString &folder, const std::function<quint32()> &draw = {});

} // namespace kv
