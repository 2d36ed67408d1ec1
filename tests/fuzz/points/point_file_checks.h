// What the point-file targets share: the file written where the page's
// reader takes it, and the checks on the texts it hands back.
#pragma once

#include "fuzz_support.h"

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Writes the input as a file of the given extension in the scratch folder
// and returns its path; `second` names another one, for a save.
inline std::string PointFilePath(std::string_view extension, bool second = false) {
    return ScratchFolder() + (second ? "/saved." : "/points.") + std::string(extension);
}

// A text the page shows in an edit: UTF-8, as every text in the program.
inline void CheckShownText(const std::string& text, std::string_view what) {
    FUZZ_CHECK(IsValidUtf8(text), std::string(what) + " that is not UTF-8");
}

// A value holding a line break is saved on one line (the writer never
// splits an entry), so only texts without one must read back as saved.
inline bool SavesAsIs(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        if (t.find_first_of("\r\n") != std::string::npos) return false;
    return true;
}

}  // namespace fuzz
