// Start-up time of the program to a shown main window: the built program is
// started (offscreen, from a copy of its folder, with a simulated instrument
// as its port) with --exit-when-shown, and the whole run is timed.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/device_profile.h"
#include "sim/simulator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void BM_StartToShownWindow(benchmark::State& state) {
    char pattern[] = "/tmp/korvane-bench-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    fs::copy(fs::path(KORVANE_PROGRAM).parent_path(), folder, fs::copy_options::recursive);
    sim::Simulator simulator;
    simulator.AddDevice(*sim::FindProfile("maker5"), 0);
    if (!simulator.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::ofstream(folder / "com.ini") << "[PORT]\nCOM=1\n[DEVICES]\nCOM1=" << simulator.SlavePath() << "\n";

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    envText.push_back("QT_QPA_PLATFORM=offscreen");
    envText.push_back("XDG_RUNTIME_DIR=" + folder.string());
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (folder / "Korvane").string();
    std::string flag = "--exit-when-shown";
    char* argv[] = {program.data(), flag.data(), nullptr};

    for (auto _ : state) {
        pid_t pid = -1;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    simulator.Stop();
    fs::remove_all(folder);
}
BENCHMARK(BM_StartToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
