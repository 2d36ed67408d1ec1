/*
 * Reads and writes settings in INI files through the platform's profile calls. A single value is
 * read with a default, cut at its first NUL, and has its written-out line breaks turned into real
 * ones. Changes to several keys are collected first and then handed over as one batch, either as a
 * file save or as a settings write, and a failed batch is noted together with its error.
 */
#include "common/page_settings.h"

#include "common/file_failure.h"

#include "platform/core.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace page {

namespace {
constexpr std::size_t kIniValueSize = 1024;
}

// A backslash followed by n becomes one line feed, so the text can only shrink and reserving its
// old size is enough. The result counts the replacements; a backslash at the very end is kept.
int ReplaceEscapedNewlines(std::string& text) {
    int count = 0;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
            ++count;
        } else {
            out.push_back(text[i]);
        }
    }
    text = std::move(out);
    return count;
}

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& path,
                          std::string_view defaultValue) {
    std::array<char, kIniValueSize> buffer{};
    const std::string fallback(defaultValue);
    const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                            static_cast<DWORD>(buffer.size()), path.c_str());
    // The text ends at its first NUL, as a save writes it back: a NUL byte
    // in the file ends the value there, and blanks before it are trimmed as
    // at the end of any value.
    const std::size_t length = std::min<std::size_t>(n, buffer.size() - 1);
    std::string value(buffer.data(), ::strnlen(buffer.data(), length));
    // Only a value cut at a NUL needs trimming here. If it is all blanks, find_last_not_of gives
    // npos, and npos + 1 is 0, so everything is erased.
    if (value.size() < length) value.erase(value.find_last_not_of(" \t") + 1);
    ReplaceEscapedNewlines(value);
    return value;
}

int WriteIniString(const std::string& section, const std::string& key, const std::string& path,
                   const std::string& text) {
    return WritePrivateProfileString(section.c_str(), key.c_str(), text.c_str(), path.c_str());
}

IniFileSave& IniFileSave::Set(std::string_view section, std::string_view key, std::string_view value) {
    changes_.push_back({std::string(section), std::string(key), false, std::string(value)});
    return *this;
}

IniFileSave& IniFileSave::Remove(std::string_view section, std::string_view key) {
    changes_.push_back({std::string(section), std::string(key), true, {}});
    return *this;
}

std::vector<ProfileChange> IniFileSave::Batch() const {
    std::vector<ProfileChange> batch;
    batch.reserve(changes_.size());
    for (const Change& change : changes_) {
        ProfileChange entry{change.section, change.key, std::nullopt};
        // An entry left without a value stands for a removal, which keeps setting an empty string
        // distinct from removing the key.
        if (!change.remove) entry.value = change.value;
        batch.push_back(std::move(entry));
    }
    return batch;
}

bool IniFileSave::Commit() {
    // Cleared first so that NoteSaveError is not given an errno left over from an earlier call.
    errno = 0;
    if (WritePrivateProfileChanges(path_.c_str(), Batch()) != FALSE) return true;
    NoteSaveError(errno);
    return false;
}

bool IniFileSave::CommitSetting() const {
    const SettingsWrite write = WriteSettingsChanges(path_.c_str(), Batch());
    if (write.written) return true;
    NoteSettingRefused(write.error, write.firstRefusal);
    return false;
}

std::string GetProgramDir() { return GetProgramFolder(); }

}  // namespace page
