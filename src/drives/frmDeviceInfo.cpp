/*
 * Shows a modal window with one page about the selected writer and one about the medium in it.
 * ShowDeviceInfo fills the device page from the drive record and then runs the dialog; the first
 * showEvent queues the medium query, which runs cdrdao through objDOS and parses its collected
 * output. While the tool runs, its lines arrive in objDOS_ReceiveOutputs, which logs them and can
 * end the tool. fillDevicePage has to come first, because it sets the intDeviceIndex that the
 * medium query uses. The check boxes are displays: their Tag property holds the value, and a click
 * is undone from it.
 */
#include "drives/frmDeviceInfo.h"

#include "mainservices/mainServices.h"
#include "common/errors.h"
#include "common/errortrap.h"
#include "common/strings.h"
#include "drives/cdrdaocommands.h"
#include "drives/deviceargs.h"
#include "drives/mediainfo.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "runner/DOSOutputs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

namespace kv {

// --- computations ----------------------------------------------------------------

namespace {

// The searched feature names of the nine boxes of each frame; box 8 looks in
// OtherFeatures, write box 7 is the buffer protection.
const char *const kFeatureNames[9] = {"CD-R ", "CD-RW ", "DVD-RAM ", "DVD-R ", "DVD-RW ",
                                      "DVD+R ", "DVD+RW ", "DVD-ROM ", nullptr};

// Captions go by the same index as kFeatureNames, so the arrays must be reordered together. The
// read and write captions differ at index 7, where the write frame shows the buffer protection.
const char *const kReadCaptions[9] = {"CD-R",  "CD-RW",  "DVD-RAM", "DVD-R",       "DVD-RW",
                                      "DVD+R", "DVD+RW", "DVD-ROM", "Mnt. Rainier"};
const char *const kWriteCaptions[9] = {"CD-R",  "CD-RW",  "DVD-RAM",       "DVD-R",       "DVD-RW",
                                       "DVD+R", "DVD+RW", "Buff. Protect", "Mnt. Rainier"};

// The searched names end in a blank, which keeps "CD-R " from matching inside "CD-RW " and "DVD-R
// " from matching inside "DVD-RW ". This relies on the stored features ending in a blank too, as
// parseDriveInfoOutput leaves them.
bool holds(const QString &member, const char *name)
{
    return member.contains(QLatin1String(name));
}

} // namespace

// The write features decide first, and the read features count when no write feature names CD or
// DVD. Reading "CD-R DVD-ROM " and writing "CD-R CD-RW " therefore gives "CD Writer", although the
// drive also reads DVDs.
QString deviceTypeText(const QString &readFeatures, const QString &writeFeatures)
{
    const bool cdRead = readFeatures.contains(QLatin1String("CD"));
    const bool dvdRead = readFeatures.contains(QLatin1String("DVD"));
    const bool cdWrite = writeFeatures.contains(QLatin1String("CD"));
    const bool dvdWrite = writeFeatures.contains(QLatin1String("DVD"));
    if (cdWrite || dvdWrite)
        return cdWrite && dvdWrite ? QStringLiteral("DVD\\CD Writer") : QStringLiteral("CD Writer");
    return cdRead && dvdRead ? QStringLiteral("DVD\\CD Reader") : QStringLiteral("CD Reader");
}

// Works on the record alone and touches no widget, so it can also be given a default record when
// no drive was found.
DevicePage deviceInfoPage(const DeviceInfo &r)
{
    DevicePage page;
    page.caption = r.DeviceName;
    page.buffer = QString::number(r.BufferSize) + QLatin1String("kb");
    page.firmware = r.Firmware;
    page.driver = r.Driver;
    // Ends at 8 because the last entry of kFeatureNames is null and must not reach holds; box 8 is
    // filled from OtherFeatures after the loop.
    for (int i = 0; i < 8; ++i) {
        page.readFeature[i] = holds(r.ReadFeatures, kFeatureNames[i]);
        page.writeFeature[i] = i == 7 ? r.BufferProtection : holds(r.WriteFeatures, kFeatureNames[i]);
    }
    page.readFeature[8] = holds(r.OtherFeatures, "MRW-READ ");
    page.writeFeature[8] = holds(r.OtherFeatures, "MRW-WRITE ");
    page.type = deviceTypeText(r.ReadFeatures, r.WriteFeatures);
    return page;
}

// The first text must be the whole line, the second may stand anywhere in it.
// objDOS_ReceiveOutputs makes the same two tests in its steps 3 and 4, so a change belongs in both
// places.
bool deviceInfoStopsTool(const QString &line)
{
    return line == QLatin1String(kUnitNotReady) || line.contains(QLatin1String("Starting to write"));
}

// --- the window --------------------------------------------------------------------

namespace {

// At 96 dots per inch a pixel is 1440 / 96 = 15 twips. The integer division cuts off fractions:
// tw(60, 405, 4560, 3765) gives a rectangle at 4, 27 of 304 by 251 pixels.
constexpr int kTwipsPerPixel = 15;
QRect tw(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

// The text a box's Tag holds for yes; boxValue takes any other text as no.
const QString kTrue = QStringLiteral("True");

} // namespace

// A null main window is replaced by the one from mainServices(); that may still be null, which is
// why some methods test m_main before using it.
frmDeviceInfo::frmDeviceInfo(MainWindowServices *main)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_main(main ? main : mainServices())
{
    setObjectName(QStringLiteral("frmDeviceInfo"));
    setWindowTitle(QStringLiteral("Device Info"));
    setFixedSize(4680 / kTwipsPerPixel, 4230 / kTwipsPerPixel);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    setModal(true);
    // The controls must exist before Form_Load, which sets the tab texts and loads the language
    // into the window.
    createControls();
    Form_Load();
}

frmDeviceInfo::~frmDeviceInfo()
{
    // Unload: the runner goes (its destructor ends a running tool).
    delete objDOS;
    objDOS = nullptr;
    intCurrentTab = 0;
}

// Builds both pages with fixed positions in twips. Each widget gets a parent, so Qt deletes them
// with the window and the member pointers do not own them.
void frmDeviceInfo::createControls()
{
    auto named = [](QWidget *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    auto label = [&](QWidget *parent, const char *name, const char *caption, QRect geometry,
                     bool right = false) {
        auto *l = new QLabel(QString::fromLatin1(caption), parent);
        named(l, QString::fromLatin1(name));
        l->setGeometry(geometry);
        if (right)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto frame = [&](QWidget *parent, const char *name, const char *caption, QRect geometry) {
        auto *g = new QGroupBox(QString::fromLatin1(caption), parent);
        named(g, QString::fromLatin1(name));
        g->setGeometry(geometry);
        return g;
    };
    auto box = [&](QWidget *parent, const QString &name, const char *caption, QRect geometry) {
        auto *c = new QCheckBox(QString::fromLatin1(caption), parent);
        named(c, name);
        // Three states are needed because a set box is shown as partially checked, not as checked.
        c->setTristate(true);
        c->setGeometry(geometry);
        // The Tag is there before a click handler is connected, so a handler finds a valid value
        // from the start.
        c->setProperty("Tag", QStringLiteral("False"));
        return c;
    };

    TabStrip1 = new QTabBar(this);
    named(TabStrip1, QStringLiteral("TabStrip1"));
    TabStrip1->setGeometry(tw(60, 60, 4560, 345));
    TabStrip1->setDrawBase(false);
    TabStrip1->addTab(QStringLiteral("Device"));
    TabStrip1->addTab(QStringLiteral("Media"));
    // Both pages take the same rectangle and just one is visible at a time. Page 0 starts visible
    // because the tab bar selects its first tab by itself.
    for (int i = 0; i < 2; ++i) {
        picTabStrip[i] = new QFrame(this);
        named(picTabStrip[i], QStringLiteral("picTabStrip_%1").arg(i));
        picTabStrip[i]->setProperty("Index", i);
        picTabStrip[i]->setFrameShape(QFrame::StyledPanel);
        picTabStrip[i]->setGeometry(tw(60, 405, 4560, 3765));
        picTabStrip[i]->setVisible(i == 0);
    }

    // Device page.
    QWidget *dev = picTabStrip[0];
    frmDeviceGeneral = frame(dev, "frmDeviceGeneral", "General", tw(60, 60, 4440, 1035));
    lblType = label(frmDeviceGeneral, "lblType", "Type:", tw(120, 300, 600, 255));
    lblTypeValue = label(frmDeviceGeneral, "lblTypeValue", "", tw(720, 300, 1380, 255), true);
    lblFirmware = label(frmDeviceGeneral, "lblFirmware", "Firmware:", tw(2280, 300, 900, 255));
    lblFirmwareValue = label(frmDeviceGeneral, "lblFirmwareValue", "", tw(3180, 300, 1140, 255), true);
    lblDriver = label(frmDeviceGeneral, "lblDriver", "Driver:", tw(120, 660, 600, 255));
    lblDriverValue = label(frmDeviceGeneral, "lblDriverValue", "", tw(720, 660, 1380, 255), true);
    lblBuffer = label(frmDeviceGeneral, "lblBuffer", "Buffer Size:", tw(2280, 660, 900, 255));
    lblBufferValue = label(frmDeviceGeneral, "lblBufferValue", "", tw(3180, 660, 1140, 255), true);

    frmDeviceRead = frame(dev, "frmDeviceRead", "Read Features", tw(60, 1155, 4440, 1230));
    frmDeviceWrite = frame(dev, "frmDeviceWrite", "Write Features", tw(60, 2445, 4440, 1230));
    for (int i = 0; i < 9; ++i) {
        // Fills rows of three: box 5 is in column 2 of row 1, at 3000, 570 twips, or 200, 38
        // pixels.
        const QRect place = tw(120 + (i % 3) * 1440, 270 + (i / 3) * 300, 1380, 255);
        chkReadFeature[i] = box(frmDeviceRead, QStringLiteral("chkReadFeature_%1").arg(i), kReadCaptions[i], place);
        chkWriteFeature[i] =
            box(frmDeviceWrite, QStringLiteral("chkWriteFeature_%1").arg(i), kWriteCaptions[i], place);
        chkReadFeature[i]->setProperty("Index", i);
        chkWriteFeature[i]->setProperty("Index", i);
        // Connected to the state change rather than to the click, so a change made by code runs
        // the handler too; setBoxTag has to allow for that.
        connect(chkReadFeature[i], &QCheckBox::stateChanged, this, [this, i] { chkReadFeature_Click(i); });
        connect(chkWriteFeature[i], &QCheckBox::stateChanged, this, [this, i] { chkWriteFeature_Click(i); });
    }

    // Medium page.
    QWidget *med = picTabStrip[1];
    frmMediaInfo = frame(med, "frmMediaInfo", "Media Info", tw(60, 60, 4440, 1725));
    lblManufacturer = label(frmMediaInfo, "lblManufacturer", "Manufacturer:", tw(120, 270, 1260, 255));
    lblManufacturerValue = label(frmMediaInfo, "lblManufacturerValue", "", tw(1380, 270, 2940, 480));
    // The field is 480 twips high instead of 255, so a long manufacturer name can wrap.
    lblManufacturerValue->setWordWrap(true);
    lblManufacturerValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCapacity = label(frmMediaInfo, "lblCapacity", "Total Capacity:", tw(120, 810, 1260, 255));
    lblCapacityValue = label(frmMediaInfo, "lblCapacityValue", "", tw(1380, 810, 2940, 255));
    lblFreeCapacity = label(frmMediaInfo, "lblFreeCapacity", "Free Capacity:", tw(120, 1110, 1260, 255));
    lblFreeCapacityValue = label(frmMediaInfo, "lblFreeCapacityValue", "", tw(1380, 1110, 2940, 255));
    lblWriteSpeed = label(frmMediaInfo, "lblWriteSpeed", "Write Speeds:", tw(120, 1410, 1260, 255));
    lblWriteSpeedValue = label(frmMediaInfo, "lblWriteSpeedValue", "", tw(1380, 1410, 2940, 255));

    frmTOC = frame(med, "frmTOC", "Table of Contents", tw(60, 1845, 4440, 975));
    lblTOCType = label(frmTOC, "lblTOCType", "TOC Type:", tw(120, 270, 1260, 255));
    lblTOCTypeValue = label(frmTOC, "lblTOCTypeValue", "", tw(1380, 270, 2940, 255));
    lblSessions = label(frmTOC, "lblSessions", "Sessions:", tw(120, 600, 1260, 255));
    lblSessionsValue = label(frmTOC, "lblSessionsValue", "", tw(1380, 600, 720, 255), true);
    lblTracks = label(frmTOC, "lblTracks", "Tracks:", tw(2280, 600, 900, 255));
    lblTracksValue = label(frmTOC, "lblTracksValue", "", tw(3180, 600, 1140, 255), true);

    frmMediaState = frame(med, "frmMediaState", "Media State", tw(60, 2880, 4440, 660));
    const char *const mediaCaptions[3] = {"CD-RW", "Empty", "Appendable"};
    for (int i = 0; i < 3; ++i) {
        chkMedia[i] = box(frmMediaState, QStringLiteral("chkMedia_%1").arg(i), mediaCaptions[i],
                          tw(120 + i * 1440, 270, 1380, 255));
        chkMedia[i]->setProperty("Index", i);
        connect(chkMedia[i], &QCheckBox::stateChanged, this, [this, i] { chkMedia_Click(i); });
    }

    // Connected last, because adding the first tab already emits currentChanged and the handler
    // needs both pages.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
}

// Creates the runner and connects its output before a command can be started, then replaces the
// provisional tab texts with those of the chosen language.
void frmDeviceInfo::Form_Load()
{
    ErrorTrap trap(QStringLiteral("frmDeviceInfo"), QStringLiteral("Form_Load"));
    trap.step(1, [&] {
        objDOS = new DOSOutputs(this);
        connect(objDOS, &DOSOutputs::ReceiveOutputs, this, &frmDeviceInfo::objDOS_ReceiveOutputs);
    });
    trap.step(2, [&] { loadWindowLanguage(this); });
    trap.step(3, [&] {
        TabStrip1->setTabText(0, str(QStringLiteral("tabDeviceInfoTab")));
        TabStrip1->setTabText(1, str(QStringLiteral("tabMediaInfoTab")));
    });
    trap.step(4, [&] {
        if (m_main && m_main->mainWidget())
            setWindowIcon(m_main->mainWidget()->windowIcon());
    });
}

// Answers 2 for set and 0 for clear, from the Tag and not from the visible state, which a click
// may just have changed.
int frmDeviceInfo::boxValue(const QCheckBox *box)
{
    return box->property("Tag").toString() == kTrue ? 2 : 0;
}

// The Tag must be written before the state. setCheckState emits stateChanged, and the handler
// restores the state that the Tag demands; with the old Tag still in place it would undo the new
// value at once.
void frmDeviceInfo::setBoxTag(QCheckBox *box, bool tag)
{
    box->setProperty("Tag", tag ? kTrue : QStringLiteral("False"));
    box->setCheckState(boxValue(box) == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Makes the box read-only without greying it out. A click on a set box moves it from partially
// checked to checked; the handler puts it back, which emits stateChanged once more. That second
// call sets the state the box already has, so no further signal follows and the nesting ends.
void frmDeviceInfo::chkReadFeature_Click(int Index)
{
    QCheckBox *box = chkReadFeature.at(size_t(Index));
    box->setCheckState(boxValue(box) == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Undoes clicks by the same rule as chkReadFeature_Click, from the Tag of the write box.
void frmDeviceInfo::chkWriteFeature_Click(int Index)
{
    QCheckBox *box = chkWriteFeature.at(size_t(Index));
    box->setCheckState(boxValue(box) == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// The medium boxes follow the rule too; their Tags change with each medium query through
// setBoxTag.
void frmDeviceInfo::chkMedia_Click(int Index)
{
    QCheckBox *box = chkMedia.at(size_t(Index));
    box->setCheckState(boxValue(box) == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Here s counts from 1 while intCurrentTab counts from 0. Going from Device to Media gives s = 2:
// page 1 is shown, page 0 hidden and 1 stored.
void frmDeviceInfo::TabStrip1_Click()
{
    ErrorTrap trap(QStringLiteral("frmDeviceInfo"), QStringLiteral("Tabstrip1_Click"));
    const int s = TabStrip1->currentIndex() + 1;
    // Without a selected tab currentIndex() is -1, so s is 0 and nothing changes. Choosing the
    // current tab must stop here too, or its page would be shown and then hidden.
    if (s < 1 || s - 1 == intCurrentTab)
        return;
    trap.step(2, [&] { picTabStrip.at(size_t(s - 1))->show(); });
    trap.step(3, [&] { picTabStrip.at(size_t(intCurrentTab))->hide(); });
    // Stored last, since the step before still needs the old index to hide the right page.
    trap.step(4, [&] { intCurrentTab = qint16(s - 1); });
}

// Finds the record through the writer chosen in the option panel and remembers its index for
// runMediaInfo.
void frmDeviceInfo::fillDevicePage()
{
    ErrorTrap trap(QStringLiteral("frmDeviceInfo"), QStringLiteral("ShowDeviceInfo"));
    const DeviceInfo *r = nullptr;
    trap.step(1, [&] {
        intDeviceIndex = getDeviceIndex(m_main->state().AllDevices, m_main->driveOptionValues().writerDevice);
        r = &m_main->state().AllDevices.at(intDeviceIndex);
    });
    // If step 1 fails before setting r, a default record fills the page, so the labels and boxes
    // are still written.
    const DevicePage page = r ? deviceInfoPage(*r) : deviceInfoPage(DeviceInfo());
    trap.step(2, [&] { setWindowTitle(page.caption); });
    trap.step(3, [&] { lblBufferValue->setText(page.buffer); });
    trap.step(4, [&] {
        lblFirmwareValue->setText(page.firmware);
        lblDriverValue->setText(page.driver);
    });
    trap.step(5, [&] {
        for (size_t i = 0; i < 9; ++i)
            setBoxTag(chkReadFeature[i], page.readFeature[i]);
        for (size_t i = 0; i < 9; ++i)
            setBoxTag(chkWriteFeature[i], page.writeFeature[i]);
    });
    trap.step(7, [&] { lblTypeValue->setText(page.type); });
}

// Returns when the window is closed, since exec() runs its own event loop. The device page is
// complete before the window appears; the medium page follows from within that loop.
void frmDeviceInfo::ShowDeviceInfo()
{
    fillDevicePage();
    // Into the z-order before it shows; activations keep it there.
    if (m_main)
        setWindowFlag(Qt::WindowStaysOnTopHint, m_main->menuChecked(QStringLiteral("mnuOnTop")));
    // Lives until exec() has returned, so its scope covers the whole time the dialog is open.
    platform::ModalScope modal;
    exec();
}

void frmDeviceInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come again, for example after minimising; the flag keeps the query to the
    // first one.
    if (m_displayed)
        return;
    m_displayed = true;
    // The medium query runs once the window is on the screen.
    QMetaObject::invokeMethod(this, [this] { Form_Resize(); }, Qt::QueuedConnection);
}

// Despite its name it is not tied to a resize event: the queued call in showEvent runs it.
void frmDeviceInfo::Form_Resize()
{
    MediaInfo(false);
}

bool frmDeviceInfo::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

// Reads the menu item anew at each activation, so a setting changed in the meantime takes effect.
void frmDeviceInfo::Form_Activate()
{
    platform::setStaysOnTopInPlace(this, m_main && m_main->menuChecked(QStringLiteral("mnuOnTop")));
}

// Accepting, rejecting and closing the dialog all pass through here, so the runner is stopped
// whichever way the window ends.
void frmDeviceInfo::done(int r)
{
    // Closing unloads the window: a query still running ends with it.
    if (objDOS)
        objDOS->killInstantly();
    QDialog::done(r);
}

// Guards against re-entry while a query is running. A call that arrives then just sets the pending
// flag, so three calls during one run lead to one further run, not three.
void frmDeviceInfo::MediaInfo(bool mediaRemoved)
{
    Q_UNUSED(mediaRemoved); // the page is read afresh either way
    if (m_inMediaInfo) {
        // The runner takes one tool at a time: run again once this one ends.
        m_mediaInfoPending = true;
        return;
    }
    m_inMediaInfo = true;
    do {
        // Cleared before the run, not after it, so that a request made during the run is still
        // seen by the loop condition.
        m_mediaInfoPending = false;
        runMediaInfo();
    } while (m_mediaInfoPending && objDOS);
    m_inMediaInfo = false;
}

// Queries the medium and fills the second page. The output is read straight after ExecuteCommand,
// so this depends on that call returning once the tool has ended.
void frmDeviceInfo::runMediaInfo()
{
    ErrorTrap trap(QStringLiteral("frmDeviceInfo"), QStringLiteral("MediaInfo"));
    const DeviceInfo *r = nullptr;
    // Stays false when no command was started; the page is then built from an empty text and not
    // from what the runner still holds of an earlier query.
    bool ran = false;
    trap.step(1, [&] { setCursor(Qt::WaitCursor); });
    trap.step(2, [&] { r = &m_main->state().AllDevices.at(intDeviceIndex); });
    trap.step(3, [&] {
        // No disk-info for a DVD: its page shows n/a throughout.
        if (!r || diskInfoRunsNoCommand(r->LastMediaType) || !objDOS)
            return;
        // writeDevice raises an error for a writer text without a colon or a missing record.
        // Building the command before ran is set keeps such a failure from counting as a run.
        const QString command =
            diskInfoCommand(m_main->state().strCdrdao,
                            writeDevice(m_main->state().AllDevices, m_main->driveOptionValues(), true, false, false));
        ran = true;
        objDOS->ExecuteCommand(command, 256, 1, QString(), true, true, true);
        // Lines written by objDOS_ReceiveOutputs may still sit in the file's buffer; flushing puts
        // the finished query on disk.
        if (QFile *log = m_main->state().commandLog)
            log->flush();
    });
    trap.step(4, [&] { unsetCursor(); });
    const QString output = ran && objDOS ? objDOS->totalOutput() : QString();
    const MediaPage page = parseDiskInfoOutput(output, r ? r->WriteSpeeds : QString(), str(QStringLiteral("msgNA")));
    trap.step(6, [&] {
        setBoxTag(chkMedia[0], page.cdrw);
        setBoxTag(chkMedia[1], page.empty);
        setBoxTag(chkMedia[2], page.appendable);
    });
    trap.step(7, [&] { lblCapacityValue->setText(page.capacity); });
    trap.step(8, [&] { lblFreeCapacityValue->setText(page.freeCapacity); });
    trap.step(9, [&] { lblManufacturerValue->setText(page.manufacturer); });
    trap.step(11, [&] {
        lblTOCTypeValue->setText(page.tocType);
        lblSessionsValue->setText(page.sessions);
        lblTracksValue->setText(page.tracks);
    });
    trap.step(13, [&] { lblWriteSpeedValue->setText(page.writeSpeed); });
}

// Opens the log, emptying what an earlier run left in it, and hands it to the shared main state.
// The state gets the file after a successful open, so a failed one is never stored there.
void frmDeviceInfo::createCommandLog()
{
    const QString path = platform::programPath(QStringLiteral("\\external\\TEMP\\output.txt"));
    // The log file lives as long as the main window that writes to it.
    QObject *owner = m_main->mainWidget();
    auto *file = new QFile(path, owner ? owner : QCoreApplication::instance());
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The parent would otherwise keep the unopened file object until it is destroyed itself.
        delete file;
        // Set before the throw, so the next output line does not try to create the file again.
        m_logFailed = true;
        // An existing folder means that the file itself was refused; without the folder the path
        // is wrong.
        throw ProgramError(QFileInfo(path).absoluteDir().exists() ? errPermissionDenied : errPathNotFound);
    }
    // No header: the main window writes one only when it creates the file.
    m_main->state().commandLog = file;
}

// Runs for each output the tool delivers. Logging comes before the stop tests, so the line that
// ends the tool is in the log as well.
void frmDeviceInfo::objDOS_ReceiveOutputs(const QString &CommandOutputs)
{
    ErrorTrap trap(QStringLiteral("frmDeviceInfo"), QStringLiteral("objDOS_ReceiveOutputs"));
    trap.step(1, [&] {
        // A file that could not be created is reported once; its lines are
        // then left out.
        const MainState &main = m_main->state();
        // An instance with blnPrevInstance set neither creates the log nor writes to it; step 2
        // makes the same test.
        if (!main.blnPrevInstance && !(main.commandLog && main.commandLog->isOpen()) && !m_logFailed)
            createCommandLog();
    });
    trap.step(2, [&] {
        if (!m_main->state().blnPrevInstance)
            m_main->writeCommandLog(CommandOutputs + QLatin1String("\r\n"));
    });
    trap.step(3, [&] {
        if (CommandOutputs == QLatin1String(kUnitNotReady))
            objDOS->killInstantly();
    });
    trap.step(4, [&] {
        if (CommandOutputs.contains(QLatin1String("Starting to write")))
            objDOS->killInstantly();
    });
}

} // namespace kv
