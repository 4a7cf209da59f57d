#pragma once
// The parsers of the disc tools' output while the main window writes,
// copies or erases: cdrdao's, and dvdrecord's with mkisofs's on a data DVD.
// Plain code: one line in, what it means out; the main window applies the
// result to its status line, progress bar and flags.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace kv {

// What one output line asks of the main window.
struct ParsedLine {
    // Keep the line out of the command log window.
    bool hide = false;
    // The tool's success line: blnOperationSuccess is to be set.
    bool success = false;
    // A known failure was translated into the status: blnStatusSet.
    bool statusSet = false;
    // The new text of the status line, when the line sets one.
    std::optional<QString> status;
    // The progress bar's new range and value (set the maximum first).
    struct Bar {
        qint32 value = 0;
        qint32 maximum = 0;
    };
    std::optional<Bar> bar;
    // System sounds to start (without waiting), in order.
    QStringList sounds;
    // Stop the running tool at once.
    bool kill = false;
};

// One row of a translation table: a piece of a tool message, the string
// table key of its translation (none: the message stays as it is), a sound
// and whether it is a failure.
struct TranslationRow {
    const char *find;
    const char *key;
    const char *sound;
    bool failure;
};

// When strExpression holds strFind (case-sensitive): starts the sound (added
// to *sounds when it is not empty), sets strResult to strExpression with
// every strFind replaced by strReplace and returns true. Otherwise false,
// strResult unchanged.
bool translateLog(const QString &strExpression, QString &strResult, const QString &strFind,
                  const QString &strReplace, const QString &playSound, QStringList *sounds);

// A monotonic clock in milliseconds.
using MonotonicClock = std::function<qint64()>;
MonotonicClock steadyClock();

// Progress texts are shown at most about twice a second: an update is due
// when more than half a second has passed since the last one shown (or none
// was shown yet), or when it is the last megabyte.
class ProgressThrottle {
public:
    explicit ProgressThrottle(MonotonicClock clock = steadyClock()) : m_clock(std::move(clock)) {}
    void setClock(MonotonicClock clock) { m_clock = std::move(clock); }
    bool due(bool lastMegabyte) const;
    void shown();

private:
    MonotonicClock m_clock;
    std::optional<qint64> m_last;
};

// cdrdao writing, copying or erasing (the modes "WRITE CD", "AUDIO CD",
// "COPY CD", "ERASE CD" and "DATA CD"). `barValue` is the progress bar's
// current value. The translations are read from the string table at each
// line, so a language loaded meanwhile applies at once.
class CdrdaoWriteParser {
public:
    ParsedLine parse(const QString &strCommandPart, qint32 barValue);
    ProgressThrottle throttle;
};

// dvdrecord writing or erasing a DVD, and mkisofs feeding it ("DATA DVD",
// "WRITE DVD"). `logWindowEmpty`: the command log window shows nothing yet.
class DvdWriteParser {
public:
    ParsedLine parse(const QString &strCommandPart, qint32 barValue, bool logWindowEmpty);
    ProgressThrottle throttle;
};

// The capacity probe ("DVD_SIZE"): dvdrecord is stopped as soon as it is
// about to write. Every line is hidden.
ParsedLine parseDVDSize(const QString &strCommandPart);

// The disc status query ("DISC INFO"): the drive's not-ready warning.
ParsedLine parseDiscInfo(const QString &strCommandPart);

// What mkisofs says of a source file it cannot read and leaves out of the
// image (its exit code stays 0): "<tool>: Permission denied. File <path>
// is not readable - ignoring".
inline constexpr char kUnreadableFile[] = " is not readable - ignoring";

// The rows of the two translation tables, in the order they are tried.
const QList<TranslationRow> &cdrdaoTranslationRows();
const QList<TranslationRow> &dvdTranslationRows();

// Every word begun with a capital letter and continued in lower case; words
// are separated by blanks, tabs, line ends and NUL.
QString properCase(const QString &text);

} // namespace kv
