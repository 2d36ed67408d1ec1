/*
 * Gives the folder the program runs from and turns backslash paths into slash paths.
 * GetProgramFolder looks for an override under the mutex first; without one it returns the folder
 * of the executable, which is looked up once and kept. An override is normalised when it is set,
 * so either source ends in a slash.
 */
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core.h"

namespace {

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The folder of the running executable.  /proc/self/exe names the program
// itself, so the answer is the same from the program and from any plug-in.
std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "./";
        // readlink cuts a long path off without an error, so a full buffer may hold only part of
        // it; the read is repeated with twice the room.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<std::size_t>(n));
            const auto slash = path.rfind('/');
            return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

struct FolderState {
    std::mutex mutex;
    std::string overridden;
};

FolderState& State() {
    static FolderState state;
    return state;
}

}  // namespace

std::string GetProgramFolder() {
    {
        FolderState& state = State();
        const std::lock_guard lock(state.mutex);
        if (!state.overridden.empty()) return state.overridden;
    }
    static const std::string folder = ExecutableFolder();
    return folder;
}

void SetProgramFolderForTesting(const std::string& folder) {
    FolderState& state = State();
    const std::lock_guard lock(state.mutex);
    // The empty case comes first because WithTrailingSlash would make "/" of it; empty clears the
    // override. "data\x" is kept as "data/x/".
    state.overridden = folder.empty() ? std::string() : WithTrailingSlash(NativePath(folder));
}

std::string NativePath(std::string_view path) {
    std::string native(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}
