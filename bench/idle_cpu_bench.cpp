// The program's processor time while it waits: the whole program in-process
// with the real HART timing, connected to a simulated B711 that answers at
// line speed in a process of its own (hartsim), measured over a stretch
// with a page that polls nothing open and over one with the process
// monitor page open, polling every 3 s.
//
// For the monitor the poll's own work is set aside: hartsim prints every
// request it answered, and the benchmark takes the program's processor
// time at each one.  Between two requests of one cycle lies one
// transaction's work; between the last request of a cycle and the first of
// the next lies the pacing wait and one transaction.  What the gaps take
// beyond the median of the in-cycle spans is the cost of waiting, given as
// a share of one processor (goal: at most 0.2 %, as for the page that polls
// nothing, all of whose time is waiting).  A run whose monitor sent too few
// requests to tell its waits says so and exits non-zero.
//
// Runs by hand (it takes a minute):
//   idle_cpu_bench [--seconds N] [--profile NAME] [--idle LIBRARY] [--monitor LIBRARY]
#include "program_copy.h"
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/korvane_app.h"
#include "pagehost/page_host.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Options {
    int seconds = 30;
    std::string profile = "b711";
    std::string idle = "BasicSetPage04";
    std::string monitor = "MonitorPage09";
};

int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--seconds" && value) o.seconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--profile" && value) o.profile = argv[++i];
        else if (a == "--idle" && value) o.idle = argv[++i];
        else if (a == "--monitor" && value) o.monitor = argv[++i];
        else {
            std::fprintf(stderr, "usage: idle_cpu_bench [--seconds N] [--profile NAME] [--idle LIBRARY] "
                                 "[--monitor LIBRARY]\n");
            return 2;
        }
    }
    return 0;
}

std::int64_t Ns(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

long Switches() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

// The simulated instrument in its own process, so that its work is not the
// program's; its log of answered requests read on a thread of the bench's.
class Instrument {
public:
    struct Mark {
        std::int64_t wallNs;
        std::int64_t programCpuNs;   // the process's time less the log reader's
    };

    bool Start(const std::string& profile) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> args = {KORVANE_HARTSIM, "--profile", profile, "--address", "0", "--line-speed"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&pid_, KORVANE_HARTSIM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            return false;
        }
        log_ = ::fdopen(out[0], "r");
        char line[4096];
        while (std::fgets(line, sizeof line, log_) != nullptr) {
            const char* on = std::strstr(line, ", on ");
            if (on == nullptr) continue;
            path_ = on + 5;
            path_.erase(path_.find_first_of(" \t\r\n"));
            break;
        }
        if (path_.empty()) return false;
        reader_ = std::thread([this] { Read(); });
        while (!readerClockReady_) std::this_thread::yield();
        return true;
    }
    ~Instrument() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (log_) std::fclose(log_);
    }
    const std::string& Path() const { return path_; }

    Mark Now() const {
        return {Ns(CLOCK_MONOTONIC), Ns(CLOCK_PROCESS_CPUTIME_ID) - Ns(readerClock_)};
    }
    std::vector<Mark> Requests(std::int64_t fromNs, std::int64_t toNs) {
        std::lock_guard hold(mutex_);
        std::vector<Mark> in;
        for (const Mark& m : marks_)
            if (m.wallNs >= fromNs && m.wallNs <= toNs) in.push_back(m);
        return in;
    }

private:
    void Read() {
        ::pthread_getcpuclockid(::pthread_self(), &readerClock_);
        readerClockReady_ = true;
        char line[4096];
        while (std::fgets(line, sizeof line, log_) != nullptr) {
            if (std::strncmp(line, "request ", 8) != 0) continue;
            const Mark m = Now();
            std::lock_guard hold(mutex_);
            marks_.push_back(m);
        }
    }

    pid_t pid_ = -1;
    FILE* log_ = nullptr;
    std::string path_;
    std::thread reader_;
    clockid_t readerClock_{};
    std::atomic<bool> readerClockReady_{false};
    std::mutex mutex_;
    std::vector<Mark> marks_;
};

bool Choose(korvane::CPageHost& pages, const std::string& library) {
    const korvane::MenuTable& table = pages.Table();
    for (int g = 0; g < table.groupCount; ++g)
        for (int i = 0; i < table.groups[static_cast<std::size_t>(g)].itemCount; ++i)
            if (table.groups[static_cast<std::size_t>(g)].items[static_cast<std::size_t>(i)].library.rfind(library, 0) ==
                0) {
                pages.OnMenuItemChosen(korvane::MakeSelection(g, i));
                return true;
            }
    return false;
}

struct Stretch {
    double seconds = 0;
    double cpuMs = 0;
    double switchesPerSecond = 0;
    std::size_t requests = 0;
    double waitingCpuMs = -1;   // beyond the polls' own work; -1: no polls
    double waitingSeconds = 0;
};

double Percent(double cpuMs, double seconds) { return seconds > 0 ? 100.0 * cpuMs / (1000.0 * seconds) : 0; }

// `seconds` in the program's own event loop, then what it took.
Stretch Measure(Instrument& line, int seconds) {
    const Instrument::Mark start = line.Now();
    const long switches = Switches();
    ServeEventsFor(static_cast<DWORD>(seconds) * 1000);
    const Instrument::Mark end = line.Now();
    Stretch s;
    s.seconds = static_cast<double>(end.wallNs - start.wallNs) / 1e9;
    s.cpuMs = static_cast<double>(end.programCpuNs - start.programCpuNs) / 1e6;
    s.switchesPerSecond = static_cast<double>(Switches() - switches) / s.seconds;
    const std::vector<Instrument::Mark> marks = line.Requests(start.wallNs, end.wallNs);
    s.requests = marks.size();
    if (marks.size() < 3) return s;
    // In-cycle spans are well under the period; the gaps hold the pacing.
    std::vector<double> inCycle, gaps;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        const double wallMs = static_cast<double>(marks[i].wallNs - marks[i - 1].wallNs) / 1e6;
        const double cpuMs = static_cast<double>(marks[i].programCpuNs - marks[i - 1].programCpuNs) / 1e6;
        (wallMs < 1500 ? inCycle : gaps).push_back(cpuMs);
    }
    if (inCycle.empty() || gaps.empty()) return s;
    std::sort(inCycle.begin(), inCycle.end());
    const double transactionMs = inCycle[inCycle.size() / 2];
    double waiting = 0;
    for (const double g : gaps) waiting += g - transactionMs;
    s.waitingCpuMs = std::max(0.0, waiting);
    s.waitingSeconds = static_cast<double>(marks.back().wallNs - marks.front().wallNs) / 1e9;
    return s;
}

// The most of one processor that waiting may take: a page that polls
// nothing (its whole share) and the monitor between its polls.
constexpr double kGoalPercent = 0.2;

void Print(const char* what, const Stretch& s, bool polls) {
    std::printf("%-22s %6.1f s  %8.1f ms  %6.3f %%", what, s.seconds, s.cpuMs, Percent(s.cpuMs, s.seconds));
    if (!polls) std::printf(" (goal: at most %.1f %%)", kGoalPercent);
    std::printf("  %7.1f switches/s  %3zu requests", s.switchesPerSecond, s.requests);
    if (s.waitingCpuMs >= 0)
        std::printf("  waiting beyond the polls: %7.1f ms = %6.3f %% (goal: at most %.1f %%)", s.waitingCpuMs,
                    Percent(s.waitingCpuMs, s.waitingSeconds), kGoalPercent);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = Parse(argc, argv, options); status != 0) return status;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    Instrument line;
    if (!line.Start(options.profile)) {
        std::fprintf(stderr, "idle_cpu_bench: hartsim did not start (%s)\n", KORVANE_HARTSIM);
        return 1;
    }
    const bench::ProgramCopy copy(KORVANE_PROGRAM, "idle");
    ::setenv("XDG_RUNTIME_DIR", copy.path.c_str(), 1);
    std::ofstream(copy.path / "com.ini", std::ios::binary | std::ios::trunc)
        << "[PORT]\nCOM=1\n[DEVICES]\nCOM1=" << line.Path() << "\n";

    EnsureTestApplication();
    korvane::StartupOptions startup;
    startup.programFolder = copy.path.string() + "/";
    startup.timing = &hart::Timing::Real();
    startup.quit = [] {};
    startup.endProcess = [](int) {};
    auto app = std::make_unique<korvane::CKorvaneApp>(startup);
    SetMessageBoxHook([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "idle_cpu_bench: box: %s\n", r.text.c_str());
        return IDYES;
    });
    if (!app->InitInstance() || !app->Comm().IsOpen()) {
        std::fprintf(stderr, "idle_cpu_bench: the program did not start on %s\n", line.Path().c_str());
        return 1;
    }
    app->Frame().ConnectDevice(0);
    WaitWithEvents([&] { return !app->Busy().IsBusy(); }, 60000);

    std::printf("%-22s %8s  %11s  %8s  %18s\n", "", "time", "processor", "share", "wake-ups");
    if (!Choose(app->Pages(), options.idle)) {
        std::fprintf(stderr, "idle_cpu_bench: no page %s in the tree\n", options.idle.c_str());
        return 1;
    }
    // The page's entry read ends before the stretch begins.
    ServeEventsFor(5000);
    Print(options.idle.c_str(), Measure(line, options.seconds), false);

    if (!Choose(app->Pages(), options.monitor)) {
        std::fprintf(stderr, "idle_cpu_bench: no page %s in the tree\n", options.monitor.c_str());
        return 1;
    }
    ServeEventsFor(5000);
    const Stretch monitor = Measure(line, options.seconds);
    Print(options.monitor.c_str(), monitor, true);

    app->Pages().OnMenuItemChosen(korvane::kSelectRoot);
    WaitWithEvents([&] { return !app->Busy().IsBusy(); }, 10000);
    app.reset();
    SetMessageBoxHook({});
    if (monitor.waitingCpuMs < 0) {
        std::fprintf(stderr,
                     "idle_cpu_bench: nothing measured of the waits between polls: %s sent %zu requests in %.0f s, "
                     "too few for a cycle and a pause between two\n",
                     options.monitor.c_str(), monitor.requests, monitor.seconds);
        return 1;
    }
    return 0;
}
