// The host side of every driver kind: the menu table, the page plug-ins of a
// menu file (loaded, created, told the identity, switched, sent every reply,
// destroyed and freed), the device menu library and the data-exchange
// library.  The control codes it sends follow a fixed order that pages rely
// on; see page_host.cpp.
//
// Threads: everything runs on the UI thread except the broadcasts that a
// command triggers (147, and 163/145 on a page's request), which run on the
// thread that asked.  Those take the table lock shared; changing the table
// and freeing a library take it exclusively, and only after every page has
// stopped its work, so no code of a freed library is ever called.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <span>
#include <string>

#include "common/host_codes.h"
#include "connect/identity_store.h"
#include "driver/menu_table.h"
#include "pagehost/busy_state.h"
#include "pagehost/host_shell.h"

namespace korvane {

// What the host hands to plug-ins: its entry point and the five callbacks of
// a menu library.
struct PluginLinks {
    plugin::ExeFunc exeFunc = nullptr;
    menu_dll::SendCommandFn sendCommand = nullptr;
    menu_dll::CopyReplyFn copyReply = nullptr;
    menu_dll::SetRequestFn setRequest = nullptr;
    menu_dll::AlwaysOneFn alwaysOne = nullptr;
    menu_dll::ProgressFn progress = nullptr;
};

// Selection values of the tree.
inline constexpr int kSelectRoot = -1;
inline constexpr int kSelectGroup = -2;
inline constexpr int MakeSelection(int group, int item) { return (group << 16) | item; }

class CPageHost {
public:
    CPageHost(HostShell& shell, HostBusyState& busy, const IdentityStore& identity, PluginLinks links,
              std::string programFolder);
    ~CPageHost();
    CPageHost(const CPageHost&) = delete;
    CPageHost& operator=(const CPageHost&) = delete;

    // The table the tree shows (UI thread).
    const MenuTable& Table() const { return table_; }
    bool HasDriver() const;

    // --- menu-file driver ---------------------------------------------------
    // Reads the menu file and loads its pages; true even when the file or a
    // page was unusable (then after a message, with an empty table).
    bool LoadMenuFileDriver(const std::string& path);
    // Loads, creates and tells the identity to every page of the table; false
    // (after a message, with nothing loaded) when a page is missing or cannot
    // be loaded.
    bool LoadMenuPages();
    void SendDeviceInfo(int group, int item);
    void BroadcastDeviceIdentity(int pollingAddress);

    // --- device menu library and data-exchange library ----------------------
    // False when the library cannot be loaded (`whyNot`, if given, then
    // receives the loader's reason) or lacks the menu exports.
    bool LoadMenuDll(const std::string& path, std::string* whyNot = nullptr);
    bool LoadDataExchangeDll(const std::string& path);
    void ReadDataExchangeMenu();

    // --- broadcasts, from any thread ------------------------------------------
    void BroadcastReply(std::span<const std::uint8_t> reply, int command, std::span<const std::uint8_t> requestFrame);
    void BroadcastInvalidate();
    void BroadcastDeviceInfo();

    // --- the tree and the frame ---------------------------------------------
    void OnMenuItemChosen(int selection);
    // The visible page's answer to a message the host pre-translates, or 0.
    int ForwardPreTranslateMessage(const void* msg);

    // Drops the driver: every page destroyed (or the library closed), then
    // every library freed and the table emptied.
    void UnloadDriver();
    void FreeDriver();

private:
    // The exports of a device menu library (optional ones may be null).
    struct MenuDllBindings {
        menu_dll::GetListButtonNumberFn getListButtonNumber = nullptr;
        menu_dll::GetBtnNameFn getBtnName = nullptr;
        menu_dll::GetSubBtnStateFn getSubBtnState = nullptr;
        menu_dll::GetSubBtnNameFn getSubBtnName = nullptr;
        menu_dll::GetMainDlgPointFn getMainDlgPoint = nullptr;
        menu_dll::GetHartHandleFn getHartHandle = nullptr;
        menu_dll::SetBtnDownFn setBtnDown = nullptr;
        menu_dll::TerminalDllFn terminalDll = nullptr;
        menu_dll::GetLanguageFn getLanguage = nullptr;
        plugin::DllFuncControl control = nullptr;
        plugin::SetExeFuncPointerFn setExeFunc = nullptr;
        menu_dll::SetCursorStatusFuncFn setCursorStatusFunc = nullptr;
        FARPROC enterKeyAction = nullptr;  // looked up, never called

        bool HasRequired() const {
            return getListButtonNumber && getBtnName && getSubBtnState && getSubBtnName && getMainDlgPoint &&
                   getHartHandle && setBtnDown;
        }
    };
    template <class F>
    void ForEachPage(F&& call);
    int SendControl(int group, int item, int code, const void* in, int inLen, void* out, int outLen);
    void SelectMenuPage(int selection);
    void SelectMenuDllPage(int selection);
    void SelectDataExchangePage(int selection);
    void UnloadMenuDll();
    void UnloadDataExchange();
    void FreeDriverLibrary();
    void WaitForPagesIdle();
    void WaitForExclusiveTable(std::unique_lock<std::shared_mutex>& hold);
    void ShowMessage(std::string_view textKey, const std::string& argument = {});
    plugin::PageCreateInfo CreateInfo() const;

    HostShell& shell_;
    HostBusyState& busy_;
    const IdentityStore& identity_;
    const PluginLinks links_;
    const std::string programFolder_;

    MenuTable table_;
    mutable std::shared_mutex tableLock_;
    bool switching_ = false;

    // The library of a menu-library or data-exchange driver.
    HMODULE driverModule_ = nullptr;
    std::unique_ptr<MenuDllBindings> menuDll_;
    plugin::ExeFunc dataExchange_ = nullptr;
    bool dataExchangeOpen_ = false;  // 168 sent, 135 not yet
};

}  // namespace korvane
