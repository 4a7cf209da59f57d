#include "common/tocstrings.h"

namespace kv {

namespace {

void appendOctal(QByteArray &out, unsigned char byte)
{
    out += '\\';
    out += char('0' + ((byte >> 6) & 7));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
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
        if (c == '\\' && i + 1 < n) {
            if (body[i + 1] == '"') {
                out += '"';
                ++i;
                continue;
            }
            if (i + 3 < n && isOctal(body[i + 1]) && isOctal(body[i + 2]) && isOctal(body[i + 3])) {
                const int value = (body[i + 1] - '0') * 64 + (body[i + 2] - '0') * 8 + (body[i + 3] - '0');
                out += char(value & 0xFF);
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

bool readTocString(QByteArrayView line, qsizetype &pos, QByteArray &body)
{
    if (pos < 0 || pos >= line.size() || line[pos] != '"')
        return false;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            body = line.sliced(pos + 1, i - pos - 1).toByteArray();
            pos = i + 1;
            return true;
        }
    }
    return false;
}

} // namespace kv
