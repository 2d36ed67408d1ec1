/*
 * Runs the start-up steps in order: LoadImplementationOverrides needs the config.ini path that
 * InitStartupPaths has just set.
 */
#include "settings/startup_settings.h"

#include "settings/settings_files.h"

#include "platform/implementation_settings.h"

namespace korvane::settings {

DictStatus InitStartupSettings(const MessageBoxFn& show)
{
    InitStartupPaths();
    LoadImplementationOverrides(GetConfigIniPath());
    return InitDictionary(show);
}

}  // namespace korvane::settings
