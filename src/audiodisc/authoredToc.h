#pragma once
// The cdrdao TOC file a compile hands to the main window ("authored.toc")
// and the list of titles beside it ("CDText.txt"), built line by line from
// the audio project. Lines end in CR LF; texts and paths go through the TOC
// string codec.
//
// The compile calls it in this order: header(); then for every row, in row
// order, cdTextListLine() before the row is decoded and tocTrack() once it
// has a file for the row. Rows are counted from 1 here, as in the list.
#include "audiodisc/audioProject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kv {

inline constexpr const char *kAuthoredTocName = "authored.toc";
inline constexpr const char *kCdTextListName = "CDText.txt";

// A catalog number cdrdao takes: exactly 13 digits.
bool validCatalog(const QString &catalog);
// An ISRC as cdrdao takes it: upper-cased, five letters or digits and seven
// digits; nullopt when the code is not one.
std::optional<QString> validIsrc(const QString &isrc);

// A value left out of the TOC because cdrdao would refuse it.
struct TocProblem {
    int track = 0;  // the row (from 1), 0 for the disc
    QString field;  // "CATALOG", "ISRC", or the type of a gap
    QString value;  // as the project holds it
    bool operator==(const TocProblem &) const = default;
};

// The first row whose gap the audio it is taken from cannot hold, as cdrdao
// reads the TOC the project gives: a PRE_TRACK gap has to end before the
// audio its FILE line plays does, and a POST_TRACK gap has to leave the
// previous track at least one frame. `field` is the gap type, `value` the
// Pause. nullopt when every gap fits, or where a length is known only once
// the track is decoded.
std::optional<TocProblem> gapMisfit(const AudioProject &project);

class AuthoredToc {
public:
    AuthoredToc(const AudioProject &project, bool cdText);

    // The path (plain, not encoded) of the last entry tocTrack built.
    QString strPrevTrackFile;
    // What was left out, in the order met.
    QList<TocProblem> problems;

    // CATALOG (when set and valid), "CD_ROM_XA", then the disc's CD_TEXT
    // line and two empty lines, or one empty line without CD-Text.
    QByteArray header();
    // One CD_TEXT line with its CR LF; globalText adds the language map of
    // the disc. The texts are not changed.
    static QByteArray cdText(bool globalText, const QString &title, const QString &performer);
    // The entry of row TrackNumber, without a final line end. trackFile is
    // the file to play, "" for the record's FullPath; it comes back as the
    // absolute path used, which strPrevTrackFile then holds too.
    QByteArray tocTrack(int TrackNumber, QString &trackFile);

    // CDText.txt: the disc line and an empty line; one line per row.
    QByteArray cdTextListHeader() const;
    QByteArray cdTextListLine(int TrackNumber) const;

private:
    const AudioProject &m_project;
    bool m_cdText;
    // The record of the last entry built, for a POST_TRACK gap.
    std::optional<AudioObjects> m_prevEntry;
};

// The two files as a compile fills them: begin() once, listTrack() for
// every row before it is decoded, addTrack() for every row that got a file,
// then save().
class AuthoredTocWriter {
public:
    AuthoredTocWriter(const AudioProject &project, bool cdText);

    AuthoredToc toc;
    QByteArray tocText;    // authored.toc so far
    QByteArray cdTextList; // CDText.txt so far (CD-Text on only)

    void begin();
    void listTrack(int TrackNumber);
    // The entry and the empty line after it.
    void addTrack(int TrackNumber, QString &trackFile);
    // Writes authored.toc, and CDText.txt with CD-Text on, into `folder`,
    // replacing older ones. False with `error` set when a file cannot be
    // written.
    bool save(const QString &folder, QString *error = nullptr) const;

private:
    bool m_cdText;
};

// The absolute form of a path as a TOC names it: case kept, nothing
// replaced.
QString tocFilePath(const QString &path);

} // namespace kv
