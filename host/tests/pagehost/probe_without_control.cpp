// A library that looks like a page but lacks DLLFuncControl.
#include "common/host_codes.h"

extern "C" __attribute__((visibility("default"))) int SetExeFuncPointer(plugin::ExeFunc) { return 1; }
