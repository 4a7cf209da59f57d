/*
 * Turns playlist text into paths of existing files, writes such a list back, and fills track and
 * disc texts. When reading, each line is first reduced to a bare name, then looked up through the
 * finder passed in, and a hit goes straight to the caller's callback. The remaining functions work
 * on the project or track record handed to them, so no state is kept between calls.
 */
#include "audiodisc/playlists.h"

#include "common/functions.h"
#include "common/languages.h"
#include "common/strings.h"

#include <QFileInfo>

namespace kv {

QString reducePlaylistLine(const QString &line)
{
    // Blanks only: tabs stay.
    QString name = trimBlanks(line);

    // The cuts run in sequence, each on what the one before left. The match is case-sensitive, so
    // `File1=C:\a.mp3` passes this one untouched and is cut at its "=".
    const qsizetype file = name.indexOf(QLatin1String("file:"));
    if (file >= 0)
        name = name.mid(file + 5);
    const qsizetype fileKeyword = name.indexOf(QLatin1String("FILE "));
    // `FILE "a b.wav" WAVE` gives `a b.wav`. This has to come before the quotes are removed, since
    // they mark where the name ends.
    if (fileKeyword >= 0) {
        const qsizetype open = name.indexOf(QLatin1Char('"'));
        const qsizetype close = open < 0 ? -1 : name.indexOf(QLatin1Char('"'), open + 1);
        // Without two quotes the name is what follows the keyword.
        name = close < 0 ? name.mid(fileKeyword + 5) : name.mid(open + 1, close - open - 1);
    }
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0)
        name = name.mid(equals + 1);
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('>'));
    return name;
}

QString findExistingFile(const QString &name)
{
    // A folder fails isFile(). The canonical path has links and ".." resolved, so it can differ
    // from the name asked for.
    const QFileInfo info(name);
    return info.isFile() ? info.canonicalFilePath() : QString();
}

QString findListEntry(const QString &name, const QString &listFolder, const FileFinder &find)
{
    if (name.isEmpty())
        return QString();
    QString found = find(name);
    if (!found.isEmpty())
        return found;
    QString slashes = name;
    slashes.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a backslash the second lookup would only repeat the first.
    if (slashes != name) {
        found = find(slashes);
        if (!found.isEmpty())
            return found;
    }
    // With no separator both searches give -1, so the whole name is kept. `D:\m\a.mp3` with the
    // list in `/l` is tried as `/l/a.mp3`.
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || listFolder.isEmpty())
        return QString();
    return find(listFolder.endsWith(QLatin1Char('/')) ? listFolder + last : listFolder + QLatin1Char('/') + last);
}

void readTrackList(const QString &text, const QString &listFolder, const std::function<void(const QString &)> &add,
                   const FileFinder &find)
{
    // Lines such as "#EXTM3U" get no special treatment: they are looked up like names and drop out
    // when no file matches.
    for (const QString &line : splitTextLines(text)) {
        const QString path = findListEntry(reducePlaylistLine(line), listFolder, find);
        if (!path.isEmpty())
            add(path);
    }
}

QByteArray trackListText(const QStringList &paths)
{
    QByteArray text("#EXTM3U\r\n");
    for (const QString &path : paths)
        text += path.toUtf8() + "\r\n";
    return text;
}

void findAlbumNames(AudioProject &project, const std::function<void()> &yield)
{
    if (project.count() == 0)
        return;
    if (project.strAlbumTitle.isEmpty()) {
        QString album = project.track(0).Album;
        // The rows are counted again each time: the yield lets the window run.
        for (int r = 1; r < project.count(); ++r) {
            if (yield)
                yield();
            // The yield may have removed rows since the loop test, so the index is checked again
            // before it is used.
            if (r >= project.count())
                break;
            if (project.track(r).Album != album) {
                album.clear();
                break;
            }
        }
        project.strAlbumTitle = album;
    }
    // The count is tested again because the yields above may have emptied the project. A single
    // row supplies its own artist.
    if (project.strAlbumArtist.isEmpty() && project.count() > 0) {
        QString artist = project.track(0).Artist;
        for (int r = 1; r < project.count(); ++r) {
            if (project.track(r).Artist != artist) {
                artist.clear();
                break;
            }
        }
        project.strAlbumArtist = artist;
    }
}

namespace {

// "3" gives "03"; a text that is no number stays as it is.
QString trackNumberText(const QString &value)
{
    const QString digits = value.trimmed();
    if (digits.isEmpty())
        return value;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return value;
    qsizetype zeros = 0;
    // The last digit is never counted as a leading zero: "000" becomes "0" and then "00", while
    // "007" becomes "07".
    while (zeros < digits.size() - 1 && digits[zeros] == QLatin1Char('0'))
        ++zeros;
    const QString number = digits.mid(zeros);
    return number.size() < 2 ? QString(2 - number.size(), QLatin1Char('0')) + number : number;
}

} // namespace

void cutFileName(AudioObjects &track, const QString &pattern)
{
    QString name = QFileInfo(track.FullPath).completeBaseName();
    QString p = pattern;
    for (;;) {
        // Tested at the top so that the last field is already stored when the merged title is
        // built. With "%4 - %2", the name "03 - Song" gives number "03", then title "Song", and
        // ends here. If the pattern runs out first, ID3merged stays as it was.
        if (name.isEmpty()) {
            if (!track.Title.isEmpty())
                track.ID3merged = mergedTitle(track.TrackNumber, track.Title);
            return;
        }
        const qsizetype percent = p.indexOf(QLatin1Char('%'));
        if (percent < 0)
            return;
        // The text before the code is skipped in the name, uncompared.
        if (percent > 0) {
            p.remove(0, percent);
            name.remove(0, percent);
        }
        // The character after "%" is the code; without a digit the text is
        // discarded. Each step consumes pattern text, so this ends.
        const QChar code = p.size() > 1 ? p[1] : QChar();
        p.remove(0, qMin<qsizetype>(2, p.size()));
        QString value;
        if (p.isEmpty()) {
            value = name;
            name.clear();
        } else {
            // The separator runs to the next code, or to the pattern's end.
            const qsizetype next = p.indexOf(QLatin1Char('%'));
            // Two adjacent codes make an empty separator, which matches at 0: in "%1%2" the first
            // gets empty text and the second the whole name.
            const QString separator = next < 0 ? p : p.left(next);
            p = next < 0 ? QString() : p.mid(next);
            const qsizetype at = name.indexOf(separator);
            if (at >= 0) {
                value = name.left(at);
                name = name.mid(at + separator.size());
            } else {
                // A separator that is not found gives this code the rest of the name, and the
                // fields of later codes keep their old values.
                value = name;
                name.clear();
            }
        }
        switch (code.unicode()) {
        case '1': track.Artist = value; break;
        case '2': track.Title = value; break;
        case '3': track.Album = value; break;
        case '4': track.TrackNumber = trackNumberText(value); break;
        default: break; // %0, %5-%9 and codes without a digit
        }
    }
}

QString filterPrompt()
{
    // The numbers shown here must agree with the switch in cutFileName.
    const QString crlf = QStringLiteral("\r\n");
    const QChar tab(u'\t');
    return str(QStringLiteral("msgEnterFilter")) + crlf + crlf + QStringLiteral("%0 = ") +
           str(QStringLiteral("msgDiscard")) + tab + QStringLiteral("%1 = ") + str(QStringLiteral("msgArtist")) + tab +
           QStringLiteral("%2 = ") + str(QStringLiteral("msgTitle")) + crlf + QStringLiteral("%3 = ") +
           str(QStringLiteral("msgAlbum")) + tab + QStringLiteral("%4 = ") + str(QStringLiteral("msgTrackNo"));
}

} // namespace kv
