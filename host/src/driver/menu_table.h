// The host's table of what the device tree shows: groups of items, each item
// a page plug-in (menu-file driver) or an entry of a device menu library.
// Fixed capacity, so that every walk over it (page loading, broadcasts, the
// tree) stays within 16 groups of 8 items whatever a driver reports.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/menu_limits.h"
#include "platform/core.h"

namespace korvane {

enum class DriverKind : int {
    MenuFile = 0,      // page plug-ins listed in a *.men file
    MenuDll = 1,       // a device menu library named in device.link
    DataExchange = 2,  // a library exporting DataExchangeEx
};

// The seven-argument entry point shared by DLLFuncControl, ExeFunc and
// DataExchangeEx.
using PluginEntryPoint = int (*)(int reserved, int code, const void* in, int inLen, void* out, int outLen,
                                 int* result);
using SetExeFuncPointerFn = int (*)(PluginEntryPoint exeFunc);

struct MenuItem {
    std::string title;    // display text (looked up in the dictionary for a menu file)
    std::string library;  // page plug-in file name, bare (menu file only)
    HMODULE module = nullptr;
    PluginEntryPoint control = nullptr;  // null: empty slot, skipped by every broadcast
    SetExeFuncPointerFn setExeFunc = nullptr;
};

struct MenuGroup {
    std::string name;
    int itemCount = 0;  // 0..kMaxMenuItems
    std::array<MenuItem, kMaxMenuItems> items{};
};

struct MenuTable {
    int groupCount = 0;  // 0..kMaxMenuGroups
    std::array<MenuGroup, kMaxMenuGroups> groups{};
    DriverKind driverKind = DriverKind::MenuFile;
    int selection = -1;  // (group << 16) | item, -1 none

    // Empties the table: no groups, no items, no selection.  Module handles
    // are dropped, not freed: freeing is the page host's business.
    void Clear();
};

// Cuts `text` to at most kMenuTextBytes bytes without splitting a UTF-8
// sequence.
std::string CutMenuText(std::string_view text);

}  // namespace korvane
