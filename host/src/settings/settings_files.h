// The program folder and the settings files that lie in it, read and written
// with the private-profile functions.  Every path is absolute, built from the
// executable's own folder, never from the working directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane::settings {

struct StartupPaths {
    std::string programDir;    // with a trailing separator
    std::string configIni;
    std::string comIni;
    std::string titleIni;
    std::string dictSource;    // standard.dict
    std::string dictCompiled;  // standard.dct
};

// The paths of every file in `programDir` (a separator is added when missing).
StartupPaths MakeStartupPaths(std::string programDir);

// Computes the paths from the running executable's folder.  Called once at
// start-up, before anything reads a settings file.
void InitStartupPaths();
// Sets the paths for a given folder (tests, and a program folder chosen
// some other way).
void SetStartupPaths(const StartupPaths& paths);
const StartupPaths& GetStartupPaths();

std::string GetProgramDir();
std::string GetConfigIniPath();
std::string GetComIniPath();

// The value (empty when missing), cut to what a 512-byte buffer holds, with
// each backslash + "n" turned into a line feed.
std::string ReadIniString(const char* section, const char* key, const std::string& file);
// True when the value was written.
bool WriteIniString(const char* section, const char* key, const std::string& file, const std::string& text);

// config.ini LANGUAGE/TYPE as it stands (empty when missing).
std::string ReadLanguageValue(const std::string& configIni);
// com.ini PORT/COM: the configured port, or nullopt when none is.
std::optional<int> ReadComPort(const std::string& comIni);
bool WriteComPort(const std::string& comIni, int port);
// Title.ini TITLE/CN or TITLE/EN for the language; the default when empty.
std::string ReadWindowTitle(const std::string& titleIni, std::string_view language);

}  // namespace korvane::settings
