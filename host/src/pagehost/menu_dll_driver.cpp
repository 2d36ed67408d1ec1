// The device menu library and the data-exchange library: drivers that bring
// their own windows.  The host binds their exports, lends them its link and
// reads their menu into the table for the tree.
#include <array>
#include <cstring>

#include "pagehost/entry_tracker.h"
#include "pagehost/page_host.h"

namespace korvane {


namespace {

// GetProcAddress gives null for an export the library lacks, and the cast keeps it null, so a
// caller has to test the pointer before calling through it.
template <class F>
F Bind(HMODULE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

// A name the library wrote into a 64-byte buffer: up to its NUL, never past
// the buffer, cut to what the table keeps.
std::string NameFrom(const std::array<char, menu_dll::kNameBufferSize>& buffer) {
    return CutMenuText(std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size())));
}

// Reads a NUL-terminated text of the data-exchange menu layout from `at`:
// at most 128 characters are taken, then one byte is skipped.  Never reads
// past `end`.
std::string TakeLayoutText(const std::uint8_t*& at, const std::uint8_t* end) {
    constexpr std::size_t kMaxChars = 128;
    std::string text;
    while (at < end && *at != 0 && text.size() < kMaxChars) text.push_back(static_cast<char>(*at++));
    // After a short text this steps over its NUL; after a text of 128 characters it steps over
    // whatever byte comes next. With "AB", NUL, "CD" the first call returns "AB" and leaves `at`
    // on the C.
    if (at < end) ++at;
    return CutMenuText(text);
}

// The loader's text of why `path` did not load, without the file's path in
// front, which the box that tells it names already.
std::string LoaderReason(const std::string& path, std::string text) {
    const std::string prefix = ResolveModulePath(path) + ": ";
    // A loader text that does not begin with the path is returned as it came.
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    return text;
}

}  // namespace

// Binds the exports, makes the library the current driver, lends it the host's callbacks and
// window, then reads its menu into a local table that replaces table_ at the end. `whyNot` is
// filled when the load itself fails; a library that lacks a required export returns false and
// leaves it untouched.
bool CPageHost::LoadMenuDll(const std::string& path, std::string* whyNot) {
    HMODULE module = LoadLibrary(path.c_str());
    if (module == nullptr) {
        if (whyNot != nullptr) *whyNot = LoaderReason(path, GetLastModuleError());
        return false;
    }
    auto bindings = std::make_unique<MenuDllBindings>();
    MenuDllBindings& b = *bindings;
    b.getListButtonNumber = Bind<menu_dll::GetListButtonNumberFn>(module, "GetListButtonNumber");
    b.getBtnName = Bind<menu_dll::GetBtnNameFn>(module, "GetBtnName");
    b.getSubBtnState = Bind<menu_dll::GetSubBtnStateFn>(module, "GetSubBtnState");
    b.getSubBtnName = Bind<menu_dll::GetSubBtnNameFn>(module, "GetSubBtnName");
    b.getMainDlgPoint = Bind<menu_dll::GetMainDlgPointFn>(module, "GetMainDlgPoint");
    b.getHartHandle = Bind<menu_dll::GetHartHandleFn>(module, "GetHartHandle");
    b.setBtnDown = Bind<menu_dll::SetBtnDownFn>(module, "SetBtnDown");
    b.terminalDll = Bind<menu_dll::TerminalDllFn>(module, "TerminalDll");
    b.getLanguage = Bind<menu_dll::GetLanguageFn>(module, "GetLanguage");
    b.control = Bind<plugin::DllFuncControl>(module, "DLLFuncControl");
    b.setExeFunc = Bind<plugin::SetExeFuncPointerFn>(module, "SetExeFuncPointer");
    b.setCursorStatusFunc = Bind<menu_dll::SetCursorStatusFuncFn>(module, "SetCursorStatusFunc");
    b.enterKeyAction = GetProcAddress(module, "EnterKeyAction");
    // Tested before table_ or the members change, so a library refused here leaves the host's
    // driver state as it was.
    if (!b.HasRequired()) {
        FreeLibrary(module);
        return false;
    }
    {
        // The lock covers the swap alone. The calls into the library below run without it, since a
        // call back into the host that wanted the table lock would wait on its own thread.
        std::unique_lock hold(tableLock_, std::defer_lock);
        WaitForExclusiveTable(hold);
        table_.Clear();
        driverModule_ = module;
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so `b`
        // still refers to the live bindings below.
        menuDll_ = std::move(bindings);
        table_.driverKind = DriverKind::MenuDll;
    }

    // The callbacks go out before the menu is read, so the library already has its way back to the
    // host when its menu functions run. The exports tested for null here are the optional ones.
    if (b.setExeFunc != nullptr) b.setExeFunc(links_.exeFunc);
    if (b.setCursorStatusFunc != nullptr) b.setCursorStatusFunc(&HostSetBusy, &HostSetIdle);
    b.getHartHandle(links_.sendCommand, links_.copyReply, links_.setRequest, links_.alwaysOne, links_.progress);
    b.getMainDlgPoint(shell_.ViewWindow());
    if (b.getLanguage != nullptr) b.getLanguage(0);

    MenuTable read;
    const int groups = b.getListButtonNumber();
    // The library's own count is not relied on: groups beyond the table's size are dropped, and a
    // count of zero or less leaves the menu empty.
    for (int g = 0; g < groups && g < kMaxMenuGroups; ++g) {
        MenuGroup& group = read.groups[static_cast<std::size_t>(g)];
        std::array<char, menu_dll::kNameBufferSize> name{};
        b.getBtnName(g, name.data());
        group.name = NameFrom(name);
        // Groups count from 0 for getBtnName but from 1 for the two item calls, and items count
        // from 1 as well. For g = 0 and j = 2 the name comes from group 0 and the title from (1,
        // 3).
        const int items = b.getSubBtnState(g + 1);
        for (int j = 0; j < items && j < kMaxMenuItems; ++j) {
            std::array<char, menu_dll::kNameBufferSize> title{};
            b.getSubBtnName(g + 1, j + 1, title.data());
            group.items[static_cast<std::size_t>(j)].title = NameFrom(title);
            // The count grows with each title stored, so it never exceeds the slots filled,
            // whatever number the library reported.
            group.itemCount = j + 1;
        }
        read.groupCount = g + 1;
    }
    std::unique_lock hold(tableLock_, std::defer_lock);
    WaitForExclusiveTable(hold);
    // The assignment below replaces the whole table, kind included, and OnMenuItemChosen and
    // UnloadDriver branch on that kind.
    read.driverKind = DriverKind::MenuDll;
    table_ = read;
    return true;
}

void CPageHost::SelectMenuDllPage(int selection) {
    shell_.ScrollViewToTop();
    if (!menuDll_) return;
    // The entry point is optional in this kind of library; where it exists, the page is hidden
    // before the home page or another page is shown.
    if (menuDll_->control != nullptr) {
        int result = 0;
        menuDll_->control(0, plugin::DFC_HIDE_PAGE, nullptr, 0, nullptr, 0, &result);
    }
    if (selection == kSelectRoot) {
        shell_.SendViewMessage(kMsgViewCommand, kViewShowHome);
        return;
    }
    shell_.SendViewMessage(kMsgViewCommand, kViewHideHome);
    // Back to the library's numbering from 1: selection 0x00020003 is group 2, item 3 in the table
    // and becomes setBtnDown(3, 4).
    menuDll_->setBtnDown((selection >> 16) + 1, (selection & 0xFF) + 1);
}

void CPageHost::UnloadMenuDll() {
    if (!menuDll_ || menuDll_->terminalDll == nullptr) return;
    WaitForPagesIdle();
    const menu_dll::TerminalDllFn terminal = menuDll_->terminalDll;
    // Cleared before the call, so a second UnloadDriver, such as the one in the destructor, does
    // not close the library twice.
    menuDll_->terminalDll = nullptr;
    terminal();
}

// --- data-exchange library ----------------------------------------------------

bool CPageHost::LoadDataExchangeDll(const std::string& path) {
    // This library is driven through a single export that takes a code for each operation, so that
    // export is the only one required. The menu is not read here; ReadDataExchangeMenu does that
    // later.
    HMODULE module = LoadLibrary(path.c_str());
    if (module == nullptr) return false;
    const auto exchange = Bind<plugin::ExeFunc>(module, "DataExchangeEx");
    if (exchange == nullptr) {
        FreeLibrary(module);
        return false;
    }
    {
        std::unique_lock hold(tableLock_, std::defer_lock);
        WaitForExclusiveTable(hold);
        table_.Clear();
        driverModule_ = module;
        dataExchange_ = exchange;
        dataExchangeOpen_ = true;
        table_.driverKind = DriverKind::DataExchange;
    }
    int result = 0;
    // The host's entry point is handed over before the create call, so the library can already use
    // it while creating its window.
    exchange(0, data_exchange::kSetExeFunc, reinterpret_cast<const void*>(links_.exeFunc), 0, nullptr, 0, &result);
    plugin::PageCreateInfo info = CreateInfo();
    exchange(0, data_exchange::kCreate, &info, 0, nullptr, 0, &result);
    return true;
}

void CPageHost::ReadDataExchangeMenu() {
    if (dataExchange_ == nullptr) return;
    std::array<std::uint8_t, data_exchange::kMenuBufferSize> layout{};
    int result = 0;
    // One zeroed buffer serves as input and output. If the library writes nothing, the group count
    // stays 0 and the menu comes out empty.
    dataExchange_(0, data_exchange::kReadMenu, layout.data(), data_exchange::kMenuBufferSize, layout.data(),
                  data_exchange::kMenuBufferSize, &result);

    // byte 0 group count, bytes 1..G item counts, then the group names, then
    // group by group the item titles; everything read stays inside the buffer.
    MenuTable read;
    const int groups = layout[0];
    // With 3 groups, byte 0 is 3, bytes 1 to 3 hold the item counts and the first name starts at
    // byte 4.
    const std::uint8_t* at = layout.data() + 1 + groups;
    const std::uint8_t* end = layout.data() + layout.size();
    for (int g = 0; g < groups; ++g) {
        // Names beyond the table's limit are still taken from the layout, because the titles start
        // only after the last name.
        const std::string name = TakeLayoutText(at, end);
        if (g < kMaxMenuGroups) {
            read.groups[static_cast<std::size_t>(g)].name = name;
            read.groupCount = g + 1;
        }
    }
    for (int g = 0; g < groups; ++g) {
        const int items = layout[static_cast<std::size_t>(1 + g)];
        for (int j = 0; j < items; ++j) {
            // Titles that do not fit are read and dropped for the same reason: skipping the read
            // would shift every later title to the wrong item.
            const std::string title = TakeLayoutText(at, end);
            if (g < kMaxMenuGroups && j < kMaxMenuItems) {
                MenuGroup& group = read.groups[static_cast<std::size_t>(g)];
                group.items[static_cast<std::size_t>(j)].title = title;
                group.itemCount = j + 1;
            }
        }
    }
    std::unique_lock hold(tableLock_, std::defer_lock);
    WaitForExclusiveTable(hold);
    read.driverKind = DriverKind::DataExchange;
    table_ = read;
}

void CPageHost::SelectDataExchangePage(int selection) {
    shell_.ScrollViewToTop();
    if (selection == kSelectRoot) {
        shell_.SendViewMessage(kMsgViewCommand, kViewShowHome);
        return;
    }
    shell_.SendViewMessage(kMsgViewCommand, kViewHideHome);
    if (dataExchange_ == nullptr || !dataExchangeOpen_) return;
    // Group and item stay counted from 0 here, unlike in setBtnDown: 0x00010002 gives {1, 2}. The
    // length passed with it is 2, the number of integers and not of bytes.
    std::int32_t where[2] = {selection >> 16, selection & 0xFF};
    int result = 0;
    // Leave comes before select and enter, and is sent even when no page was chosen before.
    dataExchange_(0, data_exchange::kLeavePage, nullptr, 0, nullptr, 0, &result);
    dataExchange_(0, data_exchange::kSelectPage, where, 2, nullptr, 0, &result);
    dataExchange_(0, data_exchange::kEnterPage, where, 2, nullptr, 0, &result);
}

void CPageHost::UnloadDataExchange() {
    if (dataExchange_ == nullptr || !dataExchangeOpen_) return;
    WaitForPagesIdle();
    // Cleared before the destroy call, so a repeated unload sends nothing and
    // SelectDataExchangePage stops calling the library, although the pointer stays set until
    // FreeDriverLibrary.
    dataExchangeOpen_ = false;
    int result = 0;
    dataExchange_(0, data_exchange::kDestroy, nullptr, 0, nullptr, 0, &result);
}

// Called by FreeDriver with the table held exclusively.
void CPageHost::FreeDriverLibrary() {
    // The bindings and the exchange pointer lead into the module, so they are dropped before it is
    // freed. With everything null afterwards, a second call does nothing.
    menuDll_.reset();
    dataExchange_ = nullptr;
    dataExchangeOpen_ = false;
    if (driverModule_ != nullptr) FreeLibrary(driverModule_);
    driverModule_ = nullptr;
}

}  // namespace korvane
