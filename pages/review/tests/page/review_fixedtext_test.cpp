// The fixed-text review plug-ins through the real page host: ReviewPage11
// against the simulated B711 of firmware 62 (the genuineness question, the
// custom unit read by the enter job only, the read button's full read, the
// fixed Chinese failure box) and ReviewPage14 against the simulated vortex
// flowmeter (no question, no failure box); the screens keep their Chinese
// texts under an English host.
#include "review_page_fixture.h"

#include "review/fixedtext.h"
#include "sim/information_records.h"

#include <algorithm>
#include <string>
#include <vector>

namespace review_fixedtext_test {

using page_test::Bytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;

// The language is the host's setting. The tests pass "EN" here to show that the page's own texts
// stay Chinese all the same.
PageSetup Setup11(std::string language = "CN") {
    return review_page_fixture::ReviewSetup("ReviewPage11", "b711r62", "5C3DB7110462B.men", std::move(language));
}

PageSetup Setup14(std::string language = "CN") {
    return review_page_fixture::ReviewSetup("ReviewPage14", "vortex", "5C3DB7140101B.men", std::move(language));
}

// ReviewPage11's rows after the identity; the custom unit last.
std::vector<Frame> Rows11(bool customUnit) {
    // Nine rows without the custom unit, ten with it. The tests compare whole vectors, so the
    // order of the rows counts as much as their content.
    std::vector<Frame> rows{{12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}};
    for (const std::uint8_t t : {0, 1, 2, 3}) rows.push_back({202, Guarded({t, 0, 0})});
    if (customUnit) rows.push_back({239, {}});
    return rows;
}

// ReviewPage14's: the final assembly number it shows too.
std::vector<Frame> Rows14() {
    std::vector<Frame> rows{{12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}};
    // Eight rows in all: five commands without data, then command 202 for three tables. Tables 1
    // and 2, which ReviewPage11 reads, are not among them.
    for (const std::uint8_t t : {0, 3, 0xFF}) rows.push_back({202, Guarded({t, 0, 0})});
    return rows;
}

// Base of every page suite here. The ReviewPage11 tests look at frames through Sent(), the
// ReviewPage14 ones at the raw Frames(), where a handshake would show up as a surplus frame.
class FixedTextReview : public review_page_fixture::ReviewFixture {
protected:
    std::vector<Frame> Sent() { return page_test::WithoutHandshake(Frames()); }
};

// Follows one page through three reads: a fresh enter, an enter with everything held, and the
// button's read, which asks again for rows already held.
TEST_F(FixedTextReview, Page11ReadsTheCustomUnitOnEnterOnlyAndTheButtonReadsEverythingElse) {
    Open(Setup11());
    shell_.Clear();
    EnterPage();
    EXPECT_EQ(Sent(), Rows11(true)) << "fresh, after the genuineness question";
    // Ten rows, the identity's step and the handshake's make 12.
    EXPECT_EQ(ProgressRange(), 12) << "the handshake's step and one a row";
    EXPECT_TRUE(Boxes().empty());

    // Sent() above has already taken the first enter's frames, so an empty list here means that
    // this enter sent nothing.
    EnterAgain("ReviewPage11");
    EXPECT_TRUE(Sent().empty()) << "re-entry: every row is read";

    shell_.Clear();
    ASSERT_TRUE(uitest::Click(Control(kReadDevice)));
    Settle();
    EXPECT_EQ(Sent(), Rows11(false)) << "the full read: every row but the custom unit";
    // Nine rows, the identity and the handshake: 11, one less than on enter.
    EXPECT_EQ(ProgressRange(), 11) << "no step for the custom unit it never reads";
    EXPECT_TRUE(uitest::IsShown(Control(kValueZeroTrim)));
}

TEST_F(FixedTextReview, Page11FailureShowsItsFixedBox) {
    // An English host separates the two parts of the message: the first line is the plug-in's
    // fixed Chinese, the second, with the reason, follows the host's language.
    Open(Setup11("EN"));
    EnterFailingAt(14);
    ExpectOneErrorBox("错误: 命令发送失败!\nThe instrument did not answer command 14.");
    EXPECT_FALSE(uitest::IsShown(Control(kReadDevice)));
}

// Shared by the display suites of both pages. Only the controls listed in `shown` are compared,
// each by its exact text, so a case can be limited to what it changes.
struct DisplayCase {
    const char* name;
    const char* language;
    std::uint8_t rangeUnit;
    // Replaces byte 0 of "config/0", one bit a state. Bit 2 is the user trim, bits 3 and 4 are the
    // low and high trims: 0x18 shows both limits as trimmed and everything else as not done.
    std::uint8_t trimStates;
    std::vector<std::pair<int, std::string>> shown;
};

class Page11Display : public FixedTextReview, public testing::WithParamInterface<DisplayCase> {};

TEST_P(Page11Display, ShowsFixedChineseTextsInEveryLanguage) {
    const DisplayCase& c = GetParam();
    Open(Setup11(c.language), [&c](sim::Simulator& s) {
        s.ModifyState(0, [&c](sim::DeviceState& state) {
            state.records["pv"][2] = c.rangeUnit;
            state.records["config/0"][0] = c.trimStates;
            // The point counts are the same in every case: 4 temperature and 5 pressure points, 9
            // for linearisation, 3 for the user trim. A case with a clear bit therefore shows that
            // the state decides the text, even where a count is stored.
            state.records["config/1"] = {4, 5};
            state.records["config/2"] = {9};
            state.records["config/3"] = {3};
        });
    });
    EnterPage();
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
}

// Unit code 0 has no text, so the range in the last case ends with the space that otherwise parts
// number and unit. The expected string needs that trailing space.
INSTANTIATE_TEST_SUITE_P(
    Cases, Page11Display,
    testing::Values(
        DisplayCase{"AllDoneEnglishHost", "EN", 237, 0x3F,
                    {{kValuePvRange, "0.000 ~ 100.000 MPa"}, {kValueWriteProtect, "关闭"},
                     {kValueLinearisation, "9点线性化."}, {kValueTempCompensation, "4点温度, 5点压力补偿."},
                     {kValueUserTrim, "3点用户校准."}, {kValueHighLowTrim, "已校准下限, 已校准上限."},
                     {kValueZeroTrim, "已校准."}, {21038, "线性化:"}, {21037, "写保护状态:"},
                     {kSaveToPc, "保存信息到PC文件"}, {kReadDevice, "读取变送器信息"}}},
        DisplayCase{"LowAndHighFromTheBits", "CN", 240, 0x18,
                    {{kValuePvRange, "0.000 ~ 100.000 mH20"}, {kValueLinearisation, "未线性化."},
                     {kValueTempCompensation, "未补偿."}, {kValueUserTrim, "未校准."},
                     {kValueHighLowTrim, "已校准下限, 已校准上限."}, {kValueZeroTrim, "未校准."}}},
        DisplayCase{"NothingDone", "CN", 0, 0x00,
                    {{kValuePvRange, "0.000 ~ 100.000 "}, {kValueHighLowTrim, "下限未校准, 上限未校准."}}}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST_F(FixedTextReview, Page14ReadsWithoutAQuestionAndFailsWithoutABox) {
    Open(Setup14());
    shell_.Clear();
    EnterPage();
    // Compared without removing a handshake, so a question asked before the rows would fail the
    // test.
    EXPECT_EQ(Frames(), Rows14()) << "no genuineness question";
    // Eight rows and the identity make 9; there is no handshake step as on ReviewPage11.
    EXPECT_EQ(ProgressRange(), 9) << "one step a row, the identity's too";
    EnterAgain("ReviewPage14");
    EXPECT_TRUE(Frames().empty());

    // Drops what the page holds. Without this the enter would send nothing, as just seen, and the
    // fault on command 202 would never be met.
    pages_.BroadcastInvalidate();
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    EnterAgain("ReviewPage14");
    // No box announces the failure, so the re-enter button appearing is the sign that the read has
    // ended. Only then does the absence of a box mean anything.
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kReEnter)); }));
    Settle();
    EXPECT_TRUE(Boxes().empty()) << "a failed read shows no box";
    EXPECT_FALSE(uitest::IsShown(Control(kValueUserTrim)));
}

class Page14Display : public FixedTextReview, public testing::WithParamInterface<DisplayCase> {};

TEST_P(Page14Display, ShowsFlowUnitsAndFixedTexts) {
    const DisplayCase& c = GetParam();
    Open(Setup14(c.language), [&c](sim::Simulator& s) {
        s.ModifyState(0, [&c](sim::DeviceState& state) {
            state.records["pv"][2] = c.rangeUnit;
            state.records["config/0"][0] = c.trimStates;
            // The three bytes are one number, high byte first: 0x01E240 is 123456, the text
            // expected in the first case below.
            state.records[std::string(sim::info::kFinalAssemblyRecord)] = {0x01, 0xE2, 0x40};
        });
    });
    EnterPage();
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
}

// 0x04 sets only bit 2, the user trim. No point count is written for this page, and the text reads
// 0 points; with the bit clear it becomes the plain "not calibrated" text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Page14Display,
    testing::Values(DisplayCase{"LitresEnglishHost", "EN", 138, 0x04,
                                {{kValueWriteProtect, "关闭"}, {kValuePvRange, "0.000 ~ 120.000 l/h"}, {kValueUserTrim, "0点用户校准."},
                                 {21018, "0x01"}, {21021, "0x00"}, {kValueDeviceName, "未知设备"},
                                 {21038, "嵌入式软件版本号:"}, {21041, "传感器版本号:"},
                                 {21040, "用户校准:"}, {kValueFinalAssembly, "123456"}}},
                    DisplayCase{"NotCalibrated", "CN", 0, 0x00, {{kValueUserTrim, "未校准."}}}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// The size guards against entries lost or added. Code 12 is one the table does not have, and its
// lookup gives an empty text.
TEST(VortexFlowUnits, KeepTheFlowListsCodesAndOrderWithTheirOwnTexts) {
    const page::CodeTextTable units = fixedtext::VortexFlowUnits();
    ASSERT_EQ(units.size(), 36u);
    EXPECT_EQ(page::CodeTextOf(units, 138), "l/h");
    EXPECT_EQ(page::CodeTextOf(units, 83), "lb/d");
    EXPECT_EQ(page::CodeTextOf(units, 12), "");
}

struct ScreenCase {
    const char* plugin;
    const char* language;
};

class FixedTextScreens : public FixedTextReview, public testing::WithParamInterface<ScreenCase> {};

TEST_P(FixedTextScreens, Screenshot) {
    const ScreenCase& c = GetParam();
    // The name is a C string, so it is made a std::string first; a bare == would compare
    // addresses.
    Open(std::string(c.plugin) == "ReviewPage11" ? Setup11(c.language) : Setup14(c.language));
    EnterPage();
    // The same label is expected for both pages and both languages, which ties the picture to the
    // fixed Chinese texts.
    EXPECT_EQ(Text(21023), "变送器编码:");
    ExpectScreenshot(c.plugin, c.language);
}

INSTANTIATE_TEST_SUITE_P(Pages, FixedTextScreens,
                         testing::Values(ScreenCase{"ReviewPage11", "CN"}, ScreenCase{"ReviewPage11", "EN"},
                                         ScreenCase{"ReviewPage14", "CN"}, ScreenCase{"ReviewPage14", "EN"}));

}  // namespace review_fixedtext_test
