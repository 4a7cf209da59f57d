/*
 * Keeps the project's tracks as list rows in disc order, each tied by a key to its full record in
 * colAllTracks, and serves the rows to Qt views as a table model. A row holds copies of the texts
 * the list shows, so a change made to a record through track() reaches the list only when
 * refreshRow() or refreshTrackLabels() follows. Each row also remembers the milliseconds it added
 * to m_totalMs, so the total can be corrected without walking the rows. updateTotalTime() turns
 * that total into totalUsed, which otherwise goes stale as rows change.
 */
#include "audiodisc/audioProject.h"

#include "common/cdtime.h"
#include "common/errors.h"
#include "common/functions.h"

#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <numeric>

namespace kv {

QString mergedTitle(const QString &trackNumber, const QString &title)
{
    if (title.isEmpty())
        return QString();
    if (trackNumber.isEmpty())
        return title;
    return trackNumber + QStringLiteral(" - ") + title;
}

QString trackLabel(const AudioObjects &track, bool cdText)
{
    const QFileInfo file(track.FullPath);
    if (!cdText)
        return file.fileName();
    // Title is tested but ID3merged is shown, so whoever changes Title or TrackNumber must rebuild
    // ID3merged with mergedTitle() first.
    if (!track.Title.isEmpty())
        return track.ID3merged;
    return file.completeBaseName();
}

qint64 trackPlayingMs(const AudioObjects &track)
{
    qint64 ms = msfToMs(track.Length);
    // The other gap types are cut from audio that a Length already counts. A Length of 03:00:00
    // with a Pause of 00:02:00 gives 182000 ms for PREGAP and 180000 ms otherwise.
    if (track.PregapType == kGapPregap)
        ms += msfToMs(track.Pause);
    return ms;
}

QString defaultTrackKey()
{
    const int ms = QTime::currentTime().msecsSinceStartOfDay();
    return QString::number(randomNumber()) + QLatin1Char('@') + QString::number(ms / 1000.0, 'f', 2);
}

// --- colAllTracks ---

AudioObjects &AudioTrackCollection::item(const QString &key)
{
    AudioObjects *t = find(key);
    if (!t)
        throw ProgramError(errInvalidArgument);
    return *t;
}

const AudioObjects &AudioTrackCollection::item(const QString &key) const
{
    const auto it = m_items.constFind(key);
    if (it == m_items.cend())
        throw ProgramError(errInvalidArgument);
    return **it;
}

AudioObjects *AudioTrackCollection::find(const QString &key)
{
    // The pointer stays valid while other records are added, because the hash holds shared
    // pointers; it must not be used after remove() or clear().
    const auto it = m_items.constFind(key);
    return it == m_items.cend() ? nullptr : it->get();
}

void AudioTrackCollection::add(const QString &key, const AudioObjects &track)
{
    // QHash::insert() would silently replace the record under a key already in use.
    if (m_items.contains(key))
        throw ProgramError(457, QStringLiteral("This key is already associated with an element of this collection"));
    // The record is copied here, but a copy of the whole collection shares its records with the
    // original.
    m_items.insert(key, std::make_shared<AudioObjects>(track));
}

void AudioTrackCollection::remove(const QString &key)
{
    if (!m_items.remove(key))
        throw ProgramError(errInvalidArgument);
}

// --- the project ---

AudioProject::AudioProject(QObject *parent) : QAbstractTableModel(parent), keyGenerator(defaultTrackKey)
{
    m_headers[ColTrack] = QStringLiteral("Track");
    m_headers[ColPause] = QStringLiteral("Pause");
    m_headers[ColLength] = QStringLiteral("Length");
    m_headers[ColPosition] = QStringLiteral("#");
}

void AudioProject::checkRow(int r) const
{
    if (r < 0 || r >= m_rows.size())
        throw ProgramError(errSubscript);
}

const AudioTrackRow &AudioProject::row(int r) const
{
    checkRow(r);
    return m_rows[r];
}

AudioObjects &AudioProject::track(int r)
{
    checkRow(r);
    return colAllTracks.item(m_rows[r].key);
}

const AudioObjects &AudioProject::track(int r) const
{
    checkRow(r);
    return colAllTracks.item(m_rows[r].key);
}

int AudioProject::rowOfKey(const QString &key) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].key == key)
            return r;
    return -1;
}

QString AudioProject::newKey(const QString &suffix)
{
    // A repeated draw is drawn again; a generator that keeps repeating
    // itself gets a counter, so this always ends.
    QString key;
    for (int attempt = 0;; ++attempt) {
        key = (keyGenerator ? keyGenerator() : defaultTrackKey()) + suffix;
        // Draws 0 to 7 are used as they come; from then on "#8", "#9" and so on make each try
        // different. The key is only tested, not reserved, until addTrack() stores it.
        if (attempt >= 8)
            key += QLatin1Char('#') + QString::number(attempt);
        if (!colAllTracks.contains(key))
            return key;
    }
}

int AudioProject::addTrack(const AudioObjects &track, bool cdText, int at, const QString &keySuffix)
{
    // A place out of range, -1 included, means the end.
    if (at < 0 || at > m_rows.size())
        at = int(m_rows.size());
    AudioTrackRow row;
    row.key = newKey(keySuffix);
    row.label = trackLabel(track, cdText);
    row.pause = track.Pause;
    row.length = track.Length;
    row.position = track.Index;
    row.playingMs = trackPlayingMs(track);
    // The record goes in before the row is announced, so a slot that reacts to the new row can
    // already look it up.
    colAllTracks.add(row.key, track);
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, row);
    // Inside the insert bracket, so the total is right when endInsertRows() notifies the views.
    m_totalMs += row.playingMs;
    endInsertRows();
    return at;
}

void AudioProject::removeTrack(int r)
{
    checkRow(r);
    colAllTracks.remove(m_rows[r].key);
    beginRemoveRows(QModelIndex(), r, r);
    // Must come before removeAt(), which discards the amount to subtract.
    m_totalMs -= m_rows[r].playingMs;
    m_rows.removeAt(r);
    endRemoveRows();
}

void AudioProject::moveRow(int from, int to)
{
    checkRow(from);
    checkRow(to);
    // Qt refuses a move of a row onto itself, and endMoveRows() may not follow a refused
    // beginMoveRows().
    if (from == to)
        return;
    // beginMoveRows names the place before which the row lands.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    // QList::move() wants the final index, unlike the call above: for row 1 to end at row 3, Qt is
    // told 4 and the list 3, and A B C D becomes A C D B.
    m_rows.move(from, to);
    endMoveRows();
}

void AudioProject::setPosition(int r, const QString &position)
{
    checkRow(r);
    m_rows[r].position = position;
    emitRowChanged(r, ColPosition, ColPosition);
}

void AudioProject::renumber()
{
    // Only the rows' texts change; Index in the records keeps its old value.
    for (int r = 0; r < m_rows.size(); ++r)
        m_rows[r].position = QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'));
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ColPosition), index(int(m_rows.size()) - 1, ColPosition));
}

void AudioProject::sortByLabel()
{
    if (m_rows.size() < 2)
        return;
    QList<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Row numbers are sorted instead of rows, so that the old place of each row is still known
    // when the indexes are remapped.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return QString::compare(m_rows[a].label, m_rows[b].label, Qt::CaseInsensitive) < 0;
    });
    emit layoutAboutToBeChanged();
    QList<AudioTrackRow> sorted;
    sorted.reserve(m_rows.size());
    QList<int> newPlace(m_rows.size());
    for (int to = 0; to < order.size(); ++to) {
        sorted << m_rows[order[to]];
        // The inverse of order: labels C, A, B give order 1, 2, 0 and newPlace 2, 0, 1.
        newPlace[order[to]] = to;
    }
    m_rows = std::move(sorted);
    // Read only after layoutAboutToBeChanged(), since views may create persistent indexes in
    // response to it. Without the remapping, selections would stay on the row number instead of
    // following the track.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after << index(newPlace[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void AudioProject::refreshRow(int r)
{
    const AudioObjects &t = track(r);
    AudioTrackRow &row = m_rows[r];
    row.pause = t.Pause;
    row.length = t.Length;
    const qint64 ms = trackPlayingMs(t);
    // Only the difference is added: a track going from 180000 to 182000 ms raises the total by
    // 2000. row.playingMs must still hold the old value here.
    m_totalMs += ms - row.playingMs;
    row.playingMs = ms;
    emitRowChanged(r, ColPause, ColLength);
}

void AudioProject::refreshTrackLabels(bool cdText)
{
    // This also overwrites labels set through setLabel().
    for (int r = 0; r < m_rows.size(); ++r)
        m_rows[r].label = trackLabel(track(r), cdText);
    // Without rows there is no valid index to report.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ColTrack), index(int(m_rows.size()) - 1, ColTrack));
}

void AudioProject::setLabel(int r, const QString &label)
{
    checkRow(r);
    m_rows[r].label = label;
    emitRowChanged(r, ColTrack, ColTrack);
}

double AudioProject::updateTotalTime()
{
    totalUsed = double(m_totalMs) / 1000.0;
    return totalUsed;
}

void AudioProject::Clear()
{
    beginResetModel();
    m_rows.clear();
    colAllTracks.clear();
    // Has to be zeroed along with the rows, as later additions and removals only adjust it.
    m_totalMs = 0;
    endResetModel();
    // The album texts are cleared after the reset is announced, so slots that run on it still see
    // the old ones.
    strAlbumArtist.clear();
    strAlbumTitle.clear();
    strAlbumCatalog.clear();
    totalUsed = 0;
}

void AudioProject::emitRowChanged(int r, int firstColumn, int lastColumn)
{
    emit dataChanged(index(r, firstColumn), index(r, lastColumn));
}

void AudioProject::setColumnHeaders(const QString &track, const QString &pause, const QString &length)
{
    m_headers[ColTrack] = track;
    m_headers[ColPause] = pause;
    m_headers[ColLength] = length;
    emit headerDataChanged(Qt::Horizontal, ColTrack, ColLength);
}

int AudioProject::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AudioProject::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AudioProject::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const AudioTrackRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case ColTrack: return row.label;
        case ColPause: return row.pause;
        case ColLength: return row.length;
        case ColPosition: return row.position;
        default: return QVariant();
        }
    case Qt::DecorationRole:
        return index.column() == ColTrack ? m_decoration : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == ColPause || index.column() == ColLength)
            return int(Qt::AlignCenter);
        return QVariant();
    // The key is given for whichever column is asked, so a view's index leads back to its record.
    case Qt::UserRole:
        return row.key;
    default:
        return QVariant();
    }
}

QVariant AudioProject::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The bounds check also guards the m_headers array; vertical headers get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_headers[section];
    if (role == Qt::TextAlignmentRole && (section == ColPause || section == ColLength))
        return int(Qt::AlignCenter);
    return QVariant();
}

} // namespace kv
