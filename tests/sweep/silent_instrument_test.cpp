// Every page of every shipped menu, chosen while its instrument has stopped
// answering: the read ends with one box and the page does not hang; once the
// instrument answers again, entering the page reads it without a box.
#include "sweep_fixture.h"

#include "enter_again.h"
#include "frames.h"

#include <set>
#include <sstream>

namespace sweep_silent {

using namespace sweep;

// Each plug-in once, on the first menu that ships it: a plug-in several
// instruments share reads them with the same sequence, and the sweep's time
// is the CI's.
std::vector<PageCase> Cases() {
    std::vector<PageCase> cases;
    std::set<std::string> seen;
    for (const ShippedPage& page : ShippedPages()) {
        if (!seen.insert(page.plugin).second) continue;
        for (const char* language : {"CN", "EN"}) cases.push_back({page, language});
    }
    return cases;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "]";
    return out;
}

class SilentInstrument : public SweepFixture, public testing::WithParamInterface<PageCase> {};

TEST_P(SilentInstrument, OneBoxThenReadsAgain) {
    const PageCase& c = GetParam();
    ASSERT_FALSE(c.page.kind.empty()) << "no page kind's sweep list names " << c.page.plugin;
    if (AwaitingSilentReadBox(c.page.plugin)) GTEST_SKIP() << c.page.plugin << " does not yet tell a silent read";
    ASSERT_NO_FATAL_FAILURE(OpenPage(c));
    for (int command = 0; command < 256; ++command) sim_.SetFault(0, command, sim::Fault{sim::FaultKind::NoAnswer});

    ASSERT_TRUE(EnterAndSettle()) << "the page never showed";
    const std::size_t tried = AllSentFrames().size();
    const std::vector<std::string> silentBoxes = AllBoxes();
    if (tried == 0) {
        // A page that reads nothing on entering has nothing to report.
        EXPECT_TRUE(silentBoxes.empty()) << Joined(silentBoxes);
    } else {
        EXPECT_EQ(silentBoxes.size(), 1u) << c.page.plugin << " after " << tried << " unanswered requests: "
                                         << Joined(silentBoxes);
    }

    sim_.ClearFaults();
    ClearAllBoxes();
    ASSERT_NO_FATAL_FAILURE(pagehost_test::SendEnter(folder_.Path(), c.page.plugin.c_str()));
    Settle();
    const std::vector<basicset_test::Frame> again = AllSentFrames();
    if (tried > 0) EXPECT_FALSE(again.empty()) << c.page.plugin << " did not read again";
    EXPECT_TRUE(AllBoxes().empty()) << c.page.plugin << " read again with " << Joined(AllBoxes());
}

INSTANTIATE_TEST_SUITE_P(Sweep, SilentInstrument, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PageCase>& info) { return CaseName(info.param); });

}  // namespace sweep_silent
