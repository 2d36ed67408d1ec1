// The constant-current search's judgement of one measured pair: the bands
// of each pass, the chosen current and the error each pass raises.
#include "sensorcfg/sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace current_search_test {

using namespace sensorcfg;

struct PairCase {
    const char* what;
    int pass;
    double firstCurrent, secondCurrent, firstSignal, secondSignal;
    int result;
    int state;            // after a result of 1
    double chosen;        // mA, when the state is 8
    const char* box;      // error key, or ""
};

// A context whose boxes are written down by key.
struct Recorder {
    page::CDeviceData data;
    SensorItems items;
    page::HostLink link{&data};
    std::vector<std::string> boxes;
    SequenceContext context{link, data, items,
                            [this](std::string_view key, std::string_view, unsigned) {
                                boxes.emplace_back(key);
                                return 1;
                            },
                            [](int) {}};
};

TEST(CurrentSearch, PairJudgedByThePassesBands) {
    const double k1 = 1.955 / 0.826;
    const PairCase cases[] = {
        {"linear", 1, 1.955, 0.826, 1955, 826, 1, kCurrentChosen, 1.564, ""},
        {"ratio 0.98 still linear", 1, 1.955, 0.826, (0.98 + 1e-9) * k1 * 1000, 1000, 1, kCurrentChosen, 1.564, ""},
        {"equal signals saturate pass 1", 1, 1.955, 0.826, 500, 500, 1, kSaturatedPass1, 0, ""},
        {"ratio 0.40 saturates pass 1", 1, 1.955, 0.826, 0.40 * k1 * 1000, 1000, 1, kSaturatedPass1, 0, ""},
        {"partly saturated", 1, 1.955, 0.826, 1500, 1000, 1, kCurrentChosen, 0.9912, ""},
        {"ratio 0.30", 1, 1.955, 0.826, 0.30 * k1 * 1000, 1000, 0, 0, 0, "err0152"},
        {"ratio 1.05", 1, 1.955, 0.826, 1.05 * k1 * 1000, 1000, 0, 0, 0, "err0152"},
        {"no first signal", 1, 1.955, 0.826, 0, 10, 0, 0, 0, "err0151"},
        {"no second signal", 1, 1.955, 0.826, 10, 0, 0, 0, 0, "err0152"},
        {"equal in pass 2", 2, 0.826, 0.413, 500, 500, 1, kSaturatedPass2, 0, ""},
        {"off in pass 2", 2, 0.826, 0.413, 100, 1000, 0, 0, 0, "err0222"},
        {"equal in pass 3", 3, 0.413, 0.19274, 500, 500, 0, 0, 0, "err0293"},
        {"no signal in pass 3", 3, 0.413, 0.19274, 0, 500, 0, 0, 0, "err0291"},
        {"off in pass 3", 3, 0.413, 0.19274, 100, 1000, 0, 0, 0, "err0292"},
    };
    Recorder r;
    std::vector<std::string>& boxes = r.boxes;
    for (const PairCase& c : cases) {
        boxes.clear();
        ConstantCurrentRun run;
        run.firstCurrent = c.firstCurrent;
        run.secondCurrent = c.secondCurrent;
        run.firstSignal = c.firstSignal;
        run.secondSignal = c.secondSignal;
        EXPECT_EQ(EvaluatePair(run, SearchEdition::Base, c.pass, r.context), c.result) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(run.state, c.state) << c.what;
            if (c.state == kCurrentChosen) { EXPECT_NEAR(run.chosenCurrent, c.chosen, 1e-4) << c.what; }
            EXPECT_TRUE(boxes.empty()) << c.what;
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.what;
        }
    }
    EXPECT_EQ(ExcitationCodeForCurrent(static_cast<float>(0.8 * 0.826 * 1500 / 1000)), 35);
}

// The bands of every pass of every edition, one table of ratios run through
// each: the linear band's edges (exact with currents of ratio 2) and just
// past them, the saturated band's edges and just past them, and the
// differences too small to be a signal.  Each pass's figures stand here as
// the transmitters need them, not as the code holds them.
struct EditionPass {
    const char* what;
    SearchEdition edition;
    int pass;
    double low, high;      // the saturated band
    double share;          // of the first current, for a linear pair
    const char* errorKey;
    bool last;             // saturated ends the run
    double leastFirst, leastSecond;   // a smaller difference is no signal
    const char* zeroKey;   // no signal
};

TEST(CurrentSearch, EveryEditionsPassesKeepTheirBands) {
    const EditionPass passes[] = {
        {"base pass 1", SearchEdition::Base, 1, 0.40, 0.44, 0.8, "err0152", false, 0, 0, "err0151"},
        {"base pass 2", SearchEdition::Base, 2, 0.48, 0.52, 0.8, "err0222", false, 0, 0, "err0151"},
        {"base pass 3", SearchEdition::Base, 3, 0.44, 0.49, 0.8, "err0292", true, 0, 0, "err0291"},
        {"T4 pass 1", SearchEdition::T4, 1, 0.40, 0.44, 0.9, "err0152", false, 0.1, 0.1, "err0151"},
        {"T4 pass 2", SearchEdition::T4, 2, 0.48, 0.52, 0.8, "err0222", true, 0, 0.1, "err0151"},
        {"4917GC", SearchEdition::Gc4917, 1, 0.48, 0.52, 0.8, "err0152", true, 0, 0, "err0151"},
    };
    enum class Expect { Linear, Saturated, Partly, Error };
    struct Row {
        const char* what;
        double ratio;
        Expect expect;
    };
    Recorder recorder;
    std::vector<std::string>& boxes = recorder.boxes;
    for (const EditionPass& p : passes) {
        const Row rows[] = {
            {"0.98", 0.98, Expect::Linear},
            {"1.02", 1.02, Expect::Linear},
            {"1.0201", 1.0201, Expect::Error},
            {"0.9799", 0.9799, Expect::Partly},
            {"the band's low edge", p.low, Expect::Saturated},
            {"the band's high edge", p.high, Expect::Saturated},
            {"below the band", p.low - 0.0001, Expect::Error},
            {"above the band", p.high + 0.0001, Expect::Partly},
        };
        const auto run = [&](double firstSignal, double secondSignal) {
            boxes.clear();
            ConstantCurrentRun r;
            r.firstCurrent = 1.0;
            r.secondCurrent = 0.5;
            r.firstSignal = firstSignal;
            r.secondSignal = secondSignal;
            const int result = EvaluatePair(r, p.edition, p.pass, recorder.context);
            return std::pair{result, r};
        };
        for (const Row& row : rows) {
            const std::string what = std::string(p.what) + ", ratio " + row.what;
            const auto [result, r] = run(2000 * row.ratio, 1000);
            switch (row.expect) {
            case Expect::Linear:
                EXPECT_EQ(result, 1) << what;
                EXPECT_EQ(r.state, kCurrentChosen) << what;
                EXPECT_NEAR(r.chosenCurrent, p.share * 1.0, 1e-9) << what;
                break;
            case Expect::Partly:
                EXPECT_EQ(result, 1) << what;
                EXPECT_EQ(r.state, kCurrentChosen) << what;
                EXPECT_NEAR(r.chosenCurrent, 0.8 * 0.5 * 2 * row.ratio, 1e-9) << what;
                break;
            case Expect::Saturated:
                if (p.last) {
                    EXPECT_EQ(result, 0) << what;
                    EXPECT_EQ(boxes, std::vector<std::string>{"err0293"}) << what;
                } else {
                    EXPECT_EQ(result, 1) << what;
                    EXPECT_EQ(r.state, p.pass == 1 ? kSaturatedPass1 : kSaturatedPass2) << what;
                }
                break;
            case Expect::Error:
                EXPECT_EQ(result, 0) << what;
                EXPECT_EQ(boxes, std::vector<std::string>{p.errorKey}) << what;
                break;
            }
            if (result == 1) {
                EXPECT_TRUE(boxes.empty()) << what;
            }
        }
        // No signal: a first difference of 0, or one too small for the pass.
        EXPECT_EQ(run(0, 1000).first, 0) << p.what;
        EXPECT_EQ(boxes, std::vector<std::string>{p.zeroKey}) << p.what;
        run(0.05, 1000);
        EXPECT_EQ(boxes, std::vector<std::string>{p.leastFirst > 0.05 ? p.zeroKey : p.errorKey}) << p.what;
        run(1000, 0.05);
        EXPECT_EQ(boxes, std::vector<std::string>{p.leastSecond > 0.05 ? p.zeroKey : p.errorKey}) << p.what;
    }
    ConstantCurrentRun r;
    EXPECT_EQ(EvaluatePair(r, SearchEdition::T4, 3, recorder.context), 0) << "a pass the edition has not";
}

}  // namespace current_search_test
