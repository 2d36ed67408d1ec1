// Every page of every shipped menu, chosen while its instrument has stopped
// answering: the read ends with one box (or, on the pages meant to, with the
// entry-failure note alone) and the page does not hang; once the
// instrument answers again, entering the page reads it without a box.
#include "sweep_fixture.h"

#include "enter_again.h"
#include "frames.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace sweep_silent {

using namespace sweep;

// Each plug-in once, on the first menu that ships it: a plug-in several
// instruments share reads them with the same sequence, and the sweep's time
// is the CI's.  Likewise in one language: a page reads alike in both, and
// only its box's words differ, so the plug-ins take CN and EN in turn, each
// kind's in the order the menus ship them (a kind of two plug-ins or more is
// seen in both).  KORVANE_SWEEP_BOTH_LANGUAGES=1 runs each in both.
std::vector<PageCase> Cases() {
    const char* both = std::getenv("KORVANE_SWEEP_BOTH_LANGUAGES");
    const bool bothLanguages = both != nullptr && std::string(both) == "1";
    std::vector<PageCase> cases;
    std::set<std::string> seen;
    std::map<std::string, std::size_t> ofKind;
    for (const ShippedPage& page : ShippedPages()) {
        if (!seen.insert(page.plugin).second) continue;
        // A kind begins with the language the kind before it did not, so a
        // kind of one plug-in does not always take CN.
        if (!ofKind.contains(page.kind)) ofKind[page.kind] = ofKind.size();
        const std::size_t number = ofKind[page.kind]++;
        for (const char* language : {"CN", "EN"})
            if (bothLanguages || (number % 2 == 0) == (std::string(language) == "CN")) cases.push_back({page, language});
    }
    return cases;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "]";
    return out;
}

class SilentInstrument : public SweepFixture, public testing::WithParamInterface<PageCase> {
protected:
    // A polling page is closed first: the fixture's own end waits for a
    // quiet line.
    void TearDown() override {
        if (GetParam().page.polls) pages_.UnloadDriver();
        SweepFixture::TearDown();
    }
    // Serves the UI until the instrument has had `more` requests beyond those
    // it had (true: the page polls on) or the line has gone quiet with the
    // host idle (false: the page stopped).
    bool PollsOn(std::size_t more) {
        const std::size_t start = sim_.Requests().size();
        std::size_t seen = start;
        for (int quiet = 0; quiet < 3;) {
            WaitFor([] { return false; }, 60);
            const std::size_t now = sim_.Requests().size();
            if (now >= start + more) return true;
            quiet = now == seen && !busy_.IsBusy() ? quiet + 1 : 0;
            seen = now;
        }
        return false;
    }
    // Serves the UI until a request after the first `from` is answered.
    bool AnsweredAfter(std::size_t from) {
        return WaitFor([&] {
            const auto requests = sim_.Requests();
            for (std::size_t i = from; i < requests.size(); ++i)
                if (requests[i].answered) return true;
            return false;
        });
    }
};


// A page that polls is not waited on for a quiet line: its first unanswered
// cycle raises one box and the cycles after it raise no more; once the
// instrument answers, the page reads it again, by its own next cycle or by
// entering it again.
TEST_P(SilentInstrument, OneBoxThenReadsAgain) {
    const PageCase& c = GetParam();
    ASSERT_FALSE(c.page.kind.empty()) << "no page kind's sweep list names " << c.page.plugin;
    ASSERT_NO_FATAL_FAILURE(OpenPage(c));
    for (int command = 0; command < 256; ++command) sim_.SetFault(0, command, sim::Fault{sim::FaultKind::NoAnswer});
    if (c.page.polls) {
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Dialog() != nullptr && !AllBoxes().empty(); }))
            << c.page.plugin << " told nothing of its unanswered cycle";
        // The cycles after the first, if the page goes on, tell no more.
        const bool pollsOn = PollsOn(3);
        EXPECT_EQ(AllBoxes().size(), 1u) << c.page.plugin << ": " << Joined(AllBoxes());
        sim_.ClearFaults();
        ClearAllBoxes();
        const std::size_t from = sim_.Requests().size();
        if (!pollsOn) ASSERT_NO_FATAL_FAILURE(pagehost_test::SendEnter(folder_.Path(), c.page.plugin.c_str()));
        EXPECT_TRUE(AnsweredAfter(from)) << c.page.plugin << " did not read again";
        PollsOn(3);
        EXPECT_TRUE(AllBoxes().empty()) << c.page.plugin << " read again with " << Joined(AllBoxes());
        return;
    }

    ASSERT_TRUE(EnterAndSettle()) << "the page never showed";
    const std::size_t tried = AllSentFrames().size();
    const std::vector<std::string> silentBoxes = AllBoxes();
    if (tried == 0) {
        // A page that reads nothing on entering has nothing to report.
        EXPECT_TRUE(silentBoxes.empty()) << Joined(silentBoxes);
    } else if (const int note = SilentReadNote(c.page.plugin)) {
        EXPECT_TRUE(silentBoxes.empty()) << c.page.plugin << " tells a failed read by its note: " << Joined(silentBoxes);
        CWnd* shown = Item(note);
        ASSERT_NE(shown, nullptr) << c.page.plugin << " has no note " << note;
        // Its own flag: the sweep's page stands offscreen, in no shown window.
        EXPECT_TRUE(shown->GetStyle() & WS_VISIBLE) << c.page.plugin << " did not show its note";
        EXPECT_FALSE(ItemText(note).empty()) << c.page.plugin << "'s note says nothing";
    } else {
        EXPECT_EQ(silentBoxes.size(), 1u) << c.page.plugin << " after " << tried << " unanswered requests: "
                                         << Joined(silentBoxes);
    }

    sim_.ClearFaults();
    ClearAllBoxes();
    ASSERT_NO_FATAL_FAILURE(pagehost_test::SendEnter(folder_.Path(), c.page.plugin.c_str()));
    WaitIdle();
    const std::vector<basicset_test::Frame> again = AllSentFrames();
    if (tried > 0) EXPECT_FALSE(again.empty()) << c.page.plugin << " did not read again";
    EXPECT_TRUE(AllBoxes().empty()) << c.page.plugin << " read again with " << Joined(AllBoxes());
}

INSTANTIATE_TEST_SUITE_P(Sweep, SilentInstrument, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PageCase>& info) { return CaseName(info.param); });

}  // namespace sweep_silent
