// The named single-instance lock: a lock file held with flock.  The kernel
// drops the lock when the process ends, however it ends, so a crashed
// instance never blocks the next start.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/kernel_object.h"

using namespace korvane::core;

namespace {

struct InstanceLock final : KernelObject {
    explicit InstanceLock(int fd) : fd(fd) {}
    ~InstanceLock() override { Release(); }
    // Held by its owner: a wait on it returns at once.
    bool IsSignalled() const override { return true; }
    void OnClose() override { Release(); }
    void Release() {
        if (fd < 0) return;
        ::flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
    int fd;
};

bool IsDirectory(const char* path) {
    struct stat st {};
    return path != nullptr && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The name becomes one file name inside the lock folder, never a path.
std::string FileNameFor(std::string_view name) {
    std::string file;
    for (const char c : name) {
        const bool unsafe = c == '/' || c == '\\' || (static_cast<unsigned char>(c) < 0x20);
        file += unsafe ? '_' : c;
    }
    if (file.empty() || file == "." || file == "..") file = "instance";
    return file;
}

// The user's runtime folder when there is one; otherwise /tmp, with the
// user id in the name so that users do not lock each other out.
std::string LockPath(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsDirectory(runtime)) return std::string(runtime) + "/" + FileNameFor(name) + ".lock";
    return "/tmp/" + FileNameFor(name) + "-" + std::to_string(::getuid()) + ".lock";
}

}  // namespace

HANDLE CreateSingleInstanceLock(const char* name, bool* alreadyExists) {
    if (alreadyExists != nullptr) *alreadyExists = false;
    const std::string path = LockPath(name != nullptr ? name : "");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && alreadyExists != nullptr) *alreadyExists = true;
        ::close(fd);
        return nullptr;
    }
    // The holder's process id, for whoever looks at the file.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
    }
    auto lock = std::make_shared<InstanceLock>(fd);
    const std::lock_guard guard(KernelMutex());
    return RegisterObject(std::move(lock));
}
