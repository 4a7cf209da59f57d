/*
 * Reads the output of cdrdao, wodim and dvdrecord line by line and turns each line into a
 * ParsedLine that tells the caller what to show, hide or play and whether the run succeeded or
 * should be stopped. The write parsers first look for hidden and success texts, then for a
 * progress line, and only a line that is no progress line reaches the translation tables. In a
 * table the first matching row wins, so row order matters. Progress goes through a throttle kept
 * by the parser between lines, so one parser object has to see the lines of a run in order.
 */
#include "discops/outputparsers.h"

#include "common/strings.h"

#include <QElapsedTimer>

namespace kv {

namespace {

// The wait between two progress displays must exceed this; exactly 500 ms is still too early.
constexpr qint64 kUpdateIntervalMs = 500;

// The cdrdao rows; rows 13 on are failures.
const QList<TranslationRow> kCdrdaoRows = {
    {"Starting write at speed ", "logStartWrite", "", false},
    {"Writing track ", "logWritingTrack", "", false},
    {"Starting write simulation at speed ", "logStartSimulation", "", false},
    {"WARNING: Unit not ready, still trying...", "logDeviceNotReady", "DeviceFail", false},
    {"Simulation finished successfully.", "logSimulationSuccess", "", false},
    {"Reloading disk...", "logReloadingDisc", "", false},
    {"Blanking disk...", "logBlankingDisc", "", false},
    {"Cannot erase CD-RW", "logCannotErase", "", false},
    {"Blanking failed", "logBlankingFailed", "", false},
    {"Executing power calibration...", "logCalibrationStart", "", false},
    {"Power calibration successful.", "logCalibrationSuccess", "", false},
    {"Writing lead-in and gap...", "logWritingLeadIn", "", false},
    {"ERROR: Cannot setup device", "logCannotSetupDevice", "", true},
    {"Inserted disk is not empty", "logDiscNotEmpty", "", true},
    {"syntax error", "logSyntaxError", "", true},
    {": not a WAVE file.", "logBadFile", "", true},
    {"is corrupted", "logBadFile", "", true},
    {"Cannot determine", "logBadFile", "", true},
    {"Write data failed.", "logWriteFailed", "", true},
    {"Writing failed.", "logWriteFailed", "", true},
    {"-graft-points", "msgScanningFiles", "", true},
    {"same Joliet name", "msgDupeFileName", "", true},
    {"Directories too deep", "msgFolderTooDeep", "", true},
    {"Cannot read first writable address", "msgCannotReadAddress", "", true},
    {kUnreadableFile, nullptr, "", true},
};

// wodim's own failure lines, as its binary holds them. It goes on to print
// "Writing  time:", "Fixating time:" or "Blanking time:" after most of them,
// so these decide the outcome, not those closing lines.
const char *const kWodimFailures[] = {
    // The write itself, the track's close and the fixation.
    "write track data: error after",
    "write track pad data: error after",
    "A write error occured.",
    "Cannot open next track.",
    "Cannot close track.",
    "Cannot fixate disk.",
    "Cannot open new session.",
    "Could not write Lead-in.",
    "Input buffer error, aborting.",
    "read error on input file",
    "Aborted by EOF on input.",
    // Blanking and formatting.
    "Cannot blank disk, aborting.",
    "Cannot format disk, aborting.",
    "Error: this media does not support blanking, ignoring.",
    // The track and the medium. (wodim's "Cannot open '<track>'." ends the
    // run before any closing line; genisoimage prints the same words for a
    // settings file it merely lacks, so they are no row.)
    "Data does not fit on current disk.",
    "Cannot write more than remaining DVD capacity.",
    "ERROR: Could not manage to find medium size",
    // The drive.
    "Cannot open SCSI driver!",
    "Cannot do inquiry for CD/DVD-Recorder.",
    "Cannot attach driver for CD/DVD-Recorder.",
    "Sorry, no supported CD/DVD-Recorder found on this target.",
    "Sorry, no CD/DVD-Recorder or unsupported CD/DVD-Recorder found on this target.",
    "Internal error, DVD driver failure.",
    "CD/DVD-Recorder not ready.",
    "Cannot load media.",
    "Cannot init drive.",
    "Cannot get disk type.",
    "Cannot set speed/dummy.",
    "Illegal write mode for this drive.",
};

// The dvdrecord rows: the start line, cdrdao's failure rows, then wodim's.
const QList<TranslationRow> kDvdRows = [] {
    // Built from kCdrdaoRows, which must stay defined above in this file so that it is filled
    // first. The copied failure rows come before wodim's and so win when a line matches both;
    // their sounds are left out.
    QList<TranslationRow> rows = {{"Starting to write CD/DVD at speed ", "logStartWrite", "", false}};
    for (const TranslationRow &row : kCdrdaoRows)
        if (row.failure)
            rows.append({row.find, row.key, "", true});
    for (const char *find : kWodimFailures)
        rows.append({find, "logWriteFailed", "", true});
    return rows;
}();

// dvdrecord's and mkisofs's routine messages, kept out of the log window.
const char *const kDvdHidden[] = {
    "Last chance to quit",
    "WARNING: Drive returns wrong startsec (0) using -150",
    "scsidev: ",
    "scsibus: ",
    "devname: 'SPTI",
    "devname: 'ASPI",
    "Warning: using inofficial libscg transport code version",
    "Warning: using inofficial version of libscg",
    "Warning: Disabling Joliet support for DVD-Video.",
    "No such file or directory. Can't stat",
    "Can't open device ''",
    "Unable to make a DVD-Video image.",
};

// A 16-bit number as the tools print it, blanks around it allowed.
std::optional<qint16> toolNumber(const QString &text)
{
    // toShort fails on text that is no number and on values beyond 32767, so such a field counts
    // as missing instead of wrapping round.
    bool ok = false;
    const qint16 n = text.trimmed().toShort(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Tries the rows in order; the first match gives the status text.
void translateRows(const QList<TranslationRow> &rows, const QString &line, QString &status, ParsedLine &out)
{
    for (const TranslationRow &row : rows) {
        const QString find = QString::fromLatin1(row.find);
        // A row without a key replaces the found text with itself, so the tool's own line becomes
        // the status unchanged.
        if (translateLog(line, status, find, row.key ? str(QString::fromLatin1(row.key)) : find,
                         QString::fromLatin1(row.sound), &out.sounds)) {
            // Only the row that matched first can mark a failure; a failure row further down is
            // not looked at.
            if (row.failure)
                out.statusSet = true;
            return;
        }
    }
}

// The progress text with the buffer fill when there is one; 100 % shows as 99.
QString progressText(qint16 written, qint16 total, std::optional<qint16> buffer)
{
    // The text carries the megabytes as the tool gave them, even when written exceeds total; only
    // the bar value is capped.
    QString text = replacePlaceholders(str(QStringLiteral("msgWriteProgress")), QString::number(written),
                                       QString::number(total));
    if (buffer) {
        const qint16 shown = *buffer == 100 ? qint16(99) : *buffer;
        text += QLatin1String(" (") + str(QStringLiteral("msgWriteBuffer")) + QLatin1Char(' ') +
                QString::number(shown) + QLatin1String("%)");
    }
    return text;
}

// Shows a progress line when it is due. A total of 0 (or less) leaves the
// bar alone: there is nothing to measure against.
void progressUpdate(ProgressThrottle &throttle, qint16 written, qint16 total, std::optional<qint16> buffer,
                    ParsedLine &out)
{
    // Counts up to 2 never show, not even as the last megabyte. From 3 on, the line where written
    // equals total passes whatever the time, so the display does not stop short of the end.
    if (written <= 2 || !throttle.due(written == total))
        return;
    if (total > 0)
        out.bar = ParsedLine::Bar{qMin<qint32>(written, total), total};
    // The text is set even when total is 0 and the bar stays as it is.
    out.status = progressText(written, total, buffer);
    // Restarts the wait only for a line that was shown; doing so for a dropped line as well would
    // let a fast stream of lines hold the display back.
    throttle.shown();
}

bool containsText(const QString &text, const QString &part)
{
    // An empty translation is in no text.
    return !part.isEmpty() && text.contains(part);
}

} // namespace

bool translateLog(const QString &strExpression, QString &strResult, const QString &strFind,
                  const QString &strReplace, const QString &playSound, QStringList *sounds)
{
    // Without a match strResult keeps its old text and no sound is added, so a caller can try row
    // after row on the same variable.
    if (!strExpression.contains(strFind))
        return false;
    if (!playSound.isEmpty() && sounds)
        sounds->append(playSound);
    QString result = strExpression;
    // Every line contains an empty strFind, and replacing it would insert strReplace around every
    // character; such a line is passed on unchanged.
    if (!strFind.isEmpty())
        result.replace(strFind, strReplace);
    strResult = result;
    return true;
}

MonotonicClock steadyClock()
{
    // The timer is static within the lambda, so all clocks returned here share it and count
    // milliseconds from the first call of any of them. Only differences between readings mean
    // anything.
    return [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    };
}

bool ProgressThrottle::due(bool lastMegabyte) const
{
    // Before the first display there is no time to compare with, so that line is due at once.
    if (lastMegabyte || !m_last)
        return true;
    // After a display at 1000 ms, a line at 1500 ms is dropped and one at 1501 ms is due.
    return m_clock() - *m_last > kUpdateIntervalMs;
}

void ProgressThrottle::shown()
{
    m_last = m_clock();
}

QString properCase(const QString &text)
{
    // Changes case one character at a time, so the text keeps its length and positions found in
    // the original still hold in the result; CdrdaoWriteParser::parse relies on this. Only white
    // space and the null character separate words: in "(mode" the bracket counts as the first
    // letter, and the "m" is made lower case.
    QString out = text;
    bool wordStart = true;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        const bool separator = u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' ||
                               u == 0;
        if (separator) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

const QList<TranslationRow> &cdrdaoTranslationRows()
{
    return kCdrdaoRows;
}

const QList<TranslationRow> &dvdTranslationRows()
{
    return kDvdRows;
}

ParsedLine CdrdaoWriteParser::parse(const QString &line, qint32 barValue)
{
    ParsedLine out;
    if (line.contains(QLatin1String("Process can be aborted with QUIT signal (usually CTRL-\\).")))
        out.hide = true;
    // The text also matches "Simulation finished successfully.", so a simulated run reports
    // success in the same way.
    if (line.contains(QLatin1String("finished successfully")) || line.contains(QLatin1String("Blanking time:")))
        out.success = true;

    // In "Wrote 12 of 650 MB (Buffer 100%)" wrote is 0 and of is 8, so written is read from 6 to 8
    // as 12. The total runs from 12 to " MB" at 15, and the fill starts at 15 + 12 = 27 and gives
    // 100.
    const qsizetype wrote = line.indexOf(QLatin1String("Wrote "));
    const qsizetype of = line.indexOf(QLatin1String(" of "));
    if (wrote >= 0 && of >= 0) {
        // A progress line never reaches the log window; one whose numbers
        // are not numbers shows nothing either.
        out.hide = true;
        const qsizetype wStart = wrote + 6;
        // In "Wrote of 650 MB" both labels share one blank, so of is 5 and wStart 6. The length
        // would be -1, which mid takes as the whole rest of the line.
        if (of < wStart)
            return out;
        const std::optional<qint16> written = toolNumber(line.mid(wStart, of - wStart));
        if (!written)
            return out;
        const qsizetype tStart = of + 4;
        const qsizetype mb = line.indexOf(QLatin1String(" MB"), tStart);
        qint16 total = 0;
        std::optional<qint16> buffer;
        // Without " MB" the total stays 0: the written count can still show, but the bar does not
        // move.
        if (mb >= 0) {
            const std::optional<qint16> t = toolNumber(line.mid(tStart, mb - tStart));
            if (!t)
                return out;
            total = *t;
            // " MB (Buffer " is 12 characters; cdrdao pads the fill to three.
            const qsizetype bStart = mb + 12;
            // A line that ends right after " MB" puts bStart beyond its end; the fill then stays
            // unset and the progress is shown without it.
            const qsizetype close = bStart <= line.size() ? line.indexOf(QLatin1String("%)"), bStart) : -1;
            if (close >= 0)
                buffer = toolNumber(line.mid(bStart, close - bStart));
        }
        progressUpdate(throttle, *written, total, buffer, out);
        return out;
    }

    QString status;
    translateRows(kCdrdaoRows, line, status, out);
    const QString track = str(QStringLiteral("logWritingTrack"));
    // The test looks for the translated wording, because translateRows has already replaced
    // cdrdao's own. An empty translation therefore switches off both the shortening and the
    // clearing below.
    if (containsText(status, track)) {
        const qsizetype mode = status.indexOf(QLatin1String(" (mode "));
        // mode is found in the unchanged status but cuts the properCase result, which works
        // because both have the same length.
        if (mode >= 0)
            status = properCase(status).left(mode) + QLatin1String("...");
        // Only the first track's message, before the bar moves.
        if (barValue != 0)
            status.clear();
    }
    if (!status.isEmpty())
        out.status = status;
    return out;
}

ParsedLine DvdWriteParser::parse(const QString &line, qint32 barValue, bool logWindowEmpty)
{
    ParsedLine out;
    // A hidden line is still read to the end, so it can report success or give a status as well.
    for (const char *hidden : kDvdHidden)
        if (line.contains(QLatin1String(hidden)))
            out.hide = true;
    // Empty lines are dropped only while the log window is empty, so the log does not open with
    // blank lines.
    if (line.isEmpty() && logWindowEmpty)
        out.hide = true;
    if (line.contains(QLatin1String("Fixating time:")) || line.contains(QLatin1String("Writing  time:")) ||
        line.contains(QLatin1String("Blanking time:")))
        out.success = true;

    // Searches backwards from " MB written". In "Track 01:   12 of 4380 MB written" that is at 22,
    // " of " at 14 and the blank before the number at 11, which gives 12 and 4380. The guards keep
    // the start positions from going negative, since lastIndexOf would count those from the end of
    // the text.
    const qsizetype mbWritten = line.indexOf(QLatin1String(" MB written"));
    const qsizetype of = mbWritten >= 4 ? line.lastIndexOf(QLatin1String(" of "), mbWritten - 4) : -1;
    const qsizetype blank = of > 0 ? line.lastIndexOf(QLatin1Char(' '), of - 1) : -1;
    if (mbWritten >= 0 && of >= 0 && blank >= 0) {
        out.hide = true;
        const std::optional<qint16> written = toolNumber(line.mid(blank + 1, of - blank - 1));
        const qsizetype tStart = of + 4;
        const qsizetype mb = line.indexOf(QLatin1String(" MB "), tStart);
        const std::optional<qint16> total = mb >= 0 ? toolNumber(line.mid(tStart, mb - tStart)) : std::nullopt;
        // Both numbers are required here, whereas the cdrdao parser accepts a line without a
        // total. After this check mb is a valid position from which to search for the fill.
        if (!written || !total)
            return out;
        std::optional<qint16> buffer;
        const qsizetype fifo = line.indexOf(QLatin1String(" (fifo "), mb);
        if (fifo >= 0) {
            const qsizetype bStart = fifo + 7;
            // The fill counts only with a blank after "%)"; otherwise the progress is shown
            // without it.
            const qsizetype close = line.indexOf(QLatin1String("%) "), bStart);
            if (close >= 0)
                buffer = toolNumber(line.mid(bStart, close - bStart));
        }
        progressUpdate(throttle, *written, *total, buffer, out);
        return out;
    }

    QString status;
    translateRows(kDvdRows, line, status, out);
    if (containsText(status, str(QStringLiteral("logWritingTrack")))) {
        const qsizetype mode = status.indexOf(QLatin1String(" (mode "));
        if (mode >= 0)
            status = status.left(mode) + QLatin1String("...");
        if (barValue != 0)
            status.clear();
    }
    if (containsText(status, str(QStringLiteral("logStartWrite")))) {
        // Drops the write mode that follows the speed: a status ending in "8 in real SAO mode"
        // then ends in "8...".
        const qsizetype in = status.indexOf(QLatin1String(" in "));
        if (in >= 0)
            status = status.left(in) + QLatin1String("...");
    }
    if (!status.isEmpty())
        out.status = status;
    return out;
}

ParsedLine parseDVDSize(const QString &line)
{
    ParsedLine out;
    // Every line of the probe stays out of the log window, whatever it says; its block count is
    // read from the collected output by dvdProbeBlocks.
    out.hide = true;
    out.kill = line.contains(QLatin1String("Starting to write"));
    return out;
}

ParsedLine parseDiscInfo(const QString &line)
{
    ParsedLine out;
    // Other lines pass with nothing set, so they are neither hidden nor turned into a status.
    if (line.contains(QLatin1String("WARNING: Unit not ready, still trying..."))) {
        out.sounds << QStringLiteral("DeviceFail");
        out.status = str(QStringLiteral("msgDriveNotReady"));
    }
    return out;
}

} // namespace kv
