// The exports the host binds by name: the nine of the button menu, and the
// control entry through which the host says its page is being left.  The
// framework's SetExeFuncPointer is exported too: the host hands the library
// its entry point through it, by which the library learns how a command
// failed (request.h).  Every
// one catches what its call throws: nothing may unwind into the host.
#include <cstring>
#include <exception>
#include <string>

#include "common/host_codes.h"
#include "controls.h"
#include "menu_page.h"
#include "platform/fault_log.h"
#include "request.h"
#include "tables.h"

namespace h7e2c {

namespace exports {

constexpr int kGroups = 7;
constexpr const char* kGroupNames[kGroups] = {"Informations     ", "Configuration    ", "Monitor          ",
                                              "Transmitter Cali.", "Transmitter Test ", "User Cali.       ",
                                              "Advanced Function"};
constexpr int kItemCounts[kGroups] = {4, 3, 1, 2, 2, 1, 2};
constexpr std::size_t kPadTo = 10;

// Copies the name, padded with blanks to 10 characters when `pad`, into
// the host's 64-byte buffer.
void CopyName(std::string name, char* buffer, bool pad = true) {
    if (buffer == nullptr) return;
    if (pad && name.size() < kPadTo) name.resize(kPadTo, ' ');
    const std::size_t n = std::min<std::size_t>(name.size(), menu_dll::kNameBufferSize - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
}

template <class F>
auto Guarded(const char* entry, F&& call, decltype(call()) fallback) {
    try {
        return call();
    } catch (const std::exception& e) {
        korvane::LogFault(std::string("H7E2C ") + entry, e.what());
    } catch (...) {
        korvane::LogFault(std::string("H7E2C ") + entry, "unknown exception");
    }
    return fallback;
}

}  // namespace exports

}  // namespace h7e2c

using namespace h7e2c;

extern "C" {

__attribute__((visibility("default"))) int GetListButtonNumber() { return exports::kGroups; }

__attribute__((visibility("default"))) int GetSubBtnState(int group) {
    return group >= 1 && group <= exports::kGroups ? exports::kItemCounts[group - 1] : group;
}

__attribute__((visibility("default"))) void GetBtnName(int index, char* buffer) {
    exports::Guarded("GetBtnName", [&] {
        exports::CopyName(index >= 0 && index < exports::kGroups ? exports::kGroupNames[index] : "Not found", buffer);
        return 0;
    }, 0);
}

__attribute__((visibility("default"))) void GetSubBtnName(int group, int item, char* buffer) {
    exports::Guarded("GetSubBtnName", [&] {
        // An item's "Not found" is delivered as it stands, a group's padded.
        const std::string name = ItemName(group, item);
        if (name.empty()) exports::CopyName("Not found", buffer, false);
        else exports::CopyName(name, buffer);
        return 0;
    }, 0);
}

__attribute__((visibility("default"))) int SetBtnDown(int group, int item) {
    return exports::Guarded("SetBtnDown", [&] {
        if (!HasPageSlot(group, item)) return 0;
        if (CMenuPage* page = PageAt(group, item)) {
            page->ShowPage();
            return 1;
        }
        // A page still to come: nothing of the others stays shown.
        HideAllPages();
        return 0;
    }, 0);
}

__attribute__((visibility("default"))) void GetMainDlgPoint(std::intptr_t window) {
    SetMainDlg(CWnd::FromHandle(reinterpret_cast<HWND>(window)));
}

__attribute__((visibility("default"))) void GetLanguage(int code) {
    exports::Guarded("GetLanguage", [&] {
        SetLanguageCode(code);
        // The text file lies in the program folder (GetText); the built-in
        // texts are set afresh.
        Texts() = BuiltInTexts{};
        return 0;
    }, 0);
}

__attribute__((visibility("default"))) void GetHartHandle(menu_dll::SendCommandFn command,
                                                          menu_dll::CopyReplyFn readReply,
                                                          menu_dll::SetRequestFn setRequest,
                                                          menu_dll::AlwaysOneFn queryAddress,
                                                          menu_dll::ProgressFn progress) {
    SetHostCallbacks(command, readReply, setRequest, queryAddress, progress);
}

// The host sends 133 whenever the user leaves the shown page, for another of
// its items or for the home page alike.  The library's own choices hide
// everything before they show their page; the home page is no choice of the
// library's, so without this the monitor's poll would go on behind it and
// the next page would wait for its cycle.  Every other code does nothing.
__attribute__((visibility("default"))) int DLLFuncControl(int, int code, const void*, int, void*, int,
                                                          int* result) {
    if (result != nullptr) *result = 0;
    if (code != plugin::DFC_HIDE_PAGE) return 0;
    return exports::Guarded("DLLFuncControl", [] {
        HideAllPages();
        return 0;
    }, 0);
}

__attribute__((visibility("default"))) void TerminalDll() {
    exports::Guarded("TerminalDll", [] {
        DestroyAllPages();
        return 0;
    }, 0);
    // No call of the host outlives the library.
    SetHostCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    SetHostEntry(nullptr);
}

}  // extern "C"
