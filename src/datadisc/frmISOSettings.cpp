/*
 * Runs the modal dialog that holds the file-system, session, boot and volume descriptor choices
 * for an ISO image and hands them out as one IsoOptions value. The constructor builds the
 * controls, then connects the rules and then loads the stored settings, so loading a changed value
 * runs the same rules as a click. The descriptor boxes share one event filter and the m_fields
 * table, which steer keys, length and the cleaning of text. OK checks the choices before it passes
 * the label to the project and stores the boxes. Closing hides the window, so its controls keep
 * their state until it is deleted.
 */
#include "datadisc/frmISOSettings.h"

#include "mainservices/mainServices.h"
#include "common/functions.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/isoOptions.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace kv {

namespace {

// Becomes null by itself when the dialog is deleted, also when a parent window deletes it, so no
// stale pointer is left for isoSettingsWindow to return.
QPointer<frmISOSettings> g_window;

// Positions and sizes are kept in twips, 15 to the pixel.
QRect tw(int left, int top, int width, int height)
{
    // Whole-number division drops the remainder: a width of 1290 gives 86 pixels, one of 1520
    // gives 101.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// The data window as the dialog sees it (the project kind and the root's
// text), while it is loaded.
class DataWindowProject : public IsoSettingsProject {
public:
    // Without a loaded data window both kinds read false, so loadSettings and saveSettings then
    // work on the members for CDs.
    bool blnDVD() const override { return dataCDWindowLoaded() && dataCDWindow()->blnDVD; }
    bool blnDVDVideo() const override { return dataCDWindowLoaded() && dataCDWindow()->blnDVDVideo; }
    void setRootText(const QString &text) override
    {
        // With no data window there is no root to rename, and the text is dropped.
        if (!dataCDWindowLoaded())
            return;
        dataCDWindow()->setRootText(text);
    }
};

DataWindowProject g_dataWindowProject;
// Null stands for the default, g_dataWindowProject. The pointer is not owned.
IsoSettingsProject *g_project = nullptr;

// Null while there are no main services; callers test it before they read or write a setting.
MainState *mainStateOrNull()
{
    MainWindowServices *main = mainServices();
    return main ? &main->state() : nullptr;
}

void setChecked(QCheckBox *box, bool ticked)
{
    box->setChecked(ticked);
}

} // namespace

// Returns the project set before, so a caller can put it back afterwards; null returns to the data
// window. The object passed must live as long as it is set, because isoSettingsProject hands out a
// reference to it.
IsoSettingsProject *setIsoSettingsProject(IsoSettingsProject *project)
{
    IsoSettingsProject *previous = g_project;
    g_project = project;
    return previous;
}

IsoSettingsProject &isoSettingsProject()
{
    return g_project ? *g_project : g_dataWindowProject;
}

// One volume descriptor field: its key filter, the most characters the user
// may enter, and whether leaving it cleans its text.
struct frmISOSettings::Field {
    // The two character filters go through checkASCII and Digits is tested in fieldKeyPress
    // itself; None lets each key through.
    enum Filter { DCharacters, ACharacters, Digits, None };
    QLineEdit *box = nullptr;
    Filter filter = None;
    int maxLength = 0;
    bool cleaned = false;
    // The last two texts the box held, to tell what an edit inserted.
    QString current;
    // Kept by the textChanged handler that buildControls connects: each change moves current here
    // before storing the new text.
    QString before;
};

// Without a parent the dialog belongs to the main window's widget, if there is one, which then
// also deletes it.
frmISOSettings::frmISOSettings(QWidget *parent)
    : QDialog(parent ? parent : (mainServices() ? mainServices()->mainWidget() : nullptr))
{
    setObjectName(QStringLiteral("frmISOSettings"));
    setWindowTitle(QStringLiteral("ISO Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(7035 / 15, 3150 / 15);
    setModal(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    buildControls();
    // Must come after buildControls, whose starting ticks would otherwise run the rules, and
    // before loadSettings, whose changes have to run them.
    connectRules();

    // Load: the main window's icon, the boxes for the project, the language.
    if (MainWindowServices *main = mainServices())
        if (QWidget *w = main->mainWidget())
            setWindowIcon(w->windowIcon());
    loadSettings();
    loadWindowLanguage(this);
}

// Defined here because destroying m_fields needs the complete Field type, which is defined in this
// source file.
frmISOSettings::~frmISOSettings() = default;

void frmISOSettings::buildControls()
{
    const auto label = [this](const char *name, const char *caption, QRect at) {
        auto *l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(at);
        return l;
    };
    // Besides making the box, enters it in m_fields and installs the event filter; both are
    // needed, since eventFilter ignores a box that fieldOf does not find.
    const auto field = [this](const char *name, const char *text, QRect at, Field::Filter filter, int maxLength,
                              bool cleaned) {
        auto *e = new QLineEdit(QString::fromLatin1(text), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(at);
        Field f;
        f.box = e;
        f.filter = filter;
        f.maxLength = maxLength;
        f.cleaned = cleaned;
        // The starting text is recorded by hand, because textChanged is not connected until the
        // end of buildControls.
        f.current = e->text();
        m_fields.append(f);
        e->installEventFilter(this);
        return e;
    };
    const auto check = [](QWidget *parent, const char *name, const char *caption, QRect at, bool ticked) {
        auto *c = new QCheckBox(QString::fromLatin1(caption), parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(at);
        c->setChecked(ticked);
        return c;
    };

    // Left column: the volume descriptor texts.
    const int lx = 90, lw = 1520, fx = 1620, fw = 1290, h = 285;
    // Rows are 390 twips, or 26 pixels, apart: row(3) is 120 + 3 * 390 = 1290, which tw turns into
    // 86 pixels. Labels sit 30 twips, 2 pixels, lower than their boxes.
    const auto row = [](int i) { return 120 + i * 390; };
    lblLabel = label("lblLabel", "Volume Label:", tw(lx, row(0) + 30, lw, h));
    txtLabel = field("txtLabel", "UNTITLED", tw(fx, row(0), fw, h), Field::DCharacters, 31, true);
    lblSysID = label("lblSysID", "System Identifier:", tw(lx, row(1) + 30, lw, h));
    txtSysID = field("txtSysID", "", tw(fx, row(1), fw, h), Field::ACharacters, 31, true);
    lblVolSet = label("lblVolSet", "Volume Set:", tw(lx, row(2) + 30, lw, h));
    txtVolSet = field("txtVolSet", "", tw(fx, row(2), fw, h), Field::ACharacters, 31, true);
    lblVolNo = label("lblVolNo", "Volume Number:", tw(lx, row(3) + 30, lw, h));
    txtVolNo = field("txtVolNo", "1", tw(fx, row(3), 400, h), Field::Digits, 2, false);
    lblVolSize = label("lblVolSize", "Of: ", tw(fx + 460, row(3) + 30, 380, h));
    txtVolSize = field("txtVolSize", "1", tw(fx + 880, row(3), 410, h), Field::Digits, 2, false);
    txtVolNo->setAlignment(Qt::AlignCenter);
    txtVolSize->setAlignment(Qt::AlignCenter);
    lblPublisher = label("lblPublisher", "Publisher:", tw(lx, row(4) + 30, lw, h));
    txtPublisher = field("txtPublisher", "", tw(fx, row(4), fw, h), Field::ACharacters, 128, true);
    lblPreparer = label("lblPreparer", "Data Preparer:", tw(lx, row(5) + 30, lw, h));
    txtPreparer = field("txtPreparer", "", tw(fx, row(5), fw, h), Field::ACharacters, 128, true);
    lblApplication = label("lblApplication", "Application:", tw(lx, row(6) + 30, lw, h));
    txtApplication = field("txtApplication", "KESTROVANE", tw(fx, row(6), fw, h), Field::ACharacters, 128, true);
    // Never shown, so always empty.
    lblAbstract = label("lblAbstract", "Abstract:", tw(lx, row(7) + 30, lw, h));
    txtAbstract = field("txtAbstract", "", tw(fx, row(7), fw, h), Field::DCharacters, 128, false);
    lblBibliographic = label("lblBibliographic", "Bibliographic:", tw(lx, row(8) + 30, lw, h));
    txtBibliographic = field("txtBibliographic", "", tw(fx, row(8), fw, h), Field::DCharacters, 128, false);
    lblCopyright = label("lblCopyright", "Copyright:", tw(lx, row(9) + 30, lw, h));
    txtCopyright = field("txtCopyright", "", tw(fx, row(9), fw, h), Field::DCharacters, 128, false);
    // Hidden rather than left out: isoOptions, cmdClear_Click and enableTooltips use the text
    // boxes of these rows as well.
    for (QWidget *w : std::initializer_list<QWidget *>{lblAbstract, txtAbstract, lblBibliographic, txtBibliographic,
                                                        lblCopyright, txtCopyright})
        w->hide();

    // Middle column: the ten file-system boxes.
    const int mx = 3030, mw = 1700;
    const auto mrow = [](int i) { return 90 + i * 300; };
    // Built ticked before the rules are connected, so loading a stored tick into the new dialog is
    // no change and does not bring up the question of chkCompliantPVD_Click.
    chkCompliantPVD = check(this, "chkCompliantPVD", "Compliant PVD", tw(mx, mrow(0), mw, 255), true);
    chkISOLevel2 = check(this, "chkISOLevel2", "ISO Level 2", tw(mx, mrow(1), mw, 255), false);
    chkISO1999 = check(this, "chkISO1999", "ISO9660:1999", tw(mx, mrow(2), mw, 255), false);
    chkJoliet = check(this, "chkJoliet", "Joliet Names", tw(mx, mrow(3), mw, 255), true);
    chkLongJoliet = check(this, "chkLongJoliet", "Long Joliet Names", tw(mx, mrow(4), mw, 255), false);
    chkUDF = check(this, "chkUDF", "UDF v1.02", tw(mx, mrow(5), mw, 255), false);
    chkRockRidge = check(this, "chkRockRidge", "Rock Ridge", tw(mx, mrow(6), mw, 255), true);
    chkVersionNo = check(this, "chkVersionNo", "Omit Version No.", tw(mx, mrow(7), mw, 255), false);
    chkRelaxISO = check(this, "chkRelaxISO", "Relax ISO9660", tw(mx, mrow(8), mw, 255), false);
    chkDontRelocate = check(this, "chkDontRelocate", "No Folder Limit", tw(mx, mrow(9), mw, 255), false);

    // Right column: the session group, the boot group and OK.
    auto *fraSession = new QFrame(this);
    fraSession->setFrameShape(QFrame::Box);
    fraSession->setGeometry(tw(4800, 60, 2115, 660));
    chkMulti = check(fraSession, "chkMulti", "Add New Session", tw(120, 90, 1880, 255), false);
    chkImport = check(fraSession, "chkImport", "Import Session", tw(120, 360, 1880, 255), false);
    // Set by hand to match the unticked Add New Session box, whose rule runs on a change and has
    // not run yet.
    chkImport->setEnabled(false);

    auto *fraBoot = new QFrame(this);
    fraBoot->setFrameShape(QFrame::Box);
    fraBoot->setGeometry(tw(4800, 780, 2115, 1650));
    chkBootImage = check(fraBoot, "chkBootImage", "Bootable Image", tw(120, 90, 1880, 255), false);
    chkNoEmulation = check(fraBoot, "chkNoEmulation", "No Emulation", tw(120, 360, 1880, 255), false);
    chkLoadSize = check(fraBoot, "chkLoadSize", "Load Size", tw(120, 645, 1230, 255), false);
    txtLoadSize = new QLineEdit(fraBoot);
    txtLoadSize->setObjectName(QStringLiteral("txtLoadSize"));
    txtLoadSize->setGeometry(tw(1400, 615, 600, 285));
    txtLoadSize->setAlignment(Qt::AlignCenter);
    {
        // Entered without the event filter, so its keys are not filtered and leaving it cleans
        // nothing; just the tracking of its text and the length rule apply. The empty current
        // matches the empty new box.
        Field f;
        f.box = txtLoadSize;
        f.maxLength = 128;
        m_fields.append(f);
    }
    chkBootInfoTable = check(fraBoot, "chkBootInfoTable", "Boot Info Table", tw(120, 930, 1880, 255), false);
    txtBootImage = new QLineEdit(QStringLiteral("No Boot Image"), fraBoot);
    txtBootImage->setObjectName(QStringLiteral("txtBootImage"));
    txtBootImage->setGeometry(tw(120, 1260, 1560, 285));
    // Shows the bare file name for information; the full path is kept in strBootImage.
    txtBootImage->setReadOnly(true);
    cmdBootImage = new QPushButton(QStringLiteral("."), fraBoot);
    cmdBootImage->setObjectName(QStringLiteral("cmdBootImage"));
    cmdBootImage->setGeometry(tw(1715, 1260, 285, 285));
    // The state that belongs to an unticked Bootable Image box; chkBootImage_Click takes over from
    // the first change on.
    for (QWidget *w : std::initializer_list<QWidget *>{chkNoEmulation, chkLoadSize, txtLoadSize, chkBootInfoTable,
                                                        txtBootImage, cmdBootImage})
        w->setEnabled(false);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(tw(5835, 2610, 1080, 375));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // press one of them.
    cmdOK->setAutoDefault(false);
    cmdBootImage->setAutoDefault(false);

    cmdClear = new QPushButton(QStringLiteral("Clear fields"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setAutoDefault(false);
    cmdClear->hide();
    mnuTextbox = new QMenu(QStringLiteral("Textbox"), this);
    mnuTextbox->setObjectName(QStringLiteral("mnuTextbox"));
    mnuCompliantPVD = mnuTextbox->addAction(QStringLiteral("&Compliant PVD"));
    mnuCompliantPVD->setObjectName(QStringLiteral("mnuCompliantPVD"));

    // Connected once the table is full. The handlers capture the box and look its entry up each
    // time, so they hold no address inside m_fields that growing the list could move.
    for (Field &f : m_fields) {
        QLineEdit *box = f.box;
        connect(box, &QLineEdit::textChanged, this, [this, box](const QString &text) {
            for (Field &g : m_fields)
                if (g.box == box) {
                    g.before = g.current;
                    g.current = text;
                }
        });
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString &text) {
            if (const Field *g = fieldOf(box))
                fieldEdited(*g, text);
        });
    }
}

void frmISOSettings::connectRules()
{
    // Value changes, also those made by code, run the rules; setting a box
    // to the value it has changes nothing and runs nothing.
    const auto rule = [this](QCheckBox *box, void (frmISOSettings::*handler)()) {
        // A handler that changes another box therefore sets off that box's rule before it goes on.
        // The chains end because a box that already has the value sends no signal.
        connect(box, &QCheckBox::toggled, this, [this, handler] { (this->*handler)(); });
    };
    rule(chkCompliantPVD, &frmISOSettings::chkCompliantPVD_Click);
    rule(chkISOLevel2, &frmISOSettings::chkISOLevel2_Click);
    rule(chkISO1999, &frmISOSettings::chkISO1999_Click);
    rule(chkJoliet, &frmISOSettings::chkJoliet_Click);
    rule(chkMulti, &frmISOSettings::chkMulti_Click);
    rule(chkBootImage, &frmISOSettings::chkBootImage_Click);
    rule(chkNoEmulation, &frmISOSettings::chkNoEmulation_Click);
    rule(chkLoadSize, &frmISOSettings::chkLoadSize_Click);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdBootImage, &QPushButton::clicked, this, [this] { cmdBootImage_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
}

// The boxes whose ticks a DVD-Video project dictates, the same twelve that loadSettings sets in
// that case. Compliant PVD is not among them and stays open to the user. A box added to that
// branch belongs here too, or it would not be locked.
QList<QCheckBox *> frmISOSettings::lockedBoxes() const
{
    return {chkJoliet,  chkLongJoliet, chkRockRidge,    chkUDF,   chkISOLevel2, chkISO1999,
            chkVersionNo, chkRelaxISO, chkDontRelocate, chkMulti, chkImport,    chkBootImage};
}

// Reads the controls at the moment of the call, so changes not yet confirmed with OK count as
// well. A disabled box still reports its tick: No Emulation can read 1 while Bootable Image reads
// 0, so the boot options have meaning only together with chkBootImage.
IsoOptions frmISOSettings::isoOptions() const
{
    const auto v = [](const QCheckBox *box) { return box->isChecked() ? 1 : 0; };
    IsoOptions o;
    o.chkUDF = v(chkUDF);
    o.chkJoliet = v(chkJoliet);
    o.chkLongJoliet = v(chkLongJoliet);
    o.chkRockRidge = v(chkRockRidge);
    o.chkISOLevel2 = v(chkISOLevel2);
    o.chkVersionNo = v(chkVersionNo);
    o.chkDontRelocate = v(chkDontRelocate);
    o.chkISO1999 = v(chkISO1999);
    o.chkRelaxISO = v(chkRelaxISO);
    o.chkBootImage = v(chkBootImage);
    o.chkNoEmulation = v(chkNoEmulation);
    o.chkLoadSize = v(chkLoadSize);
    o.chkBootInfoTable = v(chkBootInfoTable);
    o.txtLabel = txtLabel->text();
    o.txtSysID = txtSysID->text();
    o.txtVolSet = txtVolSet->text();
    o.txtVolSize = txtVolSize->text();
    o.txtVolNo = txtVolNo->text();
    o.txtPublisher = txtPublisher->text();
    o.txtPreparer = txtPreparer->text();
    o.txtApplication = txtApplication->text();
    o.txtAbstract = txtAbstract->text();
    o.txtBibliographic = txtBibliographic->text();
    o.txtCopyright = txtCopyright->text();
    o.txtLoadSize = txtLoadSize->text();
    // The full path, not the file name shown in txtBootImage.
    o.strBootImage = strBootImage;
    return o;
}

// --- settings --------------------------------------------------------------

void frmISOSettings::loadSettings()
{
    // Without main services, and outside DVD-Video, no tick is changed and the boxes keep the
    // values they had. The texts, the session boxes and the boot options have no stored setting.
    IsoSettingsProject &project = isoSettingsProject();
    const bool dvdVideo = project.blnDVDVideo();
    // UDF is the one box ticked for DVD-Video; Compliant PVD is left as it stands.
    if (dvdVideo) {
        setChecked(chkJoliet, false);
        setChecked(chkLongJoliet, false);
        setChecked(chkRockRidge, false);
        setChecked(chkUDF, true);
        setChecked(chkISOLevel2, false);
        setChecked(chkISO1999, false);
        setChecked(chkVersionNo, false);
        setChecked(chkRelaxISO, false);
        setChecked(chkDontRelocate, false);
        setChecked(chkMulti, false);
        setChecked(chkImport, false);
        setChecked(chkBootImage, false);
    } else if (MainState *s = mainStateOrNull()) {
        // CD and DVD projects each have their own set of stored values, and this flag picks the
        // set.
        const bool dvd = project.blnDVD();
        setChecked(chkISOLevel2, dvd ? s->b31chrsDVD : s->b31chrs);
        setChecked(chkJoliet, dvd ? s->bJolietDVD : s->bJoliet);
        setChecked(chkLongJoliet, dvd ? s->bLongJolietDVD : s->bLongJoliet);
        setChecked(chkRockRidge, dvd ? s->bRockRidgeDVD : s->bRockRidge);
        setChecked(chkUDF, dvd ? s->bUDFDVD : s->bUDF);
        setChecked(chkDontRelocate, dvd ? s->bDontRelocateDVD : s->bDontRelocate);
        setChecked(chkCompliantPVD, dvd ? s->bUpperCaseDVD : s->bUpperCase);
        setChecked(chkVersionNo, dvd ? s->bVersionNoDVD : s->bVersionNo);
        // When this line ticks the box, its rule clears ISO Level 2, No Folder Limit and Omit
        // Version No., so a stored ISO9660:1999 wins over those three although they were set
        // above.
        setChecked(chkISO1999, dvd ? s->blnISOLevel4DVD : s->blnISOLevel4);
        setChecked(chkRelaxISO, dvd ? s->bRelaxISODVD : s->bRelaxISO);
    }
    for (QCheckBox *box : lockedBoxes())
        box->setEnabled(!dvdVideo);
}

void frmISOSettings::saveSettings()
{
    IsoSettingsProject &project = isoSettingsProject();
    // The ticks of a DVD-Video project were forced by loadSettings and are not the user's choice,
    // so they must not overwrite the stored settings; the boxes are just unlocked.
    if (project.blnDVDVideo()) {
        for (QCheckBox *box : lockedBoxes())
            box->setEnabled(true);
        return;
    }
    MainState *s = mainStateOrNull();
    if (!s)
        return;
    // Each conditional below names the member itself, not a copy, so the assignment lands in
    // MainState. The pairs have to match those in loadSettings, or a tick would come back in
    // another box.
    const bool dvd = project.blnDVD();
    (dvd ? s->b31chrsDVD : s->b31chrs) = chkISOLevel2->isChecked();
    (dvd ? s->bJolietDVD : s->bJoliet) = chkJoliet->isChecked();
    (dvd ? s->bLongJolietDVD : s->bLongJoliet) = chkLongJoliet->isChecked();
    (dvd ? s->bRockRidgeDVD : s->bRockRidge) = chkRockRidge->isChecked();
    (dvd ? s->bUDFDVD : s->bUDF) = chkUDF->isChecked();
    (dvd ? s->bDontRelocateDVD : s->bDontRelocate) = chkDontRelocate->isChecked();
    (dvd ? s->bUpperCaseDVD : s->bUpperCase) = chkCompliantPVD->isChecked();
    (dvd ? s->bVersionNoDVD : s->bVersionNo) = chkVersionNo->isChecked();
    (dvd ? s->bRelaxISODVD : s->bRelaxISO) = chkRelaxISO->isChecked();
    (dvd ? s->blnISOLevel4DVD : s->blnISOLevel4) = chkISO1999->isChecked();
}

// Returns true when OK may go on. If isoLimitLines reports nothing for the chosen file systems, no
// question is asked.
bool frmISOSettings::checkSettings()
{
    IsoLimitBoxes boxes;
    boxes.joliet = chkJoliet->isChecked();
    boxes.longJoliet = chkLongJoliet->isChecked();
    boxes.rockRidge = chkRockRidge->isChecked();
    boxes.iso1999 = chkISO1999->isChecked();
    boxes.udf = chkUDF->isChecked();
    const QString lines = isoLimitLines(boxes);
    if (lines.isEmpty())
        return true;
    const QString prompt = str(QStringLiteral("msgFilesystemLimitations")) + QStringLiteral("\r\n\r\n") + lines;
    // Cancel alone stops; each other answer accepts the limitations.
    return MsgBoxOverMe(prompt, vbInformation | vbOKCancel, QString()) != vbCancel;
}

// The unnamed window argument is ignored, as the message always belongs to this dialog.
int frmISOSettings::MsgBoxOverMe(const QString &Prompt, int Buttons, const QString &Title, qintptr, int Timeout)
{
    // The kv:: is needed: a plain MsgBoxOverMe would find this member function and not the free
    // one.
    return kv::MsgBoxOverMe(this, Prompt, Buttons, Title, Timeout);
}

// --- the buttons -------------------------------------------------------------

void frmISOSettings::cmdOK_Click()
{
    // Everything that can refuse comes before the first change, so after a refusal the dialog
    // stays open, and the project and the stored settings are as they were.
    if (!checkSettings())
        return;
    if (chkBootImage->isChecked()) {
        const QFileInfo boot(strBootImage);
        // Tested here and not just when chosen, because the file may have gone since, or the box
        // may be ticked with no file picked. A folder exists too, hence the separate isDir test.
        if (strBootImage.isEmpty() || !boot.exists() || boot.isDir()) {
            MsgBoxOverMe(str(QStringLiteral("msgBootPathError")), vbExclamation | vbOKOnly, QString());
            return;
        }
    }
    isoSettingsProject().setRootText(txtLabel->text());
    saveSettings();
    hide();
}

void frmISOSettings::cmdBootImage_Click()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.filter = QStringLiteral("Boot Image File (*.bin;*.img;*.ima)|*.bin;*.img;*.ima|All Files (*.*)|*.*");
    request.parent = this;
    const QString chosen = prompt().fileDialog(request);
    // An empty answer also drops an image chosen earlier. Bootable Image stays ticked, so OK
    // refuses until a file is picked or the box is unticked.
    if (chosen.isEmpty()) {
        txtBootImage->setText(QStringLiteral("No Boot Image"));
        strBootImage.clear();
        return;
    }
    txtBootImage->setText(QFileInfo(chosen).fileName());
    strBootImage = chosen;
    // The dialog may have moved the working folder.
    QDir::setCurrent(platform::programFolder());
}

// Resets the descriptor texts and leaves the tick boxes, the load size and the boot image alone.
void frmISOSettings::cmdClear_Click()
{
    const MainState *s = mainStateOrNull();
    // Without main services the date is not the sortable form. Text set by code sends no
    // textEdited, so the length rule does not run on it.
    txtLabel->setText(dateStamp(s && s->blnSortableDate));
    for (QLineEdit *e : {txtSysID, txtVolSet, txtPublisher, txtPreparer, txtAbstract, txtBibliographic, txtCopyright})
        e->clear();
    txtVolSize->setText(QStringLiteral("1"));
    txtVolNo->setText(QStringLiteral("1"));
    txtApplication->setText(QStringLiteral("KESTROVANE"));
}

// --- the rules ---------------------------------------------------------------

void frmISOSettings::chkCompliantPVD_Click()
{
    if (!chkCompliantPVD->isChecked())
        return;
    // Ticking needs the user's consent. Unticking on any other answer calls this handler again
    // through toggled, and that call ends at the test above.
    if (MsgBoxOverMe(str(QStringLiteral("msgCompliantPVD")), vbInformation | vbOKCancel, QString()) != vbOK) {
        chkCompliantPVD->setChecked(false);
        return;
    }
    // The box is ticked by now, as fieldValidate requires, so texts entered before are cleaned at
    // once instead of when their field is next left.
    for (QLineEdit *e : {txtLabel, txtSysID, txtVolSet, txtPublisher, txtPreparer, txtApplication})
        if (const Field *f = fieldOf(e))
            fieldValidate(*f);
}

// ISO Level 2 and ISO9660:1999 exclude each other. Unticking the other one here runs its rule,
// which makes the boxes it had locked available again.
void frmISOSettings::chkISOLevel2_Click()
{
    if (chkISOLevel2->isChecked())
        chkISO1999->setChecked(false);
}

void frmISOSettings::chkISO1999_Click()
{
    const bool ticked = chkISO1999->isChecked();
    // The ticks are cleared as well as disabled, because isoOptions reads disabled boxes too and
    // would still pass them on.
    if (ticked) {
        chkISOLevel2->setChecked(false);
        chkDontRelocate->setChecked(false);
        chkVersionNo->setChecked(false);
        chkRelaxISO->setChecked(false);
    } else {
        chkDontRelocate->setChecked(false);
    }
    chkRelaxISO->setEnabled(!ticked);
    chkDontRelocate->setEnabled(!ticked);
    chkVersionNo->setEnabled(!ticked);
}

void frmISOSettings::chkJoliet_Click()
{
    if (!chkJoliet->isChecked()) {
        // Long Joliet depends on Joliet; a tick left in the disabled box would still reach
        // isoOptions and saveSettings.
        chkLongJoliet->setChecked(false);
        chkLongJoliet->setEnabled(false);
    } else {
        chkLongJoliet->setEnabled(true);
    }
}

void frmISOSettings::chkMulti_Click()
{
    const bool ticked = chkMulti->isChecked();
    chkImport->setEnabled(ticked);
    // Import follows each change of Add New Session, but the user can untick it afterwards and add
    // a session without importing.
    chkImport->setChecked(ticked);
}

void frmISOSettings::chkBootImage_Click()
{
    const bool ticked = chkBootImage->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{cmdBootImage, txtBootImage, chkNoEmulation, chkLoadSize,
                                                        chkBootInfoTable})
        w->setEnabled(ticked);
    // The number needs both ticks: Load Size may have kept its tick from before Bootable Image was
    // switched off.
    txtLoadSize->setEnabled(ticked && chkLoadSize->isChecked());
    if (!ticked) {
        txtBootImage->setText(QStringLiteral("No Boot Image"));
        // Forgets the path, so ticking the box again calls for a new choice of file. The ticks of
        // the other boot options are kept.
        strBootImage.clear();
        txtLoadSize->setEnabled(false);
    }
}

void frmISOSettings::chkNoEmulation_Click()
{
    const bool ticked = chkNoEmulation->isChecked();
    chkLoadSize->setEnabled(ticked);
    // Unticking runs chkLoadSize_Click, which disables the number box; the number typed there
    // stays.
    if (!ticked)
        chkLoadSize->setChecked(false);
}

void frmISOSettings::chkLoadSize_Click()
{
    txtLoadSize->setEnabled(chkLoadSize->isChecked());
}

// --- the volume descriptor fields ---------------------------------------------

const frmISOSettings::Field *frmISOSettings::fieldOf(const QObject *object) const
{
    for (const Field &f : m_fields)
        if (f.box == object)
            return &f;
    return nullptr;
}

// True means the key is used up and the box must not see it; false leaves it to the box. With the
// Digits filter, "7" comes through unchanged and the box inserts it, "a" leaves nothing and is
// swallowed, and a key event carrying "1a" inserts "1".
bool frmISOSettings::fieldKeyPress(const Field &field, QKeyEvent *key)
{
    // Only keys that produce a character go through the filter; moving,
    // deleting and leaving the field do not.
    const QString text = key->text();
    if (text.isEmpty() || field.filter == Field::None)
        return false;
    // These keys can carry a control character as their text, so they are told apart by key code
    // before the filter would refuse them.
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    // Read for each key, so a change of the box takes effect with the next character.
    const bool compliant = chkCompliantPVD->isChecked();
    QString out;
    // Goes by whole code points, so a character stored as two UTF-16 units is tested once.
    for (const char32_t c : text.toUcs4()) {
        int r = 0;
        if (field.filter == Field::Digits)
            r = (c == 8 || (c >= '0' && c <= '9')) ? int(c) : 0;
        else
            r = checkASCII(int(c), field.filter == Field::ACharacters, compliant);
        if (r == 8 && text.size() == 1)
            return false; // Backspace does its work
        // Zero means refused. checkASCII may also hand back another character than the one typed,
        // so the result is collected and not the input.
        if (r > 0 && r != 8) {
            const char32_t k = char32_t(r);
            out += QString::fromUcs4(&k, 1);
        }
    }
    // Nothing was changed or refused, so the box handles the key in its normal way.
    if (out == text)
        return false;
    if (!out.isEmpty())
        field.box->insert(out);
    return true;
}

void frmISOSettings::fieldValidate(const Field &field)
{
    if (!field.cleaned || !chkCompliantPVD->isChecked())
        return;
    // The label is filtered with the same flags as a rename of the root in
    // treeFolders_AfterLabelEdit, so both ways of naming the disc give the same text.
    const bool label = field.box == txtLabel;
    field.box->setText(isoFilter(field.box->text(), !label, !label, false, false));
}

void frmISOSettings::fieldEdited(const Field &field, const QString &text)
{
    // The limit holds for what the user types or pastes; a text the program
    // set stays whole, and shortening it is always allowed.
    const QString old = text == field.current ? field.before : field.current;
    if (text.size() <= field.maxLength || text.size() <= old.size())
        return;
    // Finds the inserted part between the common start and the common end. With a limit of 31,
    // pasting 5 characters after the 10th of 30 gives prefix 10, suffix 20, inserted 5, kept 30
    // and room 1: the first pasted character stays and the text is 31 long.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(old.size(), text.size());
    while (prefix < shorter && old.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // Stopping at shorter - prefix keeps a character from counting twice. From "aa" to "aaa" the
    // prefix is 2, so the suffix must be 0; a suffix of 2 would make inserted 3 - 2 - 2 = -1.
    while (suffix < shorter - prefix && old.at(old.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    const qsizetype inserted = text.size() - prefix - suffix;
    const qsizetype kept = text.size() - inserted;
    // Negative when a text set by the program is already over the limit: with 40 kept and a limit
    // of 31 it would be -9. The clamp makes it 0, so the insertion goes and the old text stays
    // whole.
    const qsizetype room = std::clamp<qsizetype>(field.maxLength - kept, 0, inserted);
    const QString limited = text.left(prefix + room) + text.right(suffix);
    QLineEdit *box = field.box;
    box->setText(limited);
    // setText moves the cursor to the end; this puts it back behind the part that was inserted.
    box->setCursorPosition(int(prefix + room));
}

bool frmISOSettings::eventFilter(QObject *watched, QEvent *event)
{
    const Field *field = fieldOf(watched);
    if (field) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (fieldKeyPress(*field, static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::FocusIn:
            // Queued so that it runs after the current event: a click that brings the focus still
            // has to place the cursor, which would undo a selection made now. Coming back from a
            // popup such as the context menu keeps the selection.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(field->box, &QLineEdit::selectAll, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Opening a popup or switching to another window is not leaving the field, so a
            // half-typed text is not cleaned then.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                fieldValidate(*field);
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- tooltips and the window ----------------------------------------------------

void frmISOSettings::enableTooltips(bool enable)
{
    // Pairs each control with the key of its text. The texts are fetched anew on each call.
    const QList<QPair<QWidget *, const char *>> tips = {
        {txtLabel, "tipISODiscLabel"},
        {txtSysID, "tipISOSystemID"},
        {txtVolSet, "tipISOVolumeName"},
        {txtVolSize, "tipISOVolumeTotal"},
        {txtVolNo, "tipISOVolumeNumber"},
        {txtPublisher, "tipISOPublisher"},
        {txtPreparer, "tipISOPreparer"},
        {txtApplication, "tipISOApplication"},
        {txtAbstract, "tipISOAbstract"},
        {txtBibliographic, "tipISOBibliographic"},
        {txtCopyright, "tipISOCopyright"},
        {chkISOLevel2, "tipISOLevel2"},
        {chkJoliet, "tipISOJoliet"},
        {chkLongJoliet, "tipISOLongJoliet"},
        {chkRockRidge, "tipISORockRidge"},
        {chkUDF, "tipISOUDF"},
        {chkDontRelocate, "tipISODontRelocate"},
        {chkCompliantPVD, "tipISOCompliantPVD"},
        {chkVersionNo, "tipISOVersionNumbers"},
        {chkISO1999, "tipISO1999"},
        {chkRelaxISO, "tipISORelaxISO"},
        {chkBootImage, "tipISOBootable"},
        {txtBootImage, "tipISOBootImage"},
        {chkNoEmulation, "tipISONoEmulation"},
        {chkLoadSize, "tipISOLoadSize"},
        {chkBootInfoTable, "tipISOBootInfoTable"},
        {chkMulti, "tipISOMultiSession"},
        {chkImport, "tipISOImportSession"},
    };
    // An empty tooltip is how Qt shows none, so the same loop switches them off.
    for (const auto &[control, key] : tips)
        control->setToolTip(enable ? str(QString::fromLatin1(key)) : QString());
}

// Runs each time the window becomes active, so a change of either menu setting is picked up then.
// Without main services both count as off.
void frmISOSettings::Form_Activate()
{
    MainWindowServices *main = mainServices();
    enableTooltips(main && main->menuChecked(QStringLiteral("mnuMouseOver")));
    platform::setStaysOnTopInPlace(this, main && main->menuChecked(QStringLiteral("mnuOnTop")));
}

bool frmISOSettings::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void frmISOSettings::showEvent(QShowEvent *event)
{
    // Centred over the window that opens it.
    QWidget *opener = QApplication::activeWindow();
    // The active window can be missing, or be this dialog itself; the parent's window takes its
    // place.
    if (!opener || opener == this)
        opener = parentWidget() ? parentWidget()->window() : nullptr;
    // With no visible window to centre on, the position is left alone. Otherwise half the spare
    // room goes on each side: an opener 800 wide at 100 and a frame 480 wide give 100 + 160 = 260.
    if (opener && opener->isVisible()) {
        const QRect o = opener->frameGeometry();
        move(o.left() + (o.width() - frameGeometry().width()) / 2,
             o.top() + (o.height() - frameGeometry().height()) / 2);
    }
    QDialog::showEvent(event);
}

// Leaving this way neither checks nor stores the settings, but the controls keep what was changed,
// and isoOptions reads them as they stand.
void frmISOSettings::closeEvent(QCloseEvent *event)
{
    // Closing only hides the dialog; it is unloaded by code alone.
    event->ignore();
    hide();
}

// QDialog::reject is not called, so no rejected or finished signal is sent.
void frmISOSettings::reject()
{
    // Escape: the same as the close box.
    hide();
}

// Builds the dialog on first use and afterwards returns the same one, with its texts and ticks as
// they were left. To ask whether it exists without creating it, use isoSettingsWindowLoaded.
frmISOSettings *isoSettingsWindow()
{
    if (!g_window)
        g_window = new frmISOSettings;
    return g_window;
}

bool isoSettingsWindowLoaded()
{
    return !g_window.isNull();
}

// Does nothing if no dialog exists. g_window clears itself, so the next isoSettingsWindow call
// builds a new dialog and reads the stored settings again; descriptor texts and the boot image are
// lost with the old one.
void unload_frmISOSettings()
{
    delete g_window.data();
}

} // namespace kv
