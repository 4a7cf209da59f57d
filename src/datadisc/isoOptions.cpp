/*
 * Filters typed characters one at a time and words the file-system limit warnings, both purely
 * from the arguments passed in and the string table.
 */
#include "datadisc/isoOptions.h"

#include "common/strings.h"

namespace kv {

namespace {

// The ranges leave out # and $ (35, 36) and @ (64).
bool isPunctuation(int c)
{
    return c == 33 || c == 34 || (c >= 37 && c <= 47) || (c >= 58 && c <= 63);
}

} // namespace

int checkASCII(int KeyAscii, bool blnFullCharSet, bool compliantPVD)
{
    const int c = KeyAscii;
    if (c == 95 || c == 8 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return c;
    // The d-characters have no space, so an underscore (95) takes its place.
    if (c == 32)
        return compliantPVD && !blnFullCharSet ? 95 : 32;
    if (isPunctuation(c))
        return compliantPVD && !blnFullCharSet ? 0 : c;
    if ((c >= 0 && c <= 7) || (c >= 9 && c <= 31) || c == 127)
        return 0;
    // Lower case lies 32 above upper case: "a", 97, becomes "A", 65.
    if (c >= 'a' && c <= 'z')
        return compliantPVD ? c - 32 : c;
    // What remains, such as #, @ or accented letters, passes only without the compliance box.
    return compliantPVD ? 0 : c;
}

QString isoLimitLines(const IsoLimitBoxes &boxes)
{
    QString lines;
    const auto add = [&lines](const QString &what, const QString &limits, const QString &count) {
        lines += replacePlaceholders(str(QStringLiteral("msgISOLimits")), what, limits, count) +
                 QStringLiteral("\r\n");
    };
    const QString iso1999 = QStringLiteral("ISO9660:1999");
    if (boxes.joliet && boxes.iso1999)
        add(QStringLiteral("Joliet"), iso1999, QStringLiteral("193"));
    if (boxes.rockRidge && boxes.iso1999)
        add(QStringLiteral("Rockridge"), iso1999, QStringLiteral("193"));
    // Long Joliet replaces the plain Joliet line here, so one call adds three lines at most.
    if (boxes.joliet && boxes.udf) {
        if (boxes.longJoliet)
            add(QStringLiteral("Long Joliet"), QStringLiteral("UDF 1.02"), QStringLiteral("103"));
        else
            add(QStringLiteral("Joliet"), QStringLiteral("UDF 1.02"), QStringLiteral("64"));
    }
    return lines;
}

} // namespace kv
