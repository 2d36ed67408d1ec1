// BasicSetPage07, 11 and 13 as the program runs them against the simulated
// B711 firmware each serves: what each does differently in the window from
// BasicSetPage04 (controls it lacks, dependent controls, built-in texts,
// failure boxes, the enter-failure layout).
#include "page_fixture.h"

#include "platform/ui/test_tools.h"
#include "sim/b711_profile.h"

#include <algorithm>

namespace press_pages_test {

using namespace page_test;

// Ids common to the three pages, though not each page has each control: BasicSetPage11 lacks the
// display and square-root ones.
enum : int {
    kRangeUnit = 12000, kDamping = 12003, kTransfer = 12004, kWriteProtect = 12005, kDisplay1 = 12006,
    kCutOffEnable = 12010, kCutOffValue = 12011, kWrite = 12013, kCutOffMode = 12014, kSqrtMode = 12015,
    kRestore = 12016, kBackup = 12017, kFault = 12018, kTitle = 12019, kGroupProtect = 12020,
    kGroupCutOff = 12024, kSqrtLabel = 12032,
};

const PageSetup kPage07{"BasicSetPage07", "b711r07", "5C3DB7110407B.men"};
const PageSetup kPage11{"BasicSetPage11", "b711r11", "5C3DB7110411B.men"};
const PageSetup kPage13{"BasicSetPage13", "b711r13", "5C3DB7110413B.men"};

class PressPageTest : public PageFixture {
protected:
    // Enters the page with the simulator's own settings, adjusted by the optional change. The
    // change gets the decoded settings and edits only what its test is about, so the rest stays
    // consistent with the simulated firmware.
    void OpenAndEnter(PageSetup setup, const std::string& language = "CN",
                      const std::function<void(sim::b711::Settings&)>& change = {}) {
        setup.language = language;
        Open(setup, [&](sim::Simulator& sim) {
            // An empty std::function throws when called, so without a change the state is left as
            // it is.
            if (!change) return;
            sim.ModifyState(0, [&](sim::DeviceState& state) {
                sim::b711::Settings s = sim::b711::ReadSettings(state);
                change(s);
                sim::b711::WriteSettings(state, s);
            });
        });
        Enter();
        // The fault current is awaited because all three pages have it. A visible control with
        // text means that the entry has also filled the page.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kFault)) &&
                                          !Text(kFault).empty(); }));
        Settle();
        enterFrames_ = ReadFrames();
    }
    // Joins caption and text as "caption/text", so one comparison covers both.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const Box& b : Boxes()) out.push_back(b.caption + "/" + b.text);
        return out;
    }
    void Screenshot(const std::string& name) {
        EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset/" + name + ".png")));
    }
    std::vector<Frame> enterFrames_;
};

TEST_F(PressPageTest, Page07ShowsItsFaultCurrentTextsInEnglish) {
    OpenAndEnter(kPage07, "EN");
    EXPECT_EQ(Text(kFault), "High: 22.0mA");
    EXPECT_NE(Control(kSqrtMode), nullptr);
    EXPECT_NE(Control(kDisplay1), nullptr);
    Screenshot("BasicSetPage07-EN");
}

TEST_F(PressPageTest, Page07EnterFailureShowsTheReEnterButtonUnderItsRule) {
    // The fault is in place before the page is entered, so the first entry already fails at
    // command 162.
    Open(kPage07, [](sim::Simulator& sim) { sim.SetFault(0, 162, sim::Fault{sim::FaultKind::ResponseCode, 6, 0}); });
    Enter();
    // The button is looked up before it is asked for its visibility, as it may not exist while the
    // entry is still running.
    ASSERT_TRUE(WaitFor([&] { return Control(3015) != nullptr && uitest::IsShown(Control(3015)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kFault)));
    CRect rule, button;
    Control(12048)->GetWindowRect(&rule);
    Control(3015)->GetWindowRect(&button);
    EXPECT_EQ(button.left, rule.left);
    // Both rectangles are in screen coordinates and can be compared directly. With the rule ending
    // at 200, the button must begin at 270.
    EXPECT_EQ(button.top, rule.bottom + 70);
}

TEST_F(PressPageTest, Page11HasNoDisplayOrSquareRootAndJudgesProtectionByTheCode) {
    OpenAndEnter(kPage11, "CN", [](sim::b711::Settings& s) { s.writeProtect = 1; });
    // The two 202 requests differ in their first byte, 0 and 10, so both are needed and their
    // order counts.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{15, {}}, {162, {}}, {202, Guarded({0, 0, 0})},
                                                {202, Guarded({10, 0, 0})}}))
        << "no separate write-protect read, no 164 or 184, and no query when showing";
    // A null control means it is not in the window at all, which is more than being hidden.
    EXPECT_EQ(Control(kDisplay1), nullptr);
    EXPECT_EQ(Control(kSqrtMode), nullptr);
    EXPECT_EQ(Control(kSqrtLabel), nullptr);
    EXPECT_EQ(Text(kFault), "输出最大值(22.0mA)");
    EXPECT_NE(Text(kGroupCutOff), "小压力切除") << "the template's caption is replaced at run time";
    for (const int id : {kRangeUnit, kDamping, kTransfer, kFault, kCutOffEnable, kBackup, kRestore})
        EXPECT_FALSE(Enabled(id)) << id;
    // Protection and write stay usable, otherwise a protected instrument could not be released
    // from this page.
    EXPECT_TRUE(Enabled(kWriteProtect));
    EXPECT_TRUE(Enabled(kWrite));
    Screenshot("BasicSetPage11-protected");
}

TEST_F(PressPageTest, Page11RejectedDampingShowsTwoBoxesDampingFirst) {
    OpenAndEnter(kPage11);
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::ResponseCode, 3, 0});
    ASSERT_TRUE(Type(kDamping, "7"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    // Two boxes are awaited, because stopping at the first would check the list before the closing
    // box is there.
    ASSERT_TRUE(WaitFor([&] { return Boxes().size() >= 2; }));
    Settle();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(BoxTexts()[0], "错误/错误: \"阻尼\"写入失败!\n仪表拒绝了命令34：参数过大（响应码3）。");
    // Then the closing box: the instrument took nothing.
    EXPECT_EQ(Boxes()[1].text, "操作未能完成。\n仪表未写入任何值。未能写入：阻尼时间。\n仪表拒绝了命令34：参数过大（响应码3）。");
    // One frame for two boxes: the refused damping is not sent a second time.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{34, FloatBytes(7.0f)}}));
}

TEST_F(PressPageTest, Page13SpeaksChineseInEitherLanguage) {
    // The program runs in English here, so the Chinese texts below can only be the page's own.
    OpenAndEnter(kPage13, "EN");
    EXPECT_EQ(Text(kGroupProtect), "写保护设置:");
    EXPECT_EQ(Text(kSqrtLabel), "电流输出特性关联变量:");
    EXPECT_EQ(Text(kFault), "输出最大值(22.0mA)");
    EXPECT_EQ(Text(kTransfer), "线性");
    EXPECT_EQ(Text(kWrite), "写入");
    Screenshot("BasicSetPage13-EN");

    // The box that three right double-clicks bring up on BasicSetPage13 names BasicSetPage11.dll.
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(BoxTexts().back(), "提示/BasicSetPage11.dll");

    // A typed text that is no number is told in the program's language,
    // naming the field as its label shows it.
    ASSERT_TRUE(Type(kDamping, "x"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    Settle();
    // The sentence follows the program's language, English, while the field name inside it stays
    // Chinese like the label.
    EXPECT_EQ(BoxTexts().back(), "错误/阻尼 is not a number. Enter a number.");
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(PressPageTest, Page13LeavesSquareRootModeAloneAndCutOffFollowsItsSwitch) {
    OpenAndEnter(kPage13, "CN", [](sim::b711::Settings& s) { s.transferFunction = 0; });
    EXPECT_TRUE(Enabled(kSqrtMode)) << "no transfer-function rule";
    // Chosen there and back by position, so both selections get the chance to change the
    // square-root mode and neither may.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kTransfer), 1));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kTransfer), 0));
    EXPECT_TRUE(Enabled(kSqrtMode));
    EXPECT_FALSE(Enabled(kCutOffMode)) << "cut-off off in the instrument";
    // Choosing the entry is enough to enable the mode and the value; no write is needed.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutOffEnable), "开启"));
    EXPECT_TRUE(Enabled(kCutOffMode));
    EXPECT_TRUE(Enabled(kCutOffValue));
}

TEST_F(PressPageTest, Page13FailedDisplayWriteShowsOnlyItsBox) {
    OpenAndEnter(kPage13);
    sim_.SetFault(0, 165, sim::Fault{sim::FaultKind::ResponseCode, 6, 0});
    // Three blocks are changed so that two are still waiting when the display write, the first of
    // them, is refused.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kDisplay1), 1));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutOffEnable), "开启"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kWriteProtect), "开启"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    // Comparing the whole list also shows that no closing box follows, unlike the rejected damping
    // on BasicSetPage11.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误/错误: \"液晶显示\"写入失败!\n仪表拒绝了命令165：设备专用命令错误（响应码6）。"}));
    const auto frames = ReadFrames();
    ASSERT_EQ(frames.size(), 1u) << "cut-off and protection stay unwritten";
    EXPECT_EQ(frames[0].command, 165);
}

}  // namespace press_pages_test
