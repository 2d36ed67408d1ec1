#include "shipped_pages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace sweep {

namespace {

// Which profile the host names with each menu's key.  The generic menu has
// no key of its own: the host falls back to it for an instrument of another
// maker, which the "generic" profile is.
const std::map<std::string, std::string>& MenuProfiles() {
    static const std::map<std::string, std::string> table = {
#include "menu_profiles.inc"
    };
    return table;
}

const KindList* KindOf(const std::string& plugin) {
    static const std::vector<KindList> kinds = AllKindLists();
    for (const KindList& kind : kinds)
        for (const PageList& page : kind.pages)
            if (page.plugin == plugin) return &kind;
    return nullptr;
}

}  // namespace

std::string ProfileOfMenu(const std::string& menuKey) {
    const auto found = MenuProfiles().find(menuKey);
    return found == MenuProfiles().end() ? std::string() : found->second;
}

std::vector<ShippedPage> ShippedPages() {
    namespace fs = std::filesystem;
    std::vector<fs::path> menus;
    for (const auto& entry : fs::directory_iterator(KORVANE_RUNTIME_DIR "/menus"))
        if (entry.path().extension() == ".menu") menus.push_back(entry.path());
    std::sort(menus.begin(), menus.end());

    std::vector<ShippedPage> pages;
    for (const fs::path& menu : menus) {
        // "5C3DB7110403B": the key and the letter for both languages.
        std::string key = menu.stem().string();
        if (!key.empty()) key.pop_back();
        std::ifstream in(menu);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word, title, library;
            if (!(words >> word) || word != "page" || !(words >> title >> library)) continue;
            if (library.size() > 4 && library.ends_with(".dll")) library.resize(library.size() - 4);
            const KindList* kind = KindOf(library);
            pages.push_back({key, library, ProfileOfMenu(key), kind != nullptr ? kind->kind : std::string(),
                             kind != nullptr && kind->polls});
        }
    }
    return pages;
}

int SilentReadNote(const std::string& plugin) {
    for (const auto& [page, note] : kPagesToldSilentByTheirNote)
        if (page == plugin) return note;
    return 0;
}

}  // namespace sweep
