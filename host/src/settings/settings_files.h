// The settings files of the program folder, read and written with the
// private-profile functions.
#pragma once

#include "settings/startup_paths.h"

#include "platform/core.h"
#include "platform/profile_snapshot.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane::settings {

// Computes the paths from the running executable's folder.  Called once at
// start-up, before anything reads a settings file.
void InitStartupPaths();

// The value (empty when missing), cut to what a 512-byte buffer holds, with
// each backslash + "n" turned into a line feed.
std::string ReadIniString(const char* section, const char* key, const std::string& file);
// The same from a file read once (see ProfileSnapshot).
std::string ReadIniString(const char* section, const char* key, const ProfileSnapshot& file);
// A settings write (WriteSettingsChanges): a file the system refuses keeps
// the value in memory for the rest of the run, and the result says why.
SettingsWrite WriteIniString(const char* section, const char* key, const std::string& file, const std::string& text);

// config.ini LANGUAGE/TYPE as it stands (empty when missing).
std::string ReadLanguageValue(const std::string& configIni);
// com.ini PORT/COM: the configured port, or nullopt when none is.
std::optional<int> ReadComPort(const std::string& comIni);
SettingsWrite WriteComPort(const std::string& comIni, int port);
// Title.ini TITLE/CN or TITLE/EN for the language; the default when empty.
std::string ReadWindowTitle(const std::string& titleIni, std::string_view language);

}  // namespace korvane::settings
