// Start-up of the program to a shown main window, against its yardstick: the
// built program is started (offscreen, from a copy of its folder, with a
// simulated instrument as its port) with --exit-when-shown, and in turn with
// it the bare window (bare_window.cpp: a Qt program that shows a main window
// of the same size and ends the same way).  Each run is a whole process:
// its wall time, its processor time (user + system) and its peak resident
// memory come from the system's accounting of the finished child.
//
// Counters (medians over the runs of each):
//   BM_StartToShownWindow (the home page, the maker's instrument that has
//   no menu of its own on the port):
//     beyond_pause_ms   the program's wall time less the settle pause the port
//                       open makes, bare_ms the bare window's wall time,
//                       wall_ratio their ratio (goal: at most 1.5);
//     cpu_ratio         processor time against the bare window's (goal: 2);
//   BM_StartWithPageLoaded (--open-first-page: a pressure transmitter with
//   its whole menu, connected and its first page shown with what it read):
//     peak_ratio        peak memory against the bare window's (goal: 1.5).

#include "bench_main.h"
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

// A copy of the program folder with a simulated instrument on its port, and
// what the runs need to find it.
struct Bench {
    fs::path folder;
    sim::Simulator simulator;
    std::vector<std::string> envText;
    std::vector<char*> envp;
    bool ok = false;

    explicit Bench(const char* profile) {
        char pattern[] = "/tmp/korvane-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        fs::copy(fs::path(KORVANE_PROGRAM).parent_path(), folder / "Korvane", fs::copy_options::recursive);
        simulator.AddDevice(*sim::FindProfile(profile), 0);
        if (!simulator.Start()) return;
        std::ofstream(folder / "Korvane" / "com.ini") << "[PORT]\nCOM=1\n[DEVICES]\nCOM1=" << simulator.SlavePath()
                                                      << "\n";
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
        envText.push_back("QT_QPA_PLATFORM=offscreen");
        envText.push_back("XDG_RUNTIME_DIR=" + folder.string());   // mkdtemp made it private, as Qt wants
        // A message box is answered and written down, never waited for.
        envText.push_back("KORVANE_MESSAGE_LOG=" + (folder / "messages.log").string());
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        ok = true;
    }
    ~Bench() {
        simulator.Stop();
        fs::remove_all(folder);
    }

    std::vector<std::string> Program(std::initializer_list<const char*> options) const {
        std::vector<std::string> args = {(folder / "Korvane" / "Korvane").string()};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    // The program and the bare window in turn, after one run of each that
    // is not counted: the files they read come into the page cache, and the
    // program writes its compiled dictionary.
    bool Measure(benchmark::State& state, const std::vector<std::string>& program, std::vector<RunFigures>& runs,
                 std::vector<RunFigures>& bareRuns) {
        const std::vector<std::string> bare = {KORVANE_BARE_WINDOW};
        RunFigures warm;
        if (!RunOnce(program, envp, warm) || !RunOnce(bare, envp, warm)) {
            bench::MeasuredNothing(state, "the program or the bare window failed");
            return false;
        }
        for (auto _ : state) {
            RunFigures a, b;
            if (!RunOnce(program, envp, a) || !RunOnce(bare, envp, b)) {
                bench::MeasuredNothing(state, "the program or the bare window failed");
                return false;
            }
            runs.push_back(a);
            bareRuns.push_back(b);
            state.SetIterationTime(a.wallMs / 1000.0);
        }
        return !runs.empty();
    }
};

double MedianOf(const std::vector<RunFigures>& runs, double RunFigures::*figure) {
    std::vector<double> values;
    for (const RunFigures& r : runs) values.push_back(r.*figure);
    return Median(values);
}

void BM_StartToShownWindow(benchmark::State& state) {
    Bench bench("maker5");
    if (!bench.ok) {
        bench::MeasuredNothing(state, "no pseudo-terminal");
        return;
    }
    std::vector<RunFigures> runs, bareRuns;
    if (!bench.Measure(state, bench.Program({"--exit-when-shown"}), runs, bareRuns)) return;

    const double wall = MedianOf(runs, &RunFigures::wallMs);
    const double bareWall = MedianOf(bareRuns, &RunFigures::wallMs);
    const double beyondPause = wall - hart::Timing::Real().openSettleMs;
    state.counters["wall_ms"] = wall;
    state.counters["beyond_pause_ms"] = beyondPause;
    state.counters["bare_ms"] = bareWall;
    state.counters["wall_ratio"] = beyondPause / bareWall;
    state.counters["cpu_ms"] = MedianOf(runs, &RunFigures::cpuMs);
    state.counters["bare_cpu_ms"] = MedianOf(bareRuns, &RunFigures::cpuMs);
    state.counters["cpu_ratio"] = MedianOf(runs, &RunFigures::cpuMs) / MedianOf(bareRuns, &RunFigures::cpuMs);
    state.counters["home_peak_MiB"] = MedianOf(runs, &RunFigures::peakMiB);
    state.SetLabel("goal: wall_ratio at most 1.5, cpu_ratio at most 2");
}

void BM_StartWithPageLoaded(benchmark::State& state) {
    Bench bench("b711");
    if (!bench.ok) {
        bench::MeasuredNothing(state, "no pseudo-terminal");
        return;
    }
    std::vector<RunFigures> runs, bareRuns;
    if (!bench.Measure(state, bench.Program({"--open-first-page", "--exit-when-shown"}), runs, bareRuns)) return;

    const double peak = MedianOf(runs, &RunFigures::peakMiB);
    const double barePeak = MedianOf(bareRuns, &RunFigures::peakMiB);
    state.counters["peak_MiB"] = peak;
    state.counters["bare_peak_MiB"] = barePeak;
    state.counters["peak_ratio"] = peak / barePeak;
    state.SetLabel("goal: peak_ratio at most 1.5");
}
BENCHMARK(BM_StartToShownWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);
BENCHMARK(BM_StartWithPageLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

KORVANE_BENCHMARK_MAIN("startup_bench")
