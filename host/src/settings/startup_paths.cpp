/*
 * Derives the settings and dictionary paths from one folder and keeps them in a single
 * process-wide object. SetStartupPaths replaces that object as a whole; until it is called the
 * getters return empty strings.
 */
#include "settings/startup_paths.h"

namespace korvane::settings {
namespace {

StartupPaths& Paths()
{
    static StartupPaths paths;
    return paths;
}

}  // namespace

StartupPaths MakeStartupPaths(std::string programDir)
{
    // An empty folder stays empty and gives bare names such as config.ini.
    if (!programDir.empty() && programDir.back() != '/' && programDir.back() != '\\') programDir += '/';
    StartupPaths paths;
    paths.programDir = programDir;
    paths.configIni = programDir + "config.ini";
    paths.comIni = programDir + "com.ini";
    paths.titleIni = programDir + "Title.ini";
    paths.dictSource = programDir + "standard.dict";
    paths.dictCompiled = programDir + "standard.dct";
    return paths;
}

void SetStartupPaths(const StartupPaths& paths)
{
    Paths() = paths;
}

const StartupPaths& GetStartupPaths()
{
    return Paths();
}

std::string GetProgramDir() { return Paths().programDir; }
std::string GetConfigIniPath() { return Paths().configIni; }
std::string GetComIniPath() { return Paths().comIni; }

}  // namespace korvane::settings
