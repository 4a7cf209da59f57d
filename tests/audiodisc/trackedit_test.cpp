// Editing the track list: remove, move, sort, all to the current gap, and
// the list's own keys and mouse.
#include "trackfixtures.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>

#include <functional>

using kv::AudioObjects;
using kv::frmAudioCD;
using tracktest::TrackWindowTest;

namespace {

// Builds an uncut track: it starts at zero and its end, original length and length are the same.
// Times are minutes:seconds:frames. The index is padded to at least two digits, so 5 gives "05"
// and 120 gives "120".
AudioObjects record(const QString &name, const QString &length, int index, const QString &pause = "00:02:00",
                    const QString &type = kv::kGapPregap)
{
    AudioObjects t;
    t.FullPath = "/m/" + name;
    t.Start = "00:00:00";
    t.Finish = t.OrigLength = t.Length = length;
    t.Pause = pause;
    t.PregapType = type;
    t.Index = QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
    return t;
}

// Sets the selection and the current row separately, because the commands under test differ in
// which they use: removing works on the selected rows, the gap command on the current one.
void select(frmAudioCD *w, const QList<int> &rows, int current)
{
    QItemSelectionModel *s = w->listFiles->selectionModel();
    s->clearSelection();
    for (int r : rows)
        s->select(w->project().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just made; the view's own
    // setCurrentIndex could replace it.
    s->setCurrentIndex(w->project().index(current, 0), QItemSelectionModel::NoUpdate);
}

struct TrackEditTest : TrackWindowTest {
    frmAudioCD *w = nullptr;
    void SetUp() override
    {
        TrackWindowTest::SetUp();
        w = window();
        // The letters are out of order so that a name sort has something to move, and the digits
        // tell where each track was made. The lengths run from 10 to 14 seconds.
        const char *names[] = {"d1.wav", "b2.wav", "e3.wav", "a4.wav", "c5.wav"};
        for (int i = 0; i < 5; ++i)
            w->project().addTrack(record(names[i], QStringLiteral("00:1%1:00").arg(i), i + 1), false);
        // The tracks went straight into the project, so the window's total has to be brought up to
        // date by hand.
        w->updateTotalTime();
    }
};

} // namespace

TEST_F(TrackEditTest, EditsKeepRowsAndRecordsInStep)
{
    // The steps share one window and each starts from the rows the one before left, so they cannot
    // be reordered or run alone. Labels are column 0, positions column 3, and rows count from 0.
    const struct Step {
        const char *what;
        std::function<void()> edit;
        QStringList labels, positions;
        int current; // -1: none
    } steps[] = {
        {"remove 2 and 4",
         [&] {
             // Rows 1 and 3 are the second and fourth tracks. Removing leaves the gaps in the
             // numbering, 01, 03, 05, until the next step renumbers. The current row passes to c5,
             // which moves from row 4 to row 2.
             select(w, {1, 3}, 3);
             w->mnuRemoveFile_Click();
         },
         {"d1.wav", "e3.wav", "c5.wav"}, {"01", "03", "05"}, 2},
        {"a click on Length renumbers only", [&] { w->listFiles_ColumnClick(kv::AudioProject::ColLength); },
         {"d1.wav", "e3.wav", "c5.wav"}, {"01", "02", "03"}, 2},
        {"up from 3", [&] { w->mnuTrackUp_Click(); }, {"d1.wav", "c5.wav", "e3.wav"}, {"01", "02", "03"}, 1},
        {"up again", [&] { w->cmdUp->click(); }, {"c5.wav", "d1.wav", "e3.wav"}, {"01", "02", "03"}, 0},
        {"up on the first row", [&] { w->mnuTrackUp->trigger(); }, {"c5.wav", "d1.wav", "e3.wav"},
         {"01", "02", "03"}, 0},
        {"down on the last row",
         [&] {
             // Row 2 is the last of the three left, so the move has nowhere to go and must change
             // neither the order nor the current row.
             select(w, {2}, 2);
             w->cmdDown->click();
         },
         {"c5.wav", "d1.wav", "e3.wav"}, {"01", "02", "03"}, 2},
        {"down from 1",
         [&] {
             // c5 goes from row 0 to row 1 and stays current, so the name sort in the next step
             // has to follow it back to row 0.
             select(w, {0}, 0);
             w->mnuTrackDown->trigger();
         },
         {"d1.wav", "c5.wav", "e3.wav"}, {"01", "02", "03"}, 1},
        {"a click on the first column sorts by name", [&] { w->listFiles_ColumnClick(0); },
         {"c5.wav", "d1.wav", "e3.wav"}, {"01", "02", "03"}, 0},
        {"a new track goes to the end", [&] { w->project().addTrack(record("a0.wav", "00:01:00", 4), false); },
         {"c5.wav", "d1.wav", "e3.wav", "a0.wav"}, {"01", "02", "03", "04"}, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.edit();
        EXPECT_EQ(column(w, 0), s.labels);
        EXPECT_EQ(column(w, 3), s.positions);
        EXPECT_EQ(w->currentRow(), s.current);
        if (s.current >= 0) {
            // After an edit the current row must be selected as well, or a following command on
            // the selection would miss it.
            EXPECT_TRUE(w->listFiles->selectionModel()->isSelected(w->project().index(s.current, 0)));
        }
        // Every row still has its own record; Index keeps where it was made.
        for (int r = 0; r < w->project().count(); ++r)
            EXPECT_EQ(w->project().track(r).FullPath, "/m/" + w->project().row(r).label);
    }
    // c5 was made fifth and keeps "05" although it now stands first; the position column is what
    // gets renumbered.
    EXPECT_EQ(w->project().track(0).Index, QString("05"));
    EXPECT_EQ(w->project().colAllTracks.count(), 4);
}

TEST_F(TrackEditTest, AllToCurrentPauseAndRemovingTheLastRow)
{
    // Row 1 gets another gap type, row 2 a longer gap and row 3 none, so the command has different
    // values to overwrite.
    w->project().track(1).PregapType = kv::kGapPreTrack;
    w->project().track(2).Pause = "00:05:00";
    // Writing to a track changes the record alone; refreshRow carries it over to the row that the
    // list shows.
    w->project().refreshRow(2);
    w->project().track(3).Pause = "00:00:00";
    w->project().refreshRow(3);
    w->updateTotalTime();
    // Row 3 is the source: its zero gap and its PREGAP type must reach all five rows, replacing
    // the pre-track type of row 1.
    select(w, {3}, 3);
    w->mnuPause->trigger();
    EXPECT_EQ(column(w, 1), QStringList(5, "00:00:00"));
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(w->project().track(r).Pause, QString("00:00:00"));
        EXPECT_EQ(w->project().track(r).PregapType, QString("PREGAP"));
    }
    // 10 + 11 + 12 + 13 + 14 seconds.
    EXPECT_DOUBLE_EQ(w->project().totalUsed, 60.0);
    EXPECT_EQ(w->statusPanelText(1), QString("Total Time: 1mins 0secs"));
    // Another current row's gap and type go everywhere.
    w->project().track(0).Pause = "00:01:00";
    w->project().track(0).PregapType = kv::kGapPostTrack;
    w->project().refreshRow(0);
    select(w, {0}, 0);
    w->mnuPause_Click();
    EXPECT_EQ(column(w, 1), QStringList(5, "00:01:00"));
    EXPECT_EQ(w->project().track(4).PregapType, QString("POST_TRACK"));
    // The total is still 60 seconds although the five rows now hold a one-second post-track gap
    // each.
    EXPECT_DOUBLE_EQ(w->project().totalUsed, 60.0);

    // Without a current row nothing happens.
    w->listFiles->setCurrentIndex(QModelIndex());
    // A gap that differs from the other rows, so that an unwanted copy in either direction would
    // show.
    w->project().track(4).Pause = "00:03:00";
    w->project().refreshRow(4);
    w->mnuPause_Click();
    EXPECT_EQ(w->project().row(4).pause, QString("00:03:00"));

    // Removing every row but one, then that one.
    select(w, {0, 1, 2, 3}, 0);
    w->mnuRemoveFile->trigger();
    ASSERT_EQ(w->project().count(), 1);
    select(w, {0}, 0);
    w->mnuRemoveFile_Click();
    EXPECT_EQ(w->project().count(), 0);
    EXPECT_EQ(w->project().colAllTracks.count(), 0);
    EXPECT_EQ(w->currentRow(), -1);
    // The empty list has its own zero-padded text, unlike the "1mins 0secs" form used with tracks.
    EXPECT_EQ(w->statusPanelText(1), QString("Total Time: 00mins 00secs"));
}

// Uses the base fixture, so the window starts without the five tracks of TrackEditTest.
TEST_F(TrackWindowTest, OrderHoldsPastNinetyNineRows)
{
    frmAudioCD *w = window();
    // Names are padded to three digits so that their text order equals their number order.
    // Positions run past 99, where an order kept as plain text would put "100" before "99".
    for (int i = 0; i < 120; ++i)
        w->project().addTrack(record(QStringLiteral("t%1.wav").arg(i, 3, 10, QLatin1Char('0')), "00:01:00", i + 1),
                              false);
    select(w, {105}, 105);
    w->mnuTrackUp_Click();
    // The second move relies on the first having carried the current row along: the track goes
    // from 105 to 104 and then to 103.
    w->mnuTrackUp_Click();
    select(w, {2}, 2);
    w->mnuTrackDown_Click();
    QStringList expected;
    for (int i = 0; i < 120; ++i)
        expected << QStringLiteral("t%1.wav").arg(i, 3, 10, QLatin1Char('0'));
    // Repeats the moves on the expected names: 105 up twice is 103, and 2 down once is 3. The two
    // ranges do not overlap, so neither move shifts the other.
    expected.move(105, 103);
    expected.move(2, 3);
    EXPECT_EQ(column(w, 0), expected);
    EXPECT_EQ(column(w, 3).at(119), QString("120"));
    // The name sort puts them back.
    w->listFiles_ColumnClick(0);
    expected.sort();
    EXPECT_EQ(column(w, 0), expected);
}

TEST_F(TrackEditTest, KeysMouseAndMenuOfTheList)
{
    // The window has to be shown for the row rectangles and menu visibility used below to mean
    // anything.
    w->show();
    QTreeView *list = w->listFiles;
    list->setFocus();
    // sendEvent delivers the key directly and returns after it was handled, so the result can be
    // checked on the next line.
    auto key = [&](int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(list, &press);
    };
    // Ctrl+A alone selects every row; with Shift it does not.
    select(w, {0}, 0);
    key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->selectedRows(), QList<int>{0});
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->selectedRows(), (QList<int>{0, 1, 2, 3, 4}));
    // Delete removes the selected rows.
    select(w, {1, 2}, 1);
    key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(column(w, 0), (QStringList{"d1.wav", "a4.wav", "c5.wav"}));
    // The menu key and the right button's release show mnuList.
    key(Qt::Key_Menu, Qt::NoModifier);
    EXPECT_TRUE(w->mnuList->isVisible());
    w->mnuList->hide();
    // Row 1 is a4.wav now that two rows are deleted; the double-click below aims at the same
    // point.
    const QPoint at = list->visualRect(w->project().index(1, 0)).center();
    // Mouse events go to the viewport, where item views receive them. On a release the changed
    // button no longer counts as held, hence NoButton.
    auto mouse = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent e(type, at, list->viewport()->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &e);
    };
    // The press alone must not open the menu; it waits for the release.
    mouse(QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_FALSE(w->mnuList->isVisible());
    mouse(QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_TRUE(w->mnuList->isVisible());
    w->mnuList->hide();
    // A double-click opens the current track's file.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    // Stops the test here if nothing was asked, since last() on an empty list is not allowed.
    ASSERT_FALSE(prompts.service->asked.isEmpty());
    EXPECT_EQ(prompts.service->asked.last().kind, QString("openExternal"));
    EXPECT_EQ(prompts.service->asked.last().text, QString("/m/a4.wav"));
    EXPECT_EQ(w->project().count(), 3);

    // Files dropped from the shell are added sorted, as a copy.
    QMimeData mime;
    // Given as z before y, so that the order of the new rows shows the sorting.
    mime.setUrls({QUrl::fromLocalFile("/nowhere/z.wav"), QUrl::fromLocalFile("/nowhere/y.wav")});
    // Qt views take a drop after an accepted drag enter, so this event goes first. Both copy and
    // move are offered.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    // Answering with a copy, although a move was possible, tells the source to keep its files.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // Sorting applies to the dropped files among themselves; they follow the rows already there,
    // whose order stays unsorted.
    EXPECT_EQ(column(w, 0), (QStringList{"d1.wav", "a4.wav", "c5.wav", "y.wav", "z.wav"}));
}
