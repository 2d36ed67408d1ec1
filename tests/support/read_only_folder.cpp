/*
 * Makes a folder refuse writes by the first means that proves itself, and takes that means back at
 * the end. The constructor applies one, notes it in how_ and has Refuses() try to create a file
 * there, because a call that succeeded does not prove that writes fail. Undo() reverses what how_
 * names and resets it, so it serves a failed attempt as well as the destructor.
 */
#include "read_only_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace test_support {

namespace {

std::string SystemText(int error) { return std::strerror(error); }

bool SetImmutable(const std::string& folder, bool on, int& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Read first and written back with one bit changed, so the folder's other flags survive.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // Taken before close(), which may overwrite errno.
    error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    if (::geteuid() != 0) {
        struct stat st {};
        // The mask keeps the set-id and sticky bits too; if stat fails, Undo() falls back on 0755.
        if (::stat(folder_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
        if (::chmod(folder_.c_str(), 0555) == 0) {
            how_ = How::Permissions;
            if (Refuses()) return;
            Undo();
        }
        why_ = "the folder's permissions do not stop this user";
        return;
    }
    // The thread's own mount namespace, kept from the rest of the machine.
    if (::unshare(CLONE_NEWNS) != 0) {
        why_ = "no mount namespace (" + SystemText(errno) + ")";
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why_ = "no bind mount (" + SystemText(errno) + ")";
    } else {
        // Set before the remount: the bind mount already exists, so Undo() must detach it even
        // when the remount fails.
        how_ = How::ReadOnlyMount;
        // A second call is needed because Linux ignores MS_RDONLY while making a bind mount.
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 && Refuses())
            return;
        why_ = "no read-only remount";
        Undo();
    }
    int error = 0;
    if (SetImmutable(folder_, true, error)) {
        how_ = How::Immutable;
        if (Refuses()) return;
        Undo();
    }
    why_ += "; no immutable flag (" + SystemText(error) + ")";
}

ReadOnlyFolder::~ReadOnlyFolder() { Undo(); }

bool ReadOnlyFolder::Refuses() {
    const std::string probe = folder_ + "/.write-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }
    refusal_ = errno;
    return true;
}

void ReadOnlyFolder::Undo() {
    int error = 0;
    switch (how_) {
    case How::None: break;
    case How::Permissions: ::chmod(folder_.c_str(), mode_); break;
    case How::ReadOnlyMount: ::umount2(folder_.c_str(), MNT_DETACH); break;
    case How::Immutable: SetImmutable(folder_, false, error); break;
    }
    how_ = How::None;
}

}  // namespace test_support
