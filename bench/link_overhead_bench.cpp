// The HART master's own overhead per transaction at real timing: the time a
// command takes beyond the pause before the write, the line time (request
// from its first byte to the reply's last, as the simulated instrument saw
// it, the RTS hold and the device's turnaround included) and the pause after
// the command.  What is left is the link's wake-ups, frame handling and
// sleep inaccuracy.
#include <benchmark/benchmark.h>

#include <chrono>

#include "link/my_hart_comm.h"
#include "platform/hart_timing.h"
#include "sim/device_profile.h"
#include "sim/simulator.h"

namespace {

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

template <class Send>
void MeasureOverhead(benchmark::State& state, Send&& send) {
    Line line;
    if (!line.ok) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const hart::Timing& t = hart::Timing::Real();
    double callMs = 0, lineMs = 0, overheadMs = 0, worstMs = 0, toFirstByteMs = 0, afterLastByteMs = 0;
    int failures = 0;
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
        toFirstByteMs += static_cast<double>(r.firstByteNs - startNs) / 1e6 - t.beforeWriteMs;
        afterLastByteMs += call - static_cast<double>(r.replyEndNs - startNs) / 1e6 - t.postTransactionPauseMs;
        callMs += call;
        lineMs += onLine;
        overheadMs += overhead;
        worstMs = std::max(worstMs, overhead);
        state.SetIterationTime(overhead / 1000.0);
    }
    const double n = static_cast<double>(state.iterations() - failures);
    if (n > 0) {
        state.counters["call_ms"] = callMs / n;
        state.counters["line_ms"] = lineMs / n;
        state.counters["overhead_ms"] = overheadMs / n;
        state.counters["worst_overhead_ms"] = worstMs;
        state.counters["before_line_ms"] = toFirstByteMs / n;
        state.counters["after_reply_ms"] = afterLastByteMs / n;
    }
    state.counters["failures"] = failures;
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

BENCHMARK(BM_Command0Short)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Command13Long)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
