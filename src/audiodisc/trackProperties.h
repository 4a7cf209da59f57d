#pragma once
// What the track properties dialog computes: the normaliser of its time
// fields, the texts of its status bar and media labels, the comparison of
// its fields with the track and the album texts, and the save.
#include "audiodisc/audioProject.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace kv {

// The pause field's normaliser: a time text in the form "mm:ss:ff"
// ("mm:ss:ff:xx" with `longTime`): the digits of `strTime` in their order,
// every other character dropped, padded with "0" to 6 (8) digits; digits
// beyond those are dropped. The fields are not held to their ranges
// ("99:99:99" stays). Never for Mark In or Mark Out, whose minutes may run
// to three digits and more.
QString checkTime(const QString &strTime, bool longTime);

// The status bar's title panel: the title whole when shorter than 36
// characters, else its first 33 characters and "...".
QString titlePanelText(const QString &title);
// The status bar's size panel: bytes / 1024 / 1024 with two decimals in the
// locale's number format (thousands separators) and " MB".
QString megabytesPanelText(double bytes, const QLocale &locale = QLocale());
// A media label's number as plain decimal text: rounded to `decimals`
// places (halves to even), no trailing zeros.
QString plainNumberText(double value, int decimals);

// The dialog's fields as plain values. PregapType is the value of the
// selected option ("PREGAP", "PRE_TRACK" or "POST_TRACK").
struct TrackPropertyFields {
    QString Pause;
    QString Start;
    QString Finish;
    QString Title;
    QString Artist;
    QString ISRC;
    QString PregapType;
    QString AlbumTitle;
    QString AlbumArtist;
    QString AlbumCatalog;
};

// The fields as a track and the project's album texts fill them (an empty
// Finish as "00:00:00").
TrackPropertyFields trackPropertyFields(const AudioObjects &track, const AudioProject &project);

// True when a field differs from what it was filled from (texts compared
// exactly; an empty Finish counts as "00:00:00").
bool trackPropertiesChanged(const AudioObjects &track, const AudioProject &project, const TrackPropertyFields &f);

// A field that the save left unstored because cdrdao refuses it.
enum class RefusedField { ISRC, Catalog };

// A Mark In or Mark Out text as the time it reads as (msfToMs), written
// "mm:ss:ff" with as many minute digits as it needs: "100:30:00" stays,
// "1:2:3" becomes "01:02:03", "abc" "00:00:00".
QString markTime(const QString &text);

// Stores the fields into the track of `row` and the album texts. Mark In
// and Mark Out are stored as loaded unless they were edited, an edited one
// through markTime, and then Length = Finish - Start ("00:00:00" when
// negative); ID3merged from a non-empty title, the ISRC upper-cased; the
// row then shows the new Pause and Length. An ISRC that is not five
// letters or digits and seven digits, or a catalog number that is not 13
// digits, is not stored (an empty one is); those fields come back in order
// (ISRC, catalog), everything else is stored.
QList<RefusedField> saveTrackProperties(AudioProject &project, int row, const TrackPropertyFields &f);

} // namespace kv
