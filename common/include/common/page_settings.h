// Settings files as the pages use them: values beside the host program,
// with "\n" in a stored value standing for a line feed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ProfileChange;  // platform/core.h

namespace page {

inline constexpr std::string_view kIniDefault = "0.000";

// The value (at most 1023 characters), `defaultValue` when the key or file
// is missing; every backslash-n pair becomes a line feed.
std::string ReadIniString(const std::string& section, const std::string& key, const std::string& path,
                          std::string_view defaultValue = kIniDefault);
// The private-profile write's result.
int WriteIniString(const std::string& section, const std::string& key, const std::string& path,
                   const std::string& text);
// Changes to one INI-style file (point tables, configuration sets, config.ini)
// gathered and written in one step: the whole updated file replaces the old
// one through a temporary file, so a failed or interrupted save leaves the
// old file as it was and a reader never sees half a table.  Sections and
// keys the save does not name stay; names match without regard to case;
// texts are UTF-8 here and GBK in the file.
class IniFileSave {
public:
    explicit IniFileSave(std::string path) : path_(std::move(path)) {}
    IniFileSave& Set(std::string_view section, std::string_view key, std::string_view value);
    IniFileSave& Remove(std::string_view section, std::string_view key);
    // False when the file could not be written; it is then unchanged and
    // LastSaveError (common/file_failure.h) says why.
    bool Commit();
    // The same for a settings file beside the program (config.ini and the
    // like): a file the system refuses keeps the changes in memory for the
    // rest of the run (WriteSettingsChanges), so the user's choice holds;
    // false then, and TellSettingNotWritten (common/file_failure.h) tells it.
    bool CommitSetting() const;

private:
    std::vector<::ProfileChange> Batch() const;

    struct Change {
        std::string section, key;
        bool remove = false;
        std::string value;
    };
    std::string path_;
    std::vector<Change> changes_;
};

// The host program's folder with a trailing separator (also from a plug-in
// loaded from Driver/).
std::string GetProgramDir();
// Replaces each backslash + "n" by a line feed; returns the number replaced.
int ReplaceEscapedNewlines(std::string& text);

}  // namespace page
