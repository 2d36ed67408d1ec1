// The program folder and the paths of the files that lie in it.  Every path
// is absolute, built from the executable's own folder, never from the working
// directory.
#pragma once

#include <string>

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

// Sets the paths for a given folder (tests, and a program folder chosen
// some other way).
void SetStartupPaths(const StartupPaths& paths);
const StartupPaths& GetStartupPaths();

std::string GetProgramDir();
std::string GetConfigIniPath();
std::string GetComIniPath();

}  // namespace korvane::settings
