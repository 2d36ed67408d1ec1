// A small plug-in for the module tests: it reports the program folder as
// seen from inside a loaded library and a name that differs per build.
#include <cstring>
#include <string>

#include "platform/core.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int CoreTestPluginFolder(char* out, int size) {
    const std::string folder = GetProgramFolder();
    if (out == nullptr || size <= 0 || folder.size() >= static_cast<std::size_t>(size)) return 0;
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return static_cast<int>(folder.size());
}

EXPORT const char* CoreTestPluginName() { return CORE_TEST_PLUGIN_NAME; }
