/*
 * Gives the Windows module calls on top of dlopen, so that asking for a ".dll" loads the ".so" of
 * the same name. LoadLibrary settles the path first, and the handle it returns goes unchanged into
 * GetProcAddress and FreeLibrary. A loader failure leaves its message in a per-thread string,
 * which GetLastModuleError returns.
 */
#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "platform/core.h"

// A module handle is the handle dlopen returned; nothing else is kept.

namespace {

// Success does not clear this, and freeing a null module fails without setting it, so an older
// text can remain.
thread_local std::string lastModuleError;

bool EndsWithDll(std::string_view name) {
    constexpr std::string_view kDll = ".dll";
    if (name.size() < kDll.size()) return false;
    const auto tail = name.substr(name.size() - kDll.size());
    for (std::size_t i = 0; i < kDll.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kDll[i]) return false;
    }
    return true;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DlError(const char* fallback) {
    const char* text = ::dlerror();
    return text != nullptr ? text : fallback;
}

}  // namespace

std::string ResolveModulePath(std::string_view fileName) {
    std::string path = NativePath(fileName);
    // The ending is matched in either case: "Foo.DLL" becomes "Foo.so".
    if (EndsWithDll(path)) path.replace(path.size() - 4, 4, ".so");
    if (path.empty() || path.front() == '/') return path;
    // A relative name is looked for beside the program first; failing that
    // it is left to the loader's own search.
    std::string besideProgram = GetProgramFolder() + path;
    return IsFile(besideProgram) ? besideProgram : path;
}

HMODULE LoadLibrary(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') {
        lastModuleError = "no module name";
        return nullptr;
    }
    const std::string path = ResolveModulePath(fileName);
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
    // the module's symbols from serving libraries loaded after it.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        lastModuleError = DlError("cannot load module");
        return nullptr;
    }
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (module == nullptr || name == nullptr) {
        lastModuleError = "no module or no name";
        return nullptr;
    }
    ::dlerror();
    // The dlerror call above drops any older message, so the text read on failure belongs to this
    // lookup.
    void* symbol = ::dlsym(module, name);
    if (symbol == nullptr) {
        lastModuleError = DlError("symbol not found");
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    if (module == nullptr) return FALSE;
    if (::dlclose(module) != 0) {
        lastModuleError = DlError("cannot unload module");
        return FALSE;
    }
    return TRUE;
}

std::string GetLastModuleError() { return lastModuleError; }
