// A port that records what its reader hands to OnReceive, and a
// pseudo-terminal pair whose slave the port opens.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial.h"

namespace serial_test {

using Bytes = std::vector<std::uint8_t>;

class RecordingPort : public CMySerialPort {
public:
    using CMySerialPort::CMySerialPort;
    ~RecordingPort() override { ClosePort(); }

    // Waits until at least `count` bytes came in (or the time-out) and
    // returns what came.
    Bytes WaitForBytes(std::size_t count, int timeoutMs = 3000) {
        std::unique_lock lock(mutex_);
        received_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return bytes_.size() >= count; });
        return bytes_;
    }
    Bytes Received() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    // Every OnReceive call carried exactly one byte, on a thread not the test's.
    bool AllSingleBytesOffTestThread() {
        std::lock_guard lock(mutex_);
        return !badCall_;
    }

protected:
    void OnReceive(const std::uint8_t* data, int count) override {
        std::lock_guard lock(mutex_);
        if (count != 1 || std::this_thread::get_id() == testThread_) badCall_ = true;
        bytes_.insert(bytes_.end(), data, data + count);
        received_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable received_;
    Bytes bytes_;
    bool badCall_ = false;
    const std::thread::id testThread_ = std::this_thread::get_id();
};

// posix_openpt pair; the test talks on the master, the port opens the slave.
class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) == 0) slave_ = name;
    }
    ~PtyPair() {
        if (master_ >= 0) ::close(master_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }

    bool Send(const Bytes& bytes) const {
        return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Reads `count` bytes from the master, or what came within the time-out.
    Bytes Receive(std::size_t count, int timeoutMs = 3000) const {
        Bytes out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            std::uint8_t buf[256];
            const ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
            if (n <= 0) break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

private:
    int master_ = -1;
    std::string slave_;
};

// Tells when the port's reader has closed it because its device went away.
class LossWatch {
public:
    explicit LossWatch(CMySerialPort& port) : port_(port) {
        port_.SetLostListener([this] {
            std::lock_guard lock(mutex_);
            lost_ = true;
            changed_.notify_all();
        });
    }
    ~LossWatch() { port_.SetLostListener(nullptr); }
    bool WaitForLoss(int timeoutMs = 5000) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return lost_; });
    }

private:
    CMySerialPort& port_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool lost_ = false;
};

// A symlink of the test's own that it points at one device and then another.
class PortLink {
public:
    PortLink() {
        char pattern[] = "/tmp/korvane-port-XXXXXX";
        if (::mkdtemp(pattern)) folder_ = pattern;
    }
    ~PortLink() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    std::string Path() const { return folder_ + "/modem"; }
    bool PointAt(const std::string& device) const {
        std::error_code ec;
        std::filesystem::remove(Path(), ec);
        std::filesystem::create_symlink(device, Path(), ec);
        return !ec;
    }

private:
    std::string folder_;
};

}  // namespace serial_test
