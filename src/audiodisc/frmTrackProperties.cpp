/*
 * Runs one modal dialog over the audio list: the list's current row leads to a track record,
 * loadTrack copies that record and the album texts into the fields, and cmdOK_Click writes the
 * fields back and shows what was stored. A move or a close goes through checkChanges first, which
 * compares the fields with the record and offers to save. The three time fields are edited through
 * an event filter that overwrites digits in place and keeps the colons. Closing by button, close
 * box or code ends in Form_Unload, which clears the shared window pointer so that the next use
 * builds a fresh dialog.
 */
#include "audiodisc/frmTrackProperties.h"

#include "mainservices/mainServices.h"
#include "audiodisc/frmAudioCD.h"
#include "audiodisc/twips.h"
#include "common/cdtime.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace kv {

namespace {

// Does not own the dialog. It turns null when the dialog is destroyed, and Form_Unload clears it
// earlier, while the old object still waits for its deferred deletion.
QPointer<frmTrackProperties> g_window;

// Caret positions in a time field of two minute digits: the colons, and the
// tens that take no digit above 5.
constexpr int kFirstColon = 2;
// Positions count from 0: in "12:34:56" the colons stand at 2 and 5, the 3 at position 3 and the 5
// at position 6.
constexpr int kSecondColon = 5;
constexpr int kSecondsTens = 3;
constexpr int kFramesTens = 6;

// How far a mark of more minute digits ("105:00:00") moves those positions:
// the digits before its first colon beyond two.
int minutesShift(const QLineEdit *field)
{
    // A text without a colon gives -1 and so no shift. In "105:00:00" the colon is at 3, which
    // gives a shift of 1.
    const qsizetype colon = field->text().indexOf(QLatin1Char(':'));
    return colon > kFirstColon ? int(colon - kFirstColon) : 0;
}

// The caret of a field: the start of its selection, else the cursor.
int caretOf(const QLineEdit *field)
{
    // With a selection the cursor may stand at its far end, so the cursor alone would point one
    // character too far after timeFieldKeyPress has selected a digit.
    return field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
}

// The audio window is preferred because the dialog works on its list; the main window stands in
// when that one is not loaded, and with neither the dialog has no owner.
QWidget *defaultOwner()
{
    if (audioCDWindowLoaded())
        return audioCDWindow();
    MainWindowServices *main = mainServices();
    return main ? main->mainWidget() : nullptr;
}

} // namespace

// Builds the dialog hidden and empty of track data. The fields are filled on the first showing, by
// Form_Activate, so a caller may still replace the list with setTrackList before that.
frmTrackProperties::frmTrackProperties(QWidget *parent)
    : QDialog(parent ? parent : defaultOwner(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmTrackProperties"));
    setWindowTitle(QStringLiteral("Track Properties"));
    setModal(true);
    setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    // The controls must exist, with their object names, before the language is loaded at the end
    // of the constructor.
    createControls();

    if (audioCDWindowLoaded()) {
        frmAudioCD *audio = audioCDWindow();
        setTrackList(&audio->project(), audio->listFiles->selectionModel());
    }

    // Load: the main window's icon and the language file's section.
    if (MainWindowServices *main = mainServices())
        if (QWidget *w = main->mainWidget())
            setWindowIcon(w->windowIcon());
    loadWindowLanguage(this);
}

frmTrackProperties::~frmTrackProperties()
{
    // A closed dialog may be destroyed after a new one has been created. The comparison keeps the
    // old one from clearing the pointer to its successor.
    if (g_window == this)
        g_window = nullptr;
}

// Both pointers are watched, not owned, and either may be null: selectedRow then reports no row.
// The fields are not refilled here; loadTrack does that.
void frmTrackProperties::setTrackList(AudioProject *project, QItemSelectionModel *selection)
{
    m_project = project;
    m_selection = selection;
}

void frmTrackProperties::createControls()
{
    // These helpers create a control as a child of the given parent, which owns it. The rectangle
    // is in twips and relative to that parent, so controls inside a group box count from the box's
    // corner.
    const auto frame = [](QWidget *parent, const char *name, const char *caption, QRect at) {
        auto *g = new QGroupBox(QString::fromLatin1(caption), parent);
        g->setObjectName(QLatin1String(name));
        setTwipsGeometry(g, at);
        return g;
    };
    const auto label = [](QWidget *parent, const char *name, const char *caption, QRect at) {
        auto *l = new QLabel(QString::fromLatin1(caption), parent);
        l->setObjectName(QLatin1String(name));
        setTwipsGeometry(l, at);
        return l;
    };
    const auto value = [&label](QWidget *parent, const char *name, QRect at) {
        QLabel *l = label(parent, name, "", at);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto text = [](QWidget *parent, const char *name, const char *initial, QRect at) {
        auto *t = new QLineEdit(QString::fromLatin1(initial), parent);
        t->setObjectName(QLatin1String(name));
        setTwipsGeometry(t, at);
        return t;
    };
    const auto button = [](QWidget *parent, const char *name, const char *caption, QRect at) {
        auto *b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one
        // would then take over the default role from cmdCancel.
        b->setAutoDefault(false);
        setTwipsGeometry(b, at);
        return b;
    };
    const auto option = [](QWidget *parent, const char *name, const char *caption, QRect at) {
        auto *o = new QRadioButton(QString::fromLatin1(caption), parent);
        o->setObjectName(QLatin1String(name));
        setTwipsGeometry(o, at);
        return o;
    };

    // Left column: the media facts, the cut points and gap, the buttons.
    frameMediaInfo = frame(this, "frameMediaInfo", "Media Information", QRect(75, 30, 3825, 780));
    lblBitrate = label(frameMediaInfo, "lblBitrate", "Bitrate:", QRect(90, 285, 855, 210));
    lblBitrateVal = value(frameMediaInfo, "lblBitrateVal", QRect(945, 285, 600, 210));
    lblFreq = label(frameMediaInfo, "lblFreq", "Frequency:", QRect(1635, 285, 915, 210));
    lblFreqVal = value(frameMediaInfo, "lblFreqVal", QRect(2550, 285, 1185, 210));
    lblChannel = label(frameMediaInfo, "lblChannel", "Channels:", QRect(90, 510, 855, 210));
    lblChannelVal = value(frameMediaInfo, "lblChannelVal", QRect(945, 510, 600, 210));
    lblSamples = label(frameMediaInfo, "lblSamples", "Samples:", QRect(1635, 510, 915, 210));
    lblSamplesVal = value(frameMediaInfo, "lblSamplesVal", QRect(2550, 510, 1185, 210));

    frameTrackConfig = frame(this, "frameTrackConfig", "Track Configuration", QRect(75, 855, 3825, 1455));
    lblMarkIn = label(frameTrackConfig, "lblMarkIn", "Mark In:", QRect(90, 330, 855, 210));
    txtStartMS = text(frameTrackConfig, "txtStartMS", "00:00:00", QRect(945, 285, 930, 300));
    lblMarkOut = label(frameTrackConfig, "lblMarkOut", "Mark Out:", QRect(90, 690, 855, 210));
    txtFinishMS = text(frameTrackConfig, "txtFinishMS", "00:00:00", QRect(945, 645, 930, 300));
    txtPause = text(frameTrackConfig, "txtPause", "00:00:00", QRect(2025, 285, 930, 300));
    // Eight characters hold exactly "00:00:00", so a digit typed at the end is not added. The two
    // mark fields have no such limit, as their minutes may need three digits.
    txtPause->setMaxLength(8);
    optSilence = option(frameTrackConfig, "optSilence", "Silence", QRect(2025, 645, 1500, 255));
    optPregap = option(frameTrackConfig, "optPregap", "Pregap", QRect(2025, 900, 1500, 255));
    optPostgap = option(frameTrackConfig, "optPostgap", "Postgap", QRect(2025, 1155, 1500, 255));
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // selectedPregapType has a real choice to read.
    optSilence->setChecked(true);

    // Right column: the disc's and the track's CD-Text.
    frameAlbum = frame(this, "frameAlbum", "CD-Text: Album", QRect(3975, 30, 3000, 1365));
    lblAlbumTitle = label(frameAlbum, "lblAlbumTitle", "Title:", QRect(90, 330, 570, 210));
    txtAlbumTitle = text(frameAlbum, "txtAlbumTitle", "Unknown", QRect(690, 285, 2220, 300));
    LblAlbumArtist = label(frameAlbum, "LblAlbumArtist", "Artist:", QRect(90, 690, 570, 210));
    txtAlbumArtist = text(frameAlbum, "txtAlbumArtist", "Various", QRect(690, 645, 2220, 300));
    lblAlbumCat = label(frameAlbum, "lblAlbumCat", "Cat:", QRect(90, 1050, 570, 210));
    txtAlbumCatalog = text(frameAlbum, "txtAlbumCatalog", "", QRect(690, 1005, 2220, 300));
    txtAlbumCatalog->setMaxLength(13);

    frameTrack = frame(this, "frameTrack", "CD-Text: Track", QRect(3975, 1440, 3000, 1365));
    lblTrackTitle = label(frameTrack, "lblTrackTitle", "Title:", QRect(90, 330, 570, 210));
    txtTrackTitle = text(frameTrack, "txtTrackTitle", "Unknown", QRect(690, 285, 2220, 300));
    lblTrackArtist = label(frameTrack, "lblTrackArtist", "Artist:", QRect(90, 690, 570, 210));
    txtTrackArtist = text(frameTrack, "txtTrackArtist", "Unknown", QRect(690, 645, 1830, 300));
    cmdFill = button(frameTrack, "cmdFill", "..", QRect(2565, 645, 345, 300));
    lblTrackISRC = label(frameTrack, "lblTrackISRC", "ISRC:", QRect(90, 1050, 570, 210));
    txtTrackISRC = text(frameTrack, "txtTrackISRC", "", QRect(690, 1005, 2220, 300));
    txtTrackISRC->setMaxLength(12);

    auto *buttons = new QFrame(this);
    buttons->setFrameShape(QFrame::Box);
    buttons->setFrameShadow(QFrame::Sunken);
    setTwipsGeometry(buttons, QRect(75, 2355, 3825, 465));
    cmdPrevious = button(buttons, "cmdPrevious", "<<", QRect(90, 60, 600, 345));
    cmdOK = button(buttons, "cmdOK", "&Save", QRect(750, 60, 1125, 345));
    cmdCancel = button(buttons, "cmdCancel", "&Close", QRect(1935, 60, 1125, 345));
    cmdNext = button(buttons, "cmdNext", ">>", QRect(3120, 60, 600, 345));
    cmdCancel->setDefault(true);

    // The status bar's panels hold run-time texts only; they carry no name,
    // so the language files leave them alone.
    sbStatusBar = new QWidget(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setTwipsGeometry(sbStatusBar, QRect(0, kClientHeight - 285, kClientWidth, 285));
    // The last panel takes what the others leave: 900 + 600 + 1200 + 825 is 3525, and 7035 - 3525
    // leaves 3510 twips.
    static const int panelWidths[] = {900, 600, 1200, 825, kClientWidth - 3525};
    int left = 0;
    for (int n = 0; n < 5; ++n) {
        m_panels[n] = new QLabel(sbStatusBar);
        m_panels[n]->setFrameShape(QFrame::Panel);
        m_panels[n]->setFrameShadow(QFrame::Sunken);
        setTwipsGeometry(m_panels[n], QRect(left, 0, panelWidths[n], 285));
        left += panelWidths[n];
    }
    m_panels[0]->setText(QStringLiteral("0ms"));

    cmdGetAlbum = button(this, "cmdGetAlbum", "From Track", QRect(4065, 2400, 1350, 345));
    cmdReset = button(this, "cmdReset", "&Reset", QRect(5535, 2400, 1350, 345));
    cmdGetAlbum->hide();
    cmdReset->hide();

    // The overwrite rules live in the key handlers, so text must not come in by an input method or
    // a drop, which would pass them by.
    for (QLineEdit *field : {txtStartMS, txtFinishMS, txtPause}) {
        field->setAlignment(Qt::AlignCenter);
        // Every character reaches the field as a key, and none is dropped in.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        field->setAcceptDrops(false);
        field->installEventFilter(this);
    }
    // textChanged also fires for setText, so a gap text loaded from a record goes through the same
    // check as a typed one.
    connect(txtPause, &QLineEdit::textChanged, this, [this] { txtPause_Change(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdFill, &QPushButton::clicked, this, [this] { cmdFill_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { cmdPrevious_Click(); });
}

// Panel 1 is m_panels[0]. An index outside 1 to 5 gives an empty string.
QString frmTrackProperties::statusPanelText(int index) const
{
    return index >= 1 && index <= 5 ? m_panels[index - 1]->text() : QString();
}

// --- the selected row -------------------------------------------------------------

int frmTrackProperties::selectedRow() const
{
    // Both are QPointers, so this also covers a project or selection model destroyed while the
    // dialog is still there.
    if (!m_project || !m_selection)
        return -1;
    // The current index counts here, not the set of selected rows: with several rows selected the
    // dialog still works on one track.
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() && current.row() < m_project->count() ? current.row() : -1;
}

AudioObjects *frmTrackProperties::selectedTrack() const
{
    const int row = selectedRow();
    // The row only yields a key; the record itself is looked up by that key. The result can be
    // null even for a valid row, so callers test it.
    return row < 0 ? nullptr : m_project->colAllTracks.find(m_project->row(row).key);
}

// The captions and the constants do not pair by name: Silence stands for kGapPregap, and Pregap
// for kGapPreTrack. loadTrack applies the same pairs in reverse, so a change here needs its
// counterpart there.
QString frmTrackProperties::selectedPregapType() const
{
    if (optSilence->isChecked())
        return kGapPregap;
    if (optPostgap->isChecked())
        return kGapPostTrack;
    return kGapPreTrack;
}

// Takes the texts just as they stand in the controls, without checking them. checkChanges compares
// this set and cmdOK_Click saves it, so a new editable field must be added here and in loadTrack.
TrackPropertyFields frmTrackProperties::fields() const
{
    TrackPropertyFields f;
    f.Pause = txtPause->text();
    f.Start = txtStartMS->text();
    f.Finish = txtFinishMS->text();
    f.Title = txtTrackTitle->text();
    f.Artist = txtTrackArtist->text();
    f.ISRC = txtTrackISRC->text();
    f.PregapType = selectedPregapType();
    f.AlbumTitle = txtAlbumTitle->text();
    f.AlbumArtist = txtAlbumArtist->text();
    f.AlbumCatalog = txtAlbumCatalog->text();
    return f;
}

// --- load, save, changes --------------------------------------------------------------

void frmTrackProperties::loadTrack()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The title and the first panel need only the row, so they are set before the record is looked
    // up. The panel counts from 1: row 0 shows as track 1.
    setWindowTitle(m_project->row(row).label);
    m_panels[0]->setText(str(QStringLiteral("msgStatusTrack")) + QLatin1Char(' ') + QString::number(row + 1));
    AudioObjects *t = selectedTrack();
    if (!t)
        return;
    // The texts come from the same function that cmdOK_Click uses after saving, so a field looks
    // alike after a load and after a save.
    const TrackPropertyFields f = trackPropertyFields(*t, *m_project);
    txtPause->setText(f.Pause);
    txtStartMS->setText(f.Start);
    txtFinishMS->setText(f.Finish);
    txtTrackTitle->setText(f.Title);
    txtTrackArtist->setText(f.Artist);
    txtTrackISRC->setText(f.ISRC);
    // Turns the stored type back into a choice, the reverse of selectedPregapType.
    if (f.PregapType == kGapPregap)
        optSilence->setChecked(true);
    else if (f.PregapType == kGapPostTrack)
        optPostgap->setChecked(true);
    else if (f.PregapType == kGapPreTrack)
        optPregap->setChecked(true);
    txtAlbumTitle->setText(f.AlbumTitle);
    txtAlbumArtist->setText(f.AlbumArtist);
    txtAlbumCatalog->setText(f.AlbumCatalog);
    // Each field shows its text from the start, the caret before it.
    for (QLineEdit *field : {txtPause, txtStartMS, txtFinishMS, txtTrackTitle, txtTrackArtist, txtTrackISRC,
                             txtAlbumTitle, txtAlbumArtist, txtAlbumCatalog})
        field->setCursorPosition(0);

    // Shows the file's last extension in capitals: "song.mp3" gives "MP3", and a name without an
    // extension leaves the panel empty.
    m_panels[1]->setText(QFileInfo(t->FullPath).suffix().toUpper());
    m_panels[2]->setText(megabytesPanelText(t->DataLength));
    m_panels[3]->setText(t->Length);
    m_panels[4]->setText(titlePanelText(txtTrackTitle->text()));
    lblBitrateVal->setText(plainNumberText(t->Bitrate, 2));
    lblSamplesVal->setText(QString::number(t->Samples));
    lblChannelVal->setText(QString::number(t->Channels));
    lblFreqVal->setText(plainNumberText(t->Frequency, 2));
    // Pending events run once, but not while the dialog is being shown: a
    // modal run has no loop yet that a close could end.
    if (!m_activating)
        QCoreApplication::processEvents();
}

// Saves without closing the dialog. It does nothing when no row is current or the row has no
// record, which also makes the later dereference of selectedTrack depend on the row still being
// current.
void frmTrackProperties::cmdOK_Click()
{
    const int row = selectedRow();
    if (row < 0 || !selectedTrack())
        return;
    const QList<RefusedField> refused = saveTrackProperties(*m_project, row, fields());
    // The fields show what was stored, as a load shows it.
    const AudioObjects &t = *selectedTrack();
    const TrackPropertyFields stored = trackPropertyFields(t, *m_project);
    // The marks are written back because the stored values may differ from the typed ones; a field
    // left with the typed text could then count as changed at the next move or close.
    txtStartMS->setText(stored.Start);
    txtFinishMS->setText(stored.Finish);
    // A refused code stays in its box, so the message below can quote it and the user can correct
    // it.
    if (!refused.contains(RefusedField::ISRC))
        txtTrackISRC->setText(t.ISRC);
    // One message per refused field, made of its caption and the entered text, such as "ISRC:
    // ABC". Any value other than ISRC is reported as the catalog number.
    for (const RefusedField field : refused) {
        const QLabel *caption = field == RefusedField::ISRC ? lblTrackISRC : lblAlbumCat;
        const QLineEdit *box = field == RefusedField::ISRC ? txtTrackISRC : txtAlbumCatalog;
        MsgBoxOverMe(caption->text() + QLatin1Char(' ') + box->text(), vbOKOnly + vbExclamation);
    }
}

// Asks only when something differs. The answer is not passed on: after No the callers carry on and
// the edits are dropped, and after Yes they carry on even if a field was refused.
void frmTrackProperties::checkChanges()
{
    const AudioObjects *t = selectedTrack();
    if (!t || !trackPropertiesChanged(*t, *m_project, fields()))
        return;
    if (MsgBoxOverMe(str(QStringLiteral("msgSaveChanges")), vbYesNo + vbQuestion) == vbYes)
        cmdOK_Click();
}

// --- moves, fill, close -------------------------------------------------------------

void frmTrackProperties::move(int step)
{
    // This method hides QWidget::move inside the class, so positioning the window from here would
    // need the qualified name.
    const int row = selectedRow();
    if (row < 0)
        return;
    // Tested before the question, so pressing Next on the last track neither asks nor moves. With
    // 5 tracks, row 4 and step 1 give 5, which is out of range.
    const int to = row + step;
    if (to < 0 || to >= m_project->count())
        return;
    // The move happens whatever the answer.
    checkChanges();
    // The list may have changed or gone while the question was open, so the target is checked
    // again before it is used.
    if (!m_project || !m_selection || to >= m_project->count())
        return;
    // Only the row being left is deselected; other rows selected in the list stay so.
    const QModelIndex from = m_project->index(row, AudioProject::ColTrack);
    m_selection->select(from, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Moving the current index is what makes selectedRow return the new row, so it has to come
    // before loadTrack.
    m_selection->setCurrentIndex(m_project->index(to, AudioProject::ColTrack),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    loadTrack();
}

void frmTrackProperties::cmdNext_Click()
{
    move(1);
}

void frmTrackProperties::cmdPrevious_Click()
{
    move(-1);
}

// Works on the artist text in the box, saved or not, and writes it straight to the project and to
// every track record found. It does not wait for Save, and closing without saving does not undo
// it.
void frmTrackProperties::cmdFill_Click()
{
    if (MsgBoxOverMe(str(QStringLiteral("msgArtistFill")), vbOKCancel + vbQuestion) == vbCancel)
        return;
    const QString artist = txtTrackArtist->text();
    txtAlbumArtist->setText(artist);
    if (!m_project)
        return;
    m_project->strAlbumArtist = artist;
    // Goes over all rows, not just the selected one. A row whose key finds no record is skipped.
    for (int r = 0; r < m_project->count(); ++r)
        if (AudioObjects *t = m_project->colAllTracks.find(m_project->row(r).key))
            t->Artist = artist;
}

void frmTrackProperties::cmdCancel_Click()
{
    Form_Unload();
}

void frmTrackProperties::Form_Unload()
{
    // The close button, the close box, reject and the free functions below can all arrive here,
    // some of them for the same closing. The first call does the work and later ones return.
    if (m_unloaded)
        return;
    // Set before the question, so a second call made while it is open returns at once instead of
    // asking again.
    m_unloaded = true;
    // Must run while the fields and the selected row are still there to be compared and saved.
    checkChanges();
    if (g_window == this)
        g_window = nullptr;
    // A modal run ends; the dialog goes once its handlers have returned.
    if (isVisible())
        QDialog::done(QDialog::Rejected);
    // Deletion is deferred because this often runs inside a click or close handler of the dialog
    // itself; deleting here would pull the object from under that handler.
    deleteLater();
}

void frmTrackProperties::closeEvent(QCloseEvent *event)
{
    // The close box unloads the dialog; the Unload step never cancels.
    Form_Unload();
    // The base handler is not called: QDialog's own would go through reject and so come back to
    // Form_Unload.
    event->accept();
}

// Without this override QDialog would merely hide the dialog, leaving it loaded and the changes
// unasked for.
void frmTrackProperties::reject()
{
    Form_Unload();
}

void frmTrackProperties::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the numeric pad carries the keypad modifier, which would otherwise make it
    // fail the test for no modifiers.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A focused button takes its own Enter; elsewhere it is Close.
            if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
                button->click();
            else
                cmdCancel->click();
            return;
        case Qt::Key_Escape:
            // Esc steps to the next track; it does not close.
            cmdNext->click();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

// --- showing --------------------------------------------------------------------------

void frmTrackProperties::setVisible(bool visible)
{
    // Only for a change from hidden to shown, as the window flags must be settled before the
    // window appears.
    if (visible && !isVisible())
        applyAlwaysOnTop();
    QDialog::setVisible(visible);
    // The first showing fills the fields; showing the same dialog again does not. exec shows the
    // dialog before its event loop starts, and m_activating tells loadTrack to leave pending
    // events alone during that time.
    if (visible && !m_activated) {
        m_activated = true;
        m_activating = true;
        Form_Activate();
        m_activating = false;
    }
}

void frmTrackProperties::Form_Activate()
{
    loadTrack();
}

void frmTrackProperties::applyAlwaysOnTop()
{
    // Set while the dialog is hidden: new window flags on a shown modal
    // dialog would end its modal run.
    MainWindowServices *main = mainServices();
    // Without the main window's services the dialog is not kept on top.
    const bool onTop = main && main->menuChecked(QStringLiteral("mnuOnTop"));
    // Changing a window flag makes Qt set up the window anew, so it is done only when the flag
    // really differs.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

// Passes the dialog as the window to stand over; the hWndOver argument is ignored. The kv:: prefix
// is needed, since the bare name would find this method again.
int frmTrackProperties::MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title, qintptr, int Timeout)
{
    return kv::MsgBoxOverMe(this, Prompt, Buttons, Title, Timeout);
}

// --- the time fields ------------------------------------------------------------------

bool frmTrackProperties::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || (field != txtStartMS && field != txtFinishMS && field != txtPause))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // True keeps the key from the field, false lets the line edit handle it in its usual way.
        return timeFieldKeyPress(field, static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        // The caret is moved first, then the release goes on to the field as usual.
        timeFieldKeyRelease(field, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusOut: {
        // Leaving Mark In or Mark Out for another control (not a switch of
        // windows) holds the marks inside the track.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Popup focus, as when the field's context menu opens, is no real leaving either. The gap
        // field has no part in the marks.
        if (field != txtPause && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            clampMarks();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmTrackProperties::timeFieldKeyPress(QLineEdit *field, QKeyEvent *event)
{
    // Delete (with any modifier) is swallowed, and so is Backspace.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        return true;
    // Copy and paste work as in any field.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste))
        return false;
    // The dialog's keys and the keys that type nothing pass.
    const QString typed = event->text();
    // These keys do carry text, such as a carriage return or a tab, so without this list the digit
    // test below would swallow them and they would never reach the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    // Arrows, Home, End and bare modifier keys produce no text and move the caret as usual.
    if (typed.isEmpty())
        return false;

    // Overwrite: the character after the caret is the one replaced, a colon
    // is stepped over.
    int caret = caretOf(field);
    // The selection is what turns typing into overwriting. In "12:34:56" with the caret at 2, the
    // colon is found, the caret goes to 3 and the 3 is selected: typing 4 gives "12:44:56", while
    // 7 is refused.
    field->setSelection(caret, 1);
    if (field->text().mid(caret, 1) == QLatin1String(":")) {
        ++caret;
        field->setSelection(caret, 1);
    }
    const QChar c = typed.at(0);
    // Anything but a single digit is swallowed, which keeps letters and typed colons out of the
    // field.
    if (typed.size() != 1 || c < QLatin1Char('0') || c > QLatin1Char('9'))
        return true;
    // For "105:00:00" the shift is 1, so the limited positions become 4 and 7. The minute digits
    // take any value from 0 to 9.
    const int shift = minutesShift(field);
    if (c > QLatin1Char('5') && (caret == kSecondsTens + shift || caret == kFramesTens + shift))
        return true;
    // The field types the digit over the selection (at the end it adds it,
    // as far as the field's limit lets it).
    return false;
}

void frmTrackProperties::timeFieldKeyRelease(QLineEdit *field, QKeyEvent *event)
{
    // A held key sends repeated releases on some systems; only the real one moves the caret.
    if (event->isAutoRepeat())
        return;
    // Keeps the caret from resting before a colon. After the second minute digit of "12:34:56" is
    // typed the caret is at 2, and the release moves it to 3; arriving there with Left moves it to
    // 1 instead.
    const int caret = caretOf(field);
    const int shift = minutesShift(field);
    if (caret != kFirstColon + shift && caret != kSecondColon + shift)
        return;
    field->setCursorPosition(event->key() == Qt::Key_Left ? caret - 1 : caret + 1);
}

void frmTrackProperties::clampMarks()
{
    const AudioObjects *t = selectedTrack();
    if (!t)
        return;
    // Compared as milliseconds, since as plain text "105:00:00" would sort before "99:00:00".
    if (msfToMs(txtFinishMS->text()) > msfToMs(t->OrigLength))
        txtFinishMS->setText(t->OrigLength);
    // Runs after Mark Out has been limited, and the order matters. With a track of 03:00:00 and
    // marks 04:00:00 and 05:00:00, Mark Out drops to 03:00:00 and Mark In then follows it; the
    // other way round, Mark In would stay behind the end.
    if (msfToMs(txtFinishMS->text()) < msfToMs(txtStartMS->text()))
        txtStartMS->setText(txtFinishMS->text());
}

void frmTrackProperties::txtPause_Change()
{
    const QString normal = checkTime(txtPause->text(), false);
    // setText triggers this handler again, so the text is set only when it differs; the nested
    // call ends once checkTime returns its input unchanged. It also spares the caret, which
    // setText moves to the end.
    if (normal != txtPause->text())
        txtPause->setText(normal);
}

// --- the one dialog -----------------------------------------------------------------

frmTrackProperties *trackPropertiesWindow()
{
    if (!g_window)
        g_window = new frmTrackProperties;
    return g_window;
}

// False from the moment Form_Unload has cleared the pointer, even if the old object still waits
// for deletion.
bool trackPropertiesWindowLoaded()
{
    return !g_window.isNull();
}

void unload_frmTrackProperties()
{
    // A local watched pointer is needed because Form_Unload clears g_window and the dialog may be
    // destroyed meanwhile.
    QPointer<frmTrackProperties> w = g_window.data();
    if (!w)
        return;
    // Read beforehand, since Form_Unload hides the dialog and the answer would then always be no.
    const bool running = w->isVisible();
    w->Form_Unload();
    // Outside a modal run nothing of it is on the stack: it goes at once.
    if (!running)
        delete w.data();
}

void showTrackPropertiesWindow()
{
    QPointer<frmTrackProperties> w = trackPropertiesWindow();
    // Blocks until the dialog closes. Showing it runs setVisible, which fills it from the selected
    // row on its first showing.
    w->exec();
    // Closing unloads it; a run ended another way unloads it here.
    if (w)
        w->Form_Unload();
}

} // namespace kv
