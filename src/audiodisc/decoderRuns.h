#pragma once
// The decoder and WaveGain runs of the audio compile, as plain code: which
// decoder a source format takes, the argument lists of the runs, the rules
// that turn each tool's console lines into progress, and the check that a
// decoder left a WAV file with audio in it.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// A decoder as the window found it: its program and its argument template
// ("%s" the source, "%d" the destination).
struct DecoderCommand {
    QString program;
    QString arguments;
};

// A source format's decoder: its tool label ("mp3", "ogg", "flac", "ape",
// "mpc", "aac"; "wav" for files used as they are) and the read size handed
// to the runner.
struct DecoderFormat {
    QString label;
    int readSize = 0;
};
// By the source's extension, in any case ("MP3", "fla", "Mp+"); nullopt for
// one no decoder takes.
std::optional<DecoderFormat> decoderFormat(const QString &extension);
// The read size of a tool label, WaveGain's included (0 for "wav" and
// unknown labels).
int toolReadSize(const QString &label);

// A decoder's arguments: its program, then its template split by the
// command-line rule with every "%s" replaced by the source and every "%d" by
// the destination inside each argument ("--output=wave:%d" stays one
// argument). The paths become arguments as they are, whatever they hold.
// A template with an unmatched quote raises error 5.
QStringList decoderArguments(const DecoderCommand &decoder, const QString &source, const QString &destination);
// WaveGain's: its program, its options split the same way, one argument per
// WAV file.
QStringList waveGainArguments(const QString &program, const QString &options, const QStringList &wavFiles);

// What the output rules see of the window.
struct ToolOutputContext {
    int rowCount = 0;
    // The list's selected row (from 1) and its record's OrigLength; 0 and ""
    // when no row is selected.
    int selectedRow = 0;
    QString selectedOrigLength;
};

// What the output rules change: the bar, panel 1 of the status bar and
// WaveGain's counters and report.
struct ToolProgress {
    int maximum = 100;
    int value = 0;
    QString status;
    qint16 intWaveGainTrack = 0;
    qint16 intWaveGainCount = 0;
    QString strWaveGainReport;
};

// Handles one output line of the tool labelled strCurrentTool. An empty line
// changes nothing. A line that lacks what its rule reads ends its handling
// where it is: what was set before stays, nothing is raised. The bar's value
// never passes its maximum and, from a decoder, never moves back.
void handleToolOutput(const QString &strCurrentTool, const QString &line, const ToolOutputContext &context,
                      ToolProgress &progress);

// True when `head` (the first bytes of a file of `fileSize` bytes) is a
// RIFF/WAVE file whose "data" chunk holds at least one byte.
bool wavDataPresent(QByteArrayView head, qint64 fileSize);
// The same for a file on disk.
bool wavFileHasAudio(const QString &path);

} // namespace kv
