// Control-code order seen by a page of a menu-file driver:
//   connect        132, 145 to each page in table order; then 160 to every page
//   tree item      159, 133 to every page (the chosen one too); 134, 142 to it
//   root           159, 133 to every page; the home page is shown
//   a good reply   147 to every page, on the thread that ran the command
//   163 / 166      163 / 145 to every page
//   unload         135 to every page, then the libraries are freed
#include "pagehost/page_host.h"

#include <array>
#include <cstring>
#include <vector>

#include "device/identity_records.h"
#include "dictionary/text_keys.h"
#include "driver/driver_files.h"
#include "driver/menu_file_reader.h"
#include "dictionary/dictionary_files.h"
#include "pagehost/entry_tracker.h"
#include "platform/implementation_settings.h"

namespace korvane {

namespace {

constexpr std::int32_t kPageX = 10;
constexpr std::int32_t kPageY = 2;
constexpr std::int32_t kPageDefaultSize = -1;

// Adds a separator only where one is missing: "app" and "app/" both give "app/Driver/". An empty
// folder gives the relative "Driver/".
std::string DriverFolder(const std::string& programFolder) {
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + "Driver/";
}

}  // namespace

CPageHost::CPageHost(HostShell& shell, HostBusyState& busy, const IdentityStore& identity, PluginLinks links,
                     std::string programFolder)
    : shell_(shell), busy_(busy), identity_(identity), links_(links), programFolder_(std::move(programFolder)) {}

// Unloading still calls into the libraries, so it has to come before freeing. Both steps find
// nothing to do if they have already run.
CPageHost::~CPageHost() {
    UnloadDriver();
    FreeDriver();
}

// A library driver counts even while its menu is empty; a menu-file driver has no driverModule_
// and is known by its groups.
bool CPageHost::HasDriver() const { return table_.groupCount > 0 || driverModule_ != nullptr; }

plugin::PageCreateInfo CPageHost::CreateInfo() const {
    return plugin::PageCreateInfo{shell_.ViewWindow(), kPageX, kPageY, kPageDefaultSize, kPageDefaultSize};
}

void CPageHost::ShowMessage(std::string_view textKey, const std::string& argument) {
    shell_.ShowMessage(MakeKeyMessage(keys::kError, textKey, argument));
}

// Calls `call(group, item, control)` for every page with an entry point, in
// table order, holding the table lock shared.
template <class F>
void CPageHost::ForEachPage(F&& call) {
    // Held over the whole walk: several threads may broadcast at once, but no entry point can be
    // cleared and no library freed while a page is being called.
    std::shared_lock hold(tableLock_);
    // The library kinds keep their entry points outside the table, so for them a broadcast ends
    // here.
    if (table_.driverKind != DriverKind::MenuFile) return;
    for (int g = 0; g < table_.groupCount && g < kMaxMenuGroups; ++g) {
        const MenuGroup& group = table_.groups[static_cast<std::size_t>(g)];
        for (int i = 0; i < group.itemCount && i < kMaxMenuItems; ++i) {
            const plugin::DllFuncControl control = group.items[static_cast<std::size_t>(i)].control;
            // Null marks a page that is not ready yet or has already been told to destroy itself;
            // both are passed over.
            if (control != nullptr) call(g, i, control);
        }
    }
}

// Returns what the page returned, or 0 when the indexes are out of range or the slot has no entry
// point. The value the page puts in `result` is dropped.
int CPageHost::SendControl(int group, int item, int code, const void* in, int inLen, void* out, int outLen) {
    std::shared_lock hold(tableLock_);
    // Needed because a selection is split into group and item without a check: its low byte can
    // reach 255, whatever the table's size.
    if (group < 0 || group >= kMaxMenuGroups || item < 0 || item >= kMaxMenuItems) return 0;
    const plugin::DllFuncControl control =
        table_.groups[static_cast<std::size_t>(group)].items[static_cast<std::size_t>(item)].control;
    if (control == nullptr) return 0;
    int result = 0;
    return control(0, code, in, inLen, out, outLen, &result);
}

// `hold` must arrive deferred and leaves owning the lock. Polling try_lock leaves the waiting to
// the shell instead of blocking inside lock(). The calling thread must not hold the table lock
// already, even shared, or the wait could not end.
void CPageHost::WaitForExclusiveTable(std::unique_lock<std::shared_mutex>& hold) {
    shell_.WaitUntil([&hold] { return hold.try_lock(); });
}

// A page's job holds the busy state from its start to its end; the page
// stops any other work of its own when it is destroyed.
void CPageHost::WaitForPagesIdle() {
    shell_.WaitUntil([this] { return !busy_.PageJobRunning(); });
}

// --- menu-file driver -------------------------------------------------------

bool CPageHost::LoadMenuFileDriver(const std::string& path) {
    {
        std::unique_lock hold(tableLock_, std::defer_lock);
        WaitForExclusiveTable(hold);
        // Read into a local, so a file that fails halfway leaves no partial menu in table_.
        MenuTable read;
        const MenuFileStatus status = ReadMenuFile(path, DiskDriverFiles(), [](std::string_view key) {
            return LookupText(key);
        }, GetImplementationSettings().menuScrambleTable, read);
        if (status != MenuFileStatus::Ok) {
            // Released before the message, so broadcasts that need the lock are not held up while
            // it is shown.
            hold.unlock();
            ShowMessage(MenuFileMessageKey(status), path);
            return true;
        }
        table_ = read;
        table_.driverKind = DriverKind::MenuFile;
    }
    // Runs after the block above has given up the lock, because LoadMenuPages takes it itself and
    // a shared_mutex cannot be locked twice by one thread.
    if (!LoadMenuPages()) {
        std::unique_lock hold(tableLock_, std::defer_lock);
        WaitForExclusiveTable(hold);
        // Matters when a file was missing: nothing was loaded then, but the table still lists the
        // menu. After a failed load FreeDriver has already emptied it.
        table_.Clear();
    }
    return true;
}

// Works in two passes. The first checks that every file exists, so a missing one ends the load
// before there is anything to undo. The second loads, links and creates the pages one by one in
// table order.
bool CPageHost::LoadMenuPages() {
    const DiskDriverFiles files;
    const std::string folder = DriverFolder(programFolder_);
    for (int g = 0; g < table_.groupCount; ++g) {
        const MenuGroup& group = table_.groups[static_cast<std::size_t>(g)];
        for (int i = 0; i < group.itemCount; ++i) {
            const std::string path = folder + group.items[static_cast<std::size_t>(i)].library;
            if (!files.ModuleExists(path)) {
                // The file the loader looked for, with this platform's suffix.
                ShowMessage(keys::kErrNotFindFile, ResolveModulePath(path));
                return false;
            }
        }
    }
    shell_.SendViewMessage(kMsgViewCommand, kViewConnected);

    for (int g = 0; g < table_.groupCount; ++g) {
        for (int i = 0; i < table_.groups[static_cast<std::size_t>(g)].itemCount; ++i) {
            MenuItem& item = table_.groups[static_cast<std::size_t>(g)].items[static_cast<std::size_t>(i)];
            const std::string path = folder + item.library;
            HMODULE module = LoadLibrary(path.c_str());
            if (module == nullptr) {
                ShowMessage(keys::kErrNotLoadFile, ResolveModulePath(path));
                // Pages created before this one are destroyed and their libraries freed. If the
                // third page fails, the first two get the destroy code here.
                UnloadDriver();
                FreeDriver();
                return false;
            }
            const auto control = reinterpret_cast<plugin::DllFuncControl>(GetProcAddress(module, "DLLFuncControl"));
            const auto setExeFunc =
                reinterpret_cast<plugin::SetExeFuncPointerFn>(GetProcAddress(module, "SetExeFuncPointer"));
            {
                std::unique_lock hold(tableLock_, std::defer_lock);
                WaitForExclusiveTable(hold);
                // Stored before the entry point is checked, so FreeDriver also frees a library
                // that turns out to have none.
                item.module = module;
                item.setExeFunc = setExeFunc;
            }
            if (setExeFunc != nullptr) setExeFunc(links_.exeFunc);
            if (control == nullptr) {
                // The message has to come before FreeDriver, which clears the table that `item`
                // refers to.
                ShowMessage(keys::kErrNotLoadFile, item.library);
                UnloadDriver();
                FreeDriver();
                return false;
            }
            {
                std::unique_lock hold(tableLock_, std::defer_lock);
                WaitForExclusiveTable(hold);
                // Published only after the page has the host's entry point. From here on
                // ForEachPage and SendControl can reach the page, and UnloadDriver will destroy
                // it.
                item.control = control;
            }
            plugin::PageCreateInfo info = CreateInfo();
            const std::string title = table_.groups[static_cast<std::size_t>(g)].name + "->" + item.title;
            // The title travels through the non-const output pointer, so the page gets a writable
            // copy. The length passed leaves out the NUL: "A->B" is sent as 4 with 5 bytes behind
            // it.
            std::vector<char> titleCopy(title.begin(), title.end());
            titleCopy.push_back('\0');
            SendControl(g, i, plugin::DFC_CREATE_PAGE, &info, plugin::kPageCreateInfoCount, titleCopy.data(),
                        static_cast<int>(title.size()));
            // Follows the create code, so the page exists by the time it is told the identity.
            SendDeviceInfo(g, i);
        }
    }
    return true;
}

// The record goes out through the output pointer with both lengths 0, as a local copy that the
// page may change.
void CPageHost::SendDeviceInfo(int group, int item) {
    const DeviceInfoRecord record = MakeDeviceInfo(identity_.Snapshot());
    plugin::DeviceInfo info{};
    std::memcpy(&info, record.data(), sizeof info);
    SendControl(group, item, plugin::DFC_DEVICE_INFO, nullptr, 0, &info, 0);
}

void CPageHost::BroadcastDeviceInfo() {
    // One snapshot serves the whole broadcast, so every page sees the same identity even if the
    // store changes meanwhile.
    const DeviceInfoRecord record = MakeDeviceInfo(identity_.Snapshot());
    ForEachPage([&](int, int, plugin::DllFuncControl control) {
        plugin::DeviceInfo info{};
        std::memcpy(&info, record.data(), sizeof info);
        int result = 0;
        control(0, plugin::DFC_DEVICE_INFO, nullptr, 0, &info, 0, &result);
    });
}

void CPageHost::BroadcastDeviceIdentity(int pollingAddress) {
    const DeviceIdentityRecord record = MakeDeviceIdentity(identity_.Snapshot());
    ForEachPage([&](int, int, plugin::DllFuncControl control) {
        // Address and bytes are copied anew for each page, so what one page writes into them does
        // not reach the next.
        std::int32_t address = pollingAddress;
        std::array<std::uint8_t, 24> bytes = record.bytes;
        int result = 0;
        control(0, plugin::DFC_DEVICE_IDENTITY, &address, 1, bytes.data(), static_cast<int>(record.size), &result);
    });
}

void CPageHost::BroadcastReply(std::span<const std::uint8_t> reply, int command,
                               std::span<const std::uint8_t> requestFrame) {
    ForEachPage([&](int, int, plugin::DllFuncControl control) {
        // Each page gets copies: a page that writes into them spoils nothing.
        std::vector<std::uint8_t> replyCopy(reply.begin(), reply.end());
        std::vector<std::uint8_t> frameCopy(requestFrame.begin(), requestFrame.end());
        // An empty vector may have a null data(), so both copies keep at least one byte. The frame
        // length passed below is still the real one, 0 for an empty frame.
        replyCopy.resize(std::max<std::size_t>(replyCopy.size(), 1));
        frameCopy.resize(std::max<std::size_t>(frameCopy.size(), 1));
        int result = 0;
        // The command number takes the place of the input length, so the page is not told how long
        // the reply is.
        control(0, plugin::DFC_REPLY_RECEIVED, replyCopy.data(), command, frameCopy.data(),
                static_cast<int>(requestFrame.size()), &result);
    });
}

void CPageHost::BroadcastInvalidate() {
    ForEachPage([](int, int, plugin::DllFuncControl control) {
        int result = 0;
        control(0, plugin::DFC_INVALIDATE_DATA, nullptr, 0, nullptr, 0, &result);
    });
}

// --- switching pages --------------------------------------------------------

void CPageHost::OnMenuItemChosen(int selection) {
    // While a page's job or a library's command holds the line, no other
    // page may begin: its frames would go out between the job's.
    if (switching_ || busy_.IsBusy()) return;
    // Keeps a second choice out while pages are still being called for the first. The guard object
    // below clears the flag on every way out, the early return included.
    switching_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{switching_};

    // A group heading has no page, and choosing the current selection again would only leave and
    // re-enter the same page. Neither touches the busy state.
    if (selection == kSelectGroup || selection == table_.selection) return;
    table_.selection = selection;
    busy_.SetBusy();
    shell_.ScrollViewToTop();
    // Sent for the root as well; the branch for the driver's kind then shows the home page again.
    shell_.SendViewMessage(kMsgViewCommand, kViewHideHome);
    switch (table_.driverKind) {
    case DriverKind::MenuFile: SelectMenuPage(selection); break;
    case DriverKind::MenuDll: SelectMenuDllPage(selection); break;
    case DriverKind::DataExchange: SelectDataExchangePage(selection); break;
    }
    busy_.SetIdle();
}

void CPageHost::SelectMenuPage(int selection) {
    // All pages are told to leave and hide, so the host need not know which one was showing.
    ForEachPage([](int, int, plugin::DllFuncControl control) {
        int result = 0;
        control(0, plugin::DFC_LEAVE_PAGE, nullptr, 0, nullptr, 0, &result);
        control(0, plugin::DFC_HIDE_PAGE, nullptr, 0, nullptr, 0, &result);
    });
    if (selection == kSelectRoot) {
        shell_.SendViewMessage(kMsgViewCommand, kViewShowHome);
        return;
    }
    // The inverse of MakeSelection for items up to 255: 65538 is 0x00010002, so group 1, item 2.
    const int group = selection >> 16;
    const int item = selection & 0xFF;
    SendControl(group, item, plugin::DFC_SHOW_PAGE, nullptr, 0, nullptr, 0);
    SendControl(group, item, plugin::DFC_ENTER_PAGE, nullptr, 0, nullptr, 0);
}

// Asks the pages in table order whether they are visible and passes the message to the first that
// says yes. The answer is 0 when none does or when the driver is not a menu file.
int CPageHost::ForwardPreTranslateMessage(const void* msg) {
    int answer = 0;
    bool found = false;
    ForEachPage([&](int, int, plugin::DllFuncControl control) {
        // ForEachPage cannot be stopped early, so the remaining pages are skipped here.
        if (found) return;
        int result = 0;
        if (control(0, plugin::DFC_IS_PAGE_VISIBLE, nullptr, 0, nullptr, 0, &result) == 0) return;
        found = true;
        answer = control(0, plugin::DFC_PRETRANSLATE_MESSAGE, msg, 0, nullptr, 0, &result);
    });
    return answer;
}

// --- dropping the driver ----------------------------------------------------

void CPageHost::UnloadDriver() {
    // Closes pages or the library but frees no module; FreeDriver must follow. Calling it again is
    // harmless, since each branch clears what it has closed.
    switch (table_.driverKind) {
    case DriverKind::MenuFile:
        for (int g = 0; g < table_.groupCount && g < kMaxMenuGroups; ++g) {
            for (int i = 0; i < table_.groups[static_cast<std::size_t>(g)].itemCount && i < kMaxMenuItems; ++i) {
                MenuItem& item = table_.groups[static_cast<std::size_t>(g)].items[static_cast<std::size_t>(i)];
                if (item.control == nullptr) continue;
                // A page destroys its window only once its work has stopped.
                WaitForPagesIdle();
                plugin::DllFuncControl control = nullptr;
                {
                    std::unique_lock hold(tableLock_, std::defer_lock);
                    // Getting the lock exclusively waits out broadcasts already under way, and
                    // clearing the pointer keeps later ones away. The destroy call then runs
                    // without the lock, through the saved copy.
                    WaitForExclusiveTable(hold);
                    control = item.control;
                    item.control = nullptr;
                }
                int result = 0;
                control(0, plugin::DFC_DESTROY_PAGE, nullptr, 0, nullptr, 0, &result);
            }
        }
        break;
    case DriverKind::MenuDll: UnloadMenuDll(); break;
    case DriverKind::DataExchange: UnloadDataExchange(); break;
    }
}

void CPageHost::FreeDriver() {
    // No thread may still be on its way back into a library that goes now.
    std::unique_lock hold(tableLock_, std::defer_lock);
    // The lock is tried only once no other thread is inside a host entry. While one is, the lock
    // stays free, so that thread can still take it shared and finish.
    shell_.WaitUntil([&hold] { return HostEntriesOnOtherThreads() == 0 && hold.try_lock(); });
    // Walks every slot, not just those within the counts, so a stored module is freed whatever the
    // counts say.
    for (MenuGroup& group : table_.groups) {
        for (MenuItem& item : group.items) {
            if (item.module != nullptr) FreeLibrary(item.module);
            item.module = nullptr;
            item.control = nullptr;
            item.setExeFunc = nullptr;
        }
        group.itemCount = 0;
    }
    FreeDriverLibrary();
    table_.Clear();
}

}  // namespace korvane
