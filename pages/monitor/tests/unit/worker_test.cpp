// The monitor worker of every variant against a fake host and a fake clock:
// the entry and cycle requests, what a failed request leaves out, the pacing
// after good and failed cycles, and the retry counts around polling.
#include "fake_host.h"
#include "common/value_format.h"
#include "common/trend_history.h"
#include "monitor/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace worker_test {

using namespace monitor;
using testing_support::Concat;
using testing_support::FakeHost;
using testing_support::FloatBytes;
using testing_support::LongReply;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTransactionMs = 100;

struct Sent {
    int command;
    Bytes data;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sent& s) {
    os << s.command << "[";
    for (auto b : s.data) os << int(b) << " ";
    return os << "]";
}

// A fake instrument: command 15, command 33 over any codes (value = code +
// 0.5, or the override), 202 answered with the level flags or sensor type.
class Instrument {
public:
    explicit Instrument(FakeHost& host) : host_(host) {
        host_.onCommand = [this](int command, FakeHost::Reply& reply) { return Answer(command, reply); };
    }
    std::vector<Sent> sent;
    std::uint32_t clock = 0;
    std::map<int, int> failNext;  // command -> how many of its next requests fail
    std::uint8_t levelFlags = 0;
    std::map<int, float> values;

private:
    bool Answer(int command, FakeHost::Reply& reply) {
        clock += kTransactionMs;
        sent.push_back({command, Bytes(host_.request.begin(), host_.request.begin() + host_.requestCount)});
        if (auto it = failNext.find(command); it != failNext.end() && it->second > 0) {
            --it->second;
            reply.frame = LongReply(command, {});
            reply.result = 0;
            return true;
        }
        Bytes data;
        if (command == 15) {
            data = Concat({{0, 0, 12}, FloatBytes(100), FloatBytes(0), FloatBytes(1.5f), {0, 0}});
        } else if (command == 33) {
            for (int k = 0; k < host_.requestCount; ++k) {
                const int code = host_.request[static_cast<std::size_t>(k)];
                const float v = values.count(code) ? values[code] : static_cast<float>(code) + 0.5f;
                data = Concat({data, {static_cast<std::uint8_t>(code), 12}, FloatBytes(v)});
            }
        } else if (command == 202) {
            data = {host_.request[2], 0, levelFlags};
            if (host_.request[2] == kSensorTypeSubCommand) data = {kSensorTypeSubCommand, 0};
        } else {
            return false;
        }
        reply.frame = LongReply(command, data);
        reply.result = 1;
        return true;
    }
    FakeHost& host_;
};

// The variables a page's choosers name before the user picks any: the rows
// they open on (none: no chooser, no choice in the requests).
std::array<int, 2> InitialChoices(const Variant& v) {
    std::array<int, 2> codes{0, 0};
    for (std::size_t k = 0; k < std::min<std::size_t>(2, v.choosers.size()); ++k) {
        const Chooser& c = v.choosers[k];
        codes[k] = c.rows.at(static_cast<std::size_t>(c.initialRow)).code;
    }
    return codes;
}

// Runs task 25 of `v` until `requests` commands have been sent.
struct TaskRun {
    TaskRun(const Variant& variant, std::size_t requests, Instrument* prepared) : v(variant) {
        v.entry.handshake = false;  // the handshake has its own tests; here the host answers no 253
        Prepare(v, data);
        link.SetExeFunc(&FakeHost::Entry);
        page::HostLinkHooks hooks;
        hooks.sleep = [](int) {};  // the progress bar's closing pauses
        link.SetHooks(hooks);
        Instrument& ins = *prepared;
        limit = requests;
        WorkerContext c{v,
                        data,
                        link,
                        Clock{[&ins] { return ins.clock; },
                              [this, &ins](int ms) {
                                  sleeps.push_back(ms);
                                  ins.clock += static_cast<std::uint32_t>(ms);
                              }},
                        [this, &ins] { return ins.sent.size() < limit; },
                        [this](Event e) { events.push_back(std::move(e)); },
                        [this] { return InitialChoices(v); }};
        result = RunMonitorTask(c);
    }
    Variant v;
    MonitorData data;
    page::HostLink link{&data};
    std::size_t limit;
    std::vector<Event> events;
    std::vector<int> sleeps;   // every pause the worker took, in order
    int result = 0;
};

struct Case {
    const char* name;
    const PageSpec& (*spec)();
    std::vector<Sent> entry;  // after a fresh start
    std::vector<Sent> cycle;  // one good cycle (with the flags given)
    std::uint8_t levelFlags = 0;
};

Sent V(std::initializer_list<std::uint8_t> codes) { return {33, Bytes(codes)}; }
Bytes Guarded202(std::uint8_t sub) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    return {g[0], g[1], sub, 0, 0};
}

std::vector<Case> Cases() {
    const Sent r15{15, {}};
    const Sent entry33 = V({4, 3, 1, 2});
    return {
        {"09", Page09, {r15, {202, Guarded202(0x42)}, entry33}, {V({0, 1, 2, 3}), V({4, 0, 1, 2})}},
        {"03", Page03, {r15, entry33}, {V({0, 1, 2, 3}), V({4, 0, 1, 2})}},
        {"04", Page04, {r15, entry33}, {V({0, 1, 2, 4}), V({0, 1, 2, 3})}},
        {"06 one float", Page06, {r15, entry33, {202, Guarded202(0)}}, {V({0, 1, 2, 4}), V({64, 7, 8, 9})}},
        {"06 two floats", Page06, {r15, entry33, {202, Guarded202(0)}},
         {V({0, 1, 2, 4}), V({64, 7, 8, 9}), V({7, 8, 9, 11})}, 0x40},
        {"07", Page07, {r15, entry33}, {V({0, 1, 2, 3}), V({4, 12, 14, 8}), V({9, 10, 12, 14})}},
        {"01 two floats", Page01, {r15, entry33, {202, Guarded202(0)}},
         {V({0, 1, 2, 4}), V({64, 7, 8, 9}), V({7, 8, 9, 11})}, 0x40},
        {"02", Page02, {r15}, {V({0, 1, 2, 0}), V({9, 10, 5, 8})}},
        {"05", Page05, {r15}, {V({0, 1, 2, 0}), V({9, 10, 5, 8})}},
        {"11", Page11, {r15}, {V({0, 1, 2, 4}), V({5, 6, 7, 7})}},
        // Temperature and pressure, as their choosers open.
        {"08", Page08, {r15}, {V({0, 1, 2, 5}), V({4, 20, 19, 0})}},
        {"10", Page10, {r15}, {V({0, 1, 2, 5}), V({4, 20, 19, 0})}},
    };
}

std::vector<Sent> Slice(const std::vector<Sent>& all, std::size_t from, std::size_t count) {
    return {all.begin() + static_cast<std::ptrdiff_t>(from),
            all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), from + count))};
}

TEST(MonitorWorker, EntryThenTwoCyclesSendTheVariantsRequests) {
    for (const Case& c : Cases()) {
        FakeHost host;
        Instrument ins(host);
        ins.levelFlags = c.levelFlags;
        const std::size_t n = c.entry.size() + 2 * c.cycle.size();
        TaskRun run(*c.spec().variant, n, &ins);
        EXPECT_EQ(run.result, 1) << c.name;
        EXPECT_EQ(Slice(ins.sent, 0, c.entry.size()), c.entry) << c.name;
        EXPECT_EQ(Slice(ins.sent, c.entry.size(), c.cycle.size()), c.cycle) << c.name;
        EXPECT_EQ(Slice(ins.sent, c.entry.size() + c.cycle.size(), c.cycle.size()), c.cycle) << c.name;
        // Polling restores the retry count, except where the page leaves it alone.
        const bool sets = run.v.setsRetries;
        EXPECT_EQ(host.retries, 3) << c.name;
        std::vector<int> retries;
        for (const auto& call : host.calls)
            if (call.code == plugin::EFC_SET_RETRIES) retries.push_back(call.in[0]);
        EXPECT_EQ(retries, sets ? std::vector<int>({1, 3}) : std::vector<int>{}) << c.name;
        ASSERT_FALSE(run.events.empty());
        EXPECT_EQ(run.events.front().kind, EventKind::EntryDone) << c.name;
        EXPECT_EQ(run.events.back().kind, EventKind::PollEnd) << c.name;
    }
}

TEST(MonitorWorker, ASecondEntryReadsOnlyWhatIsNotKnown) {
    for (const Case& c : Cases()) {
        FakeHost host;
        Instrument ins(host);
        Variant v = *c.spec().variant;
        TaskRun first(v, c.entry.size(), &ins);
        ins.sent.clear();
        // The same table entered again: the range items and flags stay valid.
        WorkerContext again{first.v, first.data, first.link,
                            Clock{[&ins] { return ins.clock; }, [&ins](int ms) { ins.clock += static_cast<std::uint32_t>(ms); }},
                            [] { return false; }, [](Event) {}, [&v] { return InitialChoices(v); }};
        EXPECT_EQ(ReadEntryData(again), 1) << c.name;
        std::vector<Sent> expected;
        if (v.entry.variables == EntryRead::Variables::Always) expected.push_back(V({4, 3, 1, 2}));
        EXPECT_EQ(ins.sent, expected) << c.name;
        // After the data were invalidated the full entry read runs again.
        first.data.InvalidateAll();
        ins.sent.clear();
        EXPECT_EQ(ReadEntryData(again), 1) << c.name;
        EXPECT_EQ(ins.sent, c.entry) << c.name;
    }
}

TEST(MonitorWorker, AFailedRequestASendsNoRequestBAndPacesAsTheVariantSays) {
    for (const Case& c : Cases()) {
        FakeHost host;
        Instrument ins(host);
        ins.levelFlags = c.levelFlags;
        // Let the entry pass, then fail the first request A.
        const Variant& v = *c.spec().variant;
        const std::size_t entry33 = v.entry.variables == EntryRead::Variables::Never ? 0 : 1;
        TaskRun* run = nullptr;
        std::uint32_t failedAt = 0, nextAt = 0;
        {
            // Count 33 requests: the one after the entry read fails.
            std::size_t seen = 0;
            host.onCommand = [&, inner = host.onCommand](int command, FakeHost::Reply& reply) {
                if (command == 33 && ++seen == entry33 + 1) {
                    ins.clock += kTransactionMs;
                    ins.sent.push_back({33, Bytes(host.request.begin(), host.request.begin() + 4)});
                    failedAt = ins.clock;
                    reply.frame = LongReply(33, {});
                    reply.result = 0;
                    return true;
                }
                if (command == 33 && seen == entry33 + 2) nextAt = ins.clock;
                return inner(command, reply);
            };
            run = new TaskRun(v, c.entry.size() + 2, &ins);
        }
        // The request after the failed A is A again, not B.
        EXPECT_EQ(ins.sent[c.entry.size() + 1], c.cycle[0]) << c.name;
        // Pacing after the failure: the full period, or (about) none.
        const std::uint32_t gap = nextAt - (failedAt - kTransactionMs);
        if (v.pacesAfterFailure) EXPECT_GE(gap, kCyclePeriodMs) << c.name;
        else EXPECT_LT(gap, kTransactionMs + 10) << c.name;
        // The failure reaches the dialog as a failed cycle.
        bool failedCycle = false;
        for (const Event& e : run->events) failedCycle |= e.kind == EventKind::CycleDone && e.result == 0;
        EXPECT_TRUE(failedCycle) << c.name;
        delete run;
    }
}

TEST(MonitorWorker, AGoodCycleLastsThePeriod) {
    FakeHost host;
    Instrument ins(host);
    TaskRun run(*Page04().variant, 2 + 3 * 2 + 1, &ins);
    // Three full cycles of two requests each took at least three periods.
    EXPECT_GE(ins.clock, 3 * kCyclePeriodMs);
    EXPECT_LT(ins.clock, 3 * kCyclePeriodMs + 4 * kTransactionMs);
}

// Between two cycles the worker sleeps through what is left of the period in
// one pause (and the variant's own pause after a cycle), never waking every
// millisecond to look at the clock: an open monitor page costs no processor
// while it waits.  The cycles still start the period apart.
TEST(MonitorWorker, ThePacingWaitIsOnePauseForWhatIsLeft) {
    for (const Case& c : Cases()) {
        FakeHost host;
        Instrument ins(host);
        constexpr std::size_t kCycleRequests = 12;   // four to six cycles
        TaskRun run(*c.spec().variant, c.entry.size() + kCycleRequests, &ins);
        const std::size_t cycles = kCycleRequests / c.cycle.size();
        EXPECT_LE(run.sleeps.size(), 2 * cycles + 2) << c.name;
        EXPECT_GE(ins.clock, (cycles - 1) * kCyclePeriodMs) << c.name;
        for (const int ms : run.sleeps) EXPECT_GT(ms, 0) << c.name;
    }
}

TEST(MonitorWorker, AFailedRequestCOfTheLevelPageKeepsTheCycleGood) {
    for (const PageSpec& (*spec)() : {Page06, Page01}) {
        FakeHost host;
        Instrument ins(host);
        ins.levelFlags = 0x40;
        std::size_t seen = 0;
        host.onCommand = [&, inner = host.onCommand](int command, FakeHost::Reply& reply) {
            if (command == 33 && ++seen == 4) {  // entry, A, B, then C fails
                ins.sent.push_back({33, {}});
                reply.frame = LongReply(33, {});
                reply.result = 0;
                return true;
            }
            return inner(command, reply);
        };
        TaskRun run(*spec().variant, 6, &ins);
        int cycleResult = -1;
        for (const Event& e : run.events)
            if (e.kind == EventKind::CycleDone) cycleResult = e.result;
        // 06 keeps request B's result; 01 takes request C's.
        EXPECT_EQ(cycleResult, spec().variant->cFailureFailsCycle ? 0 : 1) << spec().variant->name;
    }
}

TEST(MonitorFields, TextsOfTheShownValues) {
    Readings r;
    r.value[kLoopCurrent] = -0.0004f;
    r.value[kTemperature] = -0.004f;
    r.value[kSignalStrength] = -3.7f;
    const Variant& v = *Page09().variant;
    const auto key = [](const char* k) { return std::string("<") + k + ">"; };
    EXPECT_EQ(FieldText({1, Source::Value, kLoopCurrent, 3}, r, v, key), "0.000");
    EXPECT_EQ(FieldText({1, Source::Value, kTemperature, 2}, r, v, key), "-0.00");
    EXPECT_EQ(FieldText({1, Source::Integer, kSignalStrength}, r, v, key), "-3");
    r.value[kSignalStrength] = 12.9f;
    EXPECT_EQ(FieldText({1, Source::Integer, kSignalStrength}, r, v, key), "12");
    for (const auto& [type, text] : std::vector<std::pair<int, std::string>>{
             {0, "-0.00"}, {1, "Pt100"}, {2, "Pt1000"}, {3, "<magnetic_flap>"}, {4, "-0.00"}}) {
        r.sensorType = type;
        EXPECT_EQ(FieldText({1, Source::SensorTypeOrTemperature, 0, 2}, r, v, key), text) << type;
    }
    EXPECT_EQ(WithoutNegativeZero("-0.000000"), "0.000000");
    EXPECT_EQ(WithoutNegativeZero("-0.0"), "-0.0");
}

TEST(MonitorFields, ChosenVariablesShowTheirRowsDecimalsAndUnits) {
    const Variant& v = *Page08().variant;
    Readings r;
    r.value[20] = 21.456f;
    r.unit[20] = "degC";
    r.value[6] = 16;
    r.unit[6] = "x";
    const auto key = [](const char* k) { return std::string(k); };
    r.chosen = {20, 20};
    EXPECT_EQ(FieldText({1, Source::ChosenValue, 0}, r, v, key), "21.456");
    EXPECT_EQ(FieldText({1, Source::ChosenValue, 1}, r, v, key), "21.46");
    EXPECT_EQ(FieldText({1, Source::ChosenUnit, 1}, r, v, key), "degC");
    r.chosen = {6, 99};
    EXPECT_EQ(FieldText({1, Source::ChosenUnit, 0}, r, v, key), "");
    EXPECT_EQ(FieldText({1, Source::ChosenValue, 1}, r, v, key), std::nullopt);
    // 10 offers neither density nor flow velocity.
    for (const Choice& row : Page10().variant->choosers[0].rows) EXPECT_TRUE(row.code != 18 && row.code != 25);
}

TEST(MonitorDecoders, Command33KeepsOnlyTheVariantsCodes) {
    MonitorData d;
    Prepare(*Page10().variant, d);
    const Bytes reply = Concat({{18, 92}, FloatBytes(998), {19, 12}, FloatBytes(350), {25, 1}, FloatBytes(2),
                                {20, 32}, FloatBytes(21)});
    EXPECT_TRUE(d.DecodeReply(LongReply(33, reply), 33));
    EXPECT_TRUE(d.VariableValue[18].IsNotRead());
    EXPECT_EQ(d.VariableValue[19].GetFloat(), 350.0f);
    EXPECT_EQ(d.VariableValue[20].GetFloat(), 21.0f);
    // The page asks for four slots: a reply cut inside the last fails and
    // fills only the slots it carries whole.
    MonitorData cut;
    Prepare(*Page10().variant, cut);
    EXPECT_FALSE(cut.DecodeReply(LongReply(33, Bytes(reply.begin(), reply.end() - 1)), 33));
    EXPECT_EQ(cut.VariableValue[19].GetFloat(), 350.0f);
    EXPECT_TRUE(cut.VariableValue[20].IsNotRead());
}

TEST(MonitorDecoders, AnotherPagesReplyUpdatesFlagsSensorTypeAndRangeUnit) {
    MonitorData level;
    Prepare(*Page01().variant, level);
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    level.DecodeReply(LongReply(201, {g[0], g[1], 0, 0x11, 0x60}), 201);
    EXPECT_EQ(level.LevelFlags.GetInteger(), 0x60);
    MonitorData base;
    Prepare(*Page09().variant, base);
    base.DecodeReply(LongReply(202, {0x42, 2}), 202);
    EXPECT_EQ(base.SensorType.GetInteger(), 2);
    MonitorData single;
    Prepare(*Page03().variant, single);
    Bytes record(22, 0);
    record[13] = 237;  // MPa
    single.DecodeReply(LongReply(128, record), 128);
    EXPECT_EQ(page::FormatEnumValue(single.RangeUnit), "MPa");
}

}  // namespace worker_test

namespace worker_test {

// The direct design's trend against the graph's histories: one pair a cycle
// until the first line holds 101 values; from then on both at once, the PV
// one cycle late, and the histories stay aligned through the trims.
TEST(MonitorTrend, PairsFormAsTheDirectDesignFeedsThem) {
    page::TrendData graph;
    monitor::DirectTrend trend;
    const auto apply = [&](const monitor::TrendStep& s) {
        using K = monitor::TrendStep::Kind;
        if (s.kind == K::First || s.kind == K::Both) graph.Push(page::TrendSeries::First, s.first);
        if (s.kind == K::Second || s.kind == K::Both) graph.Push(page::TrendSeries::Second, s.second);
    };
    for (int cycle = 0; cycle < 101; ++cycle) {
        apply(trend.AfterRequestA(4.0f + cycle * 0.01f, static_cast<float>(cycle), graph.Size(page::TrendSeries::First)));
        EXPECT_EQ(graph.Size(page::TrendSeries::Second) + 1, graph.Size(page::TrendSeries::First));
        apply(trend.CycleEnd());
    }
    ASSERT_EQ(graph.Size(page::TrendSeries::First), 101u);
    EXPECT_EQ(graph.Copy().second.back(), 100.0f);
    // Cycle 101: the first line is full, so both go at once with the previous PV.
    const monitor::TrendStep both = trend.AfterRequestA(5.0f, 101.0f, graph.Size(page::TrendSeries::First));
    EXPECT_EQ(both.kind, monitor::TrendStep::Kind::Both);
    EXPECT_EQ(both.second, 100.0f);
    apply(both);
    EXPECT_EQ(trend.CycleEnd().kind, monitor::TrendStep::Kind::None);
    EXPECT_EQ(graph.Size(page::TrendSeries::First), graph.Size(page::TrendSeries::Second));
    EXPECT_EQ(graph.Size(page::TrendSeries::First), 82u);
    // A failed request A owes nothing.
    monitor::DirectTrend fresh;
    EXPECT_EQ(fresh.CycleEnd().kind, monitor::TrendStep::Kind::None);
}

}  // namespace worker_test
