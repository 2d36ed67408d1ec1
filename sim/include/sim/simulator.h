// The simulated line: a pseudo-terminal whose far end the host opens as its
// serial device, one thread that assembles request frames, and the
// instruments on the line answering after the request's line time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hart_timing.h"
#include "sim/fault.h"
#include "sim/sim_device.h"
#include "sim/sim_frame.h"

namespace sim {

struct SimTiming {
    double byteTimeMs = 9.167;   // one character on the line
    // Silence between the end of a request and the reply.  The host holds
    // RTS two byte times past its last byte and then drops what has arrived,
    // so a reply must start later than that; the margin absorbs scheduling
    // (a host paired in the same process is waited for instead).
    double turnaroundMs = 2 * 9.167 + 20.0;
    bool paceReply = true;       // send the reply byte by byte at the line rate
    // Each reply byte is handed over when its character time has ended, as a
    // receiving UART has it, instead of when it begins: the last byte of a
    // reply of n bytes arrives n byte times after the reply started.
    bool byteAtItsEnd = false;

    // The line's byte time; the turnaround two byte times plus `marginMs`.
    static SimTiming From(const hart::Timing& timing, double marginMs = 20.0);
    // The line's own speed: a byte takes `bitsPerByte` bit times at `baud`
    // (8O1 is a start bit, eight data bits, the parity and a stop bit: 11).
    // An answer takes exactly as long as the line takes to carry the
    // request and the reply, with the two byte times between them for which
    // the host keeps its transmitter keyed past its last byte.  No margin:
    // a host in the same process pairs with the simulator (PairWithHost or
    // HoldRepliesForHost), so a reply never starts before it listens.
    static SimTiming LineSpeed(int baud = 1200, int bitsPerByte = 11);

    // From a request's first byte until its reply starts (ms).
    double ReplyStartMs(std::size_t requestBytes) const;
    // From the reply's start until its last byte has arrived (ms).
    double ReplyLineMs(std::size_t replyBytes) const;
};

// The link timing for a host that talks to a simulator in its own process:
// a fast line, and reply windows long enough that a reply delayed by a
// loaded machine is never taken for silence and the command sent again.
// Such a host learns of silence from the simulator's done listener
// instead (its link ends the wait when told; see SetDoneListener), and
// gives a reply that has gone out `ReplyGraceMs()` to arrive whole.
hart::Timing InProcessHostTiming();
int ReplyGraceMs();

// A request as the simulator saw it, with the line times (steady clock,
// nanoseconds).
struct RecordedRequest {
    RequestFrame frame;
    std::int64_t firstByteNs = 0;
    std::int64_t lastByteNs = 0;
    bool answered = false;
    // When the timing has the reply start and end (its schedule, before a
    // host held reply waits for the host).
    std::int64_t replyDueNs = 0;
    std::int64_t replyDueEndNs = 0;
    std::int64_t replyStartNs = 0;
    std::int64_t replyEndNs = 0;
    std::vector<std::uint8_t> reply;
};

// The clock the records use.
std::int64_t SteadyNowNs();

class Simulator {
public:
    explicit Simulator(SimTiming timing = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Adds an instrument; returns its index.  hartRevision 0 keeps the
    // profile's.
    std::size_t AddDevice(const DeviceProfile& profile, std::uint8_t pollingAddress, std::uint8_t hartRevision = 0);

    // Opens the pseudo-terminal and starts serving.  False (with Error())
    // when the terminal cannot be made.
    bool Start();
    void Stop();
    // The path the host opens as its serial device.
    std::string SlavePath() const { return slavePath_; }
    std::string Error() const { return error_; }

    void SetFault(std::size_t device, int command, const Fault& fault, int times = kAlways);
    void SetFault(std::size_t device, int command, const RequestMatch& match, const Fault& fault,
                  int times = kAlways);
    void ClearFaults();
    DeviceState StateOf(std::size_t device) const;
    // Changes a device's state under the simulator's lock (between requests);
    // false when there is no such device.
    bool ModifyState(std::size_t device, const std::function<void(DeviceState&)>& change);
    std::array<std::uint8_t, 5> LongAddressOf(std::size_t device) const;

    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();
    // Waits until at least `count` requests are recorded and no reply is
    // going out (a reply that has started is recorded whole; one still
    // waiting for its time is not waited for); false on time-out.
    bool WaitForRequests(std::size_t count, int timeoutMs) const;
    // Called on the simulator's thread after each request has been handled.
    void SetObserver(std::function<void(const RecordedRequest&)> observer);
    // Called on the simulator's thread once it has done all it will for a
    // request: at once with false when nothing answers it, else with true
    // when its reply has gone out.  Lets a host in the same process stop
    // waiting for silence.  `requestFirstByteNs` says which request it was
    // (when its first byte was read, on the records' clock): a host that has
    // already sent its next request tells this one's news from a late one
    // for the last.  Once it returns, the listener it replaced is not
    // running any more.
    using DoneListener = std::function<void(bool replied, std::int64_t requestFirstByteNs)>;
    void SetDoneListener(DoneListener listener);

    // With `hold` set, a reply waits, besides its turnaround, until the host
    // has said it listens after writing the request it answers
    // (HostListening).  A host in the same process on a loaded machine may
    // drop its echo late; a reply sent before that would be dropped with it.
    void HoldRepliesForHost(bool hold);
    // The host has dropped its echo and listens; `writeStartNs` is when it
    // began writing its request, on the records' clock.
    void HostListening(std::int64_t writeStartNs);

private:
    struct Pending {
        Outgoing reply;
        std::int64_t dueNs = 0;
        std::size_t record = 0;
        std::int64_t requestFirstByteNs = 0;
        // The previous request's first byte: the host's word that it listens
        // counts for this request when it began writing after that.
        std::int64_t previousRequestNs = 0;
    };
    bool MayReply(const Pending& pending) const;
    void Run();
    void OnFrame(RequestFrame frame, std::int64_t firstNs, std::int64_t lastNs);
    void SendReply(const Pending& pending);
    void TellDone(bool replied, std::int64_t requestFirstByteNs);
    void WakeRun();
    int PollTimeoutMs(std::int64_t nowNs, std::int64_t lastByteNs) const;

    const SimTiming timing_;
    int masterFd_ = -1;
    int slaveFd_ = -1;     // held open so the line stays up while the host reopens it
    int wakeFds_[2] = {-1, -1};
    std::string slavePath_;
    std::string error_;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<SimDevice> devices_;
    std::vector<RecordedRequest> requests_;
    std::optional<Pending> pending_;
    bool sending_ = false;   // a reply is going out and its record is not yet complete
    bool holdForHost_ = false;
    std::int64_t hostListeningNs_ = 0;   // write start of the host's last request it listens after
    std::int64_t lastRequestNs_ = 0;     // first byte of the last request read
    std::function<void(const RecordedRequest&)> observer_;
    std::mutex listenerMutex_;
    DoneListener doneListener_;
    RequestAssembler assembler_;
    std::int64_t frameStartNs_ = 0;
};

// The done listener for a link in the same process (anything with
// `NoteFarEndDone(int graceMs, std::chrono::steady_clock::time_point)`):
// silence ends its wait at once; after a reply, whatever of it is still in
// the terminal gets `ReplyGraceMs()`.
template <class Link>
Simulator::DoneListener TellLinkWhenDone(Link& link) {
    return [&link, grace = ReplyGraceMs()](bool replied, std::int64_t requestFirstByteNs) {
        link.NoteFarEndDone(replied ? grace : 0,
                            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(requestFirstByteNs)));
    };
}

// Pairs a host link in the same process with the simulator both ways: the
// link learns when the simulator is done with a request, and the simulator
// answers only once the link listens.  Unpair before either goes away.
template <class Link>
void PairWithHost(Simulator& simulator, Link& link) {
    link.SetListeningListener([&simulator](std::int64_t writeStartNs) { simulator.HostListening(writeStartNs); });
    simulator.HoldRepliesForHost(true);
    simulator.SetDoneListener(TellLinkWhenDone(link));
}

template <class Link>
void UnpairHost(Simulator& simulator, Link& link) {
    simulator.SetDoneListener(nullptr);
    simulator.HoldRepliesForHost(false);
    link.SetListeningListener(nullptr);
}

}  // namespace sim
