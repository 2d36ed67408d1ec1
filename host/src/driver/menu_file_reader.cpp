/*
 * Loads a menu file into the host's menu table by fetching the bytes, parsing them and replacing
 * the keys with dictionary texts. FillMenuTable comes last because it clears the table, so it runs
 * once nothing can be refused any more. MenuFileMessageKey turns the resulting status into a
 * message key.
 */
#include "driver/menu_file_reader.h"

#include "dictionary/text_keys.h"

namespace korvane {

MenuFileStatus ReadMenuFile(const std::string& path, const DriverFiles& files, const TextLookup& lookup,
                            const MenuScrambleTable& scramble, MenuTable& table) {
    const std::optional<std::vector<std::uint8_t>> stored = files.ReadFile(path, kMaxMenuFileBytes);
    if (!stored) return MenuFileStatus::CannotOpen;
    const MenuParseResult parsed = ParseMenuFile(*stored, scramble);
    if (parsed.status != MenuFileStatus::Ok) return parsed.status;
    FillMenuTable(parsed.menu, lookup, table);
    return MenuFileStatus::Ok;
}

void FillMenuTable(const MenuDefinition& menu, const TextLookup& lookup, MenuTable& table) {
    // Without a lookup function the names and titles come out empty instead of the call throwing.
    auto text = [&lookup](const std::string& key) { return CutMenuText(lookup ? lookup(key) : std::string()); };
    table.Clear();
    for (const MenuGroupDefinition& source : menu.groups) {
        // The limits are tested again here because a MenuDefinition handed in directly need not
        // have come from the parser.
        if (table.groupCount >= kMaxMenuGroups) break;
        MenuGroup& group = table.groups[static_cast<std::size_t>(table.groupCount++)];
        group.name = text(source.nameKey);
        for (const MenuPage& page : source.pages) {
            if (group.itemCount >= kMaxMenuItems) break;
            MenuItem& item = group.items[static_cast<std::size_t>(group.itemCount++)];
            item.title = text(page.titleKey);
            item.library = CutMenuText(page.library);
        }
    }
}

std::string_view MenuFileMessageKey(MenuFileStatus status) {
    // A status without its own return leaves the switch and gets the content-fault key.
    switch (status) {
    case MenuFileStatus::Ok: return {};
    case MenuFileStatus::CannotOpen: return keys::kErrFileOpen;
    case MenuFileStatus::TooLarge:
    case MenuFileStatus::BadCrc:
    case MenuFileStatus::BadName: break;
    }
    return keys::kErrMenuFile;
}

}  // namespace korvane
