/*
 * Plays a set of devices behind a pseudo-terminal, so that a host can talk to them as over a
 * serial line. Start opens the terminal and a thread for Run, which polls for bytes, feeds them to
 * the assembler and passes whole frames to OnFrame; that records the request and queues at most
 * one reply, which SendReply writes when it is due. Devices, request list and queued reply are
 * shared with callers under mutex_, while the assembler belongs to the thread. Other threads wake
 * Run through a pipe, and observers are called with mutex_ released.
 */
#include "sim/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace sim {

namespace {

// A frame whose bytes stop arriving for this long is given up.
constexpr std::int64_t kStallNs = 200'000'000;

std::int64_t MsToNs(double ms) {
    return static_cast<std::int64_t>(std::llround(ms * 1e6));
}

void SleepUntilNs(std::int64_t deadlineNs) {
    const std::int64_t now = SteadyNowNs();
    if (deadlineNs > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadlineNs - now));
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            return false;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Steady time does not jump when the wall clock is set. Times handed to HostListening are compared
// with these, so they must come from the same clock.
std::int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SimTiming SimTiming::From(const hart::Timing& timing, double marginMs) {
    SimTiming t;
    t.byteTimeMs = timing.byteTimeMs;
    t.turnaroundMs = 2 * timing.byteTimeMs + marginMs;
    return t;
}

SimTiming SimTiming::LineSpeed(int baud, int bitsPerByte) {
    SimTiming t;
    t.byteTimeMs = 1000.0 * bitsPerByte / baud;
    t.turnaroundMs = 2 * t.byteTimeMs;
    t.paceReply = true;
    t.byteAtItsEnd = true;
    return t;
}

// At 9.17 ms a byte and 18.33 ms of turnaround, a 10-byte request is answered 110 ms after its
// first byte.
double SimTiming::ReplyStartMs(std::size_t requestBytes) const {
    return static_cast<double>(requestBytes) * byteTimeMs + turnaroundMs;
}

// The span from the start of sending to the last write, matching the lag in SendReply: 10 bytes
// written at their ends take 10 byte times, written at their starts 9.
double SimTiming::ReplyLineMs(std::size_t replyBytes) const {
    if (!paceReply || replyBytes == 0) return 0.0;
    const std::size_t steps = byteAtItsEnd ? replyBytes : replyBytes - 1;
    return static_cast<double>(steps) * byteTimeMs;
}

namespace {

// Sanitizer builds run several times slower beside other tests: their test
// presets widen the windows and the grace by this factor.
int WindowScale() {
    if (const char* scale = std::getenv("KORVANE_TEST_REPLY_WINDOW_SCALE")) {
        const int factor = std::atoi(scale);
        if (factor > 1 && factor <= 100) return factor;
    }
    return 1;
}

}  // namespace

hart::Timing InProcessHostTiming() {
    hart::Timing t = hart::Timing::Fast(true);
    t.replyStartTimeoutMs = 5000 * WindowScale();
    t.replyCompleteTimeoutMs = 5000 * WindowScale();
    t.retryPauseMs = 5;
    t.busyPauseMs = 20;
    t.postTransactionPauseMs = 2;
    return t;
}

int ReplyGraceMs() { return 400 * WindowScale(); }

Simulator::Simulator(SimTiming timing) : timing_(timing) {}

Simulator::~Simulator() {
    Stop();
}

std::size_t Simulator::AddDevice(const DeviceProfile& profile, std::uint8_t pollingAddress, std::uint8_t hartRevision) {
    std::lock_guard lock(mutex_);
    devices_.emplace_back(profile, pollingAddress, hartRevision);
    return devices_.size() - 1;
}

bool Simulator::Start() {
    // A running simulator is left as it is. After a failure below, Stop closes whatever was
    // opened, so Start can be called again.
    if (thread_.joinable()) return true;
    masterFd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (masterFd_ < 0 || ::grantpt(masterFd_) != 0 || ::unlockpt(masterFd_) != 0) {
        error_ = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        Stop();
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(masterFd_, name, sizeof name) != 0) {
        error_ = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        Stop();
        return false;
    }
    slavePath_ = name;
    // Raw from the start: no echo of the replies back into the simulator,
    // no line editing of the requests.
    termios tio{};
    if (::tcgetattr(masterFd_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(masterFd_, TCSANOW, &tio);
    }
    // The simulator keeps this side open itself, since the master reports a hang-up once no one
    // holds the slave open.
    slaveFd_ = ::open(name, O_RDWR | O_NOCTTY);
    // The pipe is non-blocking, so that a full one cannot stall a caller in WakeRun, which writes
    // while holding mutex_.
    if (slaveFd_ < 0 || ::pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) != 0) {
        error_ = std::string("cannot prepare the pseudo-terminal: ") + std::strerror(errno);
        Stop();
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

// The order matters: the flag goes up first, the wake byte makes Run see it, and the descriptors
// are closed only after the join, since Run still uses them.
void Simulator::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (wakeFds_[1] >= 0) {
        const std::uint8_t b = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFds_[1], &b, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int* fd : {&masterFd_, &slaveFd_, &wakeFds_[0], &wakeFds_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    changed_.notify_all();
}

void Simulator::SetFault(std::size_t device, int command, const Fault& fault, int times) {
    std::lock_guard lock(mutex_);
    if (device < devices_.size()) devices_[device].SetFault(command, fault, times);
}

void Simulator::SetFault(std::size_t device, int command, const RequestMatch& match, const Fault& fault,
                         int times) {
    std::lock_guard lock(mutex_);
    if (device < devices_.size()) devices_[device].SetFault(command, match, fault, times);
}

void Simulator::ClearFaults() {
    std::lock_guard lock(mutex_);
    for (SimDevice& d : devices_) d.ClearFaults();
}

DeviceState Simulator::StateOf(std::size_t device) const {
    std::lock_guard lock(mutex_);
    return device < devices_.size() ? devices_[device].State() : DeviceState{};
}

// The change runs with mutex_ held, so no request is answered halfway through it; it must not call
// back into the simulator, which would lock the mutex twice.
bool Simulator::ModifyState(std::size_t device, const std::function<void(DeviceState&)>& change) {
    std::lock_guard lock(mutex_);
    if (device >= devices_.size() || !change) return false;
    change(devices_[device].State());
    return true;
}

std::array<std::uint8_t, 5> Simulator::LongAddressOf(std::size_t device) const {
    std::lock_guard lock(mutex_);
    return device < devices_.size() ? devices_[device].LongAddress() : std::array<std::uint8_t, 5>{};
}

std::vector<RecordedRequest> Simulator::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void Simulator::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    // The queued reply names its record by index, which means nothing once the list is empty.
    pending_.reset();
}

// While a reply is being written the count is not enough, because that record is still to be
// completed; a reply that is only queued does not hold the wait. A stop ends it early, with the
// result still depending on the count.
bool Simulator::WaitForRequests(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return stopping_ || (requests_.size() >= count && !sending_); }) &&
           requests_.size() >= count;
}

void Simulator::SetObserver(std::function<void(const RecordedRequest&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void Simulator::SetDoneListener(DoneListener listener) {
    std::lock_guard lock(listenerMutex_);
    doneListener_ = std::move(listener);
}

// Under its own lock, so that once SetDoneListener has returned the old
// listener is not running any more and what it calls may go away.
void Simulator::TellDone(bool replied, std::int64_t requestFirstByteNs) {
    std::lock_guard lock(listenerMutex_);
    if (doneListener_) doneListener_(replied, requestFirstByteNs);
}

void Simulator::HoldRepliesForHost(bool hold) {
    {
        std::lock_guard lock(mutex_);
        holdForHost_ = hold;
    }
    WakeRun();
}

void Simulator::HostListening(std::int64_t writeStartNs) {
    {
        std::lock_guard lock(mutex_);
        hostListeningNs_ = std::max(hostListeningNs_, writeStartNs);
    }
    WakeRun();
}

// Expects mutex_ held. Under a hold, the host must have reported a write that began after the
// previous request's first byte: with that byte at 1000, a report of 900 belongs to older traffic
// and 1500 releases the reply.
bool Simulator::MayReply(const Pending& pending) const {
    return !holdForHost_ || hostListeningNs_ > pending.previousRequestNs;
}

// Locks mutex_ itself, so callers let go of it first. Stop sets stopping_ under the same lock
// before closing the pipe, which keeps this write off a closed descriptor.
void Simulator::WakeRun() {
    std::lock_guard lock(mutex_);
    if (stopping_ || wakeFds_[1] < 0) return;
    const std::uint8_t b = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds_[1], &b, 1);
}

// Expects mutex_ held. Gives the time to the nearer of the due reply and the stall limit, or -1 to
// sleep until something arrives. It is rounded up, as 200'001 ns cut to 0 ms would make Run spin
// until the deadline.
int Simulator::PollTimeoutMs(std::int64_t nowNs, std::int64_t lastByteNs) const {
    std::int64_t waitNs = -1;
    // A reply held for the host waits for its word, which wakes the poll.
    if (pending_ && MayReply(*pending_)) waitNs = std::max<std::int64_t>(0, pending_->dueNs - nowNs);
    if (assembler_.InFrame()) {
        const std::int64_t stall = std::max<std::int64_t>(0, lastByteNs + kStallNs - nowNs);
        waitNs = waitNs < 0 ? stall : std::min(waitNs, stall);
    }
    if (waitNs < 0) return -1;
    return static_cast<int>((waitNs + 999'999) / 1'000'000);
}

void Simulator::Run() {
    std::uint8_t buffer[256];
    std::int64_t lastByteNs = 0;
    for (;;) {
        int timeout;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            timeout = PollTimeoutMs(SteadyNowNs(), lastByteNs);
        }
        pollfd fds[2] = {{masterFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            std::uint8_t drain[64];
            [[maybe_unused]] const ssize_t n = ::read(wakeFds_[0], drain, sizeof drain);
        }
        const std::int64_t now = SteadyNowNs();
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            const ssize_t n = ::read(masterFd_, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                // Bytes of one read share one arrival time, so a frame read whole has equal first
                // and last times.
                if (!assembler_.InFrame()) frameStartNs_ = now;
                if (std::optional<RequestFrame> frame = assembler_.Feed(buffer[i]))
                    OnFrame(std::move(*frame), frameStartNs_, now);
            }
            if (n > 0) lastByteNs = now;
        } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            // Cannot happen while the slave side is held open; do not spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (assembler_.InFrame() && now - lastByteNs >= kStallNs) assembler_.Reset();

        std::optional<Pending> due;
        {
            std::lock_guard lock(mutex_);
            // sending_ goes up in the same locked step that takes the reply, so WaitForRequests
            // cannot look in between. The write comes after the lock, since pacing may sleep for
            // the whole reply.
            if (pending_ && MayReply(*pending_) && SteadyNowNs() >= pending_->dueNs) {
                due = std::move(pending_);
                pending_.reset();
                sending_ = true;
            }
        }
        if (due) SendReply(*due);
    }
}

void Simulator::OnFrame(RequestFrame frame, std::int64_t firstNs, std::int64_t lastNs) {
    std::function<void(const RecordedRequest&)> observer;
    RecordedRequest copy;
    bool silent = false;
    {
        std::lock_guard lock(mutex_);
        // A new request ends any reply still waiting: the line is half duplex.
        pending_.reset();
        RecordedRequest record;
        record.firstByteNs = firstNs;
        record.lastByteNs = lastNs;
        record.frame = std::move(frame);
        const RequestFrame& request = record.frame;
        std::optional<Outgoing> reply;
        // A frame with a bad check is recorded but not answered. Of two devices with the same
        // address, the one added first answers.
        if (request.checkOk) {
            for (SimDevice& device : devices_) {
                if (!device.IsAddressed(request)) continue;
                reply = device.Answer(request);
                break;
            }
        }
        // The reply follows the request's own time on the line.
        if (reply) {
            record.replyDueNs = firstNs + MsToNs(timing_.ReplyStartMs(request.raw.size()) + reply->extraDelayMs);
            record.replyDueEndNs = record.replyDueNs + MsToNs(timing_.ReplyLineMs(reply->bytes.size()));
        }
        const std::int64_t due = record.replyDueNs;
        requests_.push_back(std::move(record));
        // Kept for requests without an answer too, so that MayReply compares with the request
        // directly before.
        const std::int64_t previousRequestNs = std::exchange(lastRequestNs_, firstNs);
        if (reply) {
            pending_ = Pending{std::move(*reply), due, requests_.size() - 1, firstNs, previousRequestNs};
        } else {
            // Only an unanswered request is complete at this point; SendReply reports the others
            // once their reply times are in.
            observer = observer_;
            copy = requests_.back();
            silent = true;
        }
    }
    changed_.notify_all();
    if (observer) observer(copy);
    if (silent) TellDone(false, firstNs);
}

void Simulator::SendReply(const Pending& pending) {
    const std::int64_t start = SteadyNowNs();
    const std::vector<std::uint8_t>& bytes = pending.reply.bytes;
    bool ok = true;
    if (timing_.paceReply) {
        const std::int64_t byteNs = MsToNs(timing_.byteTimeMs);
        const std::size_t lag = timing_.byteAtItsEnd ? 1 : 0;
        for (std::size_t i = 0; i < bytes.size() && ok; ++i) {
            // Each deadline counts from the start, so a late wake-up does not push back the bytes
            // after it.
            SleepUntilNs(start + static_cast<std::int64_t>(i + lag) * byteNs);
            ok = WriteAll(masterFd_, &bytes[i], 1);
        }
    } else {
        ok = WriteAll(masterFd_, bytes.data(), bytes.size());
    }
    const std::int64_t end = SteadyNowNs();
    std::function<void(const RecordedRequest&)> observer;
    RecordedRequest copy;
    {
        std::lock_guard lock(mutex_);
        sending_ = false;
        // ClearRequests may have run during the write. No new request can hold the old index then,
        // as OnFrame runs on this same thread.
        if (pending.record < requests_.size()) {
            RecordedRequest& r = requests_[pending.record];
            r.answered = ok;
            r.replyStartNs = start;
            r.replyEndNs = end;
            r.reply = bytes;
            observer = observer_;
            copy = r;
        }
    }
    changed_.notify_all();
    if (observer) observer(copy);
    TellDone(true, pending.requestFirstByteNs);
}

}  // namespace sim
