// BasicSetPage07, 11 and 13 loaded by the real page host on real windows
// (offscreen) against the simulated B711 firmware each serves: what each
// shows differently from BasicSetPage04 (controls it lacks, dependent
// controls, built-in texts, failure boxes, the enter-failure layout).
#include "host_fixture.h"
#include "pagehost/page_host.h"
#include "platform/ui/app.h"
#include "platform/ui/test_tools.h"
#include "platform/ui/wnd.h"
#include "sim/b711_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace pagehost_test;

constexpr int kTimeoutMs = 10000;

enum Control : int {
    kRangeUnit = 12000, kDamping = 12003, kTransfer = 12004, kWriteProtect = 12005, kDisplay1 = 12006,
    kCutOffEnable = 12010, kCutOffValue = 12011, kWriteButton = 12013, kCutOffMode = 12014, kSqrtMode = 12015,
    kRestoreButton = 12016, kBackupButton = 12017, kFaultCurrent = 12018, kGroupProtect = 12020,
};

class PressPageTest : public HostFixture {
protected:
    void Open(const char* profile, const std::string& page, const std::string& key,
              const std::string& language = "CN") {
        EnsureTestApplication();
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 1100, 900), nullptr, 0));
        shell_.view = reinterpret_cast<std::intptr_t>(view_.GetSafeHwnd());
        LoadTestDictionary(language);
        folder_.AddLibrary(std::string(BASICSET_DRIVER_DIR) + "/" + page + ".so", "Driver/" + page + ".so");
        folder_.WriteMenu(key + "B.men", {{"GroupA", {page + ".dll"}}});
        StartSim(profile, 0);
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        ASSERT_EQ(pages_.Table().groupCount, 1);
    }
    void TearDown() override {
        pages_.UnloadDriver();
        if (view_.GetSafeHwnd() != nullptr) view_.DestroyWindow();
    }

    void SetState(const std::function<void(sim::b711::Settings&)>& change) {
        sim_.ModifyState(0, [&](sim::DeviceState& d) {
            sim::b711::Settings s = sim::b711::ReadSettings(d);
            change(s);
            sim::b711::WriteSettings(d, s);
        });
    }

    CWnd* At(int id) { return uitest::FindControl(&view_, id); }
    std::string TextOf(int id) { return At(id) != nullptr ? uitest::ReadText(At(id)) : std::string("<none>"); }
    bool Until(const std::function<bool()>& done) { return WaitWithEvents(done, kTimeoutMs); }

    // Enters the page and waits until its controls show what was read.
    void EnterAndShow() {
        pages_.OnMenuItemChosen(korvane::MakeSelection(0, 0));
        ASSERT_TRUE(Until([&] { return At(kFaultCurrent) != nullptr && !TextOf(kFaultCurrent).empty(); }));
        ASSERT_TRUE(Until([&] { return !busy_.IsBusy(); }));
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& r : boxes_.Requests()) out.push_back(r.caption + "/" + r.text);
        return out;
    }
    std::vector<int> CommandsSince(std::size_t from) {
        std::vector<int> out;
        const auto all = sim_.Requests();
        for (std::size_t i = from; i < all.size(); ++i) out.push_back(all[i].frame.command);
        return out;
    }

    CWnd view_;
    uitest::MessageBoxRecorder boxes_;
};

TEST_F(PressPageTest, Page07ShowsItsFaultCurrentTextsInEnglish) {
    Open("b711r07", "BasicSetPage07", "5C3DB7110407", "EN");
    EnterAndShow();
    EXPECT_EQ(TextOf(kFaultCurrent), "High: 22.0mA");
    EXPECT_NE(At(kSqrtMode), nullptr);
    EXPECT_NE(At(kDisplay1), nullptr);
}

TEST_F(PressPageTest, Page07EnterFailureShowsTheReEnterButtonUnderItsRule) {
    Open("b711r07", "BasicSetPage07", "5C3DB7110407");
    sim_.SetFault(0, 162, sim::Fault{sim::FaultKind::ResponseCode, 6, 0});
    pages_.OnMenuItemChosen(korvane::MakeSelection(0, 0));
    ASSERT_TRUE(Until([&] { return At(3015) != nullptr && uitest::IsShown(At(3015)); }));
    EXPECT_FALSE(uitest::IsShown(At(kFaultCurrent)));
    CRect rule, button;
    At(12048)->GetWindowRect(&rule);
    At(3015)->GetWindowRect(&button);
    EXPECT_EQ(button.left, rule.left);
    EXPECT_EQ(button.top, rule.bottom + 70);
}

TEST_F(PressPageTest, Page11HasNoDisplayOrSquareRootAndJudgesProtectionByTheCode) {
    Open("b711r11", "BasicSetPage11", "5C3DB7110411");
    SetState([](sim::b711::Settings& s) { s.writeProtect = 1; });
    const std::size_t mark = sim_.Requests().size();
    EnterAndShow();
    EXPECT_EQ(At(kDisplay1), nullptr);
    EXPECT_EQ(At(kSqrtMode), nullptr);
    EXPECT_EQ(TextOf(kFaultCurrent), "输出最大值(22.0mA)");
    const auto commands = CommandsSince(mark);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 15), 1) << "one command 15, no write-protect query";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 164), 0);
    for (const int id : {kRangeUnit, kDamping, kTransfer, kFaultCurrent, kCutOffEnable, kBackupButton, kRestoreButton})
        EXPECT_FALSE(uitest::IsEnabled(At(id))) << id;
    EXPECT_TRUE(uitest::IsEnabled(At(kWriteProtect)));
    EXPECT_TRUE(uitest::IsEnabled(At(kWriteButton)));
    EXPECT_TRUE(uitest::RenderToPng(At(12019)->GetParent(), uitest::OutputPath("basicset/BasicSetPage11.png")));
}

TEST_F(PressPageTest, Page11RejectedDampingShowsTwoBoxesDampingFirst) {
    Open("b711r11", "BasicSetPage11", "5C3DB7110411");
    EnterAndShow();
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::ResponseCode, 3, 0});
    ASSERT_TRUE(uitest::TypeText(At(kDamping), "7"));
    const std::size_t mark = sim_.Requests().size();
    ASSERT_TRUE(uitest::Click(At(kWriteButton)));
    ASSERT_TRUE(Until([&] { return boxes_.Requests().size() >= 2 && !busy_.IsBusy(); }));
    const auto texts = BoxTexts();
    EXPECT_EQ(texts.front(), "错误/错误: \"阻尼\"写入失败!");
    EXPECT_EQ(boxes_.Requests()[1].text.find("阻尼"), std::string::npos) << "then the closing box";
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{34}));
}

TEST_F(PressPageTest, Page13SpeaksChineseInEitherLanguage) {
    Open("b711r13", "BasicSetPage13", "5C3DB7110413", "EN");
    EnterAndShow();
    EXPECT_EQ(TextOf(kGroupProtect), "写保护设置:");
    EXPECT_EQ(TextOf(12032), "电流输出特性关联变量:");
    EXPECT_EQ(TextOf(kFaultCurrent), "输出最大值(22.0mA)");
    EXPECT_EQ(TextOf(kWriteButton), "写入");
    EXPECT_TRUE(uitest::RenderToPng(At(12019)->GetParent(), uitest::OutputPath("basicset/BasicSetPage13.png")));
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(At(12019)->GetParent(), CPoint(5, 5));
    ASSERT_FALSE(boxes_.Requests().empty());
    EXPECT_EQ(BoxTexts().back(), "提示/BasicSetPage11.dll");

    // The frame's own refusal of a typed text that is no number speaks Chinese too.
    const std::size_t mark = sim_.Requests().size();
    ASSERT_TRUE(uitest::TypeText(At(kDamping), "x"));
    ASSERT_TRUE(uitest::Click(At(kWriteButton)));
    EXPECT_EQ(BoxTexts().back(), "错误/错误: 输入的不是有效数字!");
    EXPECT_EQ(CommandsSince(mark), std::vector<int>{});
}

TEST_F(PressPageTest, Page13LeavesSquareRootModeAloneAndCutOffFollowsItsSwitch) {
    Open("b711r13", "BasicSetPage13", "5C3DB7110413");
    SetState([](sim::b711::Settings& s) { s.transferFunction = 0; });
    EnterAndShow();
    EXPECT_TRUE(uitest::IsEnabled(At(kSqrtMode))) << "no transfer-function rule";
    ASSERT_TRUE(uitest::ChooseComboEntry(At(kTransfer), 1));
    ASSERT_TRUE(uitest::ChooseComboEntry(At(kTransfer), 0));
    EXPECT_TRUE(uitest::IsEnabled(At(kSqrtMode)));
    EXPECT_FALSE(uitest::IsEnabled(At(kCutOffMode))) << "cut-off off in the instrument";
    ASSERT_TRUE(uitest::ChooseComboEntry(At(kCutOffEnable), "开启"));
    EXPECT_TRUE(uitest::IsEnabled(At(kCutOffMode)));
    EXPECT_TRUE(uitest::IsEnabled(At(kCutOffValue)));
}

TEST_F(PressPageTest, Page13FailedDisplayWriteShowsOnlyItsBox) {
    Open("b711r13", "BasicSetPage13", "5C3DB7110413");
    EnterAndShow();
    sim_.SetFault(0, 165, sim::Fault{sim::FaultKind::ResponseCode, 6, 0});
    ASSERT_TRUE(uitest::ChooseComboEntry(At(kDisplay1), 1));
    ASSERT_TRUE(uitest::ChooseComboEntry(At(kCutOffEnable), "开启"));
    ASSERT_TRUE(uitest::ChooseComboEntry(At(kWriteProtect), "开启"));
    const std::size_t mark = sim_.Requests().size();
    ASSERT_TRUE(uitest::Click(At(kWriteButton)));
    ASSERT_TRUE(Until([&] { return !boxes_.Requests().empty() && !busy_.IsBusy(); }));
    ASSERT_TRUE(Until([&] { return uitest::IsEnabled(At(kWriteButton)); }));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误/错误: \"液晶显示\"写入失败!"}));
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{165})) << "cut-off and protection stay unwritten";
}

}  // namespace
