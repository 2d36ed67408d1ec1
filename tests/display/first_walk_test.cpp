// The program as a user meets it, on a real X display, in each language:
// one window with its title; connect by clicking; a page from the tree, away
// and back; a combo box choice and a typed value written to the instrument;
// the poll dialog above the frame; closing; no text cut anywhere on the way.
#include "display_harness.h"

#include "sim/b713_profile.h"

namespace {

using display_test::ProgramOnDisplay;

constexpr int kDamping = 12003;
constexpr int kFaultCurrent = 12018;
constexpr int kWrite = 12013;
constexpr int kHomeState = 1015;
constexpr int kHomeConnect = 1001;
constexpr int kHomePoll = 1002;
constexpr int kPollCancel = 1002;
constexpr unsigned kConnectedGreen = 0x22B14C;
constexpr unsigned kOfflineRed = 0xFF0000;

class FirstWalk : public ProgramOnDisplay, public testing::WithParamInterface<const char*> {};

TEST_P(FirstWalk, ConnectOpenAPageWriteAValuePollAndClose) {
    Start({.profile = "b713", .language = GetParam()});
    ExpectOnlyTheFrameMapped();
    WaitUntilDrawn(kHomeState, [&](const auto& c) { return DrawnInColour(c, kOfflineRed); }, "offline in red");
    WaitUntilDrawn(kHomeConnect, [&](const auto& c) { return ColoursAt(c) > 2; }, "the connect button");
    ExpectNoTextCut();
    Screenshot("home");

    ConnectByClicking();
    // The text is in the map before its new colour is on the screen.
    WaitUntilDrawn(kHomeState, [&](const auto& c) { return DrawnInColour(c, kConnectedGreen); }, "connected in green");

    const std::string page = DictionaryText("menu_page_basic_settings");
    ClickTreeItem(page);
    WaitForText(kDamping, "1.000");
    Screenshot("page");
    ExpectNoTextCut();

    // Away to the tree's root (the home page) and back: the first click after
    // a page was shown, once the cause of a crash.
    ClickTreeItem(DictionaryText("hart_dev"));
    WaitForControl(kHomeConnect);
    ClickTreeItem(page);
    WaitForControl(kDamping);

    const std::uint8_t alarmBefore = sim::b713::ReadSettings(Sim().StateOf(0)).alarmCurrent;
    const std::string shown = WaitForControl(kFaultCurrent).text;
    ChooseComboEntry(kFaultCurrent, [&](const std::string& entry) { return !entry.empty() && entry != shown; });
    Retype(kDamping, "2.5");
    const std::size_t sent = Sim().Requests().size();
    ClickControl(kWrite);
    WaitForSim([&](const sim::DeviceState& s) {
        const auto settings = sim::b713::ReadSettings(s);
        return settings.damping == 2.5f && settings.alarmCurrent != alarmBefore;
    }, "the damping and fault current written");
    EXPECT_GT(Sim().Requests().size(), sent) << "the write went over the line";
    // The page shows what the instrument answered once the write is done.
    WaitForText(kDamping, "2.500");

    // A refused write: the box says why, above the frame and owned by it.
    Retype(kDamping, "");
    ClickControl(kWrite);
    EXPECT_EQ(AnswerMessageBox("OK"), DictionaryText("error_input_damp"));
    Retype(kDamping, "2.500");
    Screenshot("written");

    ClickTreeItem(DictionaryText("hart_dev"));
    ClickControl(kHomePoll);
    WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() == 2; }, "the poll dialog");
    const auto mapped = MappedWindows();
    ASSERT_EQ(mapped.size(), 2u);
    EXPECT_NE(mapped.back().title, mapped.front().title) << "the poll dialog is on top";
    EXPECT_EQ(mapped.back().transientFor, mapped.front().window) << "the poll dialog belongs to the frame";
    ExpectNoTextCut();
    Screenshot("poll");
    ClickControl(kPollCancel);
    WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() == 1; }, "the poll dialog to close");
    ExpectOnlyTheFrameMapped();

    EXPECT_EQ(ExitByCloseBox(), 0);
    EXPECT_TRUE(MappedWindows().empty()) << "no window left behind";
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstWalk, testing::Values("CN", "EN"));

}  // namespace
