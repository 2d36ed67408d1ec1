// The menu file reader (DeviceConfig/*.men): check, descrambling and parsing,
// then the host's menu table.
//
// Input: one byte whose low bit asks for the file's CRC to be set right
// before reading (so the parser behind the check is reached), then the file.
//
// What must hold: a file is read into the table whole or refused with the
// table as it was; what is read holds at most 16 groups of 8 pages, each page
// library a bare file name of at most 63 bytes; and what the reader gives
// back, written again by the menu tool's encoder, reads back the same.
#include "driver/menu_file_reader.h"
#include "fuzz_support.h"
#include "platform/implementation_settings.h"

#include <optional>
#include <vector>

namespace {

using namespace korvane;

// The program folder with one file in it, read as the disk reader does
// (at most limit + 1 bytes).
class OneFile final : public DriverFiles {
public:
    explicit OneFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool FileExists(const std::string&) const override { return true; }
    bool ModuleExists(const std::string&) const override { return false; }
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string&, std::size_t limit) const override {
        const std::size_t n = std::min(bytes_.size(), limit + 1);
        return std::vector<std::uint8_t>(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    std::string ReadProfileString(const std::string&, const std::string&, const std::string&) const override {
        return {};
    }

private:
    std::span<const std::uint8_t> bytes_;
};

struct TableView {
    int groupCount;
    std::vector<std::string> texts;
    bool operator==(const TableView&) const = default;
};

TableView View(const MenuTable& table) {
    TableView view{table.groupCount, {}};
    for (const MenuGroup& group : table.groups) {
        view.texts.push_back(group.name + "|" + std::to_string(group.itemCount));
        for (const MenuItem& item : group.items) view.texts.push_back(item.title + "|" + item.library);
    }
    return view;
}

// A table as an earlier, sound menu file left it.
MenuTable EarlierTable(const TextLookup& lookup) {
    MenuDefinition earlier;
    earlier.groups = {{"grp_basic", {{"page_basic", "BasicSetPage04.dll"}, {"page_info", "InfoPage01.dll"}}},
                      {"grp_trim", {{"page_trim", "TrimPage01.dll"}}}};
    MenuTable table;
    FillMenuTable(earlier, lookup, table);
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const bool fixCrc = (input.Byte() & 1) != 0;
    std::vector<std::uint8_t> file(input.Rest().begin(), input.Rest().end());
    if (fixCrc && file.size() > 2) {
        const std::uint16_t crc = Crc16Modbus(std::span(file).first(file.size() - 2));
        file[file.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
        file[file.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    }
    const MenuScrambleTable& scramble = GetImplementationSettings().menuScrambleTable;
    const TextLookup lookup = [](std::string_view key) { return "T:" + std::string(key); };

    MenuTable table = EarlierTable(lookup);
    const TableView before = View(table);
    const MenuFileStatus status = ReadMenuFile("DeviceConfig/fuzz.men", OneFile(file), lookup, scramble, table);
    FUZZ_CHECK(status != MenuFileStatus::CannotOpen, "a readable file reported as unopenable");
    if (status != MenuFileStatus::Ok) {
        FUZZ_CHECK(View(table) == before, "a refused menu file changed the menu table");
        FUZZ_CHECK(!MenuFileMessageKey(status).empty(), "a refused menu file without a message");
        return 0;
    }

    FUZZ_CHECK(table.groupCount >= 0 && table.groupCount <= kMaxMenuGroups, "too many groups");
    for (int g = 0; g < table.groupCount; ++g) {
        const MenuGroup& group = table.groups[static_cast<std::size_t>(g)];
        FUZZ_CHECK(group.itemCount >= 0 && group.itemCount <= kMaxMenuItems, "too many pages in a group");
        FUZZ_CHECK(group.name.size() <= kMenuTextBytes, "a group name longer than the table holds");
        for (int i = 0; i < group.itemCount; ++i) {
            const MenuItem& item = group.items[static_cast<std::size_t>(i)];
            FUZZ_CHECK(IsBareFileName(item.library) && item.library.size() <= kMenuTextBytes,
                       "a page library that is not a bare file name: " + item.library);
            FUZZ_CHECK(item.title.size() <= kMenuTextBytes, "a page title longer than the table holds");
        }
    }

    // What the host read, written again by the menu tool, reads back the same.
    const MenuParseResult parsed = ParseMenuFile(file, scramble);
    FUZZ_CHECK(parsed.status == MenuFileStatus::Ok, "the reader and the parser disagree");
    const MenuEncodeResult encoded = EncodeMenuFile(parsed.menu, scramble);
    if (!encoded.error.empty()) {
        // Only a file cut short can grow when written again (its missing
        // bytes read as empty texts and counts).
        FUZZ_CHECK(encoded.error.find("bytes, more than") != std::string::npos,
                   "what the reader gave cannot be written: " + encoded.error);
        return 0;
    }
    const MenuParseResult again = ParseMenuFile(encoded.bytes, scramble);
    FUZZ_CHECK(again.status == MenuFileStatus::Ok && again.menu == parsed.menu,
               "a menu written by the tool does not read back as written");
    return 0;
}
