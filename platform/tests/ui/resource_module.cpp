// A plug-in with numbered images of its own; the test asks it which module it is.
#include "platform/ui/resources.h"

extern "C" __attribute__((visibility("default"))) const void* ResourceModule() {
    return ModuleOfAddress(reinterpret_cast<const void*>(&ResourceModule));
}
