/*
 * Watches udev for tty devices being added or removed and reports each with its device node
 * through a callback. Start sets up the udev objects and a thread that waits in Run; Stop wakes
 * that thread, joins it and then frees what it used. The callback runs on that thread, so it must
 * not call Stop, which would join itself.
 */
#include "frame/serial_device_monitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane {

namespace {
udev* Udev(void* p) { return static_cast<udev*>(p); }
udev_monitor* Monitor(void* p) { return static_cast<udev_monitor*>(p); }
}  // namespace

CSerialDeviceMonitor::~CSerialDeviceMonitor() { Stop(); }

bool CSerialDeviceMonitor::Start(Callback callback) {
    Stop();
    udev* context = udev_new();
    if (!context) return false;
    // The "udev" source delivers events after the udev rules have been processed, unlike the raw
    // "kernel" one.
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(context);
        return false;
    }
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return false;
    }
    udev_ = context;
    monitor_ = monitor;
    wakeFd_ = wake;
    callback_ = std::move(callback);
    // Started last, because Run reads the fields set above.
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CSerialDeviceMonitor::Stop() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // Makes the eventfd readable, which ends the endless poll in Run.
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
    if (monitor_) udev_monitor_unref(Monitor(monitor_));
    monitor_ = nullptr;
    if (udev_) udev_unref(Udev(udev_));
    udev_ = nullptr;
}

void CSerialDeviceMonitor::Run() {
    const int monitorFd = udev_monitor_get_fd(Monitor(monitor_));
    for (;;) {
        pollfd fds[2] = {{monitorFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the monitor, so stopping wins over device events still waiting.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        udev_device* device = udev_monitor_receive_device(Monitor(monitor_));
        if (!device) continue;
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        if (action && node && callback_) {
            // Other actions, such as "change", are dropped.
            if (std::strcmp(action, "add") == 0) callback_(Event::Arrived, node);
            else if (std::strcmp(action, "remove") == 0) callback_(Event::Removed, node);
        }
        udev_device_unref(device);
    }
}

}  // namespace korvane
