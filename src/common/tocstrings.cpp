/*
 * Converts titles and file names to and from the escaped string bodies of a TOC file. Encoding
 * walks the text once and picks an escape for each unit; the quote functions only add the outer
 * quotes. For reading, readTocString finds the closing quote, checks the escapes and hands back
 * the body still encoded, which then goes to decodeTocCdText or decodeTocPath. These two share
 * decodeTocBytes and differ in the character set they apply to its bytes.
 */
#include "common/tocstrings.h"

namespace kv {

namespace {

void appendOctal(QByteArray &out, unsigned char byte)
{
    out += '\\';
    // The top two bits come first, then two groups of three: 0xE9 is 11 101 001 and gives \351.
    out += char('0' + ((byte >> 6) & 7));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Three digits after a backslash: their value read as octal up to the first
// digit that is none, cut to a byte.
char escapedByte(char d1, char d2, char d3)
{
    int value = 0;
    for (const char d : {d1, d2, d3}) {
        if (d < '0' || d > '7')
            break;
        value = value * 8 + (d - '0');
    }
    // Three octal digits can exceed a byte: \777 is 511 and the mask leaves 255.
    return char(value & 0xFF);
}

} // namespace

QByteArray encodeTocCdText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            continue;
        if (c == u'"')
            out += "\\\"";
        else if (c == u'\\')
            out += "\\134";
        else if (c > 0xFF)
            out += '?';
        else if (c >= 0x80)
            appendOctal(out, static_cast<unsigned char>(c));
        else
            out += char(c);
    }
    return out;
}

QByteArray encodeTocPath(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '"')
            out += "\\\"";
        else if (b == '\\')
            out += "\\134";
        else if (b < 0x20 || b == 0x7F)
            appendOctal(out, b);
        else
            out += ch;
    }
    return out;
}

QByteArray quoteTocCdText(const QString &text)
{
    return '"' + encodeTocCdText(text) + '"';
}

QByteArray quoteTocPath(const QString &path)
{
    return '"' + encodeTocPath(path) + '"';
}

QByteArray decodeTocBytes(QByteArrayView body)
{
    QByteArray out;
    out.reserve(body.size());
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = body[i];
        if (c == '\0')
            break;
        if (c == '\\' && i + 1 < n) {
            if (body[i + 1] == '"') {
                out += '"';
                ++i;
                continue;
            }
            if (i + 3 < n && isDigit(body[i + 1]) && isDigit(body[i + 2]) && isDigit(body[i + 3])) {
                if (const char byte = escapedByte(body[i + 1], body[i + 2], body[i + 3]); byte != '\0')
                    out += byte;
                // Skips the three digits, and the loop's ++i the backslash, even when the byte was
                // 0 and nothing was added.
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString decodeTocCdText(QByteArrayView body)
{
    return QString::fromLatin1(decodeTocBytes(body));
}

QString decodeTocPath(QByteArrayView body)
{
    return QString::fromUtf8(decodeTocBytes(body));
}

qsizetype tocStringEnd(QByteArrayView text, qsizetype pos)
{
    if (pos < 0 || pos >= text.size() || text[pos] != '"')
        return -1;
    // A backslash is always the start of what it means, so a quote with one
    // before it is part of the text wherever the reading began.
    for (qsizetype i = pos + 1; i < text.size(); ++i)
        if (text[i] == '"' && text[i - 1] != '\\')
            return i + 1;
    return -1;
}

bool readTocString(QByteArrayView line, qsizetype &pos, QByteArray &body)
{
    const qsizetype end = tocStringEnd(line, pos);
    if (end < 0)
        return false;
    // Both quotes are cut off: for "ab" at pos 0, end is 4 and the slice starts at 1 with length
    // 2.
    const QByteArrayView inner = line.sliced(pos + 1, end - pos - 2);
    for (qsizetype i = 0; i + 1 < inner.size(); ++i) {
        // A backslash before a non-digit is passed over alone, so in \\101 the second backslash is
        // still checked as the start of an escape, just as decodeTocBytes reads it.
        if (inner[i] != '\\' || !isDigit(inner[i + 1]))
            continue;
        if (i + 3 >= inner.size() || !isDigit(inner[i + 2]) || !isDigit(inner[i + 3]))
            return false;
        i += 3;
    }
    // The outputs are set only after every check has passed, so a refused string leaves both as
    // they were. body gets its own copy of the bytes and does not depend on line.
    body = inner.toByteArray();
    pos = end;
    return true;
}

} // namespace kv
