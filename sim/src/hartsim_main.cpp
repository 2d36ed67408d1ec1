// hartsim: a simulated HART instrument on a pseudo-terminal, to try Korvane
// without a modem.  Prints the terminal's path for com.ini and logs each
// request and reply.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hart_timing.h"
#include "sim/device_profile.h"
#include "sim/simulator.h"

namespace {

struct Options {
    std::vector<int> addresses;
    // 0 stands for no --hart option. Parse otherwise stores only 5 or 7, and main hands the value
    // to AddDevice as it is.
    int hartRevision = 0;
    std::string profile = "generic";
    bool quiet = false;
    bool lineSpeed = false;
};

void Usage(std::ostream& out) {
    out << "usage: hartsim [--address N]... [--hart 5|7] [--profile NAME] [--line-speed] [--quiet]\n"
           "  --address N    polling address of an instrument (0..15); repeat for several\n"
           "                 instruments on the line (default: one at 0)\n"
           "  --hart R       HART revision of the command-0 reply (5 or 7; default: the profile's)\n"
           "  --profile NAME device profile (--list-profiles shows them; default: generic)\n"
           "  --line-speed   answer exactly as late as 1200 baud 8O1 carries the request and\n"
           "                 the reply (11 bits a byte), with no scheduling margin\n"
           "  --quiet        do not log the requests\n";
}

// The whole text must be one decimal number within low..high: "12x" fails because end stops at the
// x, and an empty text fails because end never moves. A number too large for long is clamped by
// strtol and then fails the range test. On failure value keeps what it had.
bool ParseInt(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

// 0: go on; otherwise the exit status.
int Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int value = 0;
        if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            // A negative status means stop with success; main turns it into exit status 0, while
            // bad arguments end with 2.
            return -1;
        } else if (arg == "--list-profiles") {
            for (const sim::DeviceProfile& p : sim::BuiltinProfiles())
                std::cout << p.name << "\t" << p.summary << "\n";
            return -1;
        } else if (arg == "--address" && hasValue && ParseInt(argv[++i], 0, 15, value)) {
            // The ++i in the condition has already stepped over the number, so the loop goes on
            // with the next option.
            options.addresses.push_back(value);
        } else if (arg == "--hart" && hasValue && ParseInt(argv[++i], 5, 7, value) && value != 6) {
            // The range 5..7 lets 6 through, so the condition excludes it separately.
            options.hartRevision = value;
        } else if (arg == "--profile" && hasValue) {
            options.profile = argv[++i];
        } else if (arg == "--line-speed") {
            options.lineSpeed = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else {
            // arg was copied before any ++i, so a refused number is reported under its option:
            // "--address 16" prints --address.
            std::cerr << "hartsim: bad argument: " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
    }
    // The default is added only after the loop; otherwise "--address 3" would give two
    // instruments, at 0 and at 3.
    if (options.addresses.empty()) options.addresses.push_back(0);
    return 0;
}

// Two digits a byte, high half first, with the last space removed: 0x82 0x0A gives "82 0A". No
// bytes give an empty text.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
        text += ' ';
    }
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = Parse(argc, argv, options); status != 0) return status < 0 ? 0 : status;
    const sim::DeviceProfile* profile = sim::FindProfile(options.profile);
    if (profile == nullptr) {
        std::cerr << "hartsim: no profile named " << options.profile << " (try --list-profiles)\n";
        return 2;
    }

    // Signals are taken by sigwait below, not by whichever thread they hit.
    sigset_t stopSignals;
    // Threads inherit the signal mask of the thread that creates them, so the signals are blocked
    // before the simulator exists. A thread that left them open could take Ctrl+C by its default
    // action and end the process without reaching Stop.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::Simulator simulator(options.lineSpeed ? sim::SimTiming::LineSpeed()
                                               : sim::SimTiming::From(hart::Timing::Real()));
    for (int address : options.addresses)
        simulator.AddDevice(*profile, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(options.hartRevision));
    // Shared by the observer and the start message, so that the lines of one entry stay together
    // on the terminal.
    std::mutex outputLock;
    if (!options.quiet) {
        // Set before Start so that the first request is logged too. The lambda holds outputLock by
        // reference, so the mutex must live as long as requests can arrive.
        simulator.SetObserver([&outputLock](const sim::RecordedRequest& r) {
            std::lock_guard lock(outputLock);
            std::cout << "request " << Hex(r.frame.raw) << (r.frame.checkOk ? "" : "  (check byte wrong)") << "\n";
            if (r.answered) std::cout << "reply   " << Hex(r.reply) << "\n";
            else std::cout << "        (no reply)\n";
            std::cout.flush();
        });
    }
    if (!simulator.Start()) {
        std::cerr << "hartsim: " << simulator.Error() << "\n";
        return 1;
    }
    {
        // Requests may arrive as soon as Start has returned, hence the same lock as in the
        // observer.
        std::lock_guard lock(outputLock);
        std::cout << "hartsim: profile " << profile->name << ", polling address";
        for (int a : options.addresses) std::cout << " " << a;
        std::cout << ", on " << simulator.SlavePath() << "\n"
                  << "Point Korvane at it in com.ini beside the program:\n"
                  << "  [PORT]\n  COM=1\n  [DEVICES]\n  COM1=" << simulator.SlavePath() << "\n"
                  << "Stop with Ctrl+C.\n";
        // main blocks in sigwait next, so without the flush a piped reader might not see the
        // terminal's path.
        std::cout.flush();
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Stops the simulator while outputLock still exists; as locals are destroyed in reverse order,
    // the mutex would go before the simulator.
    simulator.Stop();
    return 0;
}
