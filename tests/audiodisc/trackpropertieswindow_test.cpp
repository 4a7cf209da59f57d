// The track properties dialog over a fixture project: its controls, what it
// loads, the overwrite editing and clamps of its time fields, the questions
// it asks, its moves and its keys.
#include "audiodisc/frmTrackProperties.h"
#include "audiodisc/twips.h"
#include "common/languages.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include "support/fakemainwindow.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using kv::AudioObjects;
using kv::frmTrackProperties;

namespace {

// The marks span the whole track: Finish, OrigLength and Length are all 03:20:00, which is
// minutes, seconds and frames, since 8820000 samples at 44100 a second give 200 seconds.
// TrackNumber is 01 for each track built here, so captions of later rows also begin with 01.
AudioObjects fixtureTrack(const QString &path, const QString &type, const QString &title)
{
    AudioObjects t;
    t.FullPath = path;
    t.Start = "00:00:00";
    t.Finish = t.OrigLength = t.Length = "03:20:00";
    t.Pause = "00:02:00";
    t.PregapType = type;
    t.Title = title;
    t.Artist = "Artist of " + title;
    t.TrackNumber = "01";
    t.ID3merged = "01 - " + title;
    // 5 * 1024 * 1024 bytes, which the size panel shows as 5.00 MB.
    t.DataLength = 5242880;
    t.Bitrate = 128;
    t.Frequency = 44100;
    t.Channels = 2;
    t.Samples = 8820000;
    return t;
}

// Holds three tracks and a selection over them. The order of the members matters: selection is
// built from project, so project must be declared before it and is destroyed after it.
struct TrackPropertiesTest : ::testing::Test {
    kvtest::TestHome home;
    kvtest::UseService<kv::ScriptedPromptService> prompts;
    kvtest::FakeMainWindow main;
    kv::AudioProject project;
    QItemSelectionModel selection{&project};
    // Goes null by itself when the dialog is deleted, which is how closed() tells a deleted dialog
    // from a hidden one.
    QPointer<frmTrackProperties> w;

    void SetUp() override
    {
        kv::resetDefaultStrings();
        // The three rows cover the three gap options. The names cross over: kGapPregap belongs to
        // the Silence option, kGapPreTrack to Pregap and kGapPostTrack to Postgap.
        project.addTrack(fixtureTrack("/m/one.mp3", kv::kGapPregap, "One"), true);
        project.addTrack(fixtureTrack("/m/two.flac", kv::kGapPreTrack, "Two"), true);
        project.addTrack(fixtureTrack("/m/three.wav", kv::kGapPostTrack, "Three"), true);
        project.strAlbumTitle = "Disc";
        project.strAlbumArtist = "Band";
    }
    void TearDown() override
    {
        // Leftover answers go first, so that a question raised while unloading cannot be answered
        // with one that was queued for the test itself.
        prompts.service->answers.clear();
        kv::unload_frmTrackProperties();
        // A deferred delete normally waits for the event loop. Delivering it here destroys the
        // dialog while the project and the selection it was given pointers to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void select(int row)
    {
        // Makes the row both current and selected, and deselects the others. The tests check the
        // two separately, because current() reads only the current index.
        selection.setCurrentIndex(project.index(row, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Opens the dialog on a row, as the audio window's command does.
    frmTrackProperties *open(int row)
    {
        // The row is made current before the dialog gets the selection, so there is a track to
        // load when it shows.
        select(row);
        w = kv::trackPropertiesWindow();
        w->setTrackList(&project, &selection);
        w->show();
        w->activateWindow();
        // Focus and key handling depend on an active window, so the tests go on only after the
        // wait. A timeout is recorded as a failure but still returns the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    int current() const { return selection.currentIndex().row(); }
    // The texts of the questions in the order they were asked, so one comparison checks both their
    // number and their wording.
    QStringList askedTexts() const
    {
        QStringList out;
        for (const auto &a : prompts.service->asked)
            out << a.text;
        return out;
    }
    // Delivers the pending delete first, then wants both signs of an end: the object is gone and
    // the loader no longer reports a window. It proves something only after w has been set, since
    // w starts out null.
    bool closed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull() && !kv::trackPropertiesWindowLoaded();
    }
};

// Sends the focus-out event straight to the field, so its handler has run by the time this
// returns. The real keyboard focus does not move. The reason is a parameter because the dialog
// treats a change of window differently from a move to another field.
void leave(QLineEdit *field, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(field, &out);
}

} // namespace

TEST_F(TrackPropertiesTest, ControlsAtDesign)
{
    // No track list is set and nothing is shown yet, so the texts checked below are the design
    // ones and not those of a track.
    frmTrackProperties *d = kv::trackPropertiesWindow();
    EXPECT_EQ(d->objectName(), QString("frmTrackProperties"));
    EXPECT_EQ(d->windowTitle(), QString("Track Properties"));
    EXPECT_EQ(d->size(), QSize(469, 210));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->font().family(), QString("Tahoma"));
    EXPECT_DOUBLE_EQ(d->font().pointSizeF(), 8.25);

    // Pairs each member with its object name and its design caption. The object names matter
    // beyond this test: the language files use them as keys.
    const struct {
        QWidget *control;
        const char *name, *caption;
    } controls[] = {
        {d->frameMediaInfo, "frameMediaInfo", "Media Information"},
        {d->lblBitrate, "lblBitrate", "Bitrate:"},   {d->lblBitrateVal, "lblBitrateVal", ""},
        {d->lblFreq, "lblFreq", "Frequency:"},       {d->lblFreqVal, "lblFreqVal", ""},
        {d->lblChannel, "lblChannel", "Channels:"},  {d->lblChannelVal, "lblChannelVal", ""},
        {d->lblSamples, "lblSamples", "Samples:"},   {d->lblSamplesVal, "lblSamplesVal", ""},
        {d->frameTrackConfig, "frameTrackConfig", "Track Configuration"},
        {d->lblMarkIn, "lblMarkIn", "Mark In:"},     {d->txtStartMS, "txtStartMS", "00:00:00"},
        {d->lblMarkOut, "lblMarkOut", "Mark Out:"},  {d->txtFinishMS, "txtFinishMS", "00:00:00"},
        {d->txtPause, "txtPause", "00:00:00"},       {d->optSilence, "optSilence", "Silence"},
        {d->optPregap, "optPregap", "Pregap"},       {d->optPostgap, "optPostgap", "Postgap"},
        {d->frameAlbum, "frameAlbum", "CD-Text: Album"},
        {d->lblAlbumTitle, "lblAlbumTitle", "Title:"}, {d->txtAlbumTitle, "txtAlbumTitle", "Unknown"},
        {d->LblAlbumArtist, "LblAlbumArtist", "Artist:"}, {d->txtAlbumArtist, "txtAlbumArtist", "Various"},
        {d->lblAlbumCat, "lblAlbumCat", "Cat:"},     {d->txtAlbumCatalog, "txtAlbumCatalog", ""},
        {d->frameTrack, "frameTrack", "CD-Text: Track"},
        {d->lblTrackTitle, "lblTrackTitle", "Title:"}, {d->txtTrackTitle, "txtTrackTitle", "Unknown"},
        {d->lblTrackArtist, "lblTrackArtist", "Artist:"}, {d->txtTrackArtist, "txtTrackArtist", "Unknown"},
        {d->cmdFill, "cmdFill", ".."},               {d->lblTrackISRC, "lblTrackISRC", "ISRC:"},
        {d->txtTrackISRC, "txtTrackISRC", ""},       {d->cmdPrevious, "cmdPrevious", "<<"},
        {d->cmdOK, "cmdOK", "&Save"},                {d->cmdCancel, "cmdCancel", "&Close"},
        {d->cmdNext, "cmdNext", ">>"},               {d->cmdGetAlbum, "cmdGetAlbum", "From Track"},
        {d->cmdReset, "cmdReset", "&Reset"},
    };
    // The client area in the same unit as twipsGeometry, used for controls that sit directly on
    // the dialog. Controls inside a frame are compared in pixels with the frame's contents
    // instead.
    const QRect client(0, 0, frmTrackProperties::kClientWidth, frmTrackProperties::kClientHeight);
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->objectName(), QString(c.name));
        QString caption;
        // Each kind of control keeps its text behind a different accessor. QAbstractButton covers
        // the push buttons and the options alike. A control of some other kind would leave the
        // caption empty and fail unless the table expects an empty one.
        if (auto *g = qobject_cast<QGroupBox *>(c.control))
            caption = g->title();
        else if (auto *l = qobject_cast<QLabel *>(c.control))
            caption = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(c.control))
            caption = e->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(c.control))
            caption = b->text();
        EXPECT_EQ(caption, QString(c.caption));
        // Inside its container (a frame: below its caption), and a label's
        // or option's caption fits.
        QWidget *parent = c.control->parentWidget();
        if (parent == d)
            EXPECT_TRUE(client.contains(kv::twipsGeometry(c.control)));
        else
            EXPECT_TRUE(parent->contentsRect().contains(c.control->geometry()))
                << c.control->geometry().y() << " in " << parent->contentsRect().y();
        // Only labels and options are measured, because their size hint follows their text.
        if (qobject_cast<QLabel *>(c.control) || qobject_cast<QRadioButton *>(c.control)) {
            EXPECT_LE(c.control->sizeHint().width(), c.control->width());
        }
    }
    // Eight characters are exactly 00:00:00, which is why the pause refuses a ninth. The marks
    // must take more, for times such as 105:00:00.
    EXPECT_EQ(d->txtPause->maxLength(), 8);
    EXPECT_EQ(d->txtAlbumCatalog->maxLength(), 13);
    EXPECT_EQ(d->txtTrackISRC->maxLength(), 12);
    EXPECT_TRUE(d->optSilence->isChecked());
    // The default button is what Enter presses from a text field, so Enter closes the dialog and
    // does not save directly.
    EXPECT_TRUE(d->cmdCancel->isDefault());
    for (QLineEdit *field : {d->txtStartMS, d->txtFinishMS, d->txtPause})
        EXPECT_EQ(field->alignment(), Qt::AlignCenter);

    // The two spare buttons stay hidden when the dialog shows.
    open(0);
    // Checked only after the dialog shows, because before that every child reports itself as not
    // visible and the test would prove nothing.
    EXPECT_FALSE(d->cmdGetAlbum->isVisible());
    EXPECT_FALSE(d->cmdReset->isVisible());
    EXPECT_TRUE(d->cmdNext->isVisible());
}

TEST_F(TrackPropertiesTest, LoadsTheSelectedRow)
{
    project.track(0).DataLength = 5242880;
    // Has more than two decimals so that the rounding shows: 192.456 becomes 192.46.
    project.track(0).Bitrate = 192.456;
    project.track(0).ISRC = "USABC1234567";
    project.strAlbumCatalog = "1234567890123";
    open(0);
    EXPECT_EQ(w->windowTitle(), QString("01 - One"));
    EXPECT_EQ(w->txtPause->text(), QString("00:02:00"));
    EXPECT_EQ(w->txtStartMS->text(), QString("00:00:00"));
    EXPECT_EQ(w->txtFinishMS->text(), QString("03:20:00"));
    EXPECT_EQ(w->txtTrackTitle->text(), QString("One"));
    // Setting the text of a line edit leaves the caret at its end, so loading has to move it back.
    // For the time fields this means typing starts at the first digit.
    EXPECT_EQ(w->txtTrackTitle->cursorPosition(), 0);
    EXPECT_EQ(w->txtStartMS->cursorPosition(), 0);
    EXPECT_EQ(w->txtTrackArtist->text(), QString("Artist of One"));
    EXPECT_EQ(w->txtTrackISRC->text(), QString("USABC1234567"));
    EXPECT_EQ(w->txtAlbumTitle->text(), QString("Disc"));
    EXPECT_EQ(w->txtAlbumArtist->text(), QString("Band"));
    EXPECT_EQ(w->txtAlbumCatalog->text(), QString("1234567890123"));
    EXPECT_TRUE(w->optSilence->isChecked());
    // The panel counts rows from one, while the window title uses the track's own number. Row 1
    // therefore shows Track 2 in the panel but 01 - Two as the title.
    EXPECT_EQ(w->statusPanelText(1), QString("Track 1"));
    EXPECT_EQ(w->statusPanelText(2), QString("MP3"));
    EXPECT_EQ(w->statusPanelText(3), QString("5.00 MB"));
    EXPECT_EQ(w->statusPanelText(4), QString("03:20:00"));
    EXPECT_EQ(w->statusPanelText(5), QString("One"));
    EXPECT_EQ(w->lblBitrateVal->text(), QString("192.46"));
    EXPECT_EQ(w->lblFreqVal->text(), QString("44100"));
    EXPECT_EQ(w->lblChannelVal->text(), QString("2"));
    EXPECT_EQ(w->lblSamplesVal->text(), QString("8820000"));

    // The gap types select their options; one that matches none leaves them.
    w->cmdNext->click();
    EXPECT_TRUE(w->optPregap->isChecked());
    EXPECT_EQ(w->statusPanelText(1), QString("Track 2"));
    EXPECT_EQ(w->statusPanelText(2), QString("FLAC"));
    w->cmdNext->click();
    EXPECT_TRUE(w->optPostgap->isChecked());
    // The dialog is on row 2 at this point with Postgap checked. Going back to row 1 with an
    // unknown gap type keeps that option, so what is shown then depends on the track seen before.
    project.track(1).PregapType = "ODD";
    w->cmdPrevious->click();
    EXPECT_TRUE(w->optPostgap->isChecked());
    EXPECT_EQ(w->windowTitle(), QString("01 - Two"));
}

TEST_F(TrackPropertiesTest, TitlePanelIsCut)
{
    // A 40 character title is cut to 33 characters and three dots, 36 in all. The 35 character
    // title of the next row is shown whole.
    project.track(0).Title = QString(40, 'x');
    project.track(1).Title = QString(35, 'y');
    open(0);
    EXPECT_EQ(w->statusPanelText(5), QString(33, 'x') + "...");
    // A No is queued so that the move has an answer if it raises a question; whether it does is
    // not checked here.
    prompts.service->answers = {kv::vbNo};
    w->cmdNext->click();
    EXPECT_EQ(w->statusPanelText(5), QString(35, 'y'));
}

// --- the time fields -------------------------------------------------------

TEST_F(TrackPropertiesTest, TimeFieldsTypeOverDigits)
{
    open(0);
    for (QLineEdit *field : {w->txtStartMS, w->txtFinishMS, w->txtPause}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Resets the text and the caret together, so each case below starts from zeros whatever
        // the one before it typed.
        const auto at = [field](int caret) {
            field->setText("00:00:00");
            field->setCursorPosition(caret);
        };
        // Typing replaces the digit after the caret and never shifts the rest. The 1 gives
        // 10:00:00 with the caret at 1. The 2 gives 12:00:00, and the caret jumps from the colon
        // at 2 to 3.
        at(0);
        QTest::keyClick(field, Qt::Key_1);
        EXPECT_EQ(field->text(), QString("10:00:00"));
        EXPECT_EQ(field->cursorPosition(), 1);
        QTest::keyClick(field, Qt::Key_2);
        EXPECT_EQ(field->text(), QString("12:00:00"));
        EXPECT_EQ(field->cursorPosition(), 3);

        // Tens of seconds and of frames take 0 to 5; units take any digit.
        for (int caret : {3, 6})
            for (Qt::Key key : {Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9}) {
                // Carets 3 and 6 stand before the tens of seconds and of frames. The refused digit
                // must leave the text as it was, so no pair above 59 can be typed.
                at(caret);
                QTest::keyClick(field, key);
                EXPECT_EQ(field->text(), QString("00:00:00")) << caret;
            }
        // The 7 lands at index 4, the units of seconds. The next position is the colon at 5, so
        // the caret ends at 6.
        at(4);
        QTest::keyClick(field, Qt::Key_7);
        EXPECT_EQ(field->text(), QString("00:07:00"));
        EXPECT_EQ(field->cursorPosition(), 6);
        at(7);
        QTest::keyClick(field, Qt::Key_7);
        EXPECT_EQ(field->text(), QString("00:00:07"));
        // At a colon the digit goes into the next pair.
        at(2);
        // The caret stands before the colon at index 2, so the digit goes to index 3 and the colon
        // survives.
        QTest::keyClick(field, Qt::Key_5);
        EXPECT_EQ(field->text(), QString("00:50:00"));

        // Left steps back over the colon.
        at(3);
        // A plain step left from 3 would stop at 2, between the minutes and their colon. The caret
        // goes on to 1, before the units of minutes.
        QTest::keyClick(field, Qt::Key_Left);
        EXPECT_EQ(field->cursorPosition(), 1);

        // Nothing deletes, nothing but digits is typed.
        for (int caret : {0, 3, 8})
            for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_A, Qt::Key_Space, Qt::Key_Colon}) {
                at(caret);
                QTest::keyClick(field, key);
                EXPECT_EQ(field->text(), QString("00:00:00")) << caret << " " << key;
            }
        at(3);
        // Shift+Delete and Ctrl+X are cut keys and reach a line edit by another way than plain
        // Delete, so they are tried separately.
        QTest::keyClick(field, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QString("00:00:00"));

        // A digit at the end: the marks grow, the pause refuses it.
        at(8);
        // Caret 8 is past the last digit, so there is nothing to type over. What happens then
        // depends on the length limit: the marks append, while the pause is already at its eight
        // characters.
        QTest::keyClick(field, Qt::Key_1);
        EXPECT_EQ(field->text(), QString(field == w->txtPause ? "00:00:00" : "00:00:001"));
    }
}

TEST_F(TrackPropertiesTest, PasteIntoThePauseIsNormalised)
{
    open(0);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Only the digits of the pasted text count. They fill the pairs from the left, missing ones
    // become zeros and those after the sixth are dropped: 1m2s keeps 1 and 2 and gives 12:00:00,
    // 12345678 gives 12:34:56.
    const struct {
        const char *pasted, *pause;
    } cases[] = {{"1m2s", "12:00:00"}, {"abc", "00:00:00"}, {"12345678", "12:34:56"}};
    for (const auto &c : cases) {
        clipboard->setText(c.pasted);
        w->txtPause->selectAll();
        QTest::keyClick(w->txtPause, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w->txtPause->text(), QString(c.pause)) << c.pasted;
    }
    // Copying works too.
    w->txtPause->setText("00:04:00");
    w->txtPause->selectAll();
    QTest::keyClick(w->txtPause, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QString("00:04:00"));
    // Loading normalises as well; a pasted mark stays until saved.
    clipboard->setText("abc");
    w->txtStartMS->selectAll();
    QTest::keyClick(w->txtStartMS, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtStartMS->text(), QString("abc"));
    // Saving is what normalises a mark. Text without digits is stored as 00:00:00, and the field
    // is then refreshed to show the stored value.
    w->cmdOK->click();
    EXPECT_EQ(project.track(0).Start, QString("00:00:00"));
    EXPECT_EQ(w->txtStartMS->text(), QString("00:00:00"));
}

TEST_F(TrackPropertiesTest, MarksPastNinetyNineMinutesShowWholeAndTypeOverTheirDigits)
{
    AudioObjects &t = project.track(0);
    // OrigLength has to grow along with the marks, because leaving a mark holds it to that length.
    t.Finish = t.Length = t.OrigLength = "105:00:00";
    open(0);
    for (QLineEdit *field : {w->txtStartMS, w->txtFinishMS}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(w->txtFinishMS->text(), QString("105:00:00"));
        // Every character is in view.
        field->setText("105:00:00");
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->contentsRect().width() - 4);

        // Typed from the start: the caret hops the colons where they are.
        field->setCursorPosition(0);
        // With three digits of minutes the colons sit at 3 and 6, so fixed positions would not do.
        // The third key replaces the 5 at index 2 and the caret hops from 3 to 4. The 6 and the 9
        // are refused there and at 7, as tens of seconds and of frames, and the caret stays.
        const struct {
            Qt::Key key;
            const char *text;
            int caret;
        } keys[] = {
            {Qt::Key_1, "105:00:00", 1}, {Qt::Key_0, "105:00:00", 2}, {Qt::Key_0, "100:00:00", 4},
            {Qt::Key_6, "100:00:00", 4}, {Qt::Key_3, "100:30:00", 5}, {Qt::Key_0, "100:30:00", 7},
            {Qt::Key_9, "100:30:00", 7}, {Qt::Key_1, "100:30:10", 8}, {Qt::Key_7, "100:30:17", 9},
        };
        for (const auto &k : keys) {
            QTest::keyClick(field, k.key);
            EXPECT_EQ(field->text(), QString(k.text)) << k.key;
            // A refused digit leaves the character after the caret selected.
            const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
            EXPECT_EQ(caret, k.caret) << k.key;
        }
        // Left steps back over the colon before the seconds.
        field->setCursorPosition(4);
        // The colon is at 3 here, so a step left from 4 ends at 2.
        QTest::keyClick(field, Qt::Key_Left);
        EXPECT_EQ(field->cursorPosition(), 2);
    }
    // The loop left 100:30:17 in both marks. A start of zero makes the saved length equal to the
    // finish, 100:30:00, which also lies inside the 105 minutes.
    w->txtStartMS->setText("00:00:00");
    w->txtFinishMS->setText("100:30:00");
    leave(w->txtFinishMS);
    EXPECT_EQ(w->txtFinishMS->text(), QString("100:30:00"));
    w->cmdOK->click();
    EXPECT_EQ(t.Finish, QString("100:30:00"));
    EXPECT_EQ(t.Length, QString("100:30:00"));
    EXPECT_EQ(project.row(0).length, QString("100:30:00"));
    EXPECT_EQ(w->txtFinishMS->text(), QString("100:30:00"));
    w->cmdCancel->click();
    EXPECT_TRUE(prompts.service->asked.isEmpty());
}

TEST_F(TrackPropertiesTest, LeavingAMarkHoldsItInsideTheTrack)
{
    // A mark beyond the track's length comes back to it: 05:00:00 becomes 03:20:00. If the start
    // is then after the finish, the start comes down to the finish, whichever field was left:
    // 01:00:00 and 00:30:00 both end at 00:30:00. With a length of zero both marks become zero.
    const struct {
        const char *origLength, *start, *finish;
        bool leaveFinish;
        const char *newStart, *newFinish;
    } cases[] = {
        {"03:20:00", "00:00:00", "05:00:00", true, "00:00:00", "03:20:00"},
        {"03:20:00", "04:00:00", "03:20:00", false, "03:20:00", "03:20:00"},
        {"03:20:00", "01:00:00", "00:30:00", true, "00:30:00", "00:30:00"},
        {"03:20:00", "01:00:00", "00:30:00", false, "00:30:00", "00:30:00"},
        {"00:00:00", "01:00:00", "03:00:00", false, "00:00:00", "00:00:00"},
        {"03:20:00", "00:10:00", "01:00:00", true, "00:10:00", "01:00:00"},
    };
    open(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        // Changed in the project while the dialog is open, so the clamp has to read the length
        // from the track at the time a field is left, not from a copy made on loading.
        project.track(0).OrigLength = c.origLength;
        w->txtStartMS->setText(c.start);
        w->txtFinishMS->setText(c.finish);
        leave(c.leaveFinish ? w->txtFinishMS : w->txtStartMS);
        EXPECT_EQ(w->txtStartMS->text(), QString(c.newStart));
        EXPECT_EQ(w->txtFinishMS->text(), QString(c.newFinish));
    }
    // Switching windows is no leaving; the pause is never clamped.
    w->txtFinishMS->setText("09:00:00");
    // The finish is far beyond the track here, so a clamp would show at once. Leaving the pause
    // afterwards must not touch it either.
    leave(w->txtFinishMS, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(w->txtFinishMS->text(), QString("09:00:00"));
    leave(w->txtPause);
    EXPECT_EQ(w->txtFinishMS->text(), QString("09:00:00"));
}

// --- save, questions, moves ------------------------------------------------

TEST_F(TrackPropertiesTest, SaveStoresTheLengthAndShowsItInTheRow)
{
    open(0);
    w->txtStartMS->setText("00:10:00");
    w->txtFinishMS->setText("01:00:00");
    w->txtTrackISRC->setText("usabc1234567");
    w->optPregap->setChecked(true);
    w->cmdOK->click();
    // The finish less the start: 01:00:00 minus 00:10:00.
    EXPECT_EQ(project.track(0).Length, QString("00:50:00"));
    EXPECT_EQ(project.row(0).length, QString("00:50:00"));
    EXPECT_EQ(project.track(0).PregapType, kv::kGapPreTrack);
    // Typed in small letters but stored in capitals, and the field takes the stored form.
    // Otherwise closing would see a difference and ask.
    EXPECT_EQ(project.track(0).ISRC, QString("USABC1234567"));
    EXPECT_EQ(w->txtTrackISRC->text(), QString("USABC1234567"));
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    // The dialog stays open, and what was saved is no change.
    EXPECT_TRUE(w->isVisible());
    w->cmdCancel->click();
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    EXPECT_TRUE(closed());
}

TEST_F(TrackPropertiesTest, RefusedCodesAreNamedAndNotStored)
{
    project.strAlbumCatalog = "1234567890123";
    open(0);
    // Has the right length but letters where the accepted USABC1234567 has digits. The catalogue
    // number below has 12 digits, one short.
    w->txtTrackISRC->setText("USABCAB34567");
    w->txtAlbumCatalog->setText("123456789012");
    w->txtTrackTitle->setText("New title");
    w->cmdOK->click();
    // Must be exactly two, because the entries are indexed next. Each refused code gets its own
    // message, made of the caption of its label and the text as typed, the track's code first.
    ASSERT_EQ(prompts.service->asked.size(), 2);
    EXPECT_EQ(prompts.service->asked[0].text, QString("ISRC: USABCAB34567"));
    EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbOKOnly + kv::vbExclamation);
    EXPECT_EQ(prompts.service->asked[0].over, w.data());
    EXPECT_EQ(prompts.service->asked[1].text, QString("Cat: 123456789012"));
    // A refused code keeps its earlier stored value but does not stop the save: the title still
    // goes through, and ID3merged is rebuilt from the track number and the new title.
    EXPECT_EQ(project.track(0).ISRC, QString(""));
    EXPECT_EQ(project.strAlbumCatalog, QString("1234567890123"));
    EXPECT_EQ(project.track(0).Title, QString("New title"));
    EXPECT_EQ(project.track(0).ID3merged, QString("01 - New title"));
}

TEST_F(TrackPropertiesTest, OpeningAndClosingUntouchedAsksNothing)
{
    // The empty value and a field of zeros are different strings, so comparing them as they stand
    // would raise the question here.
    project.track(0).Finish.clear(); // counts as 00:00:00
    open(0);
    w->cmdCancel->click();
    EXPECT_TRUE(askedTexts().isEmpty());
    EXPECT_TRUE(closed());
}

TEST_F(TrackPropertiesTest, EveryFieldCountsAsAChange)
{
    // Each edit runs on a newly opened dialog and changes one thing. Several differ from the
    // stored text only in case, such as one for One, so the comparison has to be case sensitive.
    const std::function<void(frmTrackProperties *)> edits[] = {
        [](frmTrackProperties *d) { d->txtPause->setText("00:03:00"); },
        [](frmTrackProperties *d) {
            // Row 0 already has Silence checked, so choosing it there would change nothing. The
            // move itself asks nothing, as no field has been edited yet, and leaves the queued
            // answer for the close.
            d->cmdNext->click(); // a PRE_TRACK track
            d->optSilence->setChecked(true);
        },
        [](frmTrackProperties *d) { d->txtStartMS->setText("00:00:01"); },
        [](frmTrackProperties *d) { d->txtFinishMS->setText("03:00:00"); },
        [](frmTrackProperties *d) { d->txtTrackTitle->setText("one"); },
        [](frmTrackProperties *d) { d->txtTrackArtist->setText("x"); },
        [](frmTrackProperties *d) { d->optPostgap->setChecked(true); },
        [](frmTrackProperties *d) { d->optPregap->setChecked(true); },
        [](frmTrackProperties *d) { d->txtTrackISRC->setText("USABC1234567"); },
        [](frmTrackProperties *d) { d->txtAlbumTitle->setText("disc"); },
        [](frmTrackProperties *d) { d->txtAlbumArtist->setText("band"); },
        [](frmTrackProperties *d) { d->txtAlbumCatalog->setText("1234567890123"); },
    };
    int n = 0;
    for (const auto &edit : edits) {
        SCOPED_TRACE(n++);
        prompts.service->asked.clear();
        prompts.service->answers = {kv::vbNo};
        open(0);
        edit(w);
        w->cmdCancel->click();
        // Comparing the whole list also proves that the question came only once.
        EXPECT_EQ(askedTexts(), QStringList{"Do you want to save your changes?"});
        EXPECT_TRUE(closed());
    }
    // No answered No stored anything.
    EXPECT_EQ(project.track(0).Pause, QString("00:02:00"));
    // Row 1 is checked as well, since the Silence edit was made there.
    EXPECT_EQ(project.track(1).PregapType, kv::kGapPreTrack);
    EXPECT_EQ(project.strAlbumCatalog, QString(""));
}

TEST_F(TrackPropertiesTest, ClosingAsksAndTheAnswerDecides)
{
    open(0);
    w->txtAlbumCatalog->setText("1234567890123");
    prompts.service->answers = {kv::vbNo};
    w->cmdCancel->click();
    ASSERT_EQ(prompts.service->asked.size(), 1);
    // There is no Cancel among the buttons, so either answer ends with the dialog closed.
    EXPECT_EQ(prompts.service->asked[0].buttons, kv::vbYesNo + kv::vbQuestion);
    EXPECT_EQ(project.strAlbumCatalog, QString(""));
    EXPECT_TRUE(closed());

    // Yes saves; the close box closes the same way.
    prompts.service->asked.clear();
    open(0);
    w->txtAlbumCatalog->setText("1234567890123");
    prompts.service->answers = {kv::vbYes};
    w->close();
    EXPECT_EQ(prompts.service->asked.size(), 1);
    EXPECT_EQ(project.strAlbumCatalog, QString("1234567890123"));
    EXPECT_TRUE(closed());
}

TEST_F(TrackPropertiesTest, MovesStopAtTheEndsAndMoveWhateverTheAnswer)
{
    open(2);
    w->txtTrackTitle->setText("edited");
    // The end of the list is tested before the changes are: on the last row nothing moves and
    // nothing is asked, and the edit stays in the field for the next step.
    w->cmdNext->click();
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(prompts.service->asked.isEmpty());

    prompts.service->answers = {kv::vbNo};
    w->cmdPrevious->click();
    EXPECT_EQ(askedTexts(), QStringList{"Do you want to save your changes?"});
    // No throws the edit away but does not stop the move.
    EXPECT_EQ(project.track(2).Title, QString("Three"));
    EXPECT_EQ(current(), 1);
    // The selection has to follow the current row. Moving only the current index would leave the
    // old row selected.
    EXPECT_FALSE(selection.isRowSelected(2));
    EXPECT_TRUE(selection.isRowSelected(1));
    EXPECT_EQ(w->txtTrackTitle->text(), QString("Two"));

    prompts.service->asked.clear();
    // The first click goes from row 1 to row 0, the second is already at the end and does nothing.
    w->cmdPrevious->click();
    w->cmdPrevious->click();
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    EXPECT_EQ(w->statusPanelText(1), QString("Track 1"));

    // Yes saves the track being left.
    w->txtTrackArtist->setText("Changed");
    prompts.service->answers = {kv::vbYes};
    w->cmdNext->click();
    // The save must come before the next track loads, or the typed artist would be overwritten by
    // that of row 1.
    EXPECT_EQ(project.track(0).Artist, QString("Changed"));
    EXPECT_EQ(w->txtTrackArtist->text(), QString("Artist of Two"));
}

TEST_F(TrackPropertiesTest, FillSetsEveryArtistAtOnce)
{
    open(1);
    // Starts from row 1, so that a fill which only wrote to the first row, or only to the current
    // one, would be noticed below.
    w->txtTrackArtist->setText("Cancelled");
    prompts.service->answers = {kv::vbCancel};
    w->cmdFill->click();
    EXPECT_EQ(project.strAlbumArtist, QString("Band"));
    EXPECT_EQ(w->txtAlbumArtist->text(), QString("Band"));

    w->txtTrackArtist->setText("Everyone");
    prompts.service->answers = {kv::vbOK};
    w->cmdFill->click();
    // The last entry is used because the cancelled attempt is still in the list.
    EXPECT_EQ(prompts.service->asked.last().text, QString("Fill all tracks with this artist name?"));
    EXPECT_EQ(prompts.service->asked.last().buttons, kv::vbOKCancel + kv::vbQuestion);
    // The artists are in the project right after the answer, without a press of Save, and so is
    // the album artist.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(project.track(r).Artist, QString("Everyone"));
    EXPECT_EQ(project.strAlbumArtist, QString("Everyone"));
    EXPECT_EQ(w->txtAlbumArtist->text(), QString("Everyone"));
    // None of it is a change.
    prompts.service->asked.clear();
    w->cmdCancel->click();
    EXPECT_TRUE(prompts.service->asked.isEmpty());
}

TEST_F(TrackPropertiesTest, EnterClosesAndEscapeMovesOn)
{
    open(0);
    // A dialog normally closes on Escape. Here the key acts like the next button, so the window
    // has to stay visible.
    QTest::keyClick(w->txtTrackTitle, Qt::Key_Escape);
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(w->isVisible());
    // Two presses from row 1: the first reaches row 2, the second stops at the end without
    // closing.
    QTest::keyClick(w->txtStartMS, Qt::Key_Escape);
    QTest::keyClick(w->txtStartMS, Qt::Key_Escape);
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(w->isVisible());

    // A focused button takes Enter for itself.
    w->cmdPrevious->setFocus();
    // If Enter went to the default button from here, the dialog would close instead of moving from
    // row 2 to row 1.
    QTest::keyClick(w->cmdPrevious, Qt::Key_Return);
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(w->isVisible());

    w->txtStartMS->setFocus();
    // The Enter of the keypad is a different key code from Return, so both are tried.
    QTest::keyClick(w->txtStartMS, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(prompts.service->asked.isEmpty());
    EXPECT_TRUE(closed());

    open(0);
    w->txtTrackTitle->setFocus();
    QTest::keyClick(w->txtTrackTitle, Qt::Key_Return);
    EXPECT_TRUE(closed());
}

TEST_F(TrackPropertiesTest, ModalRunEndsAtClose)
{
    // open() is not used, because the window must be shown by the blocking call below and not
    // before it.
    select(1);
    w = kv::trackPropertiesWindow();
    w->setTrackList(&project, &selection);
    QString caption;
    // The call below returns only when the dialog closes, so the steps are queued first and run
    // inside its event loop. Tying the timer to the dialog drops them if it is deleted earlier.
    // The Return at the end is what lets the call return.
    QTimer::singleShot(0, w, [this, &caption] {
        caption = w->windowTitle();
        w->txtTrackTitle->setText("Renamed");
        prompts.service->answers = {kv::vbYes};
        QTest::keyClick(w->txtTrackTitle, Qt::Key_Return);
    });
    kv::showTrackPropertiesWindow();
    EXPECT_EQ(caption, QString("01 - Two"));
    EXPECT_EQ(project.track(1).Title, QString("Renamed"));
    EXPECT_TRUE(closed());
    // The next opening is a fresh dialog.
    EXPECT_EQ(kv::trackPropertiesWindow()->txtTrackTitle->text(), QString("Unknown"));
}

TEST_F(TrackPropertiesTest, WithoutASelectedRowNothingHappens)
{
    // The selection has no current row in this test, so loading, saving and moving all have no
    // track to work on.
    frmTrackProperties *d = kv::trackPropertiesWindow();
    d->setTrackList(&project, &selection);
    d->txtTrackTitle->setText("typed");
    d->loadTrack();
    d->cmdOK->click();
    d->cmdNext->click();
    EXPECT_EQ(d->windowTitle(), QString("Track Properties"));
    EXPECT_EQ(project.track(0).Title, QString("One"));
    // The title was edited above, yet no question may come: without a row there is nothing the
    // text could be saved to. The loader reports the window as gone at once, before any pending
    // delete is delivered.
    kv::unload_frmTrackProperties();
    EXPECT_FALSE(kv::trackPropertiesWindowLoaded());
    EXPECT_TRUE(prompts.service->asked.isEmpty());
}

TEST_F(TrackPropertiesTest, TakesItsLanguageSection)
{
    // Keys are object names within the section of the form. Only three captions are given, one of
    // them the label that the refusal message below is built from.
    home.writeFile("languages/Testish.txt",
                   "[frmTrackProperties]\r\ncmdOK=&Sichern\r\nlblTrackISRC=Code:\r\noptPregap=Vorlauf\r\n");
    // Set before the dialog is created, so the captions are already translated when it opens.
    main.main.strLanguage = "Testish";
    open(0);
    EXPECT_EQ(w->cmdOK->text(), QString("&Sichern"));
    EXPECT_EQ(w->optPregap->text(), QString("Vorlauf"));
    // A refused code is named by the field's caption as translated.
    w->txtTrackISRC->setText("bad");
    w->cmdOK->click();
    EXPECT_EQ(askedTexts(), QStringList{"Code: bad"});
}

TEST_F(TrackPropertiesTest, OpensCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    // Built directly and not through the loader, so w stays null and TearDown does not reach it.
    // Its owner deletes it at the end of the test, while the project and selection still exist.
    auto *d = new frmTrackProperties(&owner);
    d->setTrackList(&project, &selection);
    select(0);
    d->show();
    // Integer centres of odd and even sizes can differ by a pixel in each direction, hence the
    // tolerance of two.
    EXPECT_LE((d->geometry().center() - owner.geometry().center()).manhattanLength(), 2);
    // A widget with a parent is normally embedded in it, so this makes sure the dialog is a window
    // of its own.
    EXPECT_TRUE(d->isWindow());
}

TEST_F(TrackPropertiesTest, FollowsAlwaysOnTopAtEachOpening)
{
    main.checkedMenus << "mnuOnTop";
    open(0);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    w->cmdCancel->click();
    // The first dialog has to be gone before the menu changes, or the second opening could meet
    // the old window with its old flags.
    ASSERT_TRUE(closed());
    main.checkedMenus.clear();
    open(0);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());
}

// Starts the real program as a process of its own, so it uses none of the fixture above and sees
// only what the test home holds.
TEST(TrackPropertiesProgram, LanguageTemplateListsTheCaptionsAndAsksNothing)
{
    kvtest::TestHome home;
    for (const char *tool : {"cdrdao", "mkisofs", "toc2cue", "dvdrecord"})
        home.installFake(tool);
    kvtest::ProgramProcess p(home, {"/langtemplate"});
    const QString path = home.path() + QStringLiteral("/languages/Template.txt");
    // Everything after this reads the file, so the test stops here if it never appears.
    ASSERT_TRUE(kvtest::waitUntil([&] { return QFileInfo::exists(path); }, 15000));
    // The file can exist before it is fully written, so this also waits for a closing line end.
    EXPECT_TRUE(kvtest::waitUntil([&] { return home.readFile("languages/Template.txt").endsWith("\r\n"); }, 5000));
    // The program does not end by itself after writing the template; it has to be told to, and
    // then exits with 0.
    EXPECT_EQ(p.wait(300), -1);
    EXPECT_EQ(p.terminate(), 0);
    // Loaded and unloaded with no row selected: no question.
    // (A start without drives only plays a sound.)
    EXPECT_EQ(p.prompts().filter(QRegularExpression("^msgBox")), QStringList());

    const QStringList lines = kv::splitTextLines(QString::fromUtf8(home.readFile("languages/Template.txt")));
    const qsizetype at = lines.indexOf("[frmTrackProperties]");
    ASSERT_GE(at, 0);
    QStringList section;
    // A section runs from its heading to the first empty line or the end of the file.
    for (qsizetype n = at + 1; n < lines.size() && !lines[n].isEmpty(); ++n)
        section << lines[n];
    // The first entry is the window title under the name of the form, and the rest follow the
    // order of the controls. Text fields, value labels and the buttons marked with only dots or
    // arrows have no entry, as they hold nothing to translate. The lists are compared whole, so a
    // new caption or a changed order has to be entered here too.
    const QStringList expected = {
        "frmTrackProperties=Track Properties",
        "frameMediaInfo=Media Information",
        "lblBitrate=Bitrate:",
        "lblFreq=Frequency:",
        "lblChannel=Channels:",
        "lblSamples=Samples:",
        "frameTrackConfig=Track Configuration",
        "lblMarkIn=Mark In:",
        "lblMarkOut=Mark Out:",
        "optSilence=Silence",
        "optPregap=Pregap",
        "optPostgap=Postgap",
        "frameAlbum=CD-Text: Album",
        "lblAlbumTitle=Title:",
        "LblAlbumArtist=Artist:",
        "lblAlbumCat=Cat:",
        "frameTrack=CD-Text: Track",
        "lblTrackTitle=Title:",
        "lblTrackArtist=Artist:",
        "lblTrackISRC=ISRC:",
        "cmdOK=&Save",
        "cmdCancel=&Close",
        "cmdGetAlbum=From Track",
        "cmdReset=&Reset",
    };
    EXPECT_EQ(section, expected);
}
