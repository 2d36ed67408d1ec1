// A HART master talking to the simulated instrument over a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "link/my_hart_comm.h"
#include "platform/hart_timing.h"
#include "sim/device_profile.h"
#include "sim/simulator.h"

namespace hart::test {

using Bytes = std::vector<std::uint8_t>;

// Fast timings with the byte time scaled down too.  The waits leave the
// simulated device room to be scheduled late on a loaded machine, and the
// pauses are far enough apart that which one was taken shows in the request
// times even when those are stamped late.
inline Timing LinkTestTiming() {
    Timing t = Timing::Fast(true);
    t.replyStartTimeoutMs = 300;
    t.replyCompleteTimeoutMs = 300;
    t.retryPauseMs = 100;
    t.busyPauseMs = 600;
    t.postTransactionPauseMs = 5;
    return t;
}

// How late the simulator may stamp a request it reads on a busy machine.
constexpr double kStampToleranceMs = 50;

inline double Ms(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

class LinkFixture : public testing::Test {
protected:
    // The simulated device waits well past the host's RTS hold before it
    // answers, so that a host thread woken late on a loaded machine still
    // drops its echo before the reply arrives.
    explicit LinkFixture(Timing timing = LinkTestTiming(), double turnaroundMarginMs = 60.0)
        : timing_(timing), sim_(sim::SimTiming::From(timing, turnaroundMarginMs)) {}
    LinkFixture(Timing timing, sim::SimTiming simTiming) : timing_(timing), sim_(simTiming) {}

    // Instruments first, then the line.
    void StartLine() {
        ASSERT_TRUE(sim_.Start()) << sim_.Error();
        link_.SetTiming(timing_);
        ASSERT_TRUE(link_.OpenDevice(sim_.SlavePath(), "COM1"));
    }
    void AddDefaultDeviceAndStart(const char* profile = "maker5", std::uint8_t polling = 0) {
        sim_.AddDevice(*sim::FindProfile(profile), polling);
        StartLine();
        link_.SetPollingAddress(polling);
        link_.SetUniqueAddress(sim_.LongAddressOf(0));
    }
    std::vector<sim::RecordedRequest> RequestsAfter(std::size_t count) {
        EXPECT_TRUE(sim_.WaitForRequests(count, 2000));
        return sim_.Requests();
    }
    Bytes Reply() const {
        const auto r = link_.ReceiveBuffer();
        return Bytes(r.begin(), r.end());
    }

    Timing timing_;
    sim::Simulator sim_;
    CMyHartComm link_;
};

// Milliseconds a call takes.
template <class F>
double Timed(F&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace hart::test
