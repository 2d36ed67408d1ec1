#include "settings/settings_files.h"

#include "settings/ini_values.h"

#include "platform/core.h"

#include <algorithm>
#include <vector>

namespace korvane::settings {
namespace {

StartupPaths& Paths()
{
    static StartupPaths paths;
    return paths;
}

// A 511-byte GBK value can take up to 767 bytes in UTF-8; read with room to
// spare and cut to the file-byte limit afterwards.
constexpr DWORD kReadBufferBytes = 2048;

}  // namespace

StartupPaths MakeStartupPaths(std::string programDir)
{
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

void InitStartupPaths()
{
    Paths() = MakeStartupPaths(GetProgramFolder());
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

std::string ReadIniString(const char* section, const char* key, const std::string& file)
{
    std::vector<char> buffer(kReadBufferBytes, '\0');
    const DWORD length = GetPrivateProfileString(section, key, "", buffer.data(), kReadBufferBytes, file.c_str());
    std::string value = CutToFileBytes(std::string_view(buffer.data(), std::min<DWORD>(length, kReadBufferBytes - 1)),
                                       kIniValueFileBytes);
    ReplaceEscapedNewlines(value);
    return value;
}

bool WriteIniString(const char* section, const char* key, const std::string& file, const std::string& text)
{
    return WritePrivateProfileString(section, key, text.c_str(), file.c_str()) != 0;
}

std::string ReadLanguageValue(const std::string& configIni)
{
    return ReadIniString(kLanguageSection, kLanguageKey, configIni);
}

std::optional<int> ReadComPort(const std::string& comIni)
{
    return ParsePortNumber(ReadIniString(kPortSection, kPortKey, comIni));
}

bool WriteComPort(const std::string& comIni, int port)
{
    return WriteIniString(kPortSection, kPortKey, comIni, FormatPortNumber(port));
}

std::string ReadWindowTitle(const std::string& titleIni, std::string_view language)
{
    return TitleOrDefault(ReadIniString(kTitleSection, TitleKeyFor(language), titleIni));
}

}  // namespace korvane::settings
