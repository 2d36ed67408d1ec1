// The level and float flow review plug-ins through the real page host
// against the simulated 73K5 level transmitters and the float flowmeter: the
// enter read's frames (fresh, on re-entry, after invalidation), a failing
// group with each page's own failure display and the re-enter, what the
// pages show, and their reports.
#include "review_page_fixture.h"

#include "review/level.h"
#include "sim/floatflow_profile.h"
#include "sim/level73k5_profile.h"
#include "sim/linetrim_table.h"

#include "pagehost/host_shell.h"

#include "platform/core.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace review_level_test {

using page_test::Bytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;
namespace fs = std::filesystem;

using review_page_fixture::LevelSetup;
using review_page_fixture::SetUserTrim;

// ReviewPage12 is the one plug-in of the three here that reports a failed read in a message box,
// has no sensor version row and captions its trim row differently. The shared test bodies branch
// on this.
bool IsFlow(const std::string& plugin) { return plugin == "ReviewPage12"; }

// The groups of the enter read, in order.
const std::vector<Frame> kGroups{
    {0, {}}, {12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}},
    {202, Guarded({0, 0, 0})}, {202, Guarded({3, 0, 0})}, {202, Guarded({255, 0, 0})},
};

// Half-open range over the nine entries of kGroups, with no bounds check, so `to` must stay at or
// below 9. Groups(1, 9) is everything but command 0, which the host has already read by the time
// the page is entered.
std::vector<Frame> Groups(std::size_t from, std::size_t to) { return review_page_fixture::Slice(kGroups, from, to); }



// Declares its own EnterPage, which hides the base one. The base version settles as soon as the
// page exists, whereas this one first waits for a button that marks the end of the read.
class LevelPage : public review_page_fixture::ReviewFixture {
protected:
    // The level pages' enter ends with the save button or the re-enter one.
    void EnterPage() {
        Enter();
        // A failed ASSERT leaves this helper but not the calling test, so the checks after
        // EnterPage still run and may report follow-up failures.
        ASSERT_NE(Page(), nullptr);
        // Either button ends the wait, so a failed read returns from here as well. A caller that
        // needs a good read has to check what the page shows.
        ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kSaveToPc)) || uitest::IsShown(Control(kReEnter)); }));
        Settle();
    }
};

class LevelEnter : public LevelPage, public testing::WithParamInterface<const char*> {};

// One page is entered three times, and each entry builds on what the one before left read. The
// steps can't be reordered or split without setting that state up again.
TEST_P(LevelEnter, ReadsTheGroupsWithoutHandshakeThenOnlyWhatIsUnread) {
    const std::string plugin = GetParam();
    Open(LevelSetup(plugin));
    // ProgressRange looks at the messages since the last Clear, so whatever opening the host sent
    // to the frame is dropped before the enter that is measured.
    shell_.Clear();
    EnterPage();
    // The host gave the identity (command 0 and the identification's two
    // codes); the sensor version of table 255 is still unread.
    EXPECT_EQ(Frames(), Groups(1, 9)) << "fresh";
    // The range is the size of kGroups, 9, although only 8 frames go out. Command 0 counts as a
    // step even when the host has already answered it.
    EXPECT_EQ(ProgressRange(), 9) << "one step a group, the identity's too";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(uitest::IsShown(Control(kValueIdentification)));

    EnterAgain(plugin.c_str());
    EXPECT_TRUE(Frames().empty()) << "re-entry: every group is read";

    // Invalidation also drops the identity, so the expected list is the whole of kGroups, command
    // 0 included. The comparison is exact, so an added handshake frame would fail it.
    pages_.BroadcastInvalidate();
    EnterAgain(plugin.c_str());
    EXPECT_EQ(Frames(), kGroups) << "after invalidation every group again, with no genuineness question";
}

INSTANTIATE_TEST_SUITE_P(Pages, LevelEnter, testing::Values("ReviewPage13", "ReviewPage01", "ReviewPage12"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// `command` is what the simulator leaves unanswered and `failing` is the index of the first group
// using it. The two must agree: 14 is at index 3, 15 at 4, and 202 first occurs at 6.
struct FailCase {
    const char* plugin;
    std::uint8_t command;
    std::size_t failing;   // index of kGroups
};

class LevelFailingGroup : public LevelPage, public testing::WithParamInterface<FailCase> {};

// The first half checks the page after the read has stopped, the second half the resumed read.
// Both expected frame lists come from c.failing, so a new case needs no frames of its own.
TEST_P(LevelFailingGroup, StopsThereWithItsOwnDisplayAndResumesOnReEnter) {
    const FailCase& c = GetParam();
    Open(LevelSetup(c.plugin));
    EnterFailingAt(c.command);
    // The range ends one past the failing group because the unanswered request was still sent.
    // With command 14 at index 3 the frames are 12, 13 and 14, and nothing after them.
    EXPECT_EQ(SentFrames(), Groups(1, c.failing + 1));
    if (IsFlow(c.plugin)) {
        // The box text is a fixed sentence, a line break and the command's number, here 15 for the
        // flow page's case.
        ExpectOneErrorBox("操作未能完成。" + UnansweredCn(c.command));
    } else {
        EXPECT_TRUE(Boxes().empty()) << "the level pages tell a failed read by the note alone";
    }
    for (const int id : std::initializer_list<int>{kValueIdentification, kValueUserTrim, kSaveToPc, 21023, kRuleMiddle})
        EXPECT_FALSE(uitest::IsShown(Control(id))) << id;
    // The control is hidden, but its text can still be read. The host already knows the identity
    // at this point, yet the page must keep the dashes until the whole read has succeeded.
    EXPECT_EQ(Text(kValueIdentification), "------") << "no value is shown as read";
    ExpectReEnterLayout(kRuleTop, kEnterFailedNote, kReEnter);

    ReEnter();
    // The resumed read starts with the failed group itself. For command 202 that is Groups(6, 9),
    // the three tables; for command 14 it is the six groups from index 3 on.
    EXPECT_EQ(Frames(), Groups(c.failing, 9)) << "the groups read before are not read again";
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
    EXPECT_NE(Text(kValueIdentification), "------");
    // ReEnter cleared the boxes before its click, so the flow page's earlier error box doesn't
    // count and this speaks for the resumed read alone.
    EXPECT_TRUE(Boxes().empty());
}

// The plug-in name alone serves as the test name, which works while each plug-in has one case. A
// second case for the same page needs a longer name, since gtest requires unique ones.
INSTANTIATE_TEST_SUITE_P(Groups, LevelFailingGroup,
                         testing::Values(FailCase{"ReviewPage13", 14, 3}, FailCase{"ReviewPage01", 202, 6},
                                         FailCase{"ReviewPage12", 15, 4}),
                         [](const testing::TestParamInfo<FailCase>& info) { return std::string(info.param.plugin); });

// --- the display ----------------------------------------------------------------

struct DisplayCase {
    // Becomes part of the gtest name, so it may hold only letters, digits and underscores and must
    // be unique among the cases.
    const char* name;
    const char* plugin;
    // Text of config.ini in UTF-8, which WriteConfig converts to GBK. The pointer is not owned, so
    // the string behind it must outlive the tests.
    const char* config;
    // Goes into the process value's record only. The sensor range keeps its own unit, which is why
    // the case with code 12 still expects mm there.
    std::uint8_t rangeUnit;
    std::array<std::uint8_t, 3> identification;   // table 255: embedded revision, sensor version, variant
    bool trimmed;
    // Written to the instrument even when `trimmed` is false. The untrimmed case with 5 points
    // expects 未校准, so the flag decides what is shown and not the count.
    std::uint8_t points;
    // Control id and the exact text expected, trailing blanks included. Controls that are not
    // listed go unchecked.
    std::vector<std::pair<int, std::string>> shown;
};

class LevelDisplay : public LevelPage, public testing::WithParamInterface<DisplayCase> {};

TEST_P(LevelDisplay, ShowsUnitsRevisionsAndTheTrimState) {
    const DisplayCase& c = GetParam();
    // The file is written before the host opens, so the device names are in place whenever they
    // are looked up.
    WriteConfig(c.config);
    Open(LevelSetup(c.plugin), [&c](sim::Simulator& s) {
        s.ModifyState(0, [&c](sim::DeviceState& state) {
            state.records["pv"][2] = c.rangeUnit;
            // Replaces the whole record with the three bytes, in the order in which table 255
            // returns them.
            state.records["config/255"] = {c.identification[0], c.identification[1], c.identification[2]};
            SetUserTrim(state, c.trimmed, c.points);
        });
    });
    EnterPage();
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
    // The flow page must not have the control at all, which is stricter than having it hidden. The
    // level pages must have it.
    EXPECT_EQ(Control(ValueOf(21041)) != nullptr, !IsFlow(c.plugin)) << "the sensor version row";
    if (IsFlow(c.plugin)) {
        EXPECT_EQ(Text(21040), "流量校准:");
    }
    EXPECT_EQ(Text(21038), "嵌入式软件版本号:");
}

// A section without entries, so the device name falls back to 未知设备. The cases keep c_str() of
// these strings, so they have to stay at namespace scope and unchanged.
const std::string kNoNames = "[DEVICE]\n";
// Each key is the first ten hex digits of the identification without its dashes: 5C3D-B716-070104
// is looked up as 5C3DB71607.
const std::string kShortKey = "[DEVICE]\n5C3D73C501=73K5 液位\n5C3DB71607=浮子流量计\n";

// The level pages show a revision byte as two digits: 0x23 gives 2.3, 0x10 gives 1.0 and 0x02
// gives 0.2. The flow page prints the byte in hexadecimal, 0x04. Bytes of table 255 also appear
// inside the identification, where embedded revision 0x23 ends the group 010123 and 0x04 ends
// 070104. A range unit that the page doesn't show, such as code 12, leaves the blank after the
// number, so "0.000 ~ 2000.000 " must keep its last space.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDisplay,
    testing::Values(
        DisplayCase{"LevelMillimetres", "ReviewPage13", kNoNames.c_str(), 49, {0x23, 0x10, 0x01}, true, 5,
                    {{kValueIdentification, "5C3D-73C5-010123-073C51"}, {kValueDeviceName, "未知设备"},
                     {ValueOf(21038), "2.3"}, {ValueOf(21039), "0.1"}, {ValueOf(21041), "1.0"},
                     {kValueUniversalRevision, "0x07"}, {kValueDeviceRevision, "0x01"},
                     {kValueHardwareRevision, "0x11"}, {kValueTag, "LT-73K5 "}, {kValueFinalAssembly, "712001"},
                     {kValueSensorRange, "0.000 ~ 6000.000 mm"}, {kValuePvRange, "0.000 ~ 2000.000 mm"},
                     {kValueDamping, "2.000 s"}, {kValueWriteProtect, "关"}, {kValueUserTrim, "已经过5点校准"}}},
        DisplayCase{"LevelPressureUnitUntrimmed", "ReviewPage01", kShortKey.c_str(), 12, {0x02, 0x00, 0x01}, false, 5,
                    {{kValueDeviceName, "73K5 液位"}, {kValuePvRange, "0.000 ~ 2000.000 "},
                     {kValueSensorRange, "0.000 ~ 6000.000 mm"}, {kValueUserTrim, "未校准"}}},
        DisplayCase{"LevelInch", "ReviewPage13", kNoNames.c_str(), 47, {0x02, 0x00, 0x01}, true, 11,
                    {{kValuePvRange, "0.000 ~ 2000.000 inch"}, {ValueOf(21038), "0.2"}}},
        // The float flowmeter answers its identification as it stands.
        DisplayCase{"FlowHexadecimal", "ReviewPage12", kShortKey.c_str(), 19, {0x04, 0x00, 0x07}, true, 16,
                    {{kValueIdentification, "5C3D-B716-070104-0B7601"}, {kValueDeviceName, "浮子流量计"},
                     {ValueOf(21038), "0x04"}, {ValueOf(21039), "0x01"},
                     {kValueSensorRange, "0.000 ~ 60.000 m3/h"}, {kValuePvRange, "0.000 ~ 40.000 m3/h"},
                     {kValueUserTrim, "已经过16点校准"}}},
        DisplayCase{"FlowSpecialUnit", "ReviewPage12", kNoNames.c_str(), 253, {0x04, 0x00, 0x07}, false, 0,
                    {{kValuePvRange, "0.000 ~ 40.000 Special"}, {kValueDeviceName, "未知设备"},
                     {kValueUserTrim, "未校准"}}}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// The page runs in Chinese here, yet the caption expected is the English one. The helper sends all
// three double-clicks and then wants exactly one box, so a box on every click would fail.
TEST_F(LevelPage, ThirdRightDoubleClickShowsThePageIdUnderItsEnglishCaption) {
    Open(LevelSetup("ReviewPage12"));
    EnterPage();
    ExpectPageIdOnThirdRightDoubleClick("ReviewPage12", "Note");
}

struct ScreenCase {
    const char* plugin;
    const char* language;
};

class LevelScreens : public LevelPage, public testing::WithParamInterface<ScreenCase> {};

// The picture is not compared with a stored one. The test passes when rendering succeeds, so a
// change in layout shows up only to someone who opens the PNG.
TEST_P(LevelScreens, Screenshot) {
    const ScreenCase& c = GetParam();
    Open(LevelSetup(c.plugin, c.language));
    EnterPage();
    // Both sides are C strings, so one is wrapped in std::string; comparing the pointers would
    // compare addresses instead of text.
    if (std::string(c.language) == "EN") {
        EXPECT_EQ(Text(21038), "Embedded software:");
        EXPECT_EQ(Text(21039), "Software revision:");
    }
    ExpectScreenshot(c.plugin, c.language);
}

INSTANTIATE_TEST_SUITE_P(Pages, LevelScreens,
                         testing::Values(ScreenCase{"ReviewPage13", "CN"}, ScreenCase{"ReviewPage13", "EN"},
                                         ScreenCase{"ReviewPage01", "CN"}, ScreenCase{"ReviewPage12", "CN"},
                                         ScreenCase{"ReviewPage12", "EN"}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             // Plug-in and language together, as in ReviewPage13EN, because two of
                             // the plug-ins are run in both languages and would otherwise repeat a
                             // name.
                             return std::string(info.param.plugin) + info.param.language;
                         });

// --- the decoders and the report's forms, without a page ------------------------

void Decode(page::CDeviceData& data, int command, const Bytes& bytes) {
    // Fetches the decoder the data registers for `command` and runs it on raw bytes, so replies
    // can be tried without a host or an instrument. A command without a decoder fails here and
    // leaves the data untouched.
    const page::Decoder decoder = data.DecoderOf(command);
    ASSERT_TRUE(decoder) << command;
    // Held while the decoder writes and released on return, so a test can read the items right
    // afterwards.
    const auto lock = data.Lock();
    decoder(page::ReplyData(bytes));
}

// Most significant byte first, whatever the machine's own order: 1.0f is 0x3F800000 and gives 3F
// 80 00 00. memcpy takes the bits without breaking the aliasing rules.
Bytes FloatBytes(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u)};
}

void SetFloat(page::CHartItem& item, float v) { item.StoreFloat(FloatBytes(v)); }

// A 13-byte reply for one point: the table at byte 0, the index at 1, `a` in bytes 4 to 7 and `b`
// in bytes 9 to 12. The bytes between stay zero.
Bytes Point202(std::uint8_t table, std::uint8_t index, float a, float b) {
    Bytes r{table, index, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto put = [&r](std::size_t at, float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        // The shift runs 24, 16, 8, 0. Starting at 9 the last byte written is 12, the end of the
        // array, so a further value would need a longer one.
        for (int k = 0; k < 4; ++k) r[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(u >> (24 - 8 * k));
    };
    put(4, a);
    put(9, b);
    return r;
}

// The three data objects are kept through the whole test, and later steps rely on values stored
// earlier. Each refused reply is checked through an item that must still be unread or must keep
// its old value.
TEST(LevelDecoders, StoreOnlyWhatTheFormHoldsAndNeverPastTheReply) {
    level::LevelData levelData(level::Form::Level), flowData(level::Form::Flow), debugData(level::Form::LevelDebug);
    Decode(levelData, 202, Point202(5, 10, 1.5f, 2.5f));
    Decode(levelData, 202, Point202(5, 11, 3.5f, 4.5f));
    EXPECT_FLOAT_EQ(levelData.PointB[10].GetFloat(), 2.5f);
    // Indexes count from 0, so 10 is the last point a level page takes. The item with index 11
    // exists in this form too and simply stays unread.
    EXPECT_TRUE(levelData.PointA[11].IsNotRead()) << "the level pages hold 11 points";
    Decode(flowData, 202, Point202(5, 15, 3.5f, 4.5f));
    Decode(flowData, 202, Point202(5, 16, 9.0f, 9.0f));
    // The reply for index 16 must have no effect: point 15 still holds its own 3.5 and not the 9.0
    // sent after it.
    EXPECT_FLOAT_EQ(flowData.PointA[15].GetFloat(), 3.5f) << "the flow page holds 16";
    Decode(flowData, 202, Point202(10, 0, 1.25f, 0));
    EXPECT_FLOAT_EQ(flowData.CutOff.GetFloat(), 1.25f);
    Decode(levelData, 202, Point202(10, 0, 1.25f, 0));
    EXPECT_TRUE(levelData.CutOff.IsNotRead());
    Decode(levelData, 202, {255, 0x23, 0x10, 0x01});
    EXPECT_EQ(levelData.SensorVersion.GetInteger(), 0x10);
    EXPECT_EQ(levelData.ConfigCodes[1].GetInteger(), 0x01);
    // The echo of a write: the table at byte 2, the values two bytes later.
    Decode(levelData, 201, {0, 0, 3, 7});
    EXPECT_EQ(levelData.UserPoints.GetInteger(), 7);
    Decode(levelData, 201, {0, 0, 255, 9, 9, 9});
    // 0x23 came from the 202 reply for table 255 above. Had the echo been decoded, one of its
    // nines would stand here.
    EXPECT_EQ(levelData.ConfigCodes[0].GetInteger(), 0x23) << "a write never carries the identification";
    // Selector 3 is none of the level family's; 11 is.
    Decode(levelData, 144, {3, 49, 0x40, 0x00, 0x00, 0x00});
    Decode(levelData, 144, {11, 49, 0x40, 0x00, 0x00, 0x00});
    EXPECT_TRUE(levelData.LevelValue(3).IsNotRead());
    // After the selector and the unit byte come 40 00 00 00, which is 2.0f.
    EXPECT_FLOAT_EQ(levelData.LevelValue(11).GetFloat(), 2.0f);
    Decode(levelData, 145, {0, 0, 1, 49, 0x41, 0x20, 0x00, 0x00});
    // The echo has its selector at byte 2, the unit at 3 and the float from byte 4: 41 20 00 00 is
    // 10.0f.
    EXPECT_FLOAT_EQ(levelData.LevelValue(1).GetFloat(), 10.0f);
    // The sensor block: the read fills every byte, the write's echo the
    // settings; a reply cut short leaves the rest unread.
    Decode(levelData, 146, {1, 2, 3, 4, 5, 161, 0x01, 0x00, 0x00, 0x10, 0x00, 0x20});
    EXPECT_EQ(levelData.MagnetPole.GetInteger(), 161);
    // Two-byte values are big-endian: bytes 6 and 7, 01 00, give 256, and bytes 10 and 11, 00 20,
    // give 32.
    EXPECT_EQ(levelData.SignalAmplitude.GetInteger(), 256);
    EXPECT_EQ(levelData.FloatSpacing.GetInteger(), 32);
    EXPECT_TRUE(levelData.WorkMode.IsNotRead());
    // The inspection record: only the build that keeps it; 22 bytes read,
    // a short reply leaves the float model unread.
    const Bytes inspection{'Q', 'C', ' ', 'Z', 'H', 'A', 'N', 'G', 23, 4, 9, 24, 0, 0, 'F', 'L'};
    Decode(debugData, 172, inspection);
    // The decoder is missing altogether on the normal level form, so running Decode with 172 on it
    // would fail the helper's own check.
    EXPECT_FALSE(levelData.HasDecoder(172));
    EXPECT_EQ(std::string(debugData.Inspector.Text().data(), 8), "QC ZHANG");
    EXPECT_EQ(debugData.InspectionDateBytes[0].GetInteger(), 23);
    // The reply ends after two letters of this field. Such a partial text must be left out and not
    // stored shortened.
    EXPECT_TRUE(debugData.DisplacerNumber.IsNotRead());
}

TEST(LevelReportForms, CustomUnitDisplayVariablesTotalsAndMediumFactor) {
    page::CHartTextItem unit = page::CHartTextItem::Ascii(5);
    const Bytes codes{7, 26, 29, 35, 27};
    unit.StoreText(codes);
    // Small codes count from A, so 7 is H and 0 is A. 26, 27, 28 and 29 stand for blank, slash,
    // minus and caret, and the digits follow, with 35 as 5 and 39 as 9.
    EXPECT_EQ(level::FormatCustomUnitText(unit), "H ^5/");
    // Past ASCII (200 + 65 wraps to a tab in a byte): no character of its own.
    unit.StoreText(Bytes{200, 28, 63, 0, 39});
    // 63 is refused for the same reason as 200: 63 + 65 is 128, the first value past ASCII.
    EXPECT_EQ(level::FormatCustomUnitText(unit), "?-?A9");

    struct VariableCase {
        int configByte, code;
        const char* key;
    };
    // An empty key means that the code names no variable under those flags. For code 2 the byte
    // 0x40 adds _1st, 0x20 alone adds nothing, and 0xE0 adds both suffixes.
    for (const VariableCase& c : {VariableCase{0x00, 2, "level"}, VariableCase{0x00, 3, ""}, VariableCase{0x00, 7, ""},
                                  VariableCase{0xE0, 2, "level_1st_2nd"}, VariableCase{0xE0, 3, "temperature"},
                                  VariableCase{0xE0, 9, "level_2nd"}, VariableCase{0x40, 2, "level_1st"},
                                  VariableCase{0x20, 2, "level"}, VariableCase{0xE0, 4, ""}})
        EXPECT_EQ(level::DisplayVariableKey(c.configByte, c.code), c.key) << c.configByte << " " << c.code;

    struct TotalCase {
        level::Form form;
        int flags, points, total;
    };
    // The points count only when flag 0x04 is set, and are limited to what the form holds. Level:
    // 19 without them, and 20 points cut to 11 give 30. Flow: 20 cut to 16 gives 35. The debug
    // form starts from 20, so 15 cut to 11 gives 31.
    for (const TotalCase& c : {TotalCase{level::Form::Level, 0x00, 5, 19}, TotalCase{level::Form::Level, 0x04, 20, 30},
                               TotalCase{level::Form::Flow, 0x04, 20, 35}, TotalCase{level::Form::LevelDebug, 0x00, 15, 20},
                               TotalCase{level::Form::LevelDebug, 0x04, 15, 31}}) {
        level::LevelData data(c.form);
        data.ConfigFlags[0].SetInteger(c.flags);
        data.UserPoints.SetInteger(c.points);
        EXPECT_EQ(level::ReportProgressTotal(data), c.total) << c.flags << " " << c.points;
    }

    struct MediumCase {
        int medium;
        float liquid, floatDensity, gasDensity, pressure, temperature;
        // Empty when the inputs allow no factor, which the report must be able to tell from a
        // computed number.
        std::optional<double> factor;
    };
    // The first two rows are the reference conditions for a liquid and for a gas, where the factor
    // is 1. The others must give no value instead of an infinity or a NaN.
    const MediumCase media[] = {
        {0, 1.0f, 7.9f, 0, 0, 0, 1.0},
        {1, 0, 0, 1.293f, 0.1013f, 293.15f, 1.0},
        {0, 1.0f, 1.0f, 0, 0, 0, std::nullopt},    // float as dense as the liquid: a zero divisor
        {0, 2.0f, 1.5f, 0, 0, 0, std::nullopt},    // a negative root
        {1, 0, 0, 1.293f, 0.0f, 293.15f, std::nullopt},
    };
    for (const MediumCase& c : media) {
        level::LevelData data(level::Form::Flow);
        // Selects the set of values to use, 0 for the liquid and 1 for the gas. Both sets are
        // filled each time, with zeros in the unused one, so reading the wrong set would not give
        // the 1.0 expected.
        data.ValueSetSelector.SetInteger(c.medium);
        SetFloat(data.ValueSet0Value[0], c.liquid);
        SetFloat(data.ValueSet0Value[1], c.floatDensity);
        SetFloat(data.ValueSet1Value[0], c.gasDensity);
        SetFloat(data.ValueSet1Value[1], c.pressure);
        SetFloat(data.ValueSet1Value[2], c.temperature);
        const std::optional<double> f = level::MediumFactorOf(data);
        // Stops the test on a mismatch, so when `f` holds a value below, c.factor holds one too
        // and may be dereferenced.
        ASSERT_EQ(f.has_value(), c.factor.has_value()) << c.medium << " " << c.liquid << " " << c.floatDensity;
        if (f) {
            EXPECT_NEAR(*f, *c.factor, 1e-5);
        }
    }
}

}  // namespace review_level_test
