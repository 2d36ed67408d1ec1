// TempRangePage01 through the real page host against the simulated
// temperature meter: the enter read, Read, the range and unit-only writes of
// command 142 with their exact bytes, the checks, the failed unit change,
// write protection, the failed enter, and screenshots in both languages.
#include "page_fixture.h"
#include "screen_check.h"

#include "dictionary/dictionary_files.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "rerange/temprange.h"
#include "sim/device_profile.h"
#include "sim/range_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace temprange_page_test {

using page_test::Bytes;
using page_test::Cat;
using page_test::Commands;
using page_test::FloatBytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace rerange::temp;

// The default language is "CN", which is why the message checks below compare literal Chinese
// text; only the screenshot tests pass a language of their own.
PageSetup TempSetup(std::string language = "CN") {
    return page_test::Titled({"TempRangePage01", "temp-range", "5C3DB7210142B.men", std::move(language)}, kTitle);
}

class TempRangePage : public page_test::PageFixture {
protected:
    // An ASSERT in here ends only this helper, not the test that called it, so a page that never
    // fills shows up as a failure here followed by further ones in the test body.
    void EnterPage() {
        Enter();
        // The lower limit being filled is the sign that the enter read has arrived; the null check
        // must come first because the lambda is polled before the page exists.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(kLower).empty(); }));
        Settle();
    }
    // Gives the unit code stored as the entry's item data, such as 32 or 33, not its position in
    // the list. -1 means that nothing is chosen or that the control is no combo box.
    int SelectedUnit() {
        auto* combo = dynamic_cast<CComboBox*>(Control(kUnit));
        if (combo == nullptr || combo->GetCurSel() < 0) return -1;
        return static_cast<int>(combo->GetItemData(combo->GetCurSel()));
    }
    // The range as the simulated meter holds it, nine bytes: the unit code, the upper value, then
    // the lower value. It shows what a write really changed, apart from what the page displays.
    Bytes Range() {
        const sim::DeviceState s = sim_.StateOf(0);
        const auto r = sim::Record(s, sim::range::kTemperatureRangeRecord);
        return {r.begin(), r.end()};
    }
};

TEST_F(TempRangePage, EnterReadsProtectionAndRangeAndShowsThreeDecimals) {
    Open(TempSetup());
    EnterPage();
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{15, {}}, {141, {0}}}));
    EXPECT_EQ(SelectedUnit(), 32);
    EXPECT_EQ(Text(kUpper), "150.000");
    EXPECT_EQ(Text(kLower), "-50.000");
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_TRUE(Boxes().empty());
    ClickAndSettle(kRead);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 141}));
}

TEST_F(TempRangePage, WriteSendsBothValuesInTheChosenUnit) {
    Open(TempSetup());
    EnterPage();
    // Called to drop the frames collected so far; otherwise 15 and 141 from entering would appear
    // in the comparison after the write.
    Frames();
    ASSERT_TRUE(Type(kUpper, "120.5"));
    ClickAndSettle(kWrite);
    // The payload inside Guarded is 1, the unit 32, then upper before lower. The lower value goes
    // along unchanged, since the command carries both.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{142, Guarded(Cat(Cat({1, 32}, FloatBytes(120.5f)), FloatBytes(-50.0f)))}}));
    EXPECT_EQ(Range(), Cat(Cat({32}, FloatBytes(120.5f)), FloatBytes(-50.0f)));
    EXPECT_EQ(Text(kUpper), "120.500");
    // Nothing typed: nothing sent, and the write succeeds.
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Boxes().empty());
    // Enter does not write on this page.
    ASSERT_TRUE(Type(kUpper, "99"));
    // The changed 99 is still unsent here, so a write set off by the key would produce a frame.
    ASSERT_TRUE(uitest::PressKey(Control(kUpper), VK_RETURN));
    Settle();
    EXPECT_TRUE(Frames().empty());
}

TEST_F(TempRangePage, UnitChangeSendsZerosForTheValuesAndReadsBack) {
    Open(TempSetup());
    EnterPage();
    Frames();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kUnit), "degF"));
    Settle();
    // The leading 0 and eight zero bytes mark a write of the unit alone. The meter converts its
    // own limits, so the page has to fetch them again with 141: 150 in unit 32 becomes 150 * 9 / 5
    // + 32 = 302 in unit 33.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{142, Guarded(Cat({0, 33}, Bytes(8, 0)))}, {141, {0}}}));
    EXPECT_EQ(SelectedUnit(), 33);
    EXPECT_EQ(Text(kUpper), "302.000");
    EXPECT_TRUE(Enabled(kRead));
    EXPECT_TRUE(Enabled(kWrite));
}

TEST_F(TempRangePage, AFailedUnitChangeClearsTheChoiceAndSaysSo) {
    Open(TempSetup(), [](sim::Simulator& s) { s.SetFault(0, 142, sim::Fault{sim::FaultKind::ResponseCode, 7}); });
    EnterPage();
    Frames();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kUnit), "degF"));
    Settle();
    // After the refusal no 141 follows, so the page does not read the range back.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{142}));
    EXPECT_EQ(SelectedUnit(), -1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 命令发送失败\n仪表拒绝了命令142：设备处于写保护状态（响应码7）。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    // With no unit chosen the write goes in the instrument's unit.
    ClearBoxes();
    // The fault was set without a count, so it is lifted before 142 is tried again.
    sim_.ClearFaults();
    ASSERT_TRUE(Type(kLower, "-10"));
    ClickAndSettle(kWrite);
    const std::vector<Frame> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    // Guarded puts two bytes in front of the payload, which moves the unit from index 1 to index
    // 3.
    EXPECT_EQ(frames[0].data.at(3), 32);
}

TEST_F(TempRangePage, ChecksRefuseBeforeAnyFrame) {
    Open(TempSetup());
    EnterPage();
    Frames();
    struct Row {
        const char* lower;
        const char* upper;
        std::string text;
    };
    // Each row spoils one limit and keeps the other valid, so the message must name the right
    // field. "nan" counts as no number, while "1e999" is a number too large for a float and gets
    // the range message.
    const std::vector<Row> rows{{"", "100", "错误: 温度表量程下限不能为空!"},
                                {"0", "", "错误: 温度表量程上限不能为空!"},
                                {"abc", "100", "温度表量程下限不是有效的数值，请输入数值。"},
                                {"nan", "100", "温度表量程下限不是有效的数值，请输入数值。"},
                                {"0", "1e999", "温度表量程上限超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"}};
    for (const Row& r : rows) {
        // Boxes pile up across rows, and the check below expects exactly one.
        ClearBoxes();
        ASSERT_TRUE(Type(kLower, r.lower));
        ASSERT_TRUE(Type(kUpper, r.upper));
        ClickAndSettle(kWrite);
        EXPECT_TRUE(Frames().empty()) << r.text;
        ASSERT_EQ(Boxes().size(), 1u) << r.text;
        EXPECT_EQ(Boxes()[0].text, r.text);
        // The refused text stays as typed, so the user can correct it.
        EXPECT_EQ(Text(kLower), r.lower);
        EXPECT_EQ(Text(kUpper), r.upper);
    }
}

TEST_F(TempRangePage, WriteProtectionAndAFailedEnter) {
    Open(TempSetup(), [](sim::Simulator& s) {
        s.ModifyState(0, [](sim::DeviceState& st) { sim::MutableRecord(st, "pv", 17)[15] = 1; });
        // The final 1 limits the fault to a single 141, so the first enter fails and the re-enter
        // below succeeds.
        s.SetFault(0, 141, sim::Fault{sim::FaultKind::ResponseCode, 6}, 1);
    });
    Enter();
    // EnterPage cannot be used here, as it waits for a lower limit that the failed read does not
    // deliver.
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }));
    Settle();
    EXPECT_TRUE(uitest::IsShown(Control(kEnterFailedNote)));
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    ExpectReEnterLayout(kRuleTop, kEnterFailedNote, kReEnter);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, (korvane::HostDictionary().Lookup("send_failed") + "\n仪表拒绝了命令141：设备专用命令错误（响应码6）。"));
    Frames();
    ClickAndSettle(kReEnter);
    // Only the failed 141 is repeated. The disabled controls below therefore rest on the
    // protection state read by 15 during the first enter.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{141, {0}}}));
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(Enabled(kWrite));
    EXPECT_FALSE(Enabled(kUnit));
    EXPECT_FALSE(Enabled(kLower));
    EXPECT_TRUE(Enabled(kRead));
}

// The parameter is the language, used both for the page setup and in the picture's file name, so
// the two runs do not overwrite each other.
class TempRangeScreens : public TempRangePage, public testing::WithParamInterface<std::string> {};

TEST_P(TempRangeScreens, Screenshot) {
    Open(TempSetup(GetParam()));
    EnterPage();
    screen_check::ExpectShot(Page(), uitest::OutputPath("rerange/TempRangePage01_" + GetParam() + ".png"),
                             {{.id = kUpper, .text = "150.000", .enabled = true},
                              {.id = kLower, .text = "-50.000", .enabled = true},
                              {.id = kUnit, .enabled = true},
                              {.id = kLabelUnit},
                              {.id = kLabelLower},
                              {.id = kLabelUpper},
                              {.id = kRead, .enabled = true},
                              {.id = kWrite, .enabled = true}});
}

INSTANTIATE_TEST_SUITE_P(Languages, TempRangeScreens, testing::Values("CN", "EN"));

}  // namespace temprange_page_test
