// How well the serial port keys RTS at 1200 baud:
//   BM_RtsHoldLateness/n   how late RTS drops after its target (n + 2) x 9.167 ms
//                          from the write start, on the fake line that timestamps
//                          each change (counters in microseconds; goal: at
//                          most 1 ms late);
//   BM_Write20Cpu/line     CPU time spent while a 20-byte frame is sent
//                          (the writing thread and the whole process) against
//                          the wall time of the write, on the fake line (0) and
//                          on the termios line over a pseudo-terminal (1)
//                          (goal: at most 1 % of the wall time).

#include "bench_main.h"
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "platform/serial.h"

namespace {

hart::Timing RealTimingNoSettle() {
    hart::Timing t = hart::Timing::Real();
    t.openSettleMs = 0;
    return t;
}

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_RtsHoldLateness(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto owned = std::make_unique<FakeSerialLine>();
    FakeSerialLine& line = *owned;
    CMySerialPort port(std::move(owned));
    port.SetTiming(RealTimingNoSettle());
    if (!port.OpenDevice("/dev/fake0", "COM1")) {
        bench::MeasuredNothing(state, "open failed");
        return;
    }
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n), 0x5A);
    const double targetUs = (n + 2) * 9.167 * 1e3;
    std::vector<double> late;
    for (auto _ : state) {
        port.WritePort(bytes.data(), n);
        state.PauseTiming();
        const auto changes = line.Changes();
        const auto low = std::find_if(changes.rbegin(), changes.rend(),
                                      [](const auto& c) { return c.kind == FakeSerialLine::Change::Rts; });
        if (line.Writes().empty() || low == changes.rend()) {
            state.ResumeTiming();
            bench::MeasuredNothing(state, "the write reached no line or keyed no RTS");
            return;
        }
        late.push_back((low->timeNs - line.Writes().back().timeNs) / 1e3 - targetUs);
        state.ResumeTiming();
    }
    std::sort(late.begin(), late.end());
    double sum = 0;
    for (double v : late) sum += v;
    state.counters["late_us_min"] = late.front();
    state.counters["late_us_median"] = late[late.size() / 2];
    state.counters["late_us_mean"] = sum / static_cast<double>(late.size());
    state.counters["late_us_max"] = late.back();
    // Past a millisecond late the transmitter is still keyed as the reply may begin.
    state.SetLabel("goal: late_us_max at most 1000");
}
BENCHMARK(BM_RtsHoldLateness)->Arg(0)->Arg(10)->Arg(20)->Iterations(25)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Write20Cpu(benchmark::State& state) {
    const bool pty = state.range(0) == 1;
    int master = -1;
    std::unique_ptr<CMySerialPort> port;
    std::string device = "/dev/fake0";
    if (pty) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
            bench::MeasuredNothing(state, "no pseudo-terminal");
            return;
        }
        device = name;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        port = std::make_unique<CMySerialPort>();
    } else {
        port = std::make_unique<CMySerialPort>(std::make_unique<FakeSerialLine>());
    }
    port->SetTiming(RealTimingNoSettle());
    if (!port->OpenDevice(device, "COM1")) {
        bench::MeasuredNothing(state, "open failed");
        return;
    }
    const std::vector<std::uint8_t> frame(20, 0xA5);
    double threadCpu = 0, processCpu = 0, wall = 0;
    std::uint8_t sink[64];
    for (auto _ : state) {
        const double t0 = ThreadCpuMs(), p0 = ProcessCpuMs(), w0 = WallMs();
        port->WritePort(frame.data(), 20);
        threadCpu += ThreadCpuMs() - t0;
        processCpu += ProcessCpuMs() - p0;
        wall += WallMs() - w0;
        if (pty) {
            state.PauseTiming();
            while (::read(master, sink, sizeof sink) > 0) {
            }
            state.ResumeTiming();
        }
    }
    const double k = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wall / k;
    state.counters["thread_cpu_ms"] = threadCpu / k;
    state.counters["process_cpu_ms"] = processCpu / k;
    state.counters["cpu_pct_of_wall"] = 100.0 * processCpu / wall;
    // A write waits out its bytes on the line; it does not spin through them.
    state.SetLabel("goal: cpu_pct_of_wall at most 1");
    port->ClosePort();
    if (master >= 0) ::close(master);
}
BENCHMARK(BM_Write20Cpu)->Arg(0)->Arg(1)->Iterations(15)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

KORVANE_BENCHMARK_MAIN("serial_bench")
