// A page plug-in that only reports: every control code it gets goes to the
// test program's ProbeHook (found in the program at run time), together with
// the name of this copy's file and the host's entry point, so a test can
// record the order of codes and call host codes from inside any of them.
#include <dlfcn.h>

#include <atomic>
#include <string>

#include "common/host_codes.h"

namespace {

using Hook = int (*)(const char* page, int code, const void* in, int inLen, void* out, int outLen,
                     plugin::ExeFunc exeFunc);
constexpr int kSetExeFuncEvent = -1;

std::atomic<plugin::ExeFunc> hostEntry{nullptr};

const std::string& PageName() {
    static const std::string name = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&PageName), &info) == 0 || info.dli_fname == nullptr) return std::string("?");
        std::string path = info.dli_fname;
        path = path.substr(path.find_last_of('/') + 1);
        return path.substr(0, path.find('.'));
    }();
    return name;
}

int Report(int code, const void* in, int inLen, void* out, int outLen) {
    const auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "ProbeHook"));
    if (hook == nullptr) return 0;
    return hook(PageName().c_str(), code, in, inLen, out, outLen, hostEntry.load());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SetExeFuncPointer(plugin::ExeFunc exeFunc) {
    hostEntry = exeFunc;
    return Report(kSetExeFuncEvent, nullptr, 0, nullptr, 0);
}

extern "C" __attribute__((visibility("default"))) int DLLFuncControl(int, int code, const void* in, int inLen,
                                                                     void* out, int outLen, int* result) {
    try {
        const int answer = Report(code, in, inLen, out, outLen);
        if (result != nullptr) *result = answer;
        return answer;
    } catch (...) {
        return 0;
    }
}
