#include "settings/settings_files.h"

#include "settings/ini_values.h"

#include "platform/core.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvane::settings {
namespace {

// A 511-byte GBK value can take up to 767 bytes in UTF-8; read with room to
// spare and cut to the file-byte limit afterwards.
constexpr DWORD kReadBufferBytes = 2048;

}  // namespace

void InitStartupPaths()
{
    SetStartupPaths(MakeStartupPaths(GetProgramFolder()));
}

namespace {

// `read` fills a buffer as GetPrivateProfileString does and returns its result.
template <class Read>
std::string ReadValue(Read&& read)
{
    char buffer[kReadBufferBytes];   // filled up to the length read and a NUL
    const DWORD length = read(buffer, kReadBufferBytes);
    // The value ends at its first NUL, as a text read into a buffer does: a
    // NUL byte in the file ends it there (blanks before it trimmed as at the
    // end of any value), and nothing after it is shown or compared.
    std::string_view text(buffer, ::strnlen(buffer, std::min<DWORD>(length, kReadBufferBytes - 1)));
    if (text.size() < length) text = text.substr(0, text.find_last_not_of(" \t") + 1);
    std::string value = CutToFileBytes(text, kIniValueFileBytes);
    ReplaceEscapedNewlines(value);
    return value;
}

}  // namespace

std::string ReadIniString(const char* section, const char* key, const std::string& file)
{
    return ReadValue([&](char* out, DWORD size) {
        return GetPrivateProfileString(section, key, "", out, size, file.c_str());
    });
}

std::string ReadIniString(const char* section, const char* key, const ProfileSnapshot& file)
{
    return ReadValue([&](char* out, DWORD size) { return file.GetString(section, key, "", out, size); });
}

SettingsWrite WriteIniString(const char* section, const char* key, const std::string& file, const std::string& text)
{
    return WriteSettingsChanges(file.c_str(), {ProfileChange{section, std::string(key), text}});
}

std::string ReadLanguageValue(const std::string& configIni)
{
    return ReadIniString(kLanguageSection, kLanguageKey, configIni);
}

std::optional<int> ReadComPort(const std::string& comIni)
{
    return ParsePortNumber(ReadIniString(kPortSection, kPortKey, comIni));
}

SettingsWrite WriteComPort(const std::string& comIni, int port)
{
    return WriteIniString(kPortSection, kPortKey, comIni, FormatPortNumber(port));
}

std::string ReadWindowTitle(const std::string& titleIni, std::string_view language)
{
    return TitleOrDefault(ReadIniString(kTitleSection, TitleKeyFor(language), titleIni));
}

}  // namespace korvane::settings
