// CMySerialPort: one line, one reader thread, one lock around opening, each
// read and the whole write with its RTS hold, so that nothing is read while
// RTS is high.

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/serial.h"

namespace {
constexpr int kReadChunk = 64;
}  // namespace

struct CMySerialPort::Impl {
    std::unique_ptr<SerialLine> line;
    hart::Timing timing = hart::Timing::Real();

    std::mutex portLock;                // open sequence, reads, whole write
    std::atomic<bool> open{false};

    mutable std::mutex nameLock;        // the names below
    std::string portName;
    std::string devicePath;
    int openedPort = 0;                 // the number it was opened by, 0 for a device path
    int lastOpenError = 0;
    std::string lastOpenDevice;
    struct Lost {
        bool lost = false;
        int port = 0;
        std::string device;
        std::string name;
        bool told = false;
    } lost;
    int pendingPort = 0;                // the port whose open by number failed

    std::thread reader;
    std::mutex stopLock;
    std::condition_variable stopSignal;
    bool stop = false;                  // guarded by stopLock

    std::mutex listenerLock;
    ListeningListener listening;
    LostListener lostListener;

    std::mutex aheadLock;               // the open started ahead
    int aheadPort = 0;
    std::future<bool> ahead;
};

CMySerialPort::CMySerialPort() : CMySerialPort(MakeTermiosLine()) {}

CMySerialPort::CMySerialPort(std::unique_ptr<SerialLine> line) : impl_(std::make_unique<Impl>()) {
    impl_->line = std::move(line);
}

CMySerialPort::~CMySerialPort() { ClosePort(); }

std::optional<std::pair<int, bool>> CMySerialPort::TakeOpenAhead() {
    std::lock_guard lock(impl_->aheadLock);
    if (!impl_->ahead.valid()) return std::nullopt;
    return std::pair(impl_->aheadPort, impl_->ahead.get());
}

void CMySerialPort::OpenPortAhead(int portNumber) {
    TakeOpenAhead();
    std::lock_guard lock(impl_->aheadLock);
    impl_->aheadPort = portNumber;
    try {
        impl_->ahead = std::async(std::launch::async, [this, portNumber] { return OpenPortNow(portNumber); });
    } catch (const std::system_error&) {
        // No thread to spare: the port is opened when it is asked for.
        impl_->ahead = {};
    }
}

bool CMySerialPort::OpenPort(int portNumber) {
    const auto ahead = TakeOpenAhead();
    // A port asked for anew replaces whatever was lost or pending.
    ForgetLost();
    if (!ahead || ahead->first != portNumber) return OpenPortNow(portNumber);
    if (!ahead->second) SetPendingPort(portNumber);
    return ahead->second;
}

bool CMySerialPort::OpenPortNow(int portNumber) {
    const std::string device = SerialPortMap::Instance().DeviceFor(portNumber);
    if (device.empty()) {
        ClosePortNow();
        std::lock_guard lock(impl_->nameLock);
        impl_->lastOpenError = ENODEV;
        impl_->lastOpenDevice.clear();
        impl_->pendingPort = portNumber;
        return false;
    }
    if (OpenDeviceNow(device, "COM" + std::to_string(portNumber), portNumber)) return true;
    // Held by another program or not there yet: still the port wanted, so
    // that the next connect or request takes it once it is free.
    std::lock_guard lock(impl_->nameLock);
    impl_->pendingPort = portNumber;
    return false;
}

bool CMySerialPort::OpenDevice(const std::string& devicePath, const std::string& portName) {
    TakeOpenAhead();
    ForgetLost();
    return OpenDeviceNow(devicePath, portName);
}

bool CMySerialPort::OpenDeviceNow(const std::string& devicePath, const std::string& portName, int portNumber) {
    // Also when not open: a reader that closed a lost port has ended but is
    // still to be joined.
    ClosePortNow();
    Impl& d = *impl_;
    const auto failed = [&d, &devicePath](int error) {
        std::lock_guard lock(d.nameLock);
        d.lastOpenError = error;
        d.lastOpenDevice = devicePath;
        return false;
    };
    {
        std::lock_guard lock(d.portLock);
        // The modem needs a moment after a previous close before it is opened again.
        if (d.timing.openSettleMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(d.timing.openSettleMs));
        if (!d.line->Open(devicePath)) return failed(d.line->OpenError());
        if (!ConfigurePort()) {
            d.line->Close();
            return failed(0);
        }
        d.line->PurgeTx();
        d.line->PurgeRx();
        d.line->SetDtr(true);
        d.line->SetRts(false);
    }
    {
        std::lock_guard lock(d.nameLock);
        d.portName = portName.substr(0, 31);
        d.devicePath = devicePath;
        d.openedPort = portNumber;
        d.lastOpenError = 0;
        d.lastOpenDevice = devicePath;
        d.lost = {};
        d.pendingPort = 0;
    }
    {
        std::lock_guard lock(d.stopLock);
        d.stop = false;
    }
    d.open = true;
    try {
        d.reader = std::thread([this] { ReaderLoop(); });
    } catch (const std::system_error&) {
        // A port without its reader would swallow every reply: report the
        // failure and leave the port closed rather than half open.
        ClosePortNow();
        return false;
    }
    return true;
}

void CMySerialPort::ClosePort() {
    TakeOpenAhead();
    ClosePortNow();
    ForgetLost();
}

void CMySerialPort::ClosePortNow() {
    Impl& d = *impl_;
    {
        std::lock_guard lock(d.stopLock);
        d.stop = true;
    }
    d.stopSignal.notify_all();
    {
        // Under the lock: a reader closing a lost line must not close it
        // under the wake-up.
        std::lock_guard lock(d.portLock);
        if (d.open) d.line->Interrupt();
    }
    if (d.reader.joinable()) d.reader.join();

    std::lock_guard lock(d.portLock);
    if (d.open) {
        d.line->SetRts(false);
        d.line->SetDtr(false);
        d.line->Close();
        d.open = false;
    }
    std::lock_guard nameLock(d.nameLock);
    d.portName.clear();
    d.devicePath.clear();
}

int CMySerialPort::WritePort(const std::uint8_t* data, int count) {
    Impl& d = *impl_;
    if (!d.open || count < 0 || (count > 0 && data == nullptr)) return 0;
    std::int64_t startNs = 0;
    bool sent = false;
    {
        std::lock_guard lock(d.portLock);
        if (!d.open) return 0;
        SerialLine& line = *d.line;
        line.PurgeTx();
        line.PurgeRx();
        line.SetRts(true);

        startNs = MonotonicNanoseconds();
        const int written = line.Write(std::span<const std::uint8_t>(data, static_cast<std::size_t>(count)));
        sent = written == count;
        if (sent) {
            // Keep the transmitter keyed until the last stop bit has left,
            // measured from the write start; sleep to the deadline, never spin.
            const double elapsedMs = static_cast<double>(MonotonicNanoseconds() - startNs) / 1e6;
            const double targetMs = RtsHoldTargetMs(count, d.timing.byteTimeMs, elapsedMs);
            SleepUntil(startNs + static_cast<std::int64_t>(std::llround(targetMs * 1e6)));
        }
        // What arrived while we were sending is our own echo (the modem hears
        // itself) or noise: drop it before the reply can start.
        line.PurgeRx();
        line.SetRts(false);
    }
    if (sent) {
        std::lock_guard lock(d.listenerLock);
        if (d.listening) d.listening(startNs);
    }
    return sent ? 1 : 0;
}

void CMySerialPort::SetListeningListener(ListeningListener listener) {
    std::lock_guard lock(impl_->listenerLock);
    impl_->listening = std::move(listener);
}

bool CMySerialPort::IsOpen() const { return impl_->open; }

std::string CMySerialPort::PortName() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->portName;
}

std::string CMySerialPort::DevicePath() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->devicePath;
}

int CMySerialPort::LastOpenError() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->lastOpenError;
}

std::string CMySerialPort::LastOpenDevice() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->lastOpenDevice;
}

bool CMySerialPort::WasLost() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->lost.lost;
}

std::string CMySerialPort::LostPortName() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->lost.name;
}

std::string CMySerialPort::LostDevicePath() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->lost.device;
}

bool CMySerialPort::TakeLostNews() {
    std::lock_guard lock(impl_->nameLock);
    if (!impl_->lost.lost || impl_->lost.told) return false;
    impl_->lost.told = true;
    return true;
}

void CMySerialPort::ForgetLost() {
    std::lock_guard lock(impl_->nameLock);
    impl_->lost = {};
    impl_->pendingPort = 0;
}

int CMySerialPort::PendingPort() const {
    std::lock_guard lock(impl_->nameLock);
    return impl_->pendingPort;
}

void CMySerialPort::SetPendingPort(int portNumber) {
    std::lock_guard lock(impl_->nameLock);
    impl_->pendingPort = portNumber > 0 ? portNumber : 0;
}

bool CMySerialPort::ReopenLost() {
    TakeOpenAhead();
    Impl::Lost lost;
    int pending = 0;
    {
        std::lock_guard lock(impl_->nameLock);
        lost = impl_->lost;
        pending = impl_->pendingPort;
    }
    if (!lost.lost) {
        if (IsOpen() || pending == 0) return IsOpen();
        // OpenPortNow keeps the port pending when it fails again.
        return OpenPortNow(pending);
    }
    const bool opened = lost.port > 0 ? OpenPortNow(lost.port) : OpenDeviceNow(lost.device, lost.name);
    if (!opened) {
        // Still gone: the next request tries again.
        std::lock_guard lock(impl_->nameLock);
        impl_->lost = lost;
    }
    return opened;
}

void CMySerialPort::SetLostListener(LostListener listener) {
    std::lock_guard lock(impl_->listenerLock);
    impl_->lostListener = std::move(listener);
}

void CMySerialPort::SetTiming(const hart::Timing& timing) {
    std::lock_guard lock(impl_->portLock);
    impl_->timing = timing;
    hart::UsePageTiming(timing);
}

const hart::Timing& CMySerialPort::GetTiming() const { return impl_->timing; }

void CMySerialPort::OnReceive(const std::uint8_t*, int) {}

bool CMySerialPort::ConfigurePort() { return impl_->line->Configure(); }

void CMySerialPort::OnLineLost() {}

void CMySerialPort::ReaderLoop() {
    Impl& d = *impl_;
    const auto stopping = [&d] {
        std::lock_guard lock(d.stopLock);
        return d.stop;
    };
    // The open has purged the line already; a second purge here would race
    // with the first bytes the caller expects after OpenDevice returns.
    while (!stopping()) {
        const SerialLine::WaitResult r = d.line->WaitReadable(-1);
        const bool failed = r == SerialLine::WaitResult::Failed ||
                            (r == SerialLine::WaitResult::Ready && !ReadAvailable());
        if (!failed) continue;
        // The device is gone: every read would fail at once from now on.
        // The dead descriptor is let go (a USB adapter plugged in again then
        // comes back under its old name) and the port counts as lost.
        if (!CloseLostLine()) return;
        OnLineLost();
        LostListener listener;
        {
            std::lock_guard lock(d.listenerLock);
            listener = d.lostListener;
        }
        if (listener) listener();
        return;
    }
}

bool CMySerialPort::CloseLostLine() {
    Impl& d = *impl_;
    std::lock_guard lock(d.portLock);
    {
        std::lock_guard stopLock(d.stopLock);
        if (d.stop) return false;
    }
    d.line->Close();
    d.open = false;
    std::lock_guard nameLock(d.nameLock);
    d.lost = {true, d.openedPort, d.devicePath, d.portName, false};
    d.portName.clear();
    d.devicePath.clear();
    return true;
}

bool CMySerialPort::ReadAvailable() {
    Impl& d = *impl_;
    std::uint8_t chunk[kReadChunk];
    for (;;) {
        int n;
        {
            std::lock_guard lock(d.portLock);
            n = d.line->ReadAvailable(chunk);
        }
        // A failed read ends this pass; the reader goes back to waiting.
        if (n < 0) return false;
        if (n == 0) return true;
        for (int i = 0; i < n; ++i) OnReceive(&chunk[i], 1);
    }
}
