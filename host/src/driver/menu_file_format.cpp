/*
 * Converts menu files between their stored bytes and a MenuDefinition. ParseMenuFile checks size
 * and CRC on the stored bytes, descrambles a copy and walks it with ContentCursor; EncodeMenuFile
 * validates first, lays out the plain content, scrambles it and appends the CRC. Both directions
 * share KeyByte, Crc16Modbus and the library name check, so a change to one of these changes
 * reading and writing together.
 */
#include "driver/menu_file_format.h"

#include <algorithm>

namespace korvane {

namespace {

// The sum is taken in std::size_t and wrapped by the table size: seed 250 at i = 10 gives 260, so
// entry 4.
std::uint8_t KeyByte(const MenuScrambleTable& table, std::uint8_t seed, std::size_t i) {
    return table[(seed + i) % table.size()];
}

// Walks the plain content; a byte past the end reads as 0 and moves nothing.
class ContentCursor {
public:
    explicit ContentCursor(std::span<const std::uint8_t> content) : content_(content) {}

    std::uint8_t Byte() { return pos_ < content_.size() ? content_[pos_++] : 0; }

    std::string Text() {
        std::string text;
        // A text of 70 characters yields its first 64; the 65th is skipped and the last five
        // become the start of the next field.
        while (text.size() < kMenuFileTextChars && pos_ < content_.size() && content_[pos_] != 0)
            text.push_back(static_cast<char>(content_[pos_++]));
        if (pos_ < content_.size()) ++pos_;  // the terminator, or the byte after 64 characters
        return text;
    }

    void Seek(std::size_t pos) { pos_ = pos; }

private:
    std::span<const std::uint8_t> content_;
    std::size_t pos_ = 0;
};

// Within 63 bytes CutMenuText returns the name whole when the table is filled; a shortened name
// would point to another file.
bool IsUsableLibraryName(std::string_view name) {
    return name.size() <= kMenuTextBytes && IsBareFileName(name);
}

// Returns the reason for refusal, or an empty string for a usable key. A NUL inside a key would
// end it early on reading and shift the fields after it.
std::string CheckKey(std::string_view key, std::string_view what) {
    if (key.size() > kMenuFileTextChars) return std::string(what) + " key longer than 64 characters: " + std::string(key);
    if (key.find('\0') != std::string_view::npos) return std::string(what) + " key holds a NUL";
    return {};
}

}  // namespace

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

bool VerifyMenuFileCrc(std::span<const std::uint8_t> stored) {
    // Also keeps the subtraction below from wrapping round on inputs of fewer than two bytes.
    if (stored.size() <= 2) return false;
    const std::size_t n = stored.size() - 2;
    const std::uint16_t crc = Crc16Modbus(stored.first(n));
    // For a single 0x00 byte the CRC is 0x40BF, so the file must end in 0xBF, 0x40.
    return stored[n] == (crc & 0xFF) && stored[n + 1] == (crc >> 8);
}

bool IsBareFileName(std::string_view name) {
    if (name.empty()) return false;
    // The explicit length of 4 keeps the NUL in the set; read as a plain C string, the set would
    // end before it.
    if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return false;
    // This refuses two dots in a row anywhere, so "a..b.dll" fails as well.
    if (name.find("..") != std::string_view::npos) return false;
    return name != ".";
}

void DescrambleMenuBytes(std::span<std::uint8_t> bytes, const MenuScrambleTable& table) {
    if (bytes.empty()) return;
    // Taken before the loop, whose first step overwrites bytes[0].
    const std::uint8_t seed = bytes[0];
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(bytes[i] - KeyByte(table, seed, i));
}

MenuParseResult ParseMenuFile(std::span<const std::uint8_t> stored, const MenuScrambleTable& table) {
    MenuParseResult result;
    if (stored.size() > kMaxMenuFileBytes) {
        result.status = MenuFileStatus::TooLarge;
        return result;
    }
    if (!VerifyMenuFileCrc(stored)) {
        result.status = MenuFileStatus::BadCrc;
        return result;
    }
    std::vector<std::uint8_t> plain(stored.begin(), stored.end());
    DescrambleMenuBytes(plain, table);

    MenuDefinition menu;
    // Read from the stored bytes, because descrambling has already changed plain[0].
    menu.seed = stored[0];
    // The CRC bytes were descrambled along with the rest and mean nothing now, so they are cut
    // off. The cursor only views `plain`, which must outlive it.
    ContentCursor cursor(std::span<const std::uint8_t>(plain).first(plain.size() - 2));
    cursor.Seek(1);
    // A count of 200 becomes 16; the bytes of the later groups stay unread, as no other field
    // follows them.
    const int groupCount = std::min<int>(cursor.Byte(), kMaxMenuGroups);
    for (int g = 0; g < groupCount; ++g) {
        MenuGroupDefinition group;
        group.nameKey = cursor.Text();
        const int itemCount = cursor.Byte();
        for (int j = 0; j < itemCount; ++j) {
            MenuPage page;
            page.titleKey = cursor.Text();
            page.library = cursor.Text();
            if (j >= kMaxMenuItems) continue;  // read past, never kept
            // Content that ends inside a kept item gives an empty library name, so the file is
            // refused here rather than accepted with a blank page.
            if (!IsUsableLibraryName(page.library)) {
                result.status = MenuFileStatus::BadName;
                return result;
            }
            group.pages.push_back(std::move(page));
        }
        menu.groups.push_back(std::move(group));
    }
    result.menu = std::move(menu);
    return result;
}

MenuEncodeResult EncodeMenuFile(const MenuDefinition& menu, const MenuScrambleTable& table) {
    MenuEncodeResult result;
    auto fail = [&result](std::string why) {
        result.bytes.clear();
        result.error = std::move(why);
        return result;
    };
    if (menu.groups.size() > static_cast<std::size_t>(kMaxMenuGroups))
        return fail("more than " + std::to_string(kMaxMenuGroups) + " groups");

    // Byte 0 holds the seed's place, so that an index in `plain` equals the index in the stored
    // file and can be passed to KeyByte as it is.
    std::vector<std::uint8_t> plain{0, static_cast<std::uint8_t>(menu.groups.size())};
    auto put = [&plain](std::string_view text) {
        plain.insert(plain.end(), text.begin(), text.end());
        plain.push_back(0);
    };
    for (const MenuGroupDefinition& group : menu.groups) {
        if (std::string why = CheckKey(group.nameKey, "group"); !why.empty()) return fail(why);
        if (group.pages.size() > static_cast<std::size_t>(kMaxMenuItems))
            return fail("group " + group.nameKey + " has more than " + std::to_string(kMaxMenuItems) + " pages");
        put(group.nameKey);
        plain.push_back(static_cast<std::uint8_t>(group.pages.size()));
        for (const MenuPage& page : group.pages) {
            if (std::string why = CheckKey(page.titleKey, "page title"); !why.empty()) return fail(why);
            if (!IsUsableLibraryName(page.library))
                return fail("page library is not a bare file name of at most 63 characters: " + page.library);
            put(page.titleKey);
            put(page.library);
        }
    }
    if (plain.size() + 2 > kMaxMenuFileBytes)
        return fail("menu file would be " + std::to_string(plain.size() + 2) + " bytes, more than " +
                    std::to_string(kMaxMenuFileBytes));

    std::vector<std::uint8_t>& stored = result.bytes;
    stored.resize(plain.size());
    // The seed goes in unscrambled, since the reader needs it to start the key stream; scrambling
    // begins at byte 1.
    stored[0] = menu.seed;
    for (std::size_t i = 1; i < plain.size(); ++i)
        stored[i] = static_cast<std::uint8_t>(plain[i] + KeyByte(table, menu.seed, i));
    // Computed over the seed and the scrambled bytes, because the parser checks the CRC before it
    // descrambles.
    const std::uint16_t crc = Crc16Modbus(stored);
    stored.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    stored.push_back(static_cast<std::uint8_t>(crc >> 8));
    return result;
}

}  // namespace korvane
