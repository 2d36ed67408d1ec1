// The HART master's own overhead per transaction at real timing: the time a
// command takes beyond the pause before the write, the line time (request
// from its first byte to the reply's last, as the simulated instrument saw
// it, the RTS hold and the device's turnaround included) and the pause after
// the command.  What is left is the link's wake-ups, frame handling and
// sleep inaccuracy.
//
// Its yardstick, measured in the same run, turn about with the link: the
// bare exchange, the same request written on a pseudo-terminal of its own to
// a second simulated instrument and its reply read by one thread waiting on
// the line, with no pause and no link at all.  What that takes beyond its
// line time is what the pseudo-terminal and the simulator's wake-ups cost,
// which no link can do without.
//
// Counters (medians over the iterations): overhead_ms the link's own time
// (goal: at most 0.3 ms), bare_ms the bare exchange's, ratio the two;
// before_line_ms and after_reply_ms where the link's time goes.

#include "bench_main.h"
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "link/my_hart_comm.h"
#include "platform/hart_timing.h"
#include "sim/device_profile.h"
#include "sim/simulator.h"

namespace {

constexpr double kGoalMs = 0.3;

struct Line {
    sim::Simulator simulator{sim::SimTiming::From(hart::Timing::Real())};
    CMyHartComm link;
    bool ok = false;

    Line() {
        simulator.AddDevice(*sim::FindProfile("maker5"), 0);
        if (!simulator.Start()) return;
        link.SetTiming(hart::Timing::Real());
        ok = link.OpenDevice(simulator.SlavePath(), "COM1");
        link.SetUniqueAddress(simulator.LongAddressOf(0));
    }
};

// The yardstick's line: a second simulated instrument and its terminal,
// opened raw by the benchmark itself.
struct BareLine {
    sim::Simulator simulator{sim::SimTiming::From(hart::Timing::Real())};
    int fd = -1;

    BareLine() {
        simulator.AddDevice(*sim::FindProfile("maker5"), 0);
        if (!simulator.Start()) return;
        fd = ::open(simulator.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios t{};
        if (fd >= 0 && ::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
    ~BareLine() {
        if (fd >= 0) ::close(fd);
    }

    // Writes the frame and reads until `replyBytes` bytes came; the time
    // beyond the line time, or a negative value when the exchange failed.
    double Exchange(std::span<const std::uint8_t> frame, std::size_t replyBytes) {
        simulator.ClearRequests();
        const auto start = std::chrono::steady_clock::now();
        if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return -1;
        std::size_t got = 0;
        std::uint8_t buffer[256];
        while (got < replyBytes) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return -1;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        const double call = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!simulator.WaitForRequests(1, 2000)) return -1;
        const sim::RecordedRequest r = simulator.Requests().at(0);
        return call - static_cast<double>(r.replyEndNs - r.firstByteNs) / 1e6;
    }
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Send>
void MeasureOverhead(benchmark::State& state, Send&& send) {
    Line line;
    BareLine bare;
    if (!line.ok || bare.fd < 0) {
        bench::MeasuredNothing(state, "no pseudo-terminal");
        return;
    }
    const hart::Timing& t = hart::Timing::Real();
    std::vector<double> overheads, bareOverheads, toFirstByte, afterLastByte, calls, lines;
    int failures = 0, bareFailures = 0;
    for (auto _ : state) {
        line.simulator.ClearRequests();
        const std::int64_t startNs = sim::SteadyNowNs();
        const auto start = std::chrono::steady_clock::now();
        const int ok = send(line.link);
        const double call = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ok != 1 || !line.simulator.WaitForRequests(1, 2000)) {
            ++failures;
            state.SetIterationTime(call / 1000.0);
            continue;
        }
        const sim::RecordedRequest r = line.simulator.Requests().at(0);
        const double onLine = static_cast<double>(r.replyEndNs - r.firstByteNs) / 1e6;
        const double overhead = call - t.beforeWriteMs - onLine - t.postTransactionPauseMs;
        // Where it goes: before the request reaches the line, and after the
        // reply's last byte until the call returns.
        toFirstByte.push_back(static_cast<double>(r.firstByteNs - startNs) / 1e6 - t.beforeWriteMs);
        afterLastByte.push_back(call - static_cast<double>(r.replyEndNs - startNs) / 1e6 - t.postTransactionPauseMs);
        calls.push_back(call);
        lines.push_back(onLine);
        overheads.push_back(overhead);
        state.SetIterationTime(overhead / 1000.0);

        const double bareOverhead = bare.Exchange(line.link.LastRequestFrame(), r.reply.size());
        if (bareOverhead < 0) ++bareFailures;
        else bareOverheads.push_back(bareOverhead);
    }
    if (overheads.empty()) {
        bench::MeasuredNothing(state, "every command failed on the line");
        return;
    }
    char goal[64];
    std::snprintf(goal, sizeof goal, "goal: overhead_ms at most %.1f", kGoalMs);
    state.SetLabel(goal);
    state.counters["call_ms"] = Median(calls);
    state.counters["line_ms"] = Median(lines);
    state.counters["overhead_ms"] = Median(overheads);
    state.counters["worst_overhead_ms"] = *std::max_element(overheads.begin(), overheads.end());
    state.counters["before_line_ms"] = Median(toFirstByte);
    state.counters["after_reply_ms"] = Median(afterLastByte);
    state.counters["goal_ratio"] = Median(overheads) / kGoalMs;
    if (!bareOverheads.empty()) {
        state.counters["bare_ms"] = Median(bareOverheads);
        state.counters["ratio"] = Median(overheads) / Median(bareOverheads);
    }
    state.counters["failures"] = failures;
    state.counters["bare_failures"] = bareFailures;
}

void BM_Command0Short(benchmark::State& state) {
    MeasureOverhead(state, [](CMyHartComm& link) {
        link.SetRequestCount(0);
        return link.SendCommand0Short(0);
    });
}

void BM_Command13Long(benchmark::State& state) {
    MeasureOverhead(state, [](CMyHartComm& link) {
        link.SetRequestCount(0);
        return link.SendCommand(CMyHartComm::kFrameLong, 13);
    });
}

}  // namespace

BENCHMARK(BM_Command0Short)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Command13Long)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

KORVANE_BENCHMARK_MAIN("link_overhead_bench")
