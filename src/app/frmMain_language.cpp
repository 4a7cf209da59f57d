// The main window's side of the language files: its own registration, the
// hooks through which the template writer, the chooser and the error report
// reach it, loading its section with the global messages, the template and
// the chooser.
#include "app/frmLog.h"
#include "app/frmMain.h"
#include "audiodisc/frmAudioCD.h"
#include "audiodisc/frmTrackProperties.h"
#include "audioinfo/frmFreeDB.h"
#include "common/frmErrorReport.h"
#include "common/frmLanguage.h"
#include "common/languages.h"
#include "datadisc/frmDataCD.h"
#include "datadisc/frmISOSettings.h"
#include "discops/frmEraseCD.h"
#include "drives/frmDeviceInfo.h"

#include <QPointer>

namespace kv {

namespace {

// The windows that the template writer loaded itself and unloads again.
struct TemplateLoads {
    // True means the window was not loaded when the template writer began, so unloading may take
    // it away again. A window the user already had open stays false and is left alone.
    bool audioCD = false;
    bool dataCD = false;
    bool eraseCD = false;
    bool freeDB = false;
    bool isoSettings = false;
    bool trackProperties = false;
    // Turns null by itself if the window is destroyed elsewhere, so the later delete does nothing
    // in that case.
    QPointer<frmLanguage> language;
};

// Loading and unloading are reached through two separate hooks, so the record has to outlive the
// first call. It is created on first use.
TemplateLoads &templateLoads()
{
    static TemplateLoads loads;
    return loads;
}

// The device information window as the template writer loaded it; it stays
// loaded until the main window unloads.
QPointer<frmDeviceInfo> &templateDeviceInfo()
{
    static QPointer<frmDeviceInfo> form;
    return form;
}

// Gives a null string when there is no main window.
QString mainLanguage()
{
    frmMain *main = mainWindow();
    return main ? main->strLanguage : QString();
}

// The main window's translatable controls: the status bar's panels hold
// run-time texts, not captions.
LanguageWindow mainLanguageEntry(frmMain *main)
{
    LanguageWindow entry = automaticLanguageWindow(main, QStringLiteral("frmMain"));
    // The original function is copied out first. The replacement assigned below calls this copy;
    // calling entry.controls instead would make it call itself without end.
    const auto all = entry.controls;
    entry.controls = [all] {
        LanguageControlList controls = all();
        controls.removeIf([](const LanguageControl &c) { return c.name.startsWith(QLatin1String("sbStatusBar")); });
        return controls;
    };
    return entry;
}

// Brings the windows into existence so that their controls can be listed. Every flag is read
// before the accessor beside it, because the accessor loads the window and the answer would then
// be true in any case.
void loadTemplateWindows()
{
    frmMain *main = mainWindow();
    if (!main)
        return;
    TemplateLoads &loads = templateLoads();
    loads = TemplateLoads{};
    loads.audioCD = !audioCDWindowLoaded();
    audioCDWindow();
    loads.dataCD = !dataCDWindowLoaded();
    dataCDWindow();
    loads.eraseCD = !eraseCDWindowLoaded();
    eraseCDWindow();
    loads.freeDB = !freeDBWindowLoaded();
    freeDBWindow();
    loads.isoSettings = !isoSettingsWindowLoaded();
    isoSettingsWindow();
    // The log window and the error report have no flag; unloadTemplateWindows leaves both loaded.
    main->logWindow();
    loads.trackProperties = !trackPropertiesWindowLoaded();
    trackPropertiesWindow();
    frmErrorReport::load();
    QPointer<frmDeviceInfo> &deviceInfo = templateDeviceInfo();
    if (!deviceInfo) {
        deviceInfo = new frmDeviceInfo(main);
        frmDeviceInfo *form = deviceInfo.data();
        QObject::connect(main, &frmMain::unloaded, form, &QObject::deleteLater);
        // This covers a main window destroyed before the deferred deletion has run. With the form
        // as context object, Qt drops the connection once the form is gone, so it is not deleted
        // twice.
        QObject::connect(main, &QObject::destroyed, form, [form] { delete form; });
    }
    loads.language = new frmLanguage(main);
}

// Undoes loadTemplateWindows for the flagged windows. The record is cleared at the end, so a
// second call without a new load does nothing.
void unloadTemplateWindows()
{
    TemplateLoads &loads = templateLoads();
    if (loads.eraseCD)
        unload_frmEraseCD();
    if (loads.freeDB)
        unload_frmFreeDB();
    if (loads.isoSettings)
        unload_frmISOSettings();
    if (loads.dataCD)
        unloadDataCDWindow();
    if (loads.trackProperties)
        unload_frmTrackProperties();
    if (loads.audioCD)
        unloadAudioCDWindow();
    delete loads.language.data();
    loads = TemplateLoads{};
}

} // namespace

void frmMain::loadWindowLanguage(QWidget *window)
{
    if (!window)
        return;
    // The kv:: prefix is needed: without it the name would mean this member function, which would
    // call itself.
    kv::loadWindowLanguage(window);
}

void frmMain::setupLanguages()
{
    registerLanguageWindow(this, mainLanguageEntry(this));

    LanguageTemplateHooks &templates = languageTemplateHooks();
    // The hooks look the main window up at each call and do not capture this, so one called after
    // the window has gone gives an empty text or does nothing.
    templates.versionText = [] { return mainWindow() ? mainWindow()->strVersionText : QString(); };
    templates.loadWindows = loadTemplateWindows;
    templates.unloadWindows = unloadTemplateWindows;

    LanguageChooserHooks &chooser = languageChooserHooks();
    chooser.currentLanguage = mainLanguage;
    chooser.setLanguage = [](const QString &language) {
        if (frmMain *main = mainWindow())
            main->strLanguage = language;
    };
    chooser.unloadMainWindow = [] {
        if (frmMain *main = mainWindow())
            main->close();
    };
    chooser.alwaysOnTop = [] { return mainWindow() && mainWindow()->menuChecked(QStringLiteral("mnuOnTop")); };

    errorReportHooks().loadLanguage = [](QWidget *dialog) {
        if (!dialog)
            return;
        // Registration comes first so that the dialog's section is known when it is loaded. The
        // global messages are not loaded again.
        registerLanguageWindow(dialog, QStringLiteral("frmErrorReport"));
        kv::loadLanguage(dialog, false, mainLanguage());
    };
}

bool frmMain::loadLanguage(bool loadGlobals)
{
    return kv::loadLanguage(this, loadGlobals, strLanguage);
}

void frmMain::writeLanguageTemplate()
{
    kv::writeLanguageTemplate(QString::fromLatin1(kTemplateName));
}

// Makes a new chooser at each call, with the main window passed to its constructor.
QWidget *frmMain::languageWindow()
{
    return new frmLanguage(this);
}

// Asks for the language's English name, such as German, not its name in the language itself.
QString frmMain::systemLanguageName() const
{
    return getLocaleInfo(LOCALE_SENGLANGUAGE);
}

} // namespace kv
