// Start-up of the program to a shown main window, against its yardstick: the
// built program is started (offscreen, from a copy of its folder, with a
// simulated instrument as its port) with --exit-when-shown, and in turn with
// it the bare window (bare_window.cpp: a Qt program that shows a main window
// of the same size and ends the same way).  Each run is a whole process:
// its wall time, its processor time (user + system) and its peak resident
// memory come from the system's accounting of the finished child.
//
// Counters (medians over the runs of each):
//   beyond_pause_ms   the program's wall time less the settle pause the port
//                     open makes, bare_ms the bare window's wall time,
//                     wall_ratio their ratio (goal: at most 1.5);
//   cpu_ratio         processor time against the bare window's (goal: 2);
//   peak_ratio        peak memory against the bare window's (goal: 1.5).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hart_timing.h"
#include "sim/device_profile.h"
#include "sim/simulator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunFigures {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

double Milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

// Starts the program and waits for it; false when it cannot be started or
// does not end with code 0.
bool RunOnce(const std::vector<std::string>& args, std::vector<char*>& envp, RunFigures& figures) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return false;
    figures.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    figures.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    figures.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartToShownWindow(benchmark::State& state) {
    char pattern[] = "/tmp/korvane-bench-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    fs::copy(fs::path(KORVANE_PROGRAM).parent_path(), folder / "Korvane", fs::copy_options::recursive);
    sim::Simulator simulator;
    simulator.AddDevice(*sim::FindProfile("maker5"), 0);
    if (!simulator.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::ofstream(folder / "Korvane" / "com.ini") << "[PORT]\nCOM=1\n[DEVICES]\nCOM1=" << simulator.SlavePath()
                                                  << "\n";

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    envText.push_back("QT_QPA_PLATFORM=offscreen");
    envText.push_back("XDG_RUNTIME_DIR=" + folder.string());   // mkdtemp made it private, as Qt wants
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::vector<std::string> program = {(folder / "Korvane" / "Korvane").string(), "--exit-when-shown"};
    const std::vector<std::string> bare = {KORVANE_BARE_WINDOW};

    // One run of each first, not counted: the files they read come into the
    // page cache, and the program writes its compiled dictionary.
    RunFigures warm;
    if (!RunOnce(program, envp, warm) || !RunOnce(bare, envp, warm)) {
        state.SkipWithError("the program or the bare window failed");
    }
    std::vector<double> wall, cpu, peak, bareWall, bareCpu, barePeak;
    for (auto _ : state) {
        RunFigures a, b;
        if (!RunOnce(program, envp, a) || !RunOnce(bare, envp, b)) {
            state.SkipWithError("the program or the bare window failed");
            break;
        }
        wall.push_back(a.wallMs);
        cpu.push_back(a.cpuMs);
        peak.push_back(a.peakMiB);
        bareWall.push_back(b.wallMs);
        bareCpu.push_back(b.cpuMs);
        barePeak.push_back(b.peakMiB);
        state.SetIterationTime(a.wallMs / 1000.0);
    }
    simulator.Stop();
    fs::remove_all(folder);
    if (wall.empty()) return;

    const double beyondPause = Median(wall) - hart::Timing::Real().openSettleMs;
    state.counters["wall_ms"] = Median(wall);
    state.counters["beyond_pause_ms"] = beyondPause;
    state.counters["bare_ms"] = Median(bareWall);
    state.counters["wall_ratio"] = beyondPause / Median(bareWall);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["bare_cpu_ms"] = Median(bareCpu);
    state.counters["cpu_ratio"] = Median(cpu) / Median(bareCpu);
    state.counters["peak_MiB"] = Median(peak);
    state.counters["bare_peak_MiB"] = Median(barePeak);
    state.counters["peak_ratio"] = Median(peak) / Median(barePeak);
}
BENCHMARK(BM_StartToShownWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
