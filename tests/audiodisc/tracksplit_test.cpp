// Cutting the audio project's one recording into the pieces of a database
// entry.
#include "audiodisc/audioProject.h"
#include "audiodisc/trackSplit.h"
#include "common/cdtime.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using kv::AudioObjects;
using kv::AudioProject;

namespace {

// Times are minutes, seconds and frames. These lengths are 180, 200 and 220 seconds, so they fill
// a recording of 600000 ms exactly, and a shorter one runs out before the list does.
const QStringList kLengths = {"03:00:00", "03:20:00", "03:40:00"};

// The label comes from the project's row, the three times from the track record behind it.
struct Piece {
    QString label, start, finish, length;
};

// The tests share one pattern: addRecording puts a single row into the project, splitTrack cuts it
// in place, and pieces() reads the result back for expectPieces. The question callback notes its
// prompt in `asked` and returns `answer` as it stands at that moment, so a test can change the
// reply between two calls.
struct TrackSplitTest : ::testing::Test {
    AudioProject project;
    QStringList asked;
    int answer = kv::vbOK;
    kv::SplitQuestion ask = [this](const QString &prompt, int buttons) {
        asked << prompt;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(buttons, kv::vbOKCancel + kv::vbExclamation);
        return answer;
    };

    void SetUp() override { kv::resetDefaultStrings(); }

    // One row: a.wav of `ms` milliseconds with its tags.
    void addRecording(qint32 ms)
    {
        AudioObjects t;
        t.Text = QStringLiteral("a.wav");
        t.FullPath = QStringLiteral("/music/a.wav");
        t.Pause = QStringLiteral("00:02:00");
        t.Start = QStringLiteral("00:00:00");
        // Zero milliseconds leaves the three times empty, which is how a recording of unknown
        // length is set up.
        t.Finish = t.Length = t.OrigLength = ms ? kv::msToMSF(ms) : QString();
        t.Index = QStringLiteral("01");
        t.Millisecs = ms;
        t.Title = QStringLiteral("Live");
        t.ID3merged = QStringLiteral("Live");
        t.Album = QStringLiteral("At Home");
        t.Artist = QStringLiteral("Band");
        t.Comments = QStringLiteral("c");
        t.Genre = QStringLiteral("Rock");
        t.Year = QStringLiteral("1999");
        t.TrackNumber = QStringLiteral("01");
        t.ISRC = QStringLiteral("USABC9900001");
        t.PregapType = kv::kGapPregap;
        t.Frequency = 44100;
        t.DataLength = 1234567;
        t.Channels = 2;
        t.Bitrate = 1411.2;
        // This is 600 seconds at 44100 Hz. It does not follow `ms`, which does no harm because the
        // value is compared just with its own copy in the pieces.
        t.Samples = 26460000;
        project.addTrack(t, false);
    }
    QList<Piece> pieces() const
    {
        QList<Piece> out;
        for (int r = 0; r < project.count(); ++r) {
            const AudioObjects &t = project.track(r);
            // The row holds its own copy of the length, so it is checked here against the record,
            // and Piece can then take the length from the record alone.
            EXPECT_EQ(project.row(r).length, t.Length) << r;
            out << Piece{project.row(r).label, t.Start, t.Finish, t.Length};
        }
        return out;
    }
};

void expectPieces(const QList<Piece> &got, const QList<Piece> &want)
{
    // Stops before the loop indexes `want` with the size of `got`. A fatal failure leaves this
    // helper only; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].label, want[i].label);
        EXPECT_EQ(got[i].start, want[i].start);
        EXPECT_EQ(got[i].finish, want[i].finish);
        EXPECT_EQ(got[i].length, want[i].length);
    }
}

// A piece's label is U+00BB, a three-digit number counted from 001, and the file's name.
const QString k1 = QStringLiteral("\u00BB 001 a.wav");
const QString k2 = QStringLiteral("\u00BB 002 a.wav");
const QString k3 = QStringLiteral("\u00BB 003 a.wav");

} // namespace

TEST_F(TrackSplitTest, PiecesEndNoLaterThanTheFile)
{
    // At 590000 ms the third piece would run from 06:20:00 to 10:00:00, but the file ends at
    // 09:50:00, so its length shrinks from 03:40:00 to 03:30:00. At 350000 ms the second piece is
    // cut the same way, from 06:20:00 to 05:50:00.
    const struct {
        qint32 ms;
        QList<Piece> pieces;
    } cases[] = {
        {600000,
         {{k1, "00:00:00", "03:00:00", "03:00:00"},
          {k2, "03:00:00", "06:20:00", "03:20:00"},
          {k3, "06:20:00", "10:00:00", "03:40:00"}}},
        {590000,
         {{k1, "00:00:00", "03:00:00", "03:00:00"},
          {k2, "03:00:00", "06:20:00", "03:20:00"},
          {k3, "06:20:00", "09:50:00", "03:30:00"}}},
        // The end read back equals the file's length, so one more piece
        // starts and ends there.
        {350000,
         {{k1, "00:00:00", "03:00:00", "03:00:00"},
          {k2, "03:00:00", "05:50:00", "02:50:00"},
          {k3, "05:50:00", "05:50:00", "00:00:00"}}},
        // A file shorter than the first track: the one piece ends with it.
        {100000, {{k1, "00:00:00", "01:40:00", "01:40:00"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ms);
        // The project is shared by the cases, so it is emptied to make the new recording row 0
        // again.
        project.Clear();
        addRecording(c.ms);
        ASSERT_TRUE(kv::splitTrack(project, 0, kLengths, ask));
        expectPieces(pieces(), c.pieces);
        // A known length must not raise the question.
        EXPECT_TRUE(asked.isEmpty());
    }
}

TEST_F(TrackSplitTest, PieceRecordsRowsAndKeys)
{
    addRecording(600000);
    const QString firstKey = project.row(0).key;
    // This has to be a copy: the split changes row 0, and the pieces are compared with the state
    // before it.
    const AudioObjects before = project.track(0);
    ASSERT_TRUE(kv::splitTrack(project, 0, kLengths, ask));
    ASSERT_EQ(project.count(), 3);
    // The collection has to grow together with the rows, one entry for each.
    EXPECT_EQ(project.colAllTracks.count(), 3);

    // The row being cut keeps its key and record; only its cut changes.
    EXPECT_EQ(project.row(0).key, firstKey);
    const AudioObjects &T = project.track(0);
    EXPECT_EQ(T.Text, before.Text);
    // The numbered label of the first piece is in its row alone; the record's Track stays empty,
    // unlike in the added pieces.
    EXPECT_EQ(T.Track, QString());
    EXPECT_EQ(T.ID3merged, QStringLiteral("Live"));
    EXPECT_EQ(T.Pause, QStringLiteral("00:02:00"));
    EXPECT_EQ(T.PregapType, kv::kGapPregap);
    EXPECT_FALSE(T.IsSplit);
    EXPECT_EQ(project.row(0).position, QStringLiteral("01"));

    const QRegularExpression keyForm(QStringLiteral("^\\d+@[0-9.]+\\(s\\)(\\d+)$"));
    // Starting with the first row's key makes the uniqueness check below cover that row too.
    QSet<QString> keys{firstKey};
    for (int r = 1; r < 3; ++r) {
        SCOPED_TRACE(r);
        const AudioObjects &P = project.track(r);
        // Row 1 gives "002", padded with zeros to three digits.
        const QString n = QStringLiteral("%1").arg(r + 1, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(P.Track, QStringLiteral("\u00BB ") + n + QStringLiteral(" a.wav"));
        EXPECT_EQ(P.ID3merged, QStringLiteral("\u00BB ") + n + QStringLiteral(" Live"));
        EXPECT_EQ(P.Pause, QStringLiteral("00:00:00"));
        EXPECT_EQ(P.PregapType, kv::kGapPreTrack);
        EXPECT_TRUE(P.IsSplit);
        // These fields belong to the row that was cut and are left empty in the added pieces.
        for (const QString &empty : {P.Text, P.TrackNumber, P.ISRC, P.Index})
            EXPECT_EQ(empty, QString());
        EXPECT_EQ(P.FullPath, before.FullPath);
        // Millisecs and OrigLength still describe the whole file; a piece's own extent is in
        // Start, Finish and Length.
        EXPECT_EQ(P.Millisecs, before.Millisecs);
        EXPECT_EQ(P.OrigLength, before.OrigLength);
        EXPECT_EQ((QStringList{P.Album, P.Artist, P.Comments, P.Genre, P.Year, P.Title}),
                  (QStringList{before.Album, before.Artist, before.Comments, before.Genre, before.Year, before.Title}));
        EXPECT_EQ(P.Frequency, before.Frequency);
        EXPECT_EQ(P.DataLength, before.DataLength);
        EXPECT_EQ(P.Channels, before.Channels);
        EXPECT_EQ(P.Bitrate, before.Bitrate);
        EXPECT_EQ(P.Samples, before.Samples);

        const kv::AudioTrackRow &row = project.row(r);
        EXPECT_EQ(row.label, P.Track);
        EXPECT_EQ(row.pause, QStringLiteral("00:00:00"));
        // Both added rows expect the same position text, while the number at the end of the key
        // differs between them.
        EXPECT_EQ(row.position, QStringLiteral("2"));
        const QRegularExpressionMatch m = keyForm.match(row.key);
        // Fatal, so that captured() is not read from a failed match.
        ASSERT_TRUE(m.hasMatch()) << row.key.toStdString();
        EXPECT_EQ(m.captured(1), QString::number(r + 1));
        EXPECT_FALSE(keys.contains(row.key));
        keys << row.key;
    }
    // The pieces add up to the recording, plus the first row's silence; the
    // others' gaps lie inside them.
    EXPECT_EQ(project.updateTotalTime(), 602.0);
}

TEST_F(TrackSplitTest, RepeatedKeysAreDrawnAgain)
{
    // A piece of an earlier split is cut again: its own key is what the
    // clock and the random number give once more.
    addRecording(600000);
    QStringList draws = {"7@1.50", "7@1.50", "7@1.50", "8@1.50"};
    // The last draw stays in the list and is repeated, since takeFirst() needs a list that is not
    // empty.
    project.keyGenerator = [&draws] { return draws.size() > 1 ? draws.takeFirst() : draws.first(); };
    ASSERT_TRUE(kv::splitTrack(project, 0, kLengths, ask));
    // Removing from the back keeps the indexes valid: row 2 goes first, then row 0, and the middle
    // piece is left as row 0.
    project.removeTrack(2);
    project.removeTrack(0);
    ASSERT_EQ(project.row(0).key, QStringLiteral("7@1.50(s)2"));
    // The piece runs from 03:00:00 to 06:20:00, and 01:00:00 plus 02:20:00 fill its 03:20:00
    // exactly.
    ASSERT_TRUE(kv::splitTrack(project, 0, {"01:00:00", "02:20:00"}, ask));
    ASSERT_EQ(project.count(), 2);
    EXPECT_EQ(project.row(1).key, QStringLiteral("8@1.50(s)2"));
    EXPECT_EQ(project.colAllTracks.count(), 2);
}

TEST_F(TrackSplitTest, UnknownLengthAsksFirst)
{
    addRecording(0);
    // Cancel has to leave the project untouched: one row, its plain label and an empty Finish.
    answer = kv::vbCancel;
    EXPECT_FALSE(kv::splitTrack(project, 0, kLengths, ask));
    EXPECT_EQ(asked, QStringList{QStringLiteral("WARNING:  Original track length is unknown!")});
    ASSERT_EQ(project.count(), 1);
    EXPECT_EQ(project.row(0).label, QStringLiteral("a.wav"));
    EXPECT_EQ(project.track(0).Finish, QString());

    answer = kv::vbOK;
    // With no known end there is nothing to cut the pieces to, so the listed lengths are taken in
    // full, up to 10:00:00.
    ASSERT_TRUE(kv::splitTrack(project, 0, kLengths, ask));
    expectPieces(pieces(), {{k1, "00:00:00", "03:00:00", "03:00:00"},
                            {k2, "03:00:00", "06:20:00", "03:20:00"},
                            {k3, "06:20:00", "10:00:00", "03:40:00"}});
}

TEST_F(TrackSplitTest, OneTrackEntryKeepsTheRow)
{
    addRecording(600000);
    const QString key = project.row(0).key;
    // The recording lasts 10:00:00, so two seconds remain after the piece. They do not become a
    // row of their own.
    ASSERT_TRUE(kv::splitTrack(project, 0, {"09:58:00"}, ask));
    expectPieces(pieces(), {{k1, "00:00:00", "09:58:00", "09:58:00"}});
    EXPECT_EQ(project.row(0).key, key);
}
