// The host enters a page only when another page was chosen in between; the
// tests send a loaded page the host's enter code directly, as that would.
#pragma once

#include "common/host_codes.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace pagehost_test {

// `programFolder`: where the host loaded the page's plug-in from (Driver/).
inline void SendEnter(const std::string& programFolder, const char* plugin) {
    const std::string path = programFolder + "/Driver/" + plugin + ".so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr) << path;
    auto control = reinterpret_cast<plugin::DllFuncControl>(dlsym(module, "DLLFuncControl"));
    ASSERT_NE(control, nullptr);
    int result = 0;
    control(0, plugin::DFC_ENTER_PAGE, nullptr, 0, nullptr, 0, &result);
    dlclose(module);
}

}  // namespace pagehost_test
