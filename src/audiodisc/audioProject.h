#pragma once
// The audio project: one AudioObjects record per track, the rows of the track
// list in disc order, the keyed collection colAllTracks that maps each row's
// key to its record, the album texts and the playing time.
//
// The project is an item model (QtCore only), so the window's list shows it
// directly while every command and test works on it without a window. Rows
// are counted from 0 here; the row order is the disc order, and only
// moveRow() changes it.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace kv {

// How the gap in Pause is made.
inline const QString kGapPregap = QStringLiteral("PREGAP");         // silence before the track
inline const QString kGapPreTrack = QStringLiteral("PRE_TRACK");    // the track's own first Pause
inline const QString kGapPostTrack = QStringLiteral("POST_TRACK");  // the previous track's last Pause

// One track. Times are "mm:ss:ff" texts (75 frames a second).
struct AudioObjects {
    QString Text;        // label of the row when the record was made
    QString Track;       // second label (pieces of a split, cue tracks)
    QString Pause;       // gap before the track
    QString Start;       // where the track begins in the source file
    QString Finish;      // where it ends
    QString OrigLength;  // length of the whole source file
    QString Index;       // two-digit list position when the record was made
    QString FullPath;    // the source file
    QString Length;      // Finish - Start
    qint32 Millisecs = 0; // length of the whole source file
    QString ID3merged;   // "<TrackNumber> - <Title>", or Title alone
    QString Album;
    QString Artist;
    QString Comments;
    QString Genre;
    QString Title;
    QString TrackNumber; // "07", or "" when the file has none
    QString Year;
    QString PregapType;  // kGapPregap, kGapPreTrack or kGapPostTrack
    QString ISRC;
    float Frequency = 0;  // Hz
    float DataLength = 0; // bytes of audio data
    qint16 Channels = 0;
    double Bitrate = 0;   // kbit/s
    qint32 Samples = 0;
    bool IsSplit = false;
};

// The display title of a record's tags: "<TrackNumber> - <Title>" when both
// are set, Title alone without a track number, "" without a title.
QString mergedTitle(const QString &trackNumber, const QString &title);

// A row's label: with CD-Text off the source file's name; with CD-Text on
// ID3merged when Title is set, else the file's name without its extension.
QString trackLabel(const AudioObjects &track, bool cdText);

// Playing time a track adds, in milliseconds: Length, plus Pause when the
// gap is literally "PREGAP".
qint64 trackPlayingMs(const AudioObjects &track);

// colAllTracks: records by key. Looking up a key that is not there raises
// error 5, adding a key twice error 457 (as the classic collection did).
class AudioTrackCollection {
public:
    int count() const { return int(m_items.size()); }
    bool contains(const QString &key) const { return m_items.contains(key); }
    AudioObjects &item(const QString &key);
    const AudioObjects &item(const QString &key) const;
    // Null when the key is not there.
    AudioObjects *find(const QString &key);
    void add(const QString &key, const AudioObjects &track);
    void remove(const QString &key);
    void clear() { m_items.clear(); }

private:
    // Records stay where they are while the table grows.
    QHash<QString, std::shared_ptr<AudioObjects>> m_items;
};

// One row of the track list.
struct AudioTrackRow {
    QString label;
    QString pause;    // sub-item 1
    QString length;   // sub-item 2
    QString position; // sub-item 3, the hidden "#" column
    QString key;      // the tag: the record's key in colAllTracks
    qint64 playingMs = 0; // what the row adds to totalUsed
};

class AudioProject : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColTrack = 0, ColPause = 1, ColLength = 2, ColPosition = 3, ColumnCount = 4 };

    explicit AudioProject(QObject *parent = nullptr);

    // --- the project variables ---
    AudioTrackCollection colAllTracks;
    QString strAlbumTitle;
    QString strAlbumArtist;
    QString strAlbumCatalog;
    // Playing time in seconds, as the last updateTotalTime() left it.
    double totalUsed = 0;

    // --- rows ---
    int count() const { return int(m_rows.size()); }
    const AudioTrackRow &row(int r) const;
    // The record of a row (error 9 for a row that does not exist).
    AudioObjects &track(int r);
    const AudioObjects &track(int r) const;
    // The row of a key, -1 when none has it.
    int rowOfKey(const QString &key) const;

    // Makes a record's row and adds the record under a new key: the row is
    // labelled by the label rule, shows Pause and Length, and takes Index as
    // its position. `at` is the row it becomes (-1: the end). `keySuffix`
    // follows the drawn key ("(s)3" for the pieces of a split). Returns the
    // row.
    int addTrack(const AudioObjects &track, bool cdText, int at = -1, const QString &keySuffix = QString());
    // Removes a row and its record.
    void removeTrack(int r);
    // Moves a row to another place; the others keep their order.
    void moveRow(int from, int to);
    // The row's position text (the "#" column).
    void setPosition(int r, const QString &position);
    // Every position becomes its row number: "01", "02", ..., "100".
    void renumber();
    // Sorts the rows by their labels, ascending and ignoring case; equal
    // labels keep their order. Selections and the current row follow.
    void sortByLabel();

    // After Pause, Length or PregapType of a record changed: the row shows
    // the new Pause and Length and the playing time follows.
    void refreshRow(int r);
    // Relabels every row by the label rule.
    void refreshTrackLabels(bool cdText);
    // The row's label, set directly (the cue reader's and the split's
    // second labels).
    void setLabel(int r, const QString &label);

    // Sets totalUsed from the rows and returns it. The sum is kept as rows
    // come, go and change, so this walks nothing.
    double updateTotalTime();

    // Empties the project: no rows, an empty colAllTracks, empty album
    // texts, totalUsed 0.
    void Clear();

    // A new key that no record has: "<random>@<seconds since midnight>",
    // drawn again while taken.
    QString newKey(const QString &suffix = QString());
    // The draw behind newKey(); tests replace it.
    std::function<QString()> keyGenerator;

    // --- what the list shows ---
    void setColumnHeaders(const QString &track, const QString &pause, const QString &length);
    // The rows' icon (a QIcon in a QVariant, so this stays free of widgets).
    void setRowDecoration(const QVariant &decoration) { m_decoration = decoration; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void checkRow(int r) const;
    void emitRowChanged(int r, int firstColumn, int lastColumn);

    QList<AudioTrackRow> m_rows;
    qint64 m_totalMs = 0;
    QString m_headers[ColumnCount];
    QVariant m_decoration;
};

// The default draw of a key: a random number from 0 to 32767, "@" and the
// seconds since midnight with two decimals.
QString defaultTrackKey();

} // namespace kv
