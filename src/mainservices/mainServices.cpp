/*
 * Holds the one installed main window pointer, which the secondary windows reach through
 * mainServices; nothing here deletes it.
 */
#include "mainservices/mainServices.h"

#include "common/languageRegistry.h"
#include "common/languages.h"

namespace kv {

namespace {
MainWindowServices *g_services = nullptr;
}

MainWindowServices *mainServices()
{
    return g_services;
}

MainWindowServices *setMainServices(MainWindowServices *services)
{
    MainWindowServices *old = g_services;
    g_services = services;
    return old;
}

void loadWindowLanguage(QWidget *window)
{
    if (!window)
        return;
    registerLanguageWindow(window);
    // Without an installed main window the language name passed is empty.
    kv::loadLanguage(window, false, g_services ? g_services->state().strLanguage : QString());
}

} // namespace kv
