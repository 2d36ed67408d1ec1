// The level family's pure rules (display variables, custom unit codes, the
// input check and its planned steps) and BasicSetPage02's progress against a
// host stand-in.
#include "basicset/frame.h"
#include "basicset/level_family.h"
#include "basicset/variant02.h"
#include "common/value_format.h"
#include "fake_host.h"
#include "long_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace level_family_test {

using namespace basicset;
using namespace basicset::level;
using page_test::LongReply;

// Checks the level rules first as plain functions and then through one complete write. The
// table-driven tests list inputs beside expected results, and this helper flattens a code table to
// strings such as "2:Level", so one comparison covers codes, texts and order. The last test passes
// a control snapshot to WriteDeviceData, whose commands travel through HostLink to a FakeHost. Its
// callback logs each command and answers with a frame from LongReply, after which the test
// compares the planned progress range with the steps made.
std::vector<std::string> Texts(const std::vector<page::CodeText>& table) {
    std::vector<std::string> t;
    for (const auto& e : table) t.push_back(std::to_string(e.code) + ":" + e.text);
    return t;
}

struct DisplayCase {
    std::uint32_t flags;
    bool english;
    std::vector<std::string> expected;
};

// Two bits shape the list: 0x80 adds code 3, and 0x40 adds codes 7 to 9 and renames code 2. Bit
// 0x20 alone changes nothing. So 0xE0, which has all three bits, gives 0, 1, 2, 3, 7, 8, 9.
TEST(LevelFamily, DisplayVariablesFollowTheConfigurationFlags) {
    const std::vector<DisplayCase> cases{
        {0x00, true, {"0:Current", "1:Percent", "2:Level"}},
        {0x20, true, {"0:Current", "1:Percent", "2:Level"}},
        {0x80, true, {"0:Current", "1:Percent", "2:Level", "3:Temperature"}},
        {0x60, true,
         {"0:Current", "1:Percent", "2:Level (1st-2nd Float)", "7:Current (2nd Float)", "8:Percent (2nd Float)",
          "9:Level (2nd Float)"}},
        {0xE0, true,
         {"0:Current", "1:Percent", "2:Level (1st-2nd Float)", "3:Temperature", "7:Current (2nd Float)",
          "8:Percent (2nd Float)", "9:Level (2nd Float)"}},
        {0x40, false,
         {"0:电流值", "1:百分比", "2:第1浮子液位值", "7:第2浮子电流值", "8:第2浮子百分比", "9:第2浮子液位值"}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(Texts(DisplayVariables(c.flags, c.english)), c.expected);
    }

    // The items get the rebuilt table with its count.
    LevelData data;
    data.ConfigFlags[1].SetInteger(0x60);
    const auto table = RefreshDisplayVariables(data, true);
    EXPECT_EQ(table.size(), 6u);
    // Code 9 is listed only when bit 0x40 is set, so getting its text shows that the item uses the
    // rebuilt table and not the short one.
    data.DisplayLines[1].SetInteger(9);
    EXPECT_EQ(page::FormatEnumValue(data.DisplayLines[1]), "Level (2nd Float)");
}

// Letters A to Z are codes 0 to 25, 26 is the blank, 27 to 29 are "/", "-" and "^", and a digit is
// 30 plus its value. "M3" thus gives 12 and 33, and the rest of the five places is filled with 26.
TEST(LevelFamily, CustomUnitCharacterCodes) {
    using Codes = std::array<std::uint8_t, 5>;
    EXPECT_EQ(EncodeCustomUnit("M3"), (Codes{12, 33, 26, 26, 26}));
    EXPECT_EQ(EncodeCustomUnit("A/B-9"), (Codes{0, 27, 1, 28, 39}));
    EXPECT_EQ(EncodeCustomUnit(""), (Codes{26, 26, 26, 26, 26}));
    // Code 0 is the letter A, not an end mark, so decoding must go by the array's length. Trailing
    // blanks stay in the result.
    const char read[] = {0, 29, 39, 26, 26};
    EXPECT_EQ(DecodeCustomUnit(read), "A^9  ");
    const char all[] = {25, 27, 28, 30, 26};
    EXPECT_EQ(DecodeCustomUnit(all), "Z/-0 ");

    EXPECT_EQ(RefusedUnitChar("KG/M3"), std::nullopt);
    EXPECT_EQ(RefusedUnitChar("AB"), std::nullopt);
    // Lower case is refused, not converted, and the result names the offending character.
    EXPECT_EQ(RefusedUnitChar("a"), "a");
    EXPECT_EQ(RefusedUnitChar("M_"), "_");
    // A character of several UTF-8 bytes comes back whole, so that it can be shown as text.
    EXPECT_EQ(RefusedUnitChar("度C"), "度");
    EXPECT_EQ(RefusedUnitChar("ABCDE."), std::nullopt) << "only the first five characters count";
    EXPECT_EQ(RefusedUnitChar(std::string("A\xE5", 2)), "\xE5") << "a cut sequence is refused, not overrun";
}

// Builds the state of a control the user has altered: a combo passes its selected code, an edit
// passes no code and relies on the text.
ControlState Changed(std::optional<int> code, std::string text = "1") {
    ControlState s;
    s.changed = true;
    s.code = code;
    s.text = std::move(text);
    return s;
}

struct StepsCase {
    const char* name;
    ControlSnapshot controls;
    int page02;
    int withoutProtection;  // the 73K5 form: no protection combo, output mode 2 steps
};

// Steps are counted by block, not by control: four changed display controls cost 1, while a range
// with one changed limit costs 2.
TEST(LevelFamily, InputCheckPlansTheProgressSteps) {
    const std::vector<StepsCase> cases{
        {"nothing", {}, 0, 0},
        {"protection", {{kWriteProtect, Changed(1)}}, 1, 0},
        {"range", {{kUpperRange, Changed({})}, {kLowerRange, ControlState{false, {}, 0, "0"}}}, 2, 2},
        {"damping and fault", {{kDamping, Changed({})}, {kFaultCurrent, Changed(0)}}, 2, 2},
        {"display",
         {{kDisplay1, Changed(0)}, {kDisplay2, Changed(1)}, {kDisplay1Pos, Changed(1)}, {kDisplay2Pos, Changed(2)}},
         1, 1},
        {"limits", {{kLowerAlarmLimit, Changed({})}, {kUpperAlarmLimit, Changed({})}}, 2, 2},
        {"output mode", {{kOutputMode, Changed(1)}}, 3, 2},
        {"custom unit", {{kCustomUnit, Changed({}, "M")}, {kCustomFactor, Changed({})}}, 1, 1},
    };
    for (const StepsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two rules are whether the page has a protection combo and how many steps an output
        // mode change costs. That is why the same snapshot gives 3 here and 2 below in the output
        // mode case.
        const InputCheck a = CheckInput(c.controls, InputRules{true, 3});
        EXPECT_TRUE(a.refusal.empty()) << a.refusal;
        EXPECT_EQ(a.steps, c.page02);
        EXPECT_EQ(CheckInput(c.controls, InputRules{false, 2}).steps, c.withoutProtection);
    }
    // Without a protection combo its state is never asked for.
    EXPECT_TRUE(CheckInput({{kWriteProtect, Changed(std::nullopt)}}, InputRules{false, 2}).refusal.empty());
}

TEST(Page02Progress, TheRangeIsThePlannedStepsAndTheCustomUnitTakesNone) {
    testing_support::FakeHost host;
    const Variant& variant = Variant02();
    auto data = MakePageData(variant);
    page::HostLink link{data.get()};
    link.SetExeFunc(&testing_support::FakeHost::Entry);
    page::HostLinkHooks hooks;
    // The empty sleep hook keeps waits in the link from slowing the test.
    hooks.sleep = [](int) {};
    link.SetHooks(hooks);
    std::vector<int> sent;
    host.onCommand = [&](int command, testing_support::FakeHost::Reply& r) {
        sent.push_back(command);
        std::vector<std::uint8_t> request(host.request.begin(), host.request.begin() + host.requestCount);
        // A 17-byte record with unit 49, then the floats 1000.0, 0.0 and 1.0, high byte first. The
        // upper value agrees with the "1000" typed below.
        if (command == 15) request = {0, 0, 49, 0x44, 0x7A, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0};
        // The reply repeats the sub-command, which is the third request byte after the two guard
        // bytes. The size test avoids reading past a shorter request.
        if (command == 202) request = {request.size() > 2 ? request[2] : std::uint8_t{0}, 0x12, 0x40, 0};
        host.status[0] = 0;
        r.frame = LongReply(command, request);
        r.result = 1;
        return true;
    };
    PageUi ui;
    ControlSnapshot s{{kUpperRange, Changed({}, "1000")},
                      {kLowerRange, ControlState{false, {}, 0, "0"}},
                      {kOutputMode, Changed(1)},
                      {kCustomUnit, Changed({}, "CM")},
                      {kCustomFactor, Changed({}, "10")}};
    ASSERT_EQ(WriteDeviceData(variant, *data, link, s, ui), 1);
    EXPECT_EQ(sent, (std::vector<int>{35, 15, 238, 202, 201, 202}));
    EXPECT_EQ(host.progressRange, 6);
    // The plan is 2 for the range, 3 for the output mode and 1 for the custom unit, 6 in all. The
    // custom unit is counted in the range but makes no step call, which leaves 5.
    int steps = 0;
    for (const auto& c : host.calls) steps += c.code == plugin::EFC_STEP_PROGRESS;
    EXPECT_EQ(steps, 5);
}

}  // namespace level_family_test
