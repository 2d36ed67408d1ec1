// A small device menu library: seven groups of 4, 3, 1, 2, 2, 1 and 2 items.
// Every export reports to the test program's MenuLibraryHook; the host's
// callbacks are kept and can be called through MenuLibraryCall.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "common/host_codes.h"

namespace {

using Hook = void (*)(const char* event, int a, int b);
// Indexed by group - 1, because GetSubBtnState counts groups from 1.
constexpr int kItemCounts[7] = {4, 3, 1, 2, 2, 1, 2};

// The five callbacks are null until the host calls GetHartHandle. Until then the test exports that
// return a number give -1, and the copy does nothing.
menu_dll::SendCommandFn sendCommand = nullptr;
menu_dll::CopyReplyFn copyReply = nullptr;
menu_dll::SetRequestFn setRequest = nullptr;
menu_dll::AlwaysOneFn alwaysOne = nullptr;
menu_dll::ProgressFn progress = nullptr;

// Looks the hook up anew at each call and stays silent when the process has none, so the library
// also loads outside the test program.
void Report(const char* event, int a = 0, int b = 0) {
    if (const auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "MenuLibraryHook"))) hook(event, a, b);
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int GetListButtonNumber() { Report("GetListButtonNumber"); return 7; }
// Counts groups from 0, unlike the item functions below: group 0 becomes "Group 1". The caller
// must provide kNameBufferSize bytes.
EXPORT void GetBtnName(int group, char* name) {
    Report("GetBtnName", group);
    std::snprintf(name, menu_dll::kNameBufferSize, "Group %d", group + 1);
}
EXPORT int GetSubBtnState(int group) {
    Report("GetSubBtnState", group);
    // A number outside 1 to 7 comes back unchanged and never reaches the array; 0 gives 0 items.
    return group >= 1 && group <= 7 ? kItemCounts[group - 1] : group;
}
EXPORT void GetSubBtnName(int group, int item, char* name) {
    Report("GetSubBtnName", group, item);
    std::snprintf(name, menu_dll::kNameBufferSize, "Item %d.%d", group, item);
}
// The handle is narrowed to int for the report only.
EXPORT void GetMainDlgPoint(std::intptr_t parent) { Report("GetMainDlgPoint", static_cast<int>(parent)); }
EXPORT void GetLanguage(int language) { Report("GetLanguage", language); }
EXPORT void GetHartHandle(menu_dll::SendCommandFn send, menu_dll::CopyReplyFn copy, menu_dll::SetRequestFn set,
                          menu_dll::AlwaysOneFn one, menu_dll::ProgressFn prog) {
    sendCommand = send;
    copyReply = copy;
    setRequest = set;
    alwaysOne = one;
    progress = prog;
    // Not a count: 5 stands for a full set, and a single missing callback makes it 0.
    Report("GetHartHandle", send && copy && set && one && prog ? 5 : 0);
}
EXPORT int SetBtnDown(int group, int item) { Report("SetBtnDown", group, item); return 1; }
EXPORT void TerminalDll() { Report("TerminalDll"); }
// Answers 0 to any code and writes neither the output buffer nor the result.
EXPORT int DLLFuncControl(int, int code, const void*, int, void*, int, int*) {
    Report("DLLFuncControl", code);
    return 0;
}

// Test side: 1 send(a), 2 copy into the 128-byte buffer at b... kept simple:
// which callback, and its argument.
EXPORT int MenuLibrarySend(int command) { return sendCommand ? sendCommand(command) : -1; }
EXPORT void MenuLibraryCopy(void* destination) { if (copyReply) copyReply(destination); }
EXPORT int MenuLibrarySetRequest(unsigned count, const char* data) { return setRequest ? setRequest(count, data) : -1; }
EXPORT int MenuLibraryAlwaysOne() { return alwaysOne ? alwaysOne() : -1; }
EXPORT int MenuLibraryProgress(int value) { return progress ? progress(value) : -1; }
