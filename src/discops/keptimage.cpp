/*
 * Checks a new folder name and rewrites the paths in a TOC when its folder moves. moveTocFiles
 * strips trailing slashes from both folders, splits the TOC into lines and hands each to moveLine,
 * which returns it unchanged unless it names a file inside the old folder. Line ends are copied
 * separately, so they survive as they were.
 */
#include "discops/keptimage.h"

#include "common/tocstrings.h"

#include <QList>

namespace kv {

bool validImageFolderName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The line with its FILE name moved, or the line itself.
QByteArray moveLine(const QByteArray &line, const QString &from, const QString &to)
{
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    qsizetype keywordEnd = pos;
    for (const QByteArrayView keyword : {QByteArrayView("FILE"), QByteArrayView("AUDIOFILE")})
        if (QByteArrayView(line).sliced(pos).startsWith(keyword))
            keywordEnd = pos + keyword.size();
    // At most one keyword can match, as neither begins with the other. The blank demanded after it
    // keeps longer words that merely start with a keyword out.
    if (keywordEnd == pos || keywordEnd >= line.size() || !isBlank(line[keywordEnd]))
        return line;
    qsizetype start = keywordEnd;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    qsizetype end = start;
    QByteArray body;
    if (!readTocString(line, end, body))
        return line;
    const QString path = decodeTocPath(body);
    // The added slash makes the match end at a folder boundary: "/w/old" does not take
    // "/w/older/t1.wav" along.
    if (!path.startsWith(from + QLatin1Char('/')))
        return line;
    // With from "/w/old" and to "/w/new", "/w/old/t1.wav" keeps "/t1.wav" and becomes
    // "/w/new/t1.wav".
    const QString moved = to + path.mid(from.size());
    return line.left(start) + quoteTocPath(moved) + line.mid(end);
}

} // namespace

QByteArray moveTocFiles(const QByteArray &toc, const QString &fromFolder, const QString &toFolder)
{
    QString from = fromFolder;
    QString to = toFolder;
    while (from.size() > 1 && from.endsWith(QLatin1Char('/')))
        from.chop(1);
    while (to.size() > 1 && to.endsWith(QLatin1Char('/')))
        to.chop(1);
    // An empty or root source would match every absolute path, so the TOC is returned as it is.
    if (from.isEmpty() || from == QLatin1String("/"))
        return toc;
    // Lines keep their own ends (CR LF, LF or a lone CR).
    QByteArray out;
    out.reserve(toc.size() + 64);
    qsizetype i = 0;
    while (i < toc.size()) {
        qsizetype j = i;
        while (j < toc.size() && toc[j] != '\r' && toc[j] != '\n')
            ++j;
        out += moveLine(toc.mid(i, j - i), from, to);
        qsizetype k = j;
        if (k < toc.size() && toc[k] == '\r')
            ++k;
        if (k < toc.size() && toc[k] == '\n')
            ++k;
        out += toc.mid(j, k - j);
        i = k;
    }
    return out;
}

} // namespace kv
