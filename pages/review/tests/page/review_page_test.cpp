// The review plug-ins through the real page host against the simulated
// multi-parameter flow transmitters: the enter read's frames (fresh, on
// re-entry, after the host invalidated the pages' data), a failing row and
// the re-enter that resumes it, and what the page shows.
#include "review_page_fixture.h"

#include "sim/parameter_records.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace review_page_test {

using page_test::Bytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;
using namespace review_page_fixture;

// Chinese unless a test asks otherwise; the failure and display tests compare Chinese texts and
// rely on that default.
PageSetup ReviewSetup(const char* plugin, std::string language = "CN") {
    return MultivarSetup(plugin, std::move(language));
}

// The rows of the enter read after the identity: message, tag block, sensor,
// range, final assembly number, the four configuration tables, the work type.
const std::vector<Frame> kRows{
    {12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}},
    {202, Guarded({0, 0, 0})}, {202, Guarded({1, 0, 0})}, {202, Guarded({2, 0, 0})}, {202, Guarded({3, 0, 0})},
    {204, Guarded({31, 4, 0})},
};

// Adds nothing to the fixture; the plain tests run on it directly and the three parameterised
// classes below derive from it.
class ReviewPage : public ReviewFixture {};

// Three entries in one session, each resting on what the one before left read, so their order
// matters: the first sends the challenge and the ten rows, the second nothing, the third command
// 0, the challenge and the ten rows again.
TEST_F(ReviewPage, EnterReadsEveryRowOnceThenOnlyWhatIsUnread) {
    Open(ReviewSetup("ReviewPage02"));
    EnterPage();
    // The expected 253 carries no data, so it matches what WithoutChallenge leaves of that frame;
    // the rows after it are compared with their data and in order.
    const Frame challenge{253, {}};
    EXPECT_EQ(WithoutChallenge(Frames()), Then({challenge}, kRows)) << "fresh: the host gave the identity";
    EXPECT_TRUE(Boxes().empty());

    // The handshake checks the reply it holds to its own challenge again.
    EnterAgain("ReviewPage02");
    EXPECT_TRUE(Frames().empty()) << "re-entry: every row is read";

    pages_.BroadcastInvalidate();
    EnterAgain("ReviewPage02");
    // Command 0 has to come before the challenge here, and after it there is no second command 0:
    // the lists are compared whole, so an extra or reordered request fails.
    EXPECT_EQ(WithoutChallenge(Frames()), Then({{0, {}}, challenge}, kRows))
        << "after invalidation: the handshake's identity read (which the identity row then needs no more), "
           "then every row";
}

struct FailCase {
    const char* plugin;
    std::uint8_t command;
    // Works as a count and as the failing row's index in kRows: 12 and 13 come before 14, so its
    // value is 2. It must be changed whenever a row is added ahead of the failing one.
    std::size_t rowsBefore;   // rows of kRows answered before the failing one
};

class ReviewFailingRow : public ReviewPage, public testing::WithParamInterface<FailCase> {};

// The failing command splits kRows in two: the first entry sends the rows up to and including it,
// the re-enter sends the rest starting with it again. Between the two, the values are hidden and
// the note and button stand in their place.
TEST_P(ReviewFailingRow, StopsThereShowsTheBoxAndResumesOnReEnter) {
    const FailCase& c = GetParam();
    Open(ReviewSetup(c.plugin));
    // After the connect, whose identification read is a 202 too.
    EnterFailingAt(c.command);
    // One past rowsBefore, because the failing request is itself sent: for command 14 the frames
    // are 12, 13 and 14.
    EXPECT_EQ(SentFrames(), Slice(kRows, 0, c.rowsBefore + 1));
    ExpectOneErrorBox("操作未能完成。" + UnansweredCn(c.command));
    for (const int id : std::initializer_list<int>{kValueIdentification, kValueZeroTrim, kSaveToPc, 21023, kRuleMiddle})
        EXPECT_FALSE(uitest::IsShown(Control(id))) << id;
    EXPECT_TRUE(uitest::IsShown(Control(kTitle)));
    ExpectReEnterLayout(kRuleTop, kEnterFailedNote, kReEnter);

    ReEnter();
    // The slice starts at the failed row, not after it. With 202 failing at index 5, the four
    // table reads and 204 go out, five frames in all.
    EXPECT_EQ(page_test::WithoutHandshake(Frames()), Slice(kRows, c.rowsBefore, kRows.size()))
        << "the rows read before are not read again";
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
    EXPECT_FALSE(uitest::IsShown(Control(kEnterFailedNote)));
    EXPECT_TRUE(Boxes().empty());
}

// The faults fall near the start, on the first of the four rows that share command 202, and on the
// last row, where the resume sends a single frame.
INSTANTIATE_TEST_SUITE_P(Rows, ReviewFailingRow,
                         testing::Values(FailCase{"ReviewPage02", 14, 2}, FailCase{"ReviewPage03", 202, 5},
                                         FailCase{"ReviewPage02", 204, 9}));

TEST_F(ReviewPage, AFailedHandshakeSendsNoRow) {
    // The fault is set as the simulator is opened, so the first handshake already meets it.
    Open(ReviewSetup("ReviewPage03"), [](sim::Simulator& s) { s.SetFault(0, 253, sim::Fault{sim::FaultKind::NoAnswer}); });
    Enter();
    // This entry ends at the re-enter button, so the test waits for that button itself. The null
    // check comes first because the page may not exist yet while the wait polls.
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }));
    Settle();
    EXPECT_TRUE(page_test::WithoutHandshake(Frames()).empty());
    // Asserted, because the next line would otherwise index an empty list.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
}

// --- the display ---------------------------------------------------------------

struct DisplayCase {
    const char* name;
    const char* plugin;
    // A bare pointer: the string behind it must outlive the registered cases, which is why the
    // texts are constants at namespace scope.
    const char* config;       // config.ini as written before the connect
    int workType;             // 204 selector 31 in the instrument
    std::uint8_t rangeUnit;   // command 15's unit in the instrument
    // The cases show how the bits read: 0x2F has bits 0, 1, 2, 3 and 5 set, giving the three table
    // trims, the upper trim and the zero trim; 0x18 has bits 3 and 4, giving the upper and lower
    // trims alone.
    std::uint8_t trimStates;  // 202 table 0 byte 1
    // Control id and expected text; a control left out of a case is not compared.
    std::vector<std::pair<int, std::string>> shown;
};

class ReviewDisplay : public ReviewPage, public testing::WithParamInterface<DisplayCase> {};

TEST_P(ReviewDisplay, ShowsTheItemsAsTheirTextsAndUnits) {
    const DisplayCase& c = GetParam();
    WriteConfig(c.config);
    Open(ReviewSetup(c.plugin), [&c](sim::Simulator& s) {
        s.ModifyState(0, [&c](sim::DeviceState& state) {
            sim::parameters::SetParameterIndex(state, 31, 0, static_cast<std::uint8_t>(c.workType));
            state.records["pv"][2] = c.rangeUnit;
            state.records["config/0"][0] = c.trimStates;
        });
    });
    EnterPage();
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
    const bool revisionRows = std::string(c.plugin) == "ReviewPage02";
    // On ReviewPage03 the control must not exist at all; being hidden would not pass.
    EXPECT_EQ(Control(kValueEmbeddedRevision) != nullptr, revisionRows);
    if (revisionRows) {
        EXPECT_EQ(Text(kLabelEmbeddedRevision), "嵌入式软件版本号:") << "the template's text stays";
    }
}

// Holds both forms of the key, the long one being the short one with 01 added. The Flow case
// expects the long key's name, so the long key wins when both are there.
const std::string kLongKey = "[DEVICE]\n5C3DB7150101=多参量 MV1\n5C3DB71501=短键\n";
const std::string kShortKey = "[DEVICE]\n5C3DB71501=多参量系列\n";
// The long key is present but its value is 0.000, and the page is expected to show the unknown
// name: that literal counts as no entry.
const std::string kLiteralMissing = "[DEVICE]\n5C3DB7150101=0.000\n";

// The unit text depends on the instrument's values: 188 prints Nm3/h and 237 prints MPa, while 12
// under work type 3 prints nothing and leaves the blank after the number. Message, tag and
// descriptor keep their padding, so the trailing blanks in the expected texts matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewDisplay,
    testing::Values(
        DisplayCase{"Flow", "ReviewPage02", kLongKey.c_str(), 0, 188, 0x2F,
                    {{kValueIdentification, "5C3D-B715-010101-0B7501"}, {kValueDeviceName, "多参量 MV1"},
                     {kValueEmbeddedRevision, "0.1"}, {kValueSoftwareRevision, "0.1"},
                     {kValueUniversalRevision, "0x07"}, {kValueDeviceRevision, "0x01"},
                     {kValueHardwareRevision, "0x11"}, {kValueMessage, "MULTIVARIABLE FLOW              "},
                     {kValueTag, "FT-MPT  "}, {kValueDescriptor, "FLOW MONITOR    "},
                     {kValueFinalAssembly, "750869"}, {kValueDate, "2026-12-16"},
                     {kValueSensorRange, "0.000 ~ 3200.000 Nm3/h"}, {kValuePvRange, "0.000 ~ 1600.000 Nm3/h"},
                     {kValueDamping, "2.000 s"}, {kValueWriteProtect, "关"},
                     {kValueLinearisation, "已经过3点线性化"}, {kValueTempCompensation, "已经过2点温度4点压力补偿"},
                     {kValueUserTrim, "已经过2点校准"}, {kValueHighLowTrim, "上限已校准, 下限未校准"},
                     {kValueZeroTrim, "已校准"}}},
        DisplayCase{"ShortKeyTemperature", "ReviewPage03", kShortKey.c_str(), 3, 12, 0x18,
                    {{kValueDeviceName, "多参量系列"}, {kValuePvRange, "0.000 ~ 1600.000 "},
                     {kValueLinearisation, "未校准"}, {kValueTempCompensation, "未校准"}, {kValueUserTrim, "未校准"},
                     {kValueHighLowTrim, "上限已校准, 下限已校准"}, {kValueZeroTrim, "未校准"}}},
        DisplayCase{"NoNamePressure", "ReviewPage02", kLiteralMissing.c_str(), 2, 237, 0x00,
                    {{kValueDeviceName, "未知"}, {kValuePvRange, "0.000 ~ 1600.000 MPa"},
                     {kValueHighLowTrim, "上限未校准, 下限未校准"}}}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST_F(ReviewPage, ThirdRightDoubleClickShowsThePageId) {
    Open(ReviewSetup("ReviewPage03"));
    EnterPage();
    ExpectPageIdOnThirdRightDoubleClick("ReviewPage03", "提示");
}

struct ScreenCase {
    const char* plugin;
    const char* language;
};

class ReviewScreens : public ReviewPage, public testing::WithParamInterface<ScreenCase> {};

// The labels, the button and a value in the host's language: the
// dictionary's texts, which the template's Chinese ones do not always match
// (damping).
TEST_P(ReviewScreens, ShowTheLanguagesTextsAndTheirScreenshot) {
    const ScreenCase& c = GetParam();
    Open(ReviewSetup(c.plugin, c.language));
    EnterPage();
    const bool english = std::string(c.language) == "EN";
    // Both the labels and a value follow the language, so a page that translates its labels alone
    // fails on the write protection value.
    const std::pair<int, const char*> shown[] = {
        {21023, english ? "Identification:" : "变送器编码:"},
        {21036, english ? "Damping:" : "阻尼时间:"},
        {21037, english ? "Write protection:" : "写保护状态:"},
        {kSaveToPc, english ? "Save to PC file" : "保存信息到PC文件"},
        {kValueWriteProtect, english ? "Off" : "关"},
    };
    for (const auto& [id, text] : shown) EXPECT_EQ(Text(id), text) << id;
    ExpectScreenshot(c.plugin, c.language);
}

INSTANTIATE_TEST_SUITE_P(Pages, ReviewScreens,
                         testing::Values(ScreenCase{"ReviewPage02", "CN"}, ScreenCase{"ReviewPage02", "EN"},
                                         ScreenCase{"ReviewPage03", "CN"}, ScreenCase{"ReviewPage03", "EN"}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             // Test names must be unique within the suite, and each plug-in
                             // appears twice, so the language is added: ReviewPage02CN,
                             // ReviewPage02EN.
                             return std::string(info.param.plugin) + info.param.language;
                         });

}  // namespace review_page_test
