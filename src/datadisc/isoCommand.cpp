/*
 * Builds the mkisofs argument string from plain option values by appending pieces in a fixed
 * order, with helpers that make numbers and paths fit into it. isoCommand only names the boot
 * image copy, so copyBootImage has to make that file before mkisofs runs with the string. No state
 * is kept between calls. A load size too large for a double throws, and then no string is
 * returned.
 */
#include "datadisc/isoCommand.h"

#include "common/errors.h"
#include "common/functions.h"
#include "datadisc/fileList.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

namespace kv {

namespace {

// Just the value 1 counts. A box at 2 is neither ticked nor equal to 0, so for chkRockRidge it
// yields neither -r nor the -T pair.
bool ticked(int box)
{
    return box == 1;
}

// One volume descriptor option with its quoted text, only for a text.
void addText(QString &s, const char *option, const QString &text)
{
    if (!text.isEmpty())
        s += QLatin1String(option) + quote(text) + QLatin1Char(' ');
}

} // namespace

// o.strBootImage is not read here; the image enters only through c.bootImageCopy.
QString isoCommand(const IsoOptions &o, const IsoCommandContext &c)
{
    QString s;
    // mkisofs refuses iconv character sets with ISO9660:1999 names.
    if (ticked(o.chkISO1999))
        s += QLatin1String(" -input-charset iso8859-1 -output-charset iso8859-1");
    else
        s += QLatin1String(" -input-charset utf-8 -output-charset utf-8");
    if (c.blnDVDVideo)
        s += QLatin1String(" -dvd-video");
    else if (ticked(o.chkUDF))
        s += QLatin1String(" -udf");
    // A DVD-Video takes its files from a folder of links, not from the list.
    if (c.blnDVDVideo)
        s += QLatin1String(" -f");
    else if (!c.fileList.isEmpty())
        s += QLatin1String(" --path-list ") + quote(c.fileList);
    // Blanks on both sides join the pieces above, which lead with a blank, to those below, which
    // end with one.
    s += QLatin1String(" -graft-points ");
    if (ticked(o.chkJoliet))
        s += QLatin1String("-J ");
    if (ticked(o.chkLongJoliet))
        s += QLatin1String("-joliet-long ");
    // Without Rock Ridge, TRANS.TBL files carry the long names; the Joliet tree has its own long
    // names, so they are hidden there.
    if (ticked(o.chkJoliet) && o.chkRockRidge == 0)
        s += QLatin1String("-T -hide-joliet-trans-tbl ");
    if (ticked(o.chkISOLevel2))
        s += QLatin1String("-iso-level 2 ");
    if (ticked(o.chkVersionNo))
        s += QLatin1String("-N ");
    if (ticked(o.chkDontRelocate))
        s += QLatin1String("-D ");
    if (ticked(o.chkRockRidge))
        s += QLatin1String("-r ");
    if (ticked(o.chkISO1999))
        s += QLatin1String("-iso-level 4 ");
    if (ticked(o.chkRelaxISO))
        s += QLatin1String("-allow-multidot -relaxed-filenames -allow-lowercase -d -L ");
    if (!c.blnDVDVideo && c.blnCacheInodes)
        s += QLatin1String("-cache-inodes ");

    addText(s, "-volid ", o.txtLabel);
    addText(s, "-sysid ", o.txtSysID);
    addText(s, "-volset ", o.txtVolSet);
    addText(s, "-volset-size ", o.txtVolSize);
    addText(s, "-volset-seqno ", o.txtVolNo);
    addText(s, "-publisher ", o.txtPublisher);
    addText(s, "-preparer ", o.txtPreparer);
    addText(s, "-appid ", o.txtApplication);
    addText(s, "-abstract ", o.txtAbstract);
    addText(s, "-biblio ", o.txtBibliographic);
    addText(s, "-copyright ", o.txtCopyright);

    if (ticked(o.chkBootImage)) {
        // The copy is hidden by its own full path, so a file of the same
        // name elsewhere in the project stays visible.
        const QString hidden = quote(hidePattern(c.bootImageCopy));
        // -b names the image by its place on the disc, so it must match the graft point appended
        // below.
        s += QLatin1String("-b BootImage.img -c BootCatalog.cat -hide ") + hidden +
             QLatin1String(" -hide BootCatalog.cat ");
        // -hide does not affect the Joliet tree, which needs its own pair.
        if (ticked(o.chkJoliet))
            s += QLatin1String(" -hide-joliet ") + hidden + QLatin1String(" -hide-joliet BootCatalog.cat ");
        if (ticked(o.chkNoEmulation))
            s += QLatin1String("-no-emul-boot ");
        if (ticked(o.chkLoadSize))
            s += QLatin1String("-boot-load-size ") + numericValueText(o.txtLoadSize) + QLatin1Char(' ');
        if (ticked(o.chkBootInfoTable))
            s += QLatin1String("-boot-info-table ");
        s += QLatin1String("/BootImage.img=") + quote(graftEscape(c.bootImageCopy)) + QLatin1Char(' ');
    }
    // mkisofs takes no option after a path, so the folder comes last.
    if (c.blnDVDVideo)
        s += quote(c.dvdVideoFolder) + QLatin1Char(' ');
    return s;
}

// Collects an ASCII number, completes it, converts it and prints it without an exponent: "1
// 2.5e1x" is collected as 12.5e1 and returned as "125".
QString numericValueText(const QString &text)
{
    // The leading number, blanks anywhere skipped: sign, digits, one point,
    // an exponent (E or D).
    QByteArray number;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') ||
                                   text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')))
            ++i;
    };
    const auto digits = [&] {
        bool any = false;
        // isDigit also accepts digits of other scripts, which the cast to char would garble; hence
        // the limit of 128.
        for (skipBlanks(); i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; skipBlanks()) {
            number += char(text.at(i).unicode());
            ++i;
            any = true;
        }
        return any;
    };
    skipBlanks();
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += char(text.at(i++).unicode());
    bool any = digits();
    skipBlanks();
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        number += '.';
        ++i;
        // digits() stands first so that it runs even when any is already true; otherwise "1.5"
        // would lose its 5.
        any = digits() || any;
    }
    if (!any)
        return QStringLiteral("0");
    skipBlanks();
    if (i < text.size() && QStringLiteral("EeDd").contains(text.at(i))) {
        const qsizetype mark = i;
        QByteArray exponent("e");
        ++i;
        skipBlanks();
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            exponent += char(text.at(i++).unicode());
        // digits() appends to number, so the mantissa is set aside meanwhile. With no digit after
        // the mark it comes back alone: "5e" reads as 5.
        const QByteArray before = number;
        number.clear();
        if (digits())
            number = before + exponent + number;
        else {
            number = before;
            i = mark;
        }
    }
    // The C locale reads it, whatever the user's locale says; a point with
    // no digit on one side reads as if a 0 stood there.
    number.replace(".e", ".0e");
    if (number.endsWith('.'))
        number += '0';
    // ".5" becomes "0.5" and "-.5" becomes "-0.5".
    const qsizetype point = number.indexOf('.');
    if (point == 0 || (point == 1 && (number[0] == '-' || number[0] == '+')))
        number.insert(point, '0');
    bool ok = false;
    const double value = QLocale::c().toDouble(QString::fromLatin1(number), &ok);
    if (!ok || !std::isfinite(value))
        throw ProgramError(errOverflow, QStringLiteral("The number %1 is too large.").arg(text));
    // The bound keeps the cast within qint64, which ends near 9.2e18. "1e3" gives "1000".
    if (value == std::trunc(value) && std::fabs(value) < 1e18)
        return QString::number(qint64(value));
    // Fifteen decimals guarantee a point, so the chopping stops there and whole digits keep their
    // zeros: 0.500000000000000 becomes 0.5.
    QString out = QString::number(value, 'f', 15);
    while (out.endsWith(QLatin1Char('0')))
        out.chop(1);
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
}

// mkisofs matches -hide as a wildcard pattern: unescaped, "a[1].img" would match a1.img instead of
// itself. It becomes "a\[1\].img".
QString hidePattern(const QString &path)
{
    QString out;
    out.reserve(path.size() + 8);
    for (const QChar ch : path) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('[') || ch == QLatin1Char(']') || ch == QLatin1Char('*') ||
            ch == QLatin1Char('?'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QString copyBootImage(const QString &source, const QString &tempFolder)
{
    const QString copy = QDir(tempFolder).filePath(QLatin1String(kBootImageCopyName));
    // QFile::copy refuses to overwrite, so a leftover copy would otherwise stay and be used for
    // the new image.
    QFile::remove(copy);
    // mkisofs writes into the copy, whatever the source's permissions were.
    if (!source.isEmpty() && QFile::copy(source, copy))
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return copy;
}

} // namespace kv
