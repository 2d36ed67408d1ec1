// Serial devices arriving and leaving, as udev reports them for the tty
// subsystem.  A thread of its own waits for the reports and hands each one
// to a callback (on that thread); the frame posts it on to itself.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace korvane {

class CSerialDeviceMonitor {
public:
    enum class Event { Arrived, Removed };
    using Callback = std::function<void(Event event, const std::string& devicePath)>;

    CSerialDeviceMonitor() = default;
    ~CSerialDeviceMonitor();
    CSerialDeviceMonitor(const CSerialDeviceMonitor&) = delete;
    CSerialDeviceMonitor& operator=(const CSerialDeviceMonitor&) = delete;

    // False when udev cannot be reached (the program then simply does not
    // see devices come and go).
    bool Start(Callback callback);
    void Stop();

private:
    void Run();

    Callback callback_;
    std::thread thread_;
    int wakeFd_ = -1;    // written to stop the thread
    void* udev_ = nullptr;
    void* monitor_ = nullptr;
};

}  // namespace korvane
