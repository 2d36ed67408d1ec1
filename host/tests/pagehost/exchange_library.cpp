// A small data-exchange library: every code it gets goes to the test
// program's ExchangeHook, which may fill the menu buffer of code 1024.
#include <dlfcn.h>

#include "common/host_codes.h"

namespace {
using Hook = int (*)(int code, const void* in, int inLen, void* out, int outLen);
}

extern "C" __attribute__((visibility("default"))) int DataExchangeEx(int, int code, const void* in, int inLen,
                                                                     void* out, int outLen, int* result) {
    const auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "ExchangeHook"));
    const int answer = hook != nullptr ? hook(code, in, inLen, out, outLen) : 0;
    if (result != nullptr) *result = answer;
    return answer;
}
