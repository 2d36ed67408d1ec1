// Settings files as the pages use them: values beside the host program,
// with "\n" in a stored value standing for a line feed.
#pragma once

#include <string>
#include <string_view>

namespace page {

inline constexpr std::string_view kIniDefault = "0.000";

// The value (at most 1023 characters), `defaultValue` when the key or file
// is missing; every backslash-n pair becomes a line feed.
std::string ReadIniString(const std::string& section, const std::string& key, const std::string& path,
                          std::string_view defaultValue = kIniDefault);
// The private-profile write's result.
int WriteIniString(const std::string& section, const std::string& key, const std::string& path,
                   const std::string& text);
// The host program's folder with a trailing separator (also from a plug-in
// loaded from Driver/).
std::string GetProgramDir();
// Replaces each backslash + "n" by a line feed; returns the number replaced.
int ReplaceEscapedNewlines(std::string& text);

}  // namespace page
