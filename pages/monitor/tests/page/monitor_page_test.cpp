// Monitor plug-ins as the program runs them: the built library in a program
// folder's Driver/, named by the instrument's menu, loaded by the real page
// host, its dialog a real window, polling a simulated instrument on a
// pseudo-terminal through ExeFunc and the HART link.
#include "monitor_fixture.h"

namespace monitor_page_test {

using namespace monitor_test;
using pagehost_test::Bytes;

class MonitorPageTest : public MonitorFixture, public testing::WithParamInterface<std::string> {};

Bytes Guarded(Bytes rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    rest.insert(rest.begin(), {g[0], g[1]});
    return rest;
}

TEST_P(MonitorPageTest, Page09ReadsPollsShowsAndStopsWhenLeft) {
    Open({"MonitorPage09", "b711", "5C3DB7110403B.men", 24007}, GetParam());
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(24007).empty() && Text(24007) != "<no control>"; }));
    const std::vector<Frame> frames = Frames();
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[0], (Frame{15, {}}));
    EXPECT_EQ(frames[1], (Frame{202, Guarded({0x42, 0, 0})}));
    EXPECT_EQ(frames[2], (Frame{33, {4, 3, 1, 2}}));
    EXPECT_EQ(frames[3], (Frame{33, {0, 1, 2, 3}}));
    EXPECT_EQ(frames[4], (Frame{33, {4, 0, 1, 2}}));
    // What the instrument reported, as the page shows it.
    EXPECT_EQ(Text(24011), "kPa");
    EXPECT_EQ(Text(24021), "kPa");
    EXPECT_NE(Text(24008).find('.'), std::string::npos);
    EXPECT_EQ(Text(24008).size() - Text(24008).find('.'), 4u);   // three decimals
    EXPECT_EQ(Text(24019), GetParam() == "EN" ? "Temperature:" : "温度:");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("monitor-page09-" + GetParam() + ".png")));
    // Leaving stops the polling: no command 33 follows.
    Leave();
    const std::size_t after = Count33();
    WaitWithEvents([] { return false; }, 300);
    EXPECT_EQ(Count33(), after);
}

INSTANTIATE_TEST_SUITE_P(Languages, MonitorPageTest, testing::Values("CN", "EN"));

// Every plug-in in its family's menu: the first cycle fills the PV, and
// after leaving no further command 33 is sent.
class EveryMonitorPage : public MonitorFixture, public testing::WithParamInterface<PageSetup> {};

TEST_P(EveryMonitorPage, PollsItsInstrumentAndStopsWhenLeft) {
    const PageSetup& p = GetParam();
    Open(p);
    Enter();
    EXPECT_TRUE(WaitFor([&] {
        const std::string t = Text(p.valueShown);
        return !t.empty() && t != "<no control>";
    })) << Text(3016) << Text(15028);
    EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front());
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath(std::string("monitor-") + p.plugin + ".png")));
    Leave();
    const std::size_t after = Count33();
    WaitWithEvents([] { return false; }, 200);
    EXPECT_EQ(Count33(), after);
}

// The range reply without the write protection serves the entry; cut into
// the damping it fails it with one box naming command 15 as too short, and
// the next entry reads it again.
TEST_P(EveryMonitorPage, EntersWithTheRangeReplyCutBeforeTheWriteProtection) {
    const PageSetup& p = GetParam();
    Open(p);
    sim_.SetFault(0, 15, sim::ShortDataFault(14));
    Enter();
    ASSERT_TRUE(WaitFor([&] { return !boxes_.empty(); }));
    std::string tooShort = korvane::LookupText("cause_too_short");
    tooShort.replace(tooShort.find("%d"), 2, "15");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_.front().find(tooShort), std::string::npos) << boxes_.front();
    sim_.ClearFaults();
    sim_.SetFault(0, 15, sim::ShortDataFault(15));
    Leave();
    Enter();
    EXPECT_TRUE(WaitFor([&] {
        const std::string t = Text(p.valueShown);
        return uitest::IsShown(Control(p.valueShown)) && !t.empty() && t != "<no control>";
    }));
    EXPECT_TRUE(WaitFor([&] { return Count33() > 0; }));
    EXPECT_EQ(boxes_.size(), 1u) << boxes_.back();
}

INSTANTIATE_TEST_SUITE_P(
    Families, EveryMonitorPage,
    testing::Values(PageSetup{"MonitorPage01", "73k5", "5C3D73C50101B.men", 24007},
                    PageSetup{"MonitorPage02", "multivar", "5C3DB7150101B.men", 24007},
                    PageSetup{"MonitorPage03", "b711r07", "5C3DB7110407B.men", 24007},
                    PageSetup{"MonitorPage04", "b711r11", "5C3DB7110411B.men", 24007},
                    PageSetup{"MonitorPage05", "multivar-dry", "5C3DB7150102B.men", 24007},
                    PageSetup{"MonitorPage06", "b713", "5C3DB7130601B.men", 24007},
                    PageSetup{"MonitorPage07", "density", "009E004B0002B.men", 24007},
                    PageSetup{"MonitorPage08", "vortex", "5C3DB7140101B.men", 24007},
                    PageSetup{"MonitorPage10", "vortex-v2", "5C3DB7140102B.men", 24007},
                    PageSetup{"MonitorPage11", "b712t", "5C3DB7120509B.men", 24007}),
    [](const testing::TestParamInfo<PageSetup>& info) { return std::string(info.param.plugin); });

// A request-B reply cut just before the slots of codes the page decodes but
// never shows serves the cycle: the range fields a good cycle fills stay;
// cut one byte into the last slot it shows, the cycle fails and blanks them.
struct CutVariables {
    PageSetup page;
    std::array<std::uint8_t, 4> requestB;
    int dataBytes;
    bool serves;
};
class CutVariablesReply : public MonitorFixture, public testing::WithParamInterface<CutVariables> {};

TEST_P(CutVariablesReply, ServesWhenItHoldsTheSlotsThePageShows) {
    const CutVariables& c = GetParam();
    Open(c.page);
    sim::RequestMatch b;
    for (std::size_t k = 0; k < 4; ++k) b.bytes.push_back({k, c.requestB[k]});
    sim_.SetFault(0, 33, b, sim::ShortDataFault(c.dataBytes));
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Count33() >= 4; }));   // two cycles
    if (c.serves) {
        EXPECT_TRUE(WaitFor([&] { return !Text(24026).empty(); }));
        EXPECT_FALSE(Text(24026).empty());
    } else {
        EXPECT_TRUE(WaitFor([&] { return Text(24026).empty(); }));
    }
    EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front());
    Leave();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CutVariablesReply,
    testing::Values(
        // MonitorPage04 reads the temperature last in request B {0, 1, 2, 3}.
        CutVariables{{"MonitorPage04", "b711r11", "5C3DB7110411B.men", 24007}, {0, 1, 2, 3}, 18, true},
        CutVariables{{"MonitorPage04", "b711r11", "5C3DB7110411B.men", 24007}, {0, 1, 2, 3}, 17, false},
        // MonitorPage11's request B {5, 6, 7, 7}: the total flow, then codes 6 and 7.
        CutVariables{{"MonitorPage11", "b712t", "5C3DB7120509B.men", 24007}, {5, 6, 7, 7}, 6, true},
        CutVariables{{"MonitorPage11", "b712t", "5C3DB7120509B.men", 24007}, {5, 6, 7, 7}, 5, false}),
    [](const testing::TestParamInfo<CutVariables>& info) {
        return std::string(info.param.page.plugin) + "_cut" + std::to_string(info.param.dataBytes);
    });

// The flow-sensor diagnostics pages: the range read, then requests A and B,
// B naming the variables the two choosers open on (temperature, pressure).
class FlowSensorMonitorPage : public MonitorFixture, public testing::WithParamInterface<PageSetup> {};

TEST_P(FlowSensorMonitorPage, FirstFramesAreTheRangeAndTheTwoRequests) {
    Open(GetParam());
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Count33() >= 2; }));
    const std::vector<Frame> frames = Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], (Frame{15, {}}));
    EXPECT_EQ(frames[1], (Frame{33, {0, 1, 2, 5}}));
    EXPECT_EQ(frames[2], (Frame{33, {4, 20, 19, 0}}));
    Leave();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FlowSensorMonitorPage,
    testing::Values(PageSetup{"MonitorPage08", "vortex", "5C3DB7140101B.men", 24007},
                    PageSetup{"MonitorPage10", "vortex-v2", "5C3DB7140102B.men", 24007}),
    [](const testing::TestParamInfo<PageSetup>& info) { return std::string(info.param.plugin); });

}  // namespace monitor_page_test

namespace monitor_page_test {

using namespace monitor_test;

// A command 33 that the instrument answers late: leaving (159) or closing
// the page (135) while it is under way returns once it has ended, and no
// request follows.
class LeaveDuringATransaction : public MonitorFixture, public testing::WithParamInterface<bool> {};

TEST_P(LeaveDuringATransaction, ReturnsWhenItEndsAndSendsNothingMore) {
    const bool destroy = GetParam();
    Open({"MonitorPage04", "b711r11", "5C3DB7110411B.men", 24007});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return !Text(24007).empty() && Text(24007) != "<no control>"; }));
    // The next request A is answered 300 ms late; leave while it is on the line.
    sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::Late, 0, 300}, 1);
    const std::size_t before = Count33();
    ASSERT_TRUE(WaitFor([&] { return Count33() > before; }, 8000));
    if (destroy) pages_.UnloadDriver();
    else Leave();
    const std::size_t after = Count33();
    EXPECT_LE(after, before + 1);
    WaitWithEvents([] { return false; }, 400);
    EXPECT_EQ(Count33(), after);
    EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(LeaveOrDestroy, LeaveDuringATransaction, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Destroy" : "Leave"; });

// A failed entry: the box first, then the note and the re-enter button under the rule.
TEST_F(MonitorFixture, AFailedEntryShowsTheBoxTheNoteAndTheButton) {
    Open({"MonitorPage09", "b711", "5C3DB7110403B.men", 24007});
    sim_.SetFault(0, 15, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Enter();
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(3016)); }));
    EXPECT_EQ(boxes_, std::vector<std::string>({korvane::LookupText("error") + "/" + std::string(korvane::LookupText("send_failed")) + "\n仪表没有应答命令15。"}));
    EXPECT_FALSE(uitest::IsShown(Control(24007)));
    CRect rule, note, button;
    Control(monitor::kRule)->GetWindowRect(&rule);
    Control(3016)->GetWindowRect(&note);
    Control(3015)->GetWindowRect(&button);
    EXPECT_EQ(note.top - rule.bottom, 30);
    EXPECT_EQ(button.top - rule.bottom, 70);
    // Re-enter once the instrument answers again.
    sim_.ClearFaults();
    // A press while the failed job is still ending is ignored, so press until it takes.
    EXPECT_TRUE(WaitFor([&] {
        if (uitest::IsShown(Control(3015))) uitest::Click(Control(3015));
        return uitest::IsShown(Control(24007)) && !Text(24007).empty();
    }));
}

}  // namespace monitor_page_test
