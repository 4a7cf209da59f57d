/*
 * Picks a decoder by file extension, builds the argument lists of tool runs and reads the tools'
 * console lines as progress. handleToolOutput() gives a line to applyRule(), which selects a rule
 * by tool label, changes the caller's ToolProgress in place and returns a candidate for the bar.
 * Helpers throw LineEnds when a line cannot be read, and handleToolOutput() catches it, so changes
 * made before that point stay. No state is kept here between lines. After a run, wavFileHasAudio()
 * tells whether a WAV file really received samples.
 */
#include "audiodisc/decoderRuns.h"

#include "audiodisc/frmAudioCD.h"
#include "common/cdtime.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "runner/commandline.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

namespace kv {

namespace {

// Ends the handling of one output line.
struct LineEnds {};

// Unused extension slots are nullptr and are skipped in the search. The labels are compared with
// literals in applyRule(), so a label changed here must change there too.
const struct {
    const char *extensions[3];
    const char *label;
    int readSize;
} kFormats[] = {
    {{"MP3", "MP2", nullptr}, "mp3", 512},   {{"OGG", nullptr, nullptr}, "ogg", 512},
    {{"FLAC", "FLA", nullptr}, "flac", 512}, {{"APE", nullptr, nullptr}, "ape", 256},
    {{"MPC", "MPP", "MP+"}, "mpc", 8192},    {{"AAC", "MP4", nullptr}, "aac", 512},
    {{"WAV", "WAVE", nullptr}, "wav", 0},
};

// A decimal number as the tools print it ("45", " 45.", "-2.31"), read in
// the C locale whatever the user's number format.
double number(QStringView text)
{
    // The text is checked by hand because strtod alone would also take exponents, hex or trailing
    // words. "45." passes; "." and "1.2.3" end the line.
    const QString t = text.trimmed().toString();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            throw LineEnds{};
    }
    if (!digits)
        throw LineEnds{};
    const QByteArray latin = t.toLatin1();
    return std::strtod(latin.constData(), nullptr);
}

// The number rounded down, as a decoder's progress.
int wholeNumber(QStringView text)
{
    // Rounds towards minus infinity: 45.9 gives 45, -2.31 gives -3. The range test must come
    // before the cast, since converting a double that does not fit an int is undefined.
    const double v = std::floor(number(text));
    if (!(v > -2147483648.0 && v < 2147483648.0))
        throw LineEnds{};
    return int(v);
}

// Text from `from` for `count` characters; a range outside the line ends
// the handling, as the classic Mid did.
QStringView slice(const QString &line, qsizetype from, qsizetype count)
{
    if (from < 0 || count < 0)
        throw LineEnds{};
    return QStringView(line).mid(from, count);
}

void setMaximum(ToolProgress &p, int maximum)
{
    p.maximum = maximum;
    // A lower maximum pulls the value down with it. The inner qMax keeps the bounds in order
    // should the maximum be negative.
    p.value = qBound(0, p.value, qMax(0, maximum));
}

qint16 next16(qint16 v)
{
    try {
        // Added in 64 bits, so 32767 + 1 arrives as 32768 instead of wrapping. The ProgramError is
        // changed to LineEnds, the only exception handleToolOutput() catches.
        return toInt16(qint64(v) + 1);
    } catch (const ProgramError &) {
        throw LineEnds{};
    }
}

QString position(int row, int rows)
{
    return QString::number(row) + QStringLiteral(" / ") + QString::number(rows);
}

// The rule of one tool; returns the value for the bar.
int applyRule(const QString &tool, const QString &line, const ToolOutputContext &ctx, ToolProgress &p)
{
    if (tool == QLatin1String("WaveGain")) {
        // "This file 45% done" gives 45: the 9 skips "This file". The value goes straight into
        // p.value, because a returned value can only raise the bar and here it must fall back when
        // the next file starts.
        const qsizetype file = line.indexOf(QLatin1String("This file"));
        const qsizetype done = file >= 0 ? line.indexOf(QLatin1String("% done"), file) : -1;
        if (file >= 0 && done >= 0) {
            setMaximum(p, 100);
            int value = 0;
            try {
                value = clng(number(slice(line, file + 9, done - (file + 9))));
            } catch (const ProgramError &) {
                throw LineEnds{};
            }
            p.value = qBound(0, value, p.maximum);
        }
        // The paths are WAV files in whatever case the folder has.
        if (line.contains(QLatin1String(".WAV"), Qt::CaseInsensitive)) {
            // doWaveGain() starts the track number at 1. With 3 rows, three report lines take it
            // through 2, 3 and 0, so the next three path lines show 1 / 3, 2 / 3 and 3 / 3. The
            // count never wraps and numbers the report lines.
            p.intWaveGainTrack = next16(p.intWaveGainTrack);
            p.intWaveGainCount = next16(p.intWaveGainCount);
            if (p.intWaveGainTrack > ctx.rowCount)
                p.intWaveGainTrack = 0;
            // A line with a bar is a result: the text before its last bar joins the report,
            // numbered with two digits as in "Track 03: ".
            const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
            if (bar >= 0) {
                p.strWaveGainReport += QStringLiteral("\r\nTrack ") +
                                       QStringLiteral("%1").arg(p.intWaveGainCount, 2, 10, QLatin1Char('0')) +
                                       QStringLiteral(": ") + line.left(bar).trimmed();
            } else {
                const bool skipped = line.contains(QLatin1String("No Title Gain adjustment required for file: "));
                p.status = str(skipped ? QStringLiteral("msgSkippingTrack") : QStringLiteral("msgAdjustingTrack")) +
                           QLatin1Char(' ') + position(p.intWaveGainTrack, ctx.rowCount);
            }
        }
        return 0;
    }
    if (tool == QLatin1String("mp3")) {
        if (ctx.selectedRow <= 0)
            throw LineEnds{};
        // The mp3 bar counts seconds, not percent. The division drops the fraction and the 1 makes
        // room for it: 200500 ms gives a maximum of 201.
        setMaximum(p, msfToMs(ctx.selectedOrigLength) / 1000 + 1);
        if (line.contains(QLatin1String("resampling"), Qt::CaseInsensitive))
            p.status = str(QStringLiteral("msgResamplingTrack")) + position(ctx.selectedRow, ctx.rowCount);
        const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
        // The time is the eight characters around the last colon, accepted only with an "L" after
        // the blank behind them: in "00:01:23 L" the colon is at 5, the slice starts at 0 and the
        // result is 83.
        if (colon >= 0 && colon + 4 < line.size() && line[colon + 4] == QLatin1Char('L')) {
            try {
                return hmsToSeconds(slice(line, colon - 5, 8).toString());
            } catch (const ProgramError &) {
                throw LineEnds{};
            }
        }
        return 0;
    }
    if (tool == QLatin1String("ape")) {
        setMaximum(p, 100);
        const qsizetype at = line.lastIndexOf(QLatin1String("Progress: "));
        const qsizetype pct = at >= 0 ? line.indexOf(QLatin1Char('%'), at) : -1;
        if (at >= 0 && pct >= 0)
            return wholeNumber(slice(line, at + 10, pct - (at + 10)));
        return 0;
    }
    if (tool == QLatin1String("ogg") || tool == QLatin1String("flac")) {
        setMaximum(p, 100);
        // For " 45.3%" the ogg slice is " 45.", read as 45; for " 45%" the flac slice is "45". The
        // test for pct > 0 matters because a start of -1 would make lastIndexOf search from the
        // end of the line.
        const qsizetype pct = line.lastIndexOf(QLatin1Char('%'));
        const qsizetype blank = pct > 0 ? line.lastIndexOf(QLatin1Char(' '), pct - 1) : -1;
        if (pct >= 0 && blank >= 0) {
            // oggdec's rule leaves out the digit just before the "%".
            if (tool == QLatin1String("ogg"))
                return wholeNumber(slice(line, blank, pct - blank - 1));
            return wholeNumber(slice(line, blank + 1, pct - blank - 1));
        }
        return 0;
    }
    if (tool == QLatin1String("mpc")) {
        setMaximum(p, 100);
        const qsizetype pct = line.lastIndexOf(QLatin1Char('%'));
        if (pct >= 0) {
            // Without "decoded (" (9 characters) the number is taken from column 8. A "%" before
            // that column gives a negative count, which ends the line.
            const qsizetype at = pct > 0 ? line.lastIndexOf(QLatin1String("decoded ("), pct - 1) : -1;
            const qsizetype from = at >= 0 ? at + 9 : 8;
            return wholeNumber(slice(line, from, pct - from));
        }
        return 0;
    }
    if (tool == QLatin1String("aac")) {
        setMaximum(p, 100);
        // Everything before the last "%" has to be the number, so a line with other text in front
        // ends here.
        const qsizetype pct = line.lastIndexOf(QLatin1Char('%'));
        if (pct >= 0)
            return wholeNumber(slice(line, 0, pct));
        return 0;
    }
    return 0;
}

// Replaces "%s" and "%d" in one pass, so a path holding either is kept.
QString fillTemplate(const QString &argument, const QString &source, const QString &destination)
{
    QString out;
    out.reserve(argument.size());
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] == QLatin1Char('%') && i + 1 < argument.size()) {
            if (argument[i + 1] == QLatin1Char('s')) {
                out += source;
                ++i;
                continue;
            }
            if (argument[i + 1] == QLatin1Char('d')) {
                out += destination;
                ++i;
                continue;
            }
        }
        // A "%" before any other character, or at the very end, is copied unchanged.
        out += argument[i];
    }
    return out;
}

QStringList splitOptions(const QString &options)
{
    if (options.trimmed().isEmpty())
        return {};
    const SplitCommand split = splitCommandLine(options);
    if (!split.error.isEmpty())
        throw ProgramError(errInvalidArgument, split.error);
    return split.arguments;
}

} // namespace

std::optional<DecoderFormat> decoderFormat(const QString &extension)
{
    const QString ext = extension.toUpper();
    for (const auto &f : kFormats)
        for (const char *e : f.extensions)
            if (e && ext == QLatin1String(e))
                return DecoderFormat{QString::fromLatin1(f.label), f.readSize};
    return std::nullopt;
}

int toolReadSize(const QString &label)
{
    // WaveGain reads no source format of its own, so it has no row in kFormats.
    if (label == QLatin1String("WaveGain"))
        return 512;
    for (const auto &f : kFormats)
        if (label == QLatin1String(f.label))
            return f.readSize;
    return 0;
}

QStringList decoderArguments(const DecoderCommand &decoder, const QString &source, const QString &destination)
{
    QStringList out{decoder.program};
    // The template is split before the paths go in, so blanks or quotes in a path cannot divide an
    // argument.
    for (const QString &a : splitOptions(decoder.arguments))
        out << fillTemplate(a, source, destination);
    return out;
}

QStringList waveGainArguments(const QString &program, const QString &options, const QStringList &wavFiles)
{
    return QStringList{program} + splitOptions(options) + wavFiles;
}

void handleToolOutput(const QString &strCurrentTool, const QString &line, const ToolOutputContext &context,
                      ToolProgress &progress)
{
    if (line.isEmpty())
        return;
    try {
        // The bar only rises and stops at its maximum: at 40 of 100, a value of 30 changes
        // nothing, 55 sets 55 and 120 sets 100.
        const int value = applyRule(strCurrentTool, line, context, progress);
        if (value > progress.maximum)
            progress.value = qMax(0, progress.maximum);
        else if (value > progress.value)
            progress.value = value;
    } catch (const LineEnds &) {
    }
}

bool wavDataPresent(QByteArrayView head, qint64 fileSize)
{
    if (head.size() < 12 || head.first(4) != "RIFF" || head.sliced(8, 4) != "WAVE")
        return false;
    qint64 pos = 12;
    while (pos + 8 <= head.size()) {
        const QByteArrayView id = head.sliced(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(head.data() + pos + 4);
        // The file's real size decides, not the size the chunk declares. With a 16-byte first
        // chunk, "data" starts at 36, so a 44-byte file is refused and one of 45 bytes passes.
        if (id == "data")
            return fileSize > pos + 8;
        // RIFF chunks are padded to an even length. The 64-bit sum cannot wrap on a huge declared
        // size; it just leaves the loop.
        pos += 8 + qint64(size) + (size & 1);
    }
    return false;
}

bool wavFileHasAudio(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 65536 bytes are searched, so the "data" header has to lie within them.
    return wavDataPresent(file.read(65536), file.size());
}

} // namespace kv
