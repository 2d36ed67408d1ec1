// Page entry at the real line speed: every page of every shipped menu (and
// of the device menu library), entered in the whole program in-process with
// the real HART timing, against a simulated instrument that answers exactly
// as late as 1200 baud 8O1 carries each request and reply.  Each entry's
// time is set against what its own traffic and pauses make it take:
//
//   line    the bytes of its requests and replies, 11 bits each
//   link    the link's own pauses from the timing object: before each
//           write, the two byte times the transmitter stays keyed, the pause
//           after each command; for a request nobody answered, the reply
//           window and the pause before the next attempt
//   named   the pauses the page and the host name (told by
//           hart::SetPauseListener as they begin)
//
// and the ratio entry / (line + link + named) is printed per page, worst
// first (goal: none above 1.10).  A page far above 1 waits for something
// that is neither its line nor a pause it names.  A run that enters no page
// says why and exits non-zero.
//
// Runs by hand (it takes minutes):
//   page_entry_bench [--menu KEY]... [--page TEXT] [--repeat N] [--gap MS] [--quiet MS] [--list] [--csv FILE]
// --menu keeps the menus whose key (or file name) starts with KEY, so the
// walk can be split across runs.  --repeat walks each menu N times, each
// time freshly connected so every walk sends the same frames, and reports
// per page the walk whose ratio is the median (with the lowest and highest
// ratio beside it): on a shared machine one entry can be slowed by the
// others' load, which the median of a few does not follow, while a wait of
// the page's own slows every walk alike.  Entering a page again on the same
// connection would not do: a page reads only what is not read yet, so its
// second entry sends other frames.
#include "program_copy.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "app/korvane_app.h"
#include "device/device_key.h"
#include "device/hart_identity.h"
#include "link/my_hart_comm.h"
#include "pagehost/page_host.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "sim/device_profile.h"
#include "sim/simulator.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::vector<std::string> menus;   // key prefixes; empty: all
    std::string page;                 // only pages whose library or title holds this
    int repeat = 1;                   // walks of each menu; the median is reported
    int gapMs = 400;                  // idle this long ends an entry
    int quietMs = 1000;               // and this long lets the next page begin
    bool list = false;
    std::string csv;
};

// --- the named pauses -----------------------------------------------------

// Each named pause as it began (steady clock, ns) and its length.
std::mutex pauseMutex;
std::vector<std::pair<std::int64_t, int>> pausesNamed;

void CountPause(int milliseconds) {
    std::lock_guard lock(pauseMutex);
    pausesNamed.emplace_back(sim::SteadyNowNs(), milliseconds);
}

// --- a page that never lets go ----------------------------------------------

// A page that opens a window of its own at entry (a modal dialog nothing
// answers) would hold the walk for ever: after this long on one page the
// run ends, naming it.
constexpr int kStuckSeconds = 240;
std::mutex stuckMutex;
std::string stuckPage;
Clock::time_point stuckSince{};

void WatchFor(const std::string& page) {
    std::lock_guard lock(stuckMutex);
    stuckPage = page;
    stuckSince = Clock::now();
}

void StartWatchdog() {
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            std::lock_guard lock(stuckMutex);
            if (!stuckPage.empty() && Clock::now() - stuckSince > std::chrono::seconds(kStuckSeconds)) {
                std::fprintf(stderr, "page_entry_bench: stuck on %s for %d s; giving up\n", stuckPage.c_str(),
                             kStuckSeconds);
                std::fflush(nullptr);
                std::_Exit(3);
            }
        }
    }).detach();
}

// --- which simulated instrument carries which menu -----------------------

// The device key the host makes of a profile's identity, learnt by asking
// it over a fast in-process line as the connect does (command 0, then the
// maker's identification record).
std::string KeyOfProfile(const sim::DeviceProfile& profile) {
    sim::Simulator simulator(sim::SimTiming::From(sim::InProcessHostTiming()));
    simulator.AddDevice(profile, 0);
    if (!simulator.Start()) return {};
    CMyHartComm comm;
    comm.SetTiming(sim::InProcessHostTiming());
    korvane::HartIdentity id{};
    comm.SetOwnReplyDecoder([&](std::uint8_t command, std::span<const std::uint8_t> reply) {
        const bool taken = korvane::TakeIdentityReply(id, command, reply);
        if (taken && command == 0) comm.SetUniqueAddress(id.uniqueId);
        return taken;
    });
    std::string key;
    if (comm.OpenDevice(simulator.SlavePath(), "COM1")) {
        sim::PairWithHost(simulator, comm);
        comm.SetRequestCount(0);
        if (comm.SendCommand0Short(0, CMyHartComm::Delivery::HostOnly) == 1) {
            bool ok = true;
            if (korvane::IsMakersInstrument(id)) {
                const auto request = korvane::IdentificationRequest();
                std::copy(request.begin(), request.end(), comm.RequestData().begin());
                comm.SetRequestCount(static_cast<std::uint8_t>(request.size()));
                ok = comm.SendCommand(CMyHartComm::kFrameLong, 202, CMyHartComm::Delivery::HostOnly) == 1;
            }
            if (ok) key = korvane::MakeDeviceKey(id);
        }
        comm.ClosePort();
        sim::UnpairHost(simulator, comm);
    }
    comm.SetOwnReplyDecoder(nullptr);
    simulator.Stop();
    return key;
}

struct MenuRun {
    std::string key;       // twelve hexadecimal digits
    std::string source;    // "5C3DB7110403B.men" or "H7E2C (device.link)"
    const sim::DeviceProfile* profile = nullptr;
};

std::vector<std::string> ShippedKeys(const fs::path& programFolder, std::map<std::string, std::string>& sources) {
    std::vector<std::string> keys;
    for (const auto& entry : fs::directory_iterator(programFolder / "DeviceConfig")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".men" || name.size() < 13) continue;
        const std::string key = name.substr(0, 12);
        if (!sources.count(key)) keys.push_back(key);
        sources[key] = name;
    }
    // The device menu libraries that device.link names.
    std::ifstream link(programFolder / "Driver" / "00000000" / "device.link");
    std::string line, section;
    while (std::getline(link, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') section = line.substr(1, line.size() - 2);
        else if (line.rfind("LIBRARY=", 0) == 0 && section.size() == 12) {
            if (!sources.count(section)) keys.push_back(section);
            sources[section] = line.substr(8) + " (device.link)";
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// --- one page's entry --------------------------------------------------------

struct PageResult {
    std::string menu;
    std::string profile;
    std::string page;      // group/item and library or title
    double entryMs = 0;
    double lineMs = 0;
    double linkMs = 0;
    double namedMs = 0;
    int namedCount = 0;
    int requests = 0;
    int unanswered = 0;
    int boxes = 0;
    bool keepsPolling = false;   // the line never fell quiet after the entry
    int afterLeaving = 0;        // requests begun after the page was left for the home page
    std::string commands;        // the commands sent, in order
    // Where the time went that neither the line nor a pause explains.
    double chooseMs = 0;         // the choice itself (the host's call on the UI thread)
    double firstRequestMs = -1;  // from the choice to the first request
    double tailMs = 0;           // from the last reply to the end of the entry
    double widestGapMs = 0;      // the widest silence between two transactions, beyond the link's pauses
    std::string widestGapAt;
    // Over repeated walks: how many, and the lowest and highest ratio.
    int walks = 1;
    double lowestRatio = 0;
    double highestRatio = 0;

    double IdealMs() const { return lineMs + linkMs + namedMs; }
    double Ratio() const { return IdealMs() > 0 ? entryMs / IdealMs() : 0; }
};

double NsToMs(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// What the link must spend on the recorded requests at `timing`.
void Account(const std::vector<sim::RecordedRequest>& records, const hart::Timing& timing, std::int64_t startNs,
             std::int64_t endNs, PageResult& r) {
    std::int64_t previousEnd = -1;
    int previousCommand = -1;
    for (const sim::RecordedRequest& q : records) {
        const double requestMs = static_cast<double>(q.frame.raw.size()) * timing.byteTimeMs;
        const int command = q.frame.command;
        r.commands += (r.commands.empty() ? "" : " ") + std::to_string(command);
        r.lineMs += requestMs;
        r.linkMs += timing.beforeWriteMs + 2 * timing.byteTimeMs;
        std::int64_t endOfThis;
        if (q.answered) {
            r.lineMs += static_cast<double>(q.reply.size()) * timing.byteTimeMs;
            r.linkMs += timing.postTransactionPauseMs;
            endOfThis = q.replyEndNs;
        } else {
            ++r.unanswered;
            r.commands += "?";
            r.linkMs += timing.afterWriteMs + timing.replyStartTimeoutMs + timing.retryPauseMs;
            endOfThis = q.lastByteNs + static_cast<std::int64_t>((2 * timing.byteTimeMs + timing.afterWriteMs +
                                                                  timing.replyStartTimeoutMs) * 1e6);
        }
        if (r.firstRequestMs < 0) r.firstRequestMs = NsToMs(q.firstByteNs - startNs);
        if (previousEnd >= 0) {
            // Silence on the line beyond the pause after the last command and
            // the pause before this one's write.
            const double gap = NsToMs(q.firstByteNs - previousEnd) - timing.postTransactionPauseMs - timing.beforeWriteMs;
            if (gap > r.widestGapMs) {
                r.widestGapMs = gap;
                r.widestGapAt = std::to_string(previousCommand) + "->" + std::to_string(command);
            }
        }
        previousEnd = endOfThis;
        previousCommand = command;
        ++r.requests;
    }
    if (previousEnd >= 0) r.tailMs = NsToMs(endNs - previousEnd);
}

class Walker {
public:
    Walker(const Options& options, const fs::path& copy) : options_(options), copy_(copy) {}

    std::vector<PageResult> Run(const MenuRun& menu);

private:
    bool Active();
    // Serves the program until it has been idle for `idleMs`; the time the
    // idleness began, or nothing after `limitMs`.
    std::optional<Clock::time_point> WaitIdle(int idleMs, int limitMs, bool& sawActivity);
    PageResult Enter(const MenuRun& menu, int group, int item, const std::string& name);

    const Options& options_;
    const fs::path copy_;
    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<korvane::CKorvaneApp> app_;
    int boxes_ = 0;
};

bool Walker::Active() {
    korvane::HostBusyState& busy = app_->Busy();
    if (busy.IsBusy() || busy.PageJobRunning()) return true;
    // A request on the line whose transaction has not ended.
    const std::vector<sim::RecordedRequest> records = sim_->Requests();
    if (records.empty()) return false;
    const sim::RecordedRequest& last = records.back();
    if (last.answered) return false;
    // Silent or still to be answered: the host waits out its window.
    const hart::Timing& t = hart::Timing::Real();
    const double windowMs = 2 * t.byteTimeMs + t.afterWriteMs + t.replyStartTimeoutMs + t.retryPauseMs;
    return NsToMs(sim::SteadyNowNs() - last.lastByteNs) < windowMs;
}

std::optional<Clock::time_point> Walker::WaitIdle(int idleMs, int limitMs, bool& sawActivity) {
    std::optional<Clock::time_point> idleSince;
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(limitMs);
    sawActivity = false;
    const bool done = WaitWithEvents(
        [&] {
            const Clock::time_point now = Clock::now();
            if (Active()) {
                sawActivity = true;
                idleSince.reset();
                return now >= limit;
            }
            if (!idleSince) idleSince = now;
            return now - *idleSince >= std::chrono::milliseconds(idleMs) || now >= limit;
        },
        static_cast<DWORD>(limitMs + 1000));
    (void)done;
    if (idleSince && Clock::now() - *idleSince >= std::chrono::milliseconds(idleMs)) return idleSince;
    return std::nullopt;
}

// A page that polls sends a request of its first cycle again after a long
// silence: the end of that cycle (the end of the exchange before the
// silence, and the pause after it) ends its entry.  Nothing when it has not.
constexpr int kPollSilenceMs = 1500;
std::optional<std::int64_t> FirstCycleEnd(const std::vector<sim::RecordedRequest>& records,
                                          const hart::Timing& timing) {
    for (std::size_t i = 1; i < records.size(); ++i) {
        const sim::RecordedRequest& before = records[i - 1];
        const std::int64_t beforeEnd = before.answered ? before.replyEndNs : before.lastByteNs;
        if (NsToMs(records[i].firstByteNs - beforeEnd) < kPollSilenceMs) continue;
        for (std::size_t j = 0; j < i; ++j)
            if (records[j].frame.raw == records[i].frame.raw)
                return beforeEnd + static_cast<std::int64_t>(timing.postTransactionPauseMs) * 1'000'000;
    }
    return std::nullopt;
}

PageResult Walker::Enter(const MenuRun& menu, int group, int item, const std::string& name) {
    PageResult r;
    r.menu = menu.source;
    r.profile = menu.profile->name;
    r.page = name;
    korvane::CPageHost& pages = app_->Pages();
    const hart::Timing& timing = app_->Comm().GetTiming();

    // From the home page, with the line quiet: nothing of the last page counts.
    bool active = false;
    pages.OnMenuItemChosen(korvane::kSelectRoot);
    WaitIdle(options_.quietMs, 60000, active);
    sim_->ClearRequests();
    const int boxesBefore = boxes_;
    {
        std::lock_guard lock(pauseMutex);
        pausesNamed.clear();
    }

    WatchFor(menu.source + " " + name);
    const std::int64_t startNs = sim::SteadyNowNs();
    pages.OnMenuItemChosen(korvane::MakeSelection(group, item));
    r.chooseMs = NsToMs(sim::SteadyNowNs() - startNs);
    // The entry ends where the program falls idle for good (a gap of
    // idleness, not just the moment between two steps), or where a page
    // that polls ends its first cycle.
    std::optional<Clock::time_point> idleSince;
    std::optional<std::int64_t> cycleEnd;
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(120);
    WaitWithEvents(
        [&] {
            const Clock::time_point now = Clock::now();
            if (now >= limit) return true;
            if (Active()) {
                idleSince.reset();
                cycleEnd = FirstCycleEnd(sim_->Requests(), timing);
                return cycleEnd.has_value();
            }
            if (!idleSince) idleSince = now;
            return now - *idleSince >= std::chrono::milliseconds(options_.gapMs);
        },
        INFINITE);
    std::int64_t endNs = sim::SteadyNowNs();
    if (cycleEnd) {
        endNs = *cycleEnd;
        r.keepsPolling = true;
    } else if (idleSince) {
        endNs = std::chrono::duration_cast<std::chrono::nanoseconds>(idleSince->time_since_epoch()).count();
    } else {
        r.keepsPolling = true;   // busy to the limit
    }
    r.entryMs = NsToMs(endNs - startNs);
    // The pauses named during the entry, as far as they fall within it.
    {
        std::lock_guard lock(pauseMutex);
        for (const auto& [beganNs, ms] : pausesNamed) {
            if (beganNs >= endNs) continue;
            r.namedMs += std::min<double>(ms, NsToMs(endNs - beganNs));
            ++r.namedCount;
        }
    }
    std::vector<sim::RecordedRequest> records;
    for (const sim::RecordedRequest& q : sim_->Requests())
        if (q.firstByteNs < endNs) records.push_back(q);
    Account(records, timing, startNs, endNs, r);
    // Does it go on by itself?
    if (!r.keepsPolling) {
        WaitIdle(options_.quietMs, options_.quietMs + 200, active);
        r.keepsPolling = active;
    }
    // Left for the home page, a page sends nothing more.
    const std::int64_t leftNs = sim::SteadyNowNs();
    pages.OnMenuItemChosen(korvane::kSelectRoot);
    const std::int64_t leaveReturnedNs = sim::SteadyNowNs();
    WaitWithEvents([] { return false; }, static_cast<DWORD>(options_.quietMs + 2000));
    for (const sim::RecordedRequest& q : sim_->Requests())
        if (q.firstByteNs >= leaveReturnedNs && q.firstByteNs > leftNs) ++r.afterLeaving;
    r.boxes = boxes_ - boxesBefore;
    return r;
}

std::vector<PageResult> Walker::Run(const MenuRun& menu) {
    std::vector<PageResult> results;
    sim_ = std::make_unique<sim::Simulator>(sim::SimTiming::LineSpeed());
    sim_->AddDevice(*menu.profile, 0);
    if (!sim_->Start()) {
        std::cerr << "page_entry_bench: " << sim_->Error() << "\n";
        return results;
    }
    std::ofstream(copy_ / "com.ini", std::ios::binary | std::ios::trunc)
        << "[PORT]\nCOM=1\n[DEVICES]\nCOM1=" << sim_->SlavePath() << "\n";

    korvane::StartupOptions startup;
    startup.programFolder = copy_.string() + "/";
    startup.timing = &hart::Timing::Real();
    startup.quit = [] {};
    startup.endProcess = [](int) {};
    app_ = std::make_unique<korvane::CKorvaneApp>(startup);
    SetMessageBoxHook([this](const MessageBoxRequest&) {
        ++boxes_;
        return IDYES;
    });
    if (app_->InitInstance() && app_->Comm().IsOpen()) {
        // Replies wait until the host listens (its transmitter released), as
        // a real line makes them; the link learns of silence only by its
        // own windows, as on a real line.
        app_->Comm().SetListeningListener([this](std::int64_t writeStartNs) { sim_->HostListening(writeStartNs); });
        sim_->HoldRepliesForHost(true);
        app_->Frame().ConnectDevice(0);
        WaitWithEvents([&] { return !app_->Busy().IsBusy(); }, 60000);
        const korvane::MenuTable& table = app_->Pages().Table();
        if (table.groupCount == 0) std::cerr << "page_entry_bench: " << menu.source << ": no pages after the connect\n";
        for (int g = 0; g < table.groupCount; ++g) {
            const korvane::MenuGroup& group = table.groups[static_cast<std::size_t>(g)];
            for (int i = 0; i < group.itemCount; ++i) {
                const korvane::MenuItem& it = group.items[static_cast<std::size_t>(i)];
                const std::string what = it.library.empty() ? it.title : it.library;
                const std::string name = std::to_string(g) + "/" + std::to_string(i) + " " + what;
                if (!options_.page.empty() && what.find(options_.page) == std::string::npos) continue;
                PageResult r = Enter(menu, g, i, name);
                std::fprintf(stderr, "  %-26s %-34s %8.0f ms / %8.0f ms = %5.2f%s  (first %.0f, tail %.0f ms)\n",
                             menu.source.c_str(), name.c_str(), r.entryMs, r.IdealMs(), r.Ratio(),
                             r.keepsPolling ? " (polls)" : "", r.firstRequestMs, r.tailMs);
                results.push_back(std::move(r));
            }
        }
        app_->Pages().OnMenuItemChosen(korvane::kSelectRoot);
        bool active = false;
        WaitIdle(200, 30000, active);
        sim_->HoldRepliesForHost(false);
        app_->Comm().SetListeningListener(nullptr);
    } else {
        std::cerr << "page_entry_bench: " << menu.source << ": the program did not start on the line\n";
    }
    app_.reset();
    SetMessageBoxHook({});
    sim_->Stop();
    sim_.reset();
    return results;
}

// One result per page from several walks of the same menu (each page at
// the same place in each): the walk whose ratio is the median (of an even
// number, the higher of the two middle ones), with the spread of the ratios.
// What tells of a fault rather than of time (a page that goes on polling,
// requests after leaving, message boxes) is kept from whichever walk saw it.
std::vector<PageResult> MedianOfWalks(const std::vector<std::vector<PageResult>>& walks) {
    std::vector<PageResult> merged;
    if (walks.empty()) return merged;
    for (const PageResult& first : walks.front()) {
        std::vector<const PageResult*> same;
        for (const std::vector<PageResult>& walk : walks)
            for (const PageResult& r : walk)
                if (r.menu == first.menu && r.page == first.page) {
                    same.push_back(&r);
                    break;
                }
        const bool weighed = std::all_of(same.begin(), same.end(), [](const PageResult* r) { return r->IdealMs() > 0; });
        std::sort(same.begin(), same.end(), [weighed](const PageResult* a, const PageResult* b) {
            return weighed ? a->Ratio() < b->Ratio() : a->entryMs < b->entryMs;
        });
        PageResult median = *same[same.size() / 2];
        median.walks = static_cast<int>(same.size());
        median.lowestRatio = same.front()->Ratio();
        median.highestRatio = same.back()->Ratio();
        for (const PageResult* r : same) {
            median.keepsPolling = median.keepsPolling || r->keepsPolling;
            median.afterLeaving = std::max(median.afterLeaving, r->afterLeaving);
            median.boxes = std::max(median.boxes, r->boxes);
        }
        merged.push_back(std::move(median));
    }
    return merged;
}

bool Wanted(const Options& options, const MenuRun& menu) {
    if (options.menus.empty()) return true;
    for (const std::string& prefix : options.menus)
        if (menu.key.rfind(prefix, 0) == 0 || menu.source.rfind(prefix, 0) == 0) return true;
    return false;
}

int Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--menu" && hasValue) options.menus.push_back(argv[++i]);
        else if (arg == "--page" && hasValue) options.page = argv[++i];
        else if (arg == "--repeat" && hasValue) options.repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--gap" && hasValue) options.gapMs = std::max(50, std::atoi(argv[++i]));
        else if (arg == "--quiet" && hasValue) options.quietMs = std::max(100, std::atoi(argv[++i]));
        else if (arg == "--csv" && hasValue) options.csv = argv[++i];
        else if (arg == "--list") options.list = true;
        else {
            std::cerr << "usage: page_entry_bench [--menu KEY]... [--page TEXT] [--repeat N] [--gap MS] [--quiet MS] [--list] [--csv FILE]\n"
                         "  --menu KEY  only the menus whose key or file name starts with KEY (repeatable)\n"
                         "  --page TEXT only the pages whose library (or title) holds TEXT\n"
                         "  --repeat N  walk each menu N times, freshly connected, and report each page's median walk\n"
                         "  --gap MS    idleness that ends an entry (default 400)\n"
                         "  --quiet MS  idleness before the next page (default 1000)\n"
                         "  --list      the menus and the profiles that carry them, nothing entered\n"
                         "  --csv FILE  every page's figures as CSV besides the table\n";
            return 2;
        }
    }
    return 0;
}

std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

void PrintTable(std::vector<PageResult> results, const std::string& csv) {
    std::stable_sort(results.begin(), results.end(), [](const PageResult& a, const PageResult& b) {
        if ((a.IdealMs() > 0) != (b.IdealMs() > 0)) return a.IdealMs() > 0;
        if (a.IdealMs() > 0) return a.Ratio() > b.Ratio();
        return a.entryMs > b.entryMs;
    });
    std::printf("\n%6s %9s %9s %8s %8s %8s %4s %3s  %-24s %-36s %-12s %s\n", "ratio", "entry_ms", "ideal_ms", "line_ms",
                "link_ms", "named_ms", "reqs", "no", "menu", "page", "profile", "choose/first/gap/tail ms; commands");
    int above = 0;
    for (const PageResult& r : results) {
        if (r.IdealMs() > 0 && r.Ratio() > 1.1) ++above;
        const std::string ratio = r.IdealMs() > 0 ? Fixed(r.Ratio(), 2) : "-";
        std::printf("%6s %9.0f %9.0f %8.0f %8.0f %8.0f %4d %3d  %-24s %-36s %-12s %s/%s/%s%s/%s; %s%s%s%s%s\n",
                    ratio.c_str(), r.entryMs, r.IdealMs(), r.lineMs, r.linkMs, r.namedMs, r.requests, r.unanswered,
                    r.menu.c_str(), r.page.c_str(), r.profile.c_str(), Fixed(r.chooseMs, 0).c_str(),
                    r.firstRequestMs < 0 ? "-" : Fixed(r.firstRequestMs, 0).c_str(), Fixed(r.widestGapMs, 0).c_str(),
                    r.widestGapAt.empty() ? "" : ("(" + r.widestGapAt + ")").c_str(), Fixed(r.tailMs, 0).c_str(),
                    r.commands.c_str(),
                    r.keepsPolling ? " [polls]" : "",
                    r.boxes > 0 ? (" [" + std::to_string(r.boxes) + " boxes]").c_str() : "",
                    r.afterLeaving > 0 ? (" [" + std::to_string(r.afterLeaving) + " sent after leaving]").c_str() : "",
                    r.walks > 1 ? (" [median of " + std::to_string(r.walks) + ": " + Fixed(r.lowestRatio, 2) + ".." +
                                   Fixed(r.highestRatio, 2) + "]").c_str()
                                : "");
    }
    std::printf("\n%zu pages, %d above 1.10 (goal: none above 1.10)\n", results.size(), above);
    if (csv.empty()) return;
    std::ofstream out(csv, std::ios::trunc);
    out << "menu,profile,page,entry_ms,ideal_ms,line_ms,link_ms,named_ms,named_count,requests,unanswered,ratio,"
           "choose_ms,first_request_ms,widest_gap_ms,widest_gap_at,tail_ms,polls,boxes,after_leaving,commands,walks,"
           "lowest_ratio,highest_ratio\n";
    for (const PageResult& r : results)
        out << r.menu << "," << r.profile << ",\"" << r.page << "\"," << Fixed(r.entryMs, 1) << ","
            << Fixed(r.IdealMs(), 1) << "," << Fixed(r.lineMs, 1) << "," << Fixed(r.linkMs, 1) << ","
            << Fixed(r.namedMs, 0) << "," << r.namedCount << "," << r.requests << "," << r.unanswered << ","
            << Fixed(r.Ratio(), 3) << "," << Fixed(r.chooseMs, 1) << "," << Fixed(r.firstRequestMs, 1) << "," << Fixed(r.widestGapMs, 1) << ","
            << r.widestGapAt << "," << Fixed(r.tailMs, 1) << "," << (r.keepsPolling ? 1 : 0) << "," << r.boxes
            << "," << r.afterLeaving << ",\"" << r.commands << "\"," << r.walks << "," << Fixed(r.lowestRatio, 3) << ","
            << Fixed(r.highestRatio, 3) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = Parse(argc, argv, options); status != 0) return status;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // The menus are chosen from the built folder, before it is copied: a
    // run that walks nothing says so at once.
    std::map<std::string, std::string> sources;
    const std::vector<std::string> keys = ShippedKeys(fs::path(KORVANE_PROGRAM).parent_path(), sources);
    const auto menusAsked = [&options] {
        std::string asked;
        for (const std::string& m : options.menus) asked += " " + m;
        return asked;
    };
    if (std::none_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return Wanted(options, MenuRun{key, sources[key], nullptr}); })) {
        std::fprintf(stderr, "page_entry_bench: nothing measured: %s%s\n",
                     options.menus.empty() ? "no menu is shipped" : "no shipped menu has a key or file name starting with",
                     menusAsked().c_str());
        return 1;
    }

    std::map<std::string, const sim::DeviceProfile*> carriers;
    for (const sim::DeviceProfile& profile : sim::BuiltinProfiles()) {
        const std::string key = KeyOfProfile(profile);
        if (!key.empty() && !carriers.count(key)) carriers[key] = &profile;
    }
    // The all-zero key's menu is what the host shows an instrument that has
    // no files of its own: any profile whose key nothing ships for.
    const sim::DeviceProfile* stranger = nullptr;
    for (const auto& [key, profile] : carriers)
        if (!sources.count(key) && (stranger == nullptr || profile->name == "generic")) stranger = profile;
    std::vector<MenuRun> runs;
    for (const std::string& key : keys) {
        MenuRun run{key, sources[key], nullptr};
        const auto found = carriers.find(key);
        if (found != carriers.end()) run.profile = found->second;
        else if (key == "000000000000") run.profile = stranger;
        if (!Wanted(options, run)) continue;
        if (run.profile == nullptr) std::printf("%-26s no simulated instrument carries it\n", run.source.c_str());
        else if (options.list) std::printf("%-26s %s\n", run.source.c_str(), run.profile->name.c_str());
        if (run.profile != nullptr) runs.push_back(run);
    }
    if (options.list) return 0;
    if (runs.empty()) {
        std::fprintf(stderr, "page_entry_bench: nothing measured: no simulated instrument carries a menu asked for%s\n",
                     menusAsked().c_str());
        return 1;
    }

    const bench::ProgramCopy copy(KORVANE_PROGRAM, "entry");
    // The single-instance lock and the message log of this run's own.
    ::setenv("XDG_RUNTIME_DIR", copy.path.c_str(), 1);
    EnsureTestApplication();
    hart::SetPauseListener(CountPause);
    StartWatchdog();
    const Clock::time_point began = Clock::now();
    std::vector<PageResult> results;
    Walker walker(options, copy.path);
    for (const MenuRun& run : runs) {
        std::fprintf(stderr, "%s (%s)\n", run.source.c_str(), run.profile->name.c_str());
        WatchFor(run.source + " (connect)");
        std::vector<std::vector<PageResult>> walks;
        for (int walk = 0; walk < options.repeat; ++walk) walks.push_back(walker.Run(run));
        const std::vector<PageResult> pages = MedianOfWalks(walks);
        results.insert(results.end(), pages.begin(), pages.end());
    }
    hart::SetPauseListener(nullptr);
    if (results.empty()) {
        std::fprintf(stderr, "page_entry_bench: nothing measured: %zu menus walked, no page entered%s\n", runs.size(),
                     options.page.empty() ? "" : (" whose library or title holds " + options.page).c_str());
        return 1;
    }
    PrintTable(results, options.csv);
    std::printf("%zu menus walked in %.0f s\n", runs.size(),
                std::chrono::duration<double>(Clock::now() - began).count());
    return 0;
}
