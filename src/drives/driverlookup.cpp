/*
 * Extracts a driver name and its option bits from the output of a table lookup, recognises the raw
 * driver by name, and adds a note to a drive's line in the log text. The three functions are
 * independent of each other and keep no state.
 */
#include "drives/driverlookup.h"

#include "drives/drivetext.h"

namespace kv {

DriverLookup parseDtLookupOutput(const QString &out)
{
    bool found = false;
    const QString rest = drivetext::valueAfter(out, QStringLiteral("Driver found in driver table: "), &found);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (!found || colon < 0)
        return {QStringLiteral("generic-mmc"), QStringLiteral("0")};

    // After the colon come the two prefix characters "0x", then the digits.
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    // For "generic-mmc:0x0010" the digits are "0010" and the result is "10".
    QString digits;
    for (qsizetype i = colon + 3; i < rest.size() && isHexDigit(rest.at(i)); ++i)
        digits += rest.at(i);
    qsizetype lead = 0;
    // Stops before the last digit, so "0000" still keeps one "0".
    while (lead < digits.size() - 1 && digits.at(lead) == u'0')
        ++lead;
    QString options = digits.mid(lead).toUpper();
    if (options.isEmpty())
        options = QStringLiteral("0");
    return {rest.left(colon), options};
}

bool isRawDriver(const QString &driver)
{
    return driver == QLatin1String("generic-mmc-raw");
}

QString addRawDriverNote(const QString &logText, const QString &deviceName)
{
    // The added line end gives the last line a CR to match as well; chop(2) takes it off again.
    QString text = logText + QLatin1String("\r\n");
    const qsizetype start = text.indexOf(deviceName);
    const qsizetype cr = start < 0 ? -1 : text.indexOf(QLatin1Char('\r'), start);
    if (cr >= 0) {
        const QString s = text.mid(start, cr - start);
        text.replace(s + QLatin1Char('\r'), s + QLatin1String(" (Raw Driver Recommended)\r"));
    }
    text.chop(2);
    return text;
}

} // namespace kv
