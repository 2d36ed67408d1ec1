// The pages the program ships: every page line of every menu source under
// runtime/menus, with the simulator profile that carries the menu's
// instrument, and the page kind whose list names the plug-in.
#pragma once

#include "sweep_list.h"

#include <string>
#include <utility>
#include <vector>

namespace sweep {

struct ShippedPage {
    std::string menuKey;   // "5C3DB7110403"
    std::string plugin;    // "BasicSetPage04"
    std::string profile;   // empty: no simulator profile carries the menu
    std::string kind;      // empty: no kind's list names the plug-in
    bool polls = false;    // the kind's pages poll while shown
};

// In the menus' file order, each menu's pages in their order.
std::vector<ShippedPage> ShippedPages();

// The simulator profile whose instrument the host gives `menuKey`; empty
// when none does.
std::string ProfileOfMenu(const std::string& menuKey);

// The plug-ins that tell a silent read by their entry-failure note alone,
// with no box, and the note's id (0: the page tells it with a box).
extern const std::vector<std::pair<std::string, int>> kPagesToldSilentByTheirNote;
int SilentReadNote(const std::string& plugin);

}  // namespace sweep
