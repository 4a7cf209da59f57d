#include "audioinfo/discId.h"

namespace kv {

namespace {

// Division rounding towards minus infinity.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// a / b rounded to the nearest whole number, exact halves to the even one
// (b > 0).
qint64 roundDivHalfEven(qint64 a, qint64 b)
{
    const qint64 q = floorDiv(a, b);
    const qint64 twice = 2 * (a - q * b); // twice the remainder, 0 .. 2b-2
    if (twice > b || (twice == b && (q % 2 != 0)))
        return q + 1;
    return q;
}

int digitSum(qint64 n)
{
    if (n < 0)
        n = -n;
    int sum = 0;
    while (n > 0) {
        sum += int(n % 10);
        n /= 10;
    }
    return sum;
}

QString hexPart(qint64 value, qint16 width)
{
    const QString digits = value < 0 ? QStringLiteral("-") + QString::number(-value, 16) : QString::number(value, 16);
    return padZeros(digits, width);
}

} // namespace

QString padZeros(const QString &text, qint16 width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

DiscQuery discQuery(const QList<qint32> &trackLengths)
{
    DiscQuery q;
    const qint64 start = trackLengths.isEmpty() ? 0 : trackLengths.first();
    const qint64 tracks = trackLengths.isEmpty() ? 0 : trackLengths.size() - 1;

    // Every position is a whole frame: the first track's start rounded down,
    // then each length rounded to its own whole frames. A length that came
    // from a frame count through milliseconds gets that count back exactly,
    // so the errors of the milliseconds never add up over a disc.
    qint64 frame = floorDiv(start * 75, 1000);
    const qint64 startSeconds = floorDiv(frame, 75);
    q.offsets.append(frame);
    QString offsets = QString::number(tracks) + QLatin1Char(' ') + QString::number(frame);
    qint64 checksum = digitSum(startSeconds);
    q.lengthSeconds = startSeconds;
    for (qint64 i = 1; i <= tracks; ++i) {
        frame += roundDivHalfEven(qint64(trackLengths[i]) * 75, 1000);
        // Seconds are those of the frame offset, rounded down, for a track's
        // start and for the end of the disc alike.
        const qint64 seconds = floorDiv(frame, 75);
        if (i < tracks) {
            q.offsets.append(frame);
            offsets += QLatin1Char(' ') + QString::number(frame);
            checksum += digitSum(seconds);
        } else {
            q.lengthSeconds = seconds;
            offsets += QLatin1Char(' ') + QString::number(seconds);
        }
    }

    q.discId = (hexPart(checksum % 255, 2) + hexPart(q.lengthSeconds - startSeconds, 4) + hexPart(tracks, 2)).toLower();
    q.strQueryLine = QStringLiteral("cddb query ") + q.discId + QLatin1Char(' ') + offsets + QLatin1Char(' ');
    return q;
}

} // namespace kv
