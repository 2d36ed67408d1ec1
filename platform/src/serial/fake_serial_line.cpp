// A line without a device: it records the modem-line changes and the writes
// with their times, and hands the port whatever a test injects.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/serial.h"

// One mutex guards all of this, as a test and the port may use the line from different threads.
struct FakeSerialLine::State {
    mutable std::mutex mutex;
    std::condition_variable readable;
    bool open = false;
    bool failOpen = false;
    bool failConfigure = false;
    // Stays set until a WaitReadable reports it, so an interrupt that comes before the wait is not
    // lost.
    bool interrupted = false;
    int openCount = 0;
    int writeDelayMs = 0;
    std::string path;
    std::deque<std::uint8_t> rx;
    // Bytes held back until RTS is next raised, as a device would answer only after a request.
    std::vector<std::uint8_t> onRtsHigh;
    std::vector<Change> changes;
    std::vector<WriteRecord> writes;
};

FakeSerialLine::FakeSerialLine() : state_(std::make_unique<State>()) {}
FakeSerialLine::~FakeSerialLine() = default;

bool FakeSerialLine::Open(const std::string& devicePath) {
    std::lock_guard lock(state_->mutex);
    // A refused open changes nothing and is not counted.
    if (state_->failOpen) return false;
    state_->open = true;
    state_->path = devicePath;
    ++state_->openCount;
    return true;
}

void FakeSerialLine::Close() {
    std::lock_guard lock(state_->mutex);
    state_->open = false;
    // Unread bytes are dropped, while the recorded changes and writes remain for the test to
    // inspect.
    state_->rx.clear();
}

bool FakeSerialLine::IsOpen() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

bool FakeSerialLine::Configure() {
    std::lock_guard lock(state_->mutex);
    return state_->open && !state_->failConfigure;
}

void FakeSerialLine::SetRts(bool high) {
    // Read before the lock is taken, so that waiting for the mutex does not shift the recorded
    // time.
    const std::int64_t now = MonotonicNanoseconds();
    std::lock_guard lock(state_->mutex);
    state_->changes.push_back({Change::Rts, high, now});
    // Works once: the bytes move to the receive queue and the store is emptied. Any call with high
    // counts, even if RTS was high before.
    if (high && !state_->onRtsHigh.empty()) {
        state_->rx.insert(state_->rx.end(), state_->onRtsHigh.begin(), state_->onRtsHigh.end());
        state_->onRtsHigh.clear();
        state_->readable.notify_all();
    }
}

void FakeSerialLine::SetDtr(bool high) {
    const std::int64_t now = MonotonicNanoseconds();
    std::lock_guard lock(state_->mutex);
    state_->changes.push_back({Change::Dtr, high, now});
}

int FakeSerialLine::Write(std::span<const std::uint8_t> bytes) {
    // The recorded time is the start of the write, before any delay.
    const std::int64_t now = MonotonicNanoseconds();
    int delayMs;
    {
        std::lock_guard lock(state_->mutex);
        // The delay is copied out so that the sleep happens without the mutex; other threads can
        // change the line or inject bytes meanwhile.
        delayMs = state_->writeDelayMs;
    }
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    std::lock_guard lock(state_->mutex);
    // Tested after the delay: a line closed during it fails the write, and nothing is recorded.
    if (!state_->open) return -1;
    state_->writes.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), now});
    return static_cast<int>(bytes.size());
}

// A negative timeout waits without limit and 0 only looks. The condition is tested before
// sleeping, so bytes injected earlier are found at once.
SerialLine::WaitResult FakeSerialLine::WaitReadable(int timeoutMs) {
    std::unique_lock lock(state_->mutex);
    const auto ready = [this] { return state_->interrupted || !state_->rx.empty(); };
    if (timeoutMs < 0) {
        state_->readable.wait(lock, ready);
    } else if (!state_->readable.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return WaitResult::TimedOut;
    }
    // An interrupt goes before data and is used up here; bytes that are waiting stay queued and
    // make the next wait return Ready.
    if (state_->interrupted) {
        state_->interrupted = false;
        return WaitResult::Interrupted;
    }
    return WaitResult::Ready;
}

// Returns -1 when closed and 0 when nothing waits. With 5 bytes queued and room for 3, it gives 3
// and then 2.
int FakeSerialLine::ReadAvailable(std::span<std::uint8_t> buffer) {
    std::lock_guard lock(state_->mutex);
    if (!state_->open) return -1;
    std::size_t n = 0;
    while (n < buffer.size() && !state_->rx.empty()) {
        buffer[n++] = state_->rx.front();
        state_->rx.pop_front();
    }
    return static_cast<int>(n);
}

// Several interrupts before one wait count as one.
void FakeSerialLine::Interrupt() {
    std::lock_guard lock(state_->mutex);
    state_->interrupted = true;
    state_->readable.notify_all();
}

void FakeSerialLine::PurgeRx() {
    std::lock_guard lock(state_->mutex);
    state_->rx.clear();
}

// Write records its bytes whole, so no output is ever pending.
void FakeSerialLine::PurgeTx() {}

// Allowed on a closed line too: Open does not clear the queue, so the bytes can be read after it.
void FakeSerialLine::Inject(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(state_->mutex);
    state_->rx.insert(state_->rx.end(), bytes.begin(), bytes.end());
    state_->readable.notify_all();
}

void FakeSerialLine::InjectOnNextRtsHigh(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(state_->mutex);
    // Replaces bytes still held back from an earlier call rather than adding to them.
    state_->onRtsHigh = bytes;
}

std::vector<FakeSerialLine::Change> FakeSerialLine::Changes() const {
    std::lock_guard lock(state_->mutex);
    // A copy made under the lock, so the caller can go through it while the line keeps recording.
    return state_->changes;
}

std::vector<FakeSerialLine::WriteRecord> FakeSerialLine::Writes() const {
    std::lock_guard lock(state_->mutex);
    return state_->writes;
}

std::string FakeSerialLine::OpenedPath() const {
    std::lock_guard lock(state_->mutex);
    return state_->path;
}

int FakeSerialLine::OpenCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->openCount;
}

// Applies to writes that begin afterwards; one already sleeping keeps its delay.
void FakeSerialLine::DelayWrites(int milliseconds) {
    std::lock_guard lock(state_->mutex);
    state_->writeDelayMs = milliseconds;
}

// Holds for every Open until it is called with false.
void FakeSerialLine::FailOpen(bool fail) {
    std::lock_guard lock(state_->mutex);
    state_->failOpen = fail;
}

void FakeSerialLine::FailConfigure(bool fail) {
    std::lock_guard lock(state_->mutex);
    state_->failConfigure = fail;
}
