#pragma once
// CD time: 75 frames a second. Conversions between milliseconds, frames,
// seconds and the mm:ss:ff, hh:mm:ss and mm:ss texts the tools read and write.
#include <QString>
#include <QtGlobal>

namespace kv {

constexpr qint32 kFramesPerSecond = 75;

// "<minutes><msgTimeMins> <seconds><msgTimeSecs>" ("2mins 5secs"); 0 gives
// the fixed "00mins 00secs". Minutes are floored, seconds the truncating
// remainder, so -30 gives "-1mins -30secs".
QString formatDuration(qint32 seconds);
// "mm:ss" with two-digit fields ("02:05", "100:00", -30 -> "-01:-30").
QString secondsToMinSec(qint32 seconds);
// "mm:ss:ff"; frames rounded halves to even, 994 ms and more of a second
// carry into the seconds (and on into the minutes). Negative counts as 0.
QString msToMSF(qint32 ms);
// "mm:ss:ff"; negative counts as 0.
QString framesToMSF(qint32 frames);
// Milliseconds of a frame count, rounded; negative counts as 0. The product
// frames x 1000 must fit 32 bits, else ProgramError(errOverflow).
qint32 framesToMs(qint32 frames);
// Frames of an "mm:ss:ff" text; "" or a length other than 8 gives 0. An
// 8-character text with fewer than three fields raises errSubscript, a field
// that is no number errTypeMismatch.
qint32 msfToFrames(const QString &msf);
// Milliseconds of an "m:s:f" text with fields of any width. Never raises:
// a missing or bad field, or a result beyond 32 bits, ends the conversion
// with what it had reached ("5" gives 300000, "abc" 0).
qint32 msfToMs(const QString &msf);
// Seconds of an "hh:mm:ss" text; the same rules as msfToFrames.
qint32 hmsToSeconds(const QString &hms);

} // namespace kv
