# Writes the C++ source of a module's resource bundle: the bundle's bytes and
# the registration that mounts them for the module they are linked into while
# it is loaded.  cmake -DBUNDLE=<file.rcc> -DOUTPUT=<file.cpp> -P module_bundle.cmake
file(READ ${BUNDLE} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${BUNDLE}.
#include \"platform/ui/resources.h\"

namespace {

alignas(16) const unsigned char kBundle[] = {
${bytes}
};

// Constructed when the module is loaded, destroyed when it is unloaded,
// before its memory goes.
struct BundleRegistration {
    const HINSTANCE module = ModuleOfAddress(kBundle);
    BundleRegistration() { RegisterModuleResources(module, kBundle); }
    ~BundleRegistration() { UnregisterModuleResources(module); }
    BundleRegistration(const BundleRegistration&) = delete;
    BundleRegistration& operator=(const BundleRegistration&) = delete;
};

const BundleRegistration registration;

}  // namespace
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
