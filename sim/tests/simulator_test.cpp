#include "sim/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "sim/device_profile.h"
#include "test_bytes.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The host's end of the line, kept to what these tests need.
class Line {
public:
    explicit Line(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios tio{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~Line() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void Write(const Bytes& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Everything the far end has written so far, without waiting.
    Bytes Drain() {
        Bytes got;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) return got;
            std::uint8_t buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) return got;
            got.insert(got.end(), buf, buf + n);
        }
    }

private:
    int fd_;
};

// Counts the simulator's word that it has done all it will for a request, so
// a test reads a reply (or its absence) once it is decided, however late a
// loaded machine lets the simulator run.
class DoneNews {
public:
    explicit DoneNews(Simulator& simulator) : simulator_(simulator) {
        simulator_.SetDoneListener([this](bool replied, std::int64_t) {
            std::lock_guard<std::mutex> lock(mutex_);
            replied_.push_back(replied);
            changed_.notify_all();
        });
    }
    ~DoneNews() { simulator_.SetDoneListener(nullptr); }
    // Whether the `n`th request (from 1) was answered; fails the test when
    // the simulator says nothing of it within ten seconds.
    bool Replied(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool told = changed_.wait_for(lock, std::chrono::seconds(10), [&] { return replied_.size() >= n; });
        EXPECT_TRUE(told) << "the simulator never finished request " << n;
        return told && replied_[n - 1];
    }

private:
    Simulator& simulator_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> replied_;
};

using test_bytes::ShortRequest;

SimTiming FastTiming() {
    SimTiming t;
    t.byteTimeMs = 0.5;
    t.turnaroundMs = 5;
    return t;
}

TEST(Simulator, AnswersAfterTheRequestsLineTimeAndRecordsIt) {
    SimTiming timing = FastTiming();
    timing.byteTimeMs = 2.0;
    Simulator simulator(timing);
    simulator.AddDevice(*FindProfile("maker5"), 0);
    ASSERT_TRUE(simulator.Start()) << simulator.Error();
    Line line(simulator.SlavePath());
    ASSERT_TRUE(line.ok());
    DoneNews done(simulator);

    const Bytes request = ShortRequest(0);
    line.Write(request);
    EXPECT_TRUE(done.Replied(1));
    const Bytes reply = line.Drain();
    ASSERT_TRUE(simulator.WaitForRequests(1, 1000));
    const std::vector<RecordedRequest> records = simulator.Requests();
    ASSERT_EQ(records.size(), 1u);
    const RecordedRequest& r = records[0];
    EXPECT_EQ(r.frame.raw, request);
    EXPECT_TRUE(r.frame.checkOk);
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.reply, reply);
    ASSERT_EQ(reply.size(), 5u + 4 + 2 + 12 + 1);
    // Not before the request's bytes and the turnaround have passed on the line.
    const double lineMs = request.size() * timing.byteTimeMs + timing.turnaroundMs;
    EXPECT_GE(r.replyStartNs - r.firstByteNs, static_cast<std::int64_t>(lineMs * 1e6));
    // Paced at the byte time.
    EXPECT_GE(r.replyEndNs - r.replyStartNs, static_cast<std::int64_t>((reply.size() - 1) * timing.byteTimeMs * 1e6));
}

// At the line's own speed an answer takes as long as 1200 baud 8O1 takes to
// carry its bytes: the request's, the two byte times the host keeps the line
// keyed after it, and the reply's, each byte 11 bits.  Requests of several
// lengths (more preambles) and replies of several lengths (the HART 5 and 7
// layouts of command 0) show that the delay follows the byte counts.
TEST(Simulator, AtLineSpeedAnswersAfterTheBytesTheLineCarries) {
    const SimTiming timing = SimTiming::LineSpeed();
    EXPECT_DOUBLE_EQ(timing.byteTimeMs, 11.0 * 1000.0 / 1200.0);
    Simulator simulator(timing);
    simulator.AddDevice(*FindProfile("maker5"), 1);
    simulator.AddDevice(*FindProfile("maker7"), 2);
    ASSERT_TRUE(simulator.Start()) << simulator.Error();
    Line line(simulator.SlavePath());
    ASSERT_TRUE(line.ok());
    DoneNews done(simulator);

    struct Case {
        std::uint8_t polling;
        std::size_t preambles;
    };
    const Case cases[] = {{1, 5}, {1, 20}, {2, 5}, {2, 12}};
    constexpr double kByteNs = 11.0 * 1e9 / 1200.0;
    const auto ns = [&](std::size_t bytes) { return static_cast<std::int64_t>(std::llround(bytes * kByteNs)); };
    std::size_t n = 0;
    for (const Case& c : cases) {
        Bytes request = ShortRequest(c.polling);
        request.insert(request.begin(), c.preambles - 5, 0xFF);
        line.Write(request);
        ASSERT_TRUE(done.Replied(++n)) << "request " << n;
        const Bytes reply = line.Drain();
        ASSERT_TRUE(simulator.WaitForRequests(n, 1000));
        const RecordedRequest r = simulator.Requests().back();
        ASSERT_EQ(r.frame.raw, request);
        ASSERT_EQ(r.reply, reply);
        SCOPED_TRACE("polling " + std::to_string(c.polling) + ", " + std::to_string(c.preambles) + " preambles");
        // The reply is due once the request and the two keyed byte times
        // have passed, and has arrived whole after its own bytes; rounding
        // to whole nanoseconds aside.
        EXPECT_NEAR(r.replyDueNs - r.firstByteNs, ns(request.size() + 2), 1);
        EXPECT_NEAR(r.replyDueEndNs - r.replyDueNs, ns(reply.size()), 1);
        // And it went out on that schedule, not before.
        EXPECT_GE(r.replyStartNs, r.replyDueNs);
        EXPECT_GE(r.replyEndNs, r.replyDueEndNs);
    }
    // The two layouts differ in length, so both byte counts were tried.
    const std::vector<RecordedRequest> records = simulator.Requests();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_NE(records[0].reply.size(), records[2].reply.size());
}

TEST(Simulator, SeveralInstrumentsShareTheLine) {
    Simulator simulator(FastTiming());
    simulator.AddDevice(*FindProfile("maker5"), 1);
    simulator.AddDevice(*FindProfile("maker7"), 6);
    ASSERT_TRUE(simulator.Start()) << simulator.Error();
    Line line(simulator.SlavePath());
    ASSERT_TRUE(line.ok());
    DoneNews done(simulator);

    std::vector<int> answering;
    for (std::uint8_t address = 0; address < 8; ++address) {
        line.Write(ShortRequest(address));
        const bool replied = done.Replied(address + 1u);
        EXPECT_EQ(replied, !line.Drain().empty()) << "address " << int(address);
        if (replied) answering.push_back(address);
    }
    EXPECT_EQ(answering, (std::vector<int>{1, 6}));
    ASSERT_TRUE(simulator.WaitForRequests(8, 1000));
    EXPECT_EQ(simulator.Requests().size(), 8u);
}

TEST(Simulator, KeepsFramesWithAWrongCheckByteButDoesNotAnswerThem) {
    Simulator simulator(FastTiming());
    simulator.AddDevice(*FindProfile("generic"), 0);
    ASSERT_TRUE(simulator.Start()) << simulator.Error();
    Line line(simulator.SlavePath());
    DoneNews done(simulator);
    Bytes request = ShortRequest(0);
    request.back() ^= 0x01;
    line.Write(request);
    EXPECT_FALSE(done.Replied(1));
    EXPECT_TRUE(line.Drain().empty());
    ASSERT_TRUE(simulator.WaitForRequests(1, 1000));
    const RecordedRequest r = simulator.Requests().at(0);
    EXPECT_FALSE(r.frame.checkOk);
    EXPECT_FALSE(r.answered);
}

TEST(Simulator, ALateFaultDelaysTheReply) {
    Simulator simulator(FastTiming());
    simulator.AddDevice(*FindProfile("generic"), 0);
    simulator.SetFault(0, 0, Fault{FaultKind::Late, 0, 120}, 1);
    ASSERT_TRUE(simulator.Start()) << simulator.Error();
    Line line(simulator.SlavePath());
    DoneNews done(simulator);
    line.Write(ShortRequest(0));
    EXPECT_TRUE(done.Replied(1));
    EXPECT_FALSE(line.Drain().empty());
    ASSERT_TRUE(simulator.WaitForRequests(1, 1000));
    const RecordedRequest r = simulator.Requests().at(0);
    EXPECT_GE(r.replyStartNs - r.firstByteNs, 120'000'000);
}

TEST(Simulator, StopsCleanlyAndCanBeStoppedTwice) {
    Simulator simulator(FastTiming());
    simulator.AddDevice(*FindProfile("generic"), 0);
    ASSERT_TRUE(simulator.Start());
    EXPECT_FALSE(simulator.SlavePath().empty());
    simulator.Stop();
    simulator.Stop();
}

}  // namespace
}  // namespace sim
