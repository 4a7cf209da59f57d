#pragma once
// The device information window: the chosen writer's capabilities on the
// device page (from its drive record) and what cdrdao disk-info says about
// the disc in it on the medium page. Every box and text is read-only.
#include "drives/DeviceInfo.h"

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QTabBar;

namespace kv {

class DOSOutputs;
class MainWindowServices;

// --- the window's computations, without widgets ------------------------------

// What the device page shows for one record: `readFeature[i]` and
// `writeFeature[i]` are the tags ("True") of the boxes chkReadFeature(i) and
// chkWriteFeature(i).
struct DevicePage {
    QString caption;  // the window's caption: the drive's name
    QString type;     // lblTypeValue
    QString firmware; // lblFirmwareValue
    QString driver;   // lblDriverValue
    QString buffer;   // lblBufferValue: "2048kb"
    std::array<bool, 9> readFeature{};
    std::array<bool, 9> writeFeature{};
};
DevicePage deviceInfoPage(const DeviceInfo &record);

// "DVD\CD Writer", "CD Writer", "DVD\CD Reader" or "CD Reader" from the
// record's feature lists.
QString deviceTypeText(const QString &readFeatures, const QString &writeFeatures);

// cdrdao's line while it waits for a drive that is not ready.
inline constexpr char kUnitNotReady[] = "WARNING: Unit not ready, still trying...";
// True when the window's output handler stops the running tool on this line.
bool deviceInfoStopsTool(const QString &line);

// --- the window --------------------------------------------------------------

class frmDeviceInfo : public QDialog {
    Q_OBJECT
public:
    // Loads the window for `main` (the program's main window when null): a new
    // runner, the tab captions and the main window's icon.
    explicit frmDeviceInfo(MainWindowServices *main = nullptr);
    // Unloads it: the runner is released (a running query is killed).
    ~frmDeviceInfo() override;

    // Fills the device page from the writer chosen in the main window and
    // shows the window modally; returns once it is closed.
    void ShowDeviceInfo();
    // The device page part of ShowDeviceInfo, without showing the window.
    void fillDevicePage();
    // Fills the medium page: runs disk-info for the shown drive (nothing for a
    // DVD medium) and shows its fields. A call while a query runs is held
    // back and runs once that query has ended.
    void MediaInfo(bool mediaRemoved);

    // Event handlers.
    void Form_Resize();
    void Form_Activate();
    void TabStrip1_Click();
    void chkReadFeature_Click(int Index);
    void chkWriteFeature_Click(int Index);
    void chkMedia_Click(int Index);
    void objDOS_ReceiveOutputs(const QString &CommandOutputs);

    DOSOutputs *objDOS = nullptr;
    qint16 intDeviceIndex = 0;
    qint16 intCurrentTab = 0;

    // Controls, named as their objectName ("chkReadFeature_2" for element 2).
    QTabBar *TabStrip1 = nullptr;
    std::array<QFrame *, 2> picTabStrip{};
    QGroupBox *frmDeviceGeneral = nullptr;
    QLabel *lblType = nullptr;
    QLabel *lblTypeValue = nullptr;
    QLabel *lblFirmware = nullptr;
    QLabel *lblFirmwareValue = nullptr;
    QLabel *lblDriver = nullptr;
    QLabel *lblDriverValue = nullptr;
    QLabel *lblBuffer = nullptr;
    QLabel *lblBufferValue = nullptr;
    QGroupBox *frmDeviceRead = nullptr;
    std::array<QCheckBox *, 9> chkReadFeature{};
    QGroupBox *frmDeviceWrite = nullptr;
    std::array<QCheckBox *, 9> chkWriteFeature{};
    QGroupBox *frmMediaInfo = nullptr;
    QLabel *lblManufacturer = nullptr;
    QLabel *lblManufacturerValue = nullptr;
    QLabel *lblCapacity = nullptr;
    QLabel *lblCapacityValue = nullptr;
    QLabel *lblFreeCapacity = nullptr;
    QLabel *lblFreeCapacityValue = nullptr;
    QLabel *lblWriteSpeed = nullptr;
    QLabel *lblWriteSpeedValue = nullptr;
    QGroupBox *frmTOC = nullptr;
    QLabel *lblTOCType = nullptr;
    QLabel *lblTOCTypeValue = nullptr;
    QLabel *lblSessions = nullptr;
    QLabel *lblSessionsValue = nullptr;
    QLabel *lblTracks = nullptr;
    QLabel *lblTracksValue = nullptr;
    QGroupBox *frmMediaState = nullptr;
    std::array<QCheckBox *, 3> chkMedia{};

    // The check-box value a read-only box shows for its tag: 2 (grayed) for
    // "True", else 0.
    static int boxValue(const QCheckBox *box);
    // Sets a read-only box's tag ("True"/"False") and the value it shows.
    static void setBoxTag(QCheckBox *box, bool tag);

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Form_Load();
    void createControls();
    void runMediaInfo();
    void createCommandLog();

    MainWindowServices *m_main = nullptr;
    bool m_displayed = false;   // the first display has run the medium query
    bool m_inMediaInfo = false; // a medium query runs
    bool m_mediaInfoPending = false;
    bool m_logFailed = false;   // the command log file could not be created
};

} // namespace kv
