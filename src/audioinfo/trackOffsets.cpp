#include "audioinfo/trackOffsets.h"

#include "common/cdtime.h"
#include "common/errors.h"

#include <limits>
#include <optional>

namespace kv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kOffsetsHeader = QStringLiteral("# Track frame offsets:\r\n");
const QString kDiscLength = QStringLiteral("# Disc length: ");
const QString kSeconds = QStringLiteral(" seconds");

// A comment line with nothing in it: "#" and blanks.
bool isEmptyComment(QStringView line)
{
    if (!line.startsWith(QLatin1Char('#')))
        return false;
    for (QChar c : line.mid(1))
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Digits only, white space around them ignored, at most 2^31 - 1.
std::optional<qint32> wholeNumber(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return qint32(value);
}

} // namespace

QStringList getOffsetLengths(const QString &strCommentLines)
{
    const qsizetype header = strCommentLines.indexOf(kOffsetsHeader);
    if (header < 0)
        return {};
    const QList<QStringView> lines =
        QStringView(strCommentLines).mid(header + kOffsetsHeader.size()).split(kCrLf);

    // The closing pair: an empty comment line, then the disc length. The
    // empty line must follow a line break of its own, so the block's first
    // line cannot be it.
    qsizetype closing = -1;
    for (qsizetype j = 2; j < lines.size(); ++j)
        if (lines[j].startsWith(kDiscLength) && isEmptyComment(lines[j - 1])) {
            closing = j;
            break;
        }
    if (closing < 0)
        return {};

    QList<qint32> offsets;
    for (qsizetype i = 0; i < closing - 1; ++i) {
        QString text = lines[i].toString();
        text.remove(QLatin1Char(' ')).remove(QLatin1Char('#'));
        if (text.trimmed().isEmpty())
            continue;
        const std::optional<qint32> offset = wholeNumber(text);
        if (!offset || (!offsets.isEmpty() && *offset <= offsets.last()) || offsets.size() == kMaxDiscTracks)
            return {};
        offsets << *offset;
    }
    if (offsets.isEmpty())
        return {};

    const QStringView lengthLine = lines[closing].mid(kDiscLength.size());
    const qsizetype seconds = lengthLine.indexOf(kSeconds);
    const std::optional<qint32> discSeconds = seconds < 0 ? std::nullopt : wholeNumber(lengthLine.left(seconds));
    if (!discSeconds || qint64(*discSeconds) * kFramesPerSecond <= offsets.last())
        return {};
    const qint64 discMs = qint64(*discSeconds) * 1000;
    if (discMs > std::numeric_limits<qint32>::max())
        return {};

    QStringList lengths;
    try {
        for (qsizetype i = 0; i + 1 < offsets.size(); ++i)
            lengths << msToMSF(framesToMs(offsets[i + 1] - offsets[i]));
        lengths << msToMSF(qint32(discMs) - framesToMs(offsets.last()));
    } catch (const ProgramError &) {
        // A piece too long to count in milliseconds: no CD holds it.
        return {};
    }
    return lengths;
}

} // namespace kv
