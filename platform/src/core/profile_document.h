// A settings file in memory: its lines as they stand in the file (GBK),
// each with the section name or key and value it carries in UTF-8.  Lines
// that an edit does not touch are written back byte for byte, so comments,
// blank lines and lines we cannot read survive every write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvane::core {

struct ProfileLine {
    enum class Kind {
        Other,    // blank, comment, text before the first section, or unreadable
        Section,  // [name]
        Entry,    // key=value
    };
    Kind kind = Kind::Other;
    std::string raw;    // bytes of the file, without the line end
    std::string name;   // section name or key, UTF-8, blanks trimmed
    std::string value;  // entry value, UTF-8, blanks trimmed
    std::string ending; // the line end as found ("\r\n", "\n", or none at the end)
};

class ProfileDocument {
public:
    static ProfileDocument Parse(std::string_view fileBytes);
    std::string Serialise() const;

    // Lookups use the first section of a name; names match ignoring ASCII case.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Every section header in file order (a repeated name appears again).
    std::vector<std::string> SectionNames() const;
    // The keys of the first section of the name; nullopt when there is none.
    std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;

    // Replaces the first entry of the key in the first section of the name,
    // or adds the entry (and the section) when missing.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Remove the key from, or the whole of, every section of the name.
    // Return whether anything was removed.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    using Lines = std::vector<ProfileLine>;
    // Index of the first header of the section, or lines_.size().
    std::size_t FindSection(std::string_view section) const;
    // One past the last line belonging to the section starting at `header`.
    std::size_t SectionEnd(std::size_t header) const;
    // Rebuilds firstSection_ after the lines changed.
    void Reindex();

    Lines lines_;
    // The first header of each section name (ASCII case folded): large files
    // such as the dictionary source are asked for thousands of sections.
    std::unordered_map<std::string, std::size_t> firstSection_;
    std::string newline_ = "\r\n";
};

// Section names and keys match ignoring the case of ASCII letters; every
// other byte must be equal.
bool ProfileNamesEqual(std::string_view a, std::string_view b);
// Blanks and tabs trimmed from both ends, as the profile functions do.
std::string_view TrimBlanks(std::string_view text);

}  // namespace korvane::core
