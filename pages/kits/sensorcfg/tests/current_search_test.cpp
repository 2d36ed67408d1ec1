// The constant-current search's judgement of one measured pair: the bands
// of each pass, the chosen current and the error each pass raises.
#include "sensorcfg/sequences.h"

#include <gtest/gtest.h>

#include <string>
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

TEST(CurrentSearch, PairJudgedByThePassesBands) {
    const double k1 = 1.955 / 0.826;
    const PairCase cases[] = {
        {"linear", 1, 1.955, 0.826, 1955, 826, 1, kCurrentChosen, 1.564, ""},
        {"ratio 0.98 still linear", 1, 1.955, 0.826, (0.98 + 1e-9) * k1 * 1000, 1000, 1, kCurrentChosen, 1.564, ""},
        // Currents of ratio 2 make the band's edges exact: both are linear.
        {"ratio exactly 0.98 linear", 1, 1.0, 0.5, 1960, 1000, 1, kCurrentChosen, 0.8, ""},
        {"ratio exactly 1.02 linear", 1, 1.0, 0.5, 2040, 1000, 1, kCurrentChosen, 0.8, ""},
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
    page::CDeviceData data;
    SensorItems items;
    page::HostLink link{&data};
    for (const PairCase& c : cases) {
        std::vector<std::string> boxes;
        const SequenceContext context{link, data, items,
                                      [&boxes](std::string_view key, std::string_view, unsigned) {
                                          boxes.emplace_back(key);
                                          return 1;
                                      },
                                      [](int) {}};
        ConstantCurrentRun run;
        run.firstCurrent = c.firstCurrent;
        run.secondCurrent = c.secondCurrent;
        run.firstSignal = c.firstSignal;
        run.secondSignal = c.secondSignal;
        EXPECT_EQ(EvaluatePair(run, c.pass, context), c.result) << c.what;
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

}  // namespace current_search_test
