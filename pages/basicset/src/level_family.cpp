// The float-type level transmitters' shared tables, checks, decoders and
// write blocks.
#include "basicset/level_family.h"

#include "common/device_data.h"
#include "common/reply_frame.h"
#include "common/str_printf.h"
#include "platform/implementation_settings.h"

#include <algorithm>

namespace basicset::level {
namespace {

using page::CodeText;

// The tables live at namespace scope because Bind passes on bare pointers into them; a table built
// locally would leave a binding dangling.
constexpr std::array<CodeText, 6> kRangeUnits{
    {{49, "mm"}, {48, "cm"}, {45, "m"}, {47, "inch"}, {44, "ft"}, {253, "Special"}}};
constexpr std::array<CodeText, 2> kAlarmEn{{{0, "Low: 3.8mA"}, {1, "High: 22.0mA"}}};
constexpr std::array<CodeText, 2> kAlarmCn{{{0, "输出最小值(3.8mA)"}, {1, "输出最大值(22.0mA)"}}};
constexpr std::array<CodeText, 2> kOutputModeEn{{{0, "PV=Float1"}, {1, "PV=Float1-Float2"}}};
constexpr std::array<CodeText, 2> kOutputModeCn{{{0, "PV=浮子1"}, {1, "PV=浮子1-浮子2"}}};
constexpr std::array<CodeText, 2> kOnOffEn{{{1, "On"}, {0, "Off"}}};
constexpr std::array<CodeText, 2> kOnOffCn{{{1, "开启"}, {0, "关闭"}}};
constexpr std::array<CodeText, 5> kDecimals{{{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}};

// One row of the display-variable table and the flags that bring it.
struct DisplayRow {
    CodeText en;
    CodeText cn;
    bool (*present)(std::uint32_t flags);
};
bool Always(std::uint32_t) { return true; }
// This test and the next two exclude each other and together cover every combination of the two
// bits, so exactly one row with code 2 is offered. With a single float the output mode bit plays
// no part.
bool BothFloatsDifference(std::uint32_t f) { return (f & kSecondFloatBit) && (f & kOutputModeBit); }
bool FirstFloatOnly(std::uint32_t f) { return (f & kSecondFloatBit) && !(f & kOutputModeBit); }
bool SingleFloat(std::uint32_t f) { return !(f & kSecondFloatBit); }
bool Temperature(std::uint32_t f) { return (f & kTemperatureBit) != 0; }
bool SecondFloat(std::uint32_t f) { return (f & kSecondFloatBit) != 0; }

const DisplayRow kDisplayRows[] = {
    {{0, "Current"}, {0, "电流值"}, Always},
    {{1, "Percent"}, {1, "百分比"}, Always},
    {{2, "Level (1st-2nd Float)"}, {2, "液位值(浮子1-浮子2)"}, BothFloatsDifference},
    {{2, "Level (1st Float)"}, {2, "第1浮子液位值"}, FirstFloatOnly},
    {{2, "Level"}, {2, "液位值"}, SingleFloat},
    {{3, "Temperature"}, {3, "温度值"}, Temperature},
    {{7, "Current (2nd Float)"}, {7, "第2浮子电流值"}, SecondFloat},
    {{8, "Percent (2nd Float)"}, {8, "第2浮子百分比"}, SecondFloat},
    {{9, "Level (2nd Float)"}, {9, "第2浮子液位值"}, SecondFloat},
};

// Codes of the custom unit's characters: letters take 0 to 25, these three follow, and the digits
// start at 30. EncodeUnitChar never yields 29.
constexpr std::uint8_t kSpaceCode = 26;
constexpr std::uint8_t kSlashCode = 27;
constexpr std::uint8_t kDashCode = 28;
constexpr std::uint8_t kFirstDigitCode = 30;

const ControlState* Find(const ControlSnapshot& s, int id) {
    const auto it = s.find(id);
    return it == s.end() ? nullptr : &it->second;
}
// A control missing from the snapshot counts as unchanged here but as unselected and empty in the
// next two tests, so a changed group that needs it is refused.
bool Changed(const ControlSnapshot& s, int id) {
    const ControlState* c = Find(s, id);
    return c != nullptr && c->changed;
}
bool Selected(const ControlSnapshot& s, int id) {
    const ControlState* c = Find(s, id);
    return c != nullptr && c->code.has_value();
}
bool Empty(const ControlSnapshot& s, int id) {
    const ControlState* c = Find(s, id);
    return c == nullptr || c->text.empty();
}

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

LevelData::LevelData(const page::DecoderOptions& options) : BasicSetData(options) {
    Register(LowerAlarmLimit);
    Register(UpperAlarmLimit);
}

page::CodeTextTable RangeUnits() { return kRangeUnits; }
page::CodeTextTable AlarmCurrents(bool english) { return english ? page::CodeTextTable(kAlarmEn) : kAlarmCn; }
page::CodeTextTable OutputModes(bool english) {
    return english ? page::CodeTextTable(kOutputModeEn) : kOutputModeCn;
}
page::CodeTextTable OnOff(bool english) { return english ? page::CodeTextTable(kOnOffEn) : kOnOffCn; }
page::CodeTextTable Decimals() { return kDecimals; }

std::vector<page::CodeText> DisplayVariables(std::uint32_t configFlags1, bool english) {
    std::vector<page::CodeText> table;
    // Without temperature, a second float with the output mode bit set gives codes 0, 1, 2, 7, 8
    // and 9. A single float with temperature gives 0, 1, 2 and 3.
    for (const DisplayRow& row : kDisplayRows)
        if (row.present(configFlags1)) table.push_back(english ? row.en : row.cn);
    return table;
}

page::CodeTextTable RefreshDisplayVariables(LevelData& data, bool english) {
    const auto lock = data.Lock();
    data.DisplayTable = DisplayVariables(static_cast<std::uint32_t>(data.ConfigFlags[1].GetInteger()), english);
    const int count = static_cast<int>(data.DisplayTable.size());
    data.DisplayLines[0].SetTable(data.DisplayTable.data(), count);
    data.DisplayLines[1].SetTable(data.DisplayTable.data(), count);
    return data.DisplayTable;
}

// Takes upper-case letters only: 'C' gives 2 and '7' gives 30 + 7 = 37, while 'c' gives nothing.
std::optional<std::uint8_t> EncodeUnitChar(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(kFirstDigitCode + (c - '0'));
    if (c == ' ') return kSpaceCode;
    if (c == '/') return kSlashCode;
    if (c == '-') return kDashCode;
    return std::nullopt;
}

// The result has a code in every position: "M/H" becomes 12, 27, 7 and then 26 for the rest.
// Longer text is cut off, and a character without a code turns into a space, which is why
// CheckInput asks RefusedUnitChar first.
std::array<std::uint8_t, kCustomUnitLength> EncodeCustomUnit(std::string_view text) {
    std::array<std::uint8_t, kCustomUnitLength> codes;
    codes.fill(kSpaceCode);
    for (std::size_t k = 0; k < codes.size() && k < text.size(); ++k) codes[k] = EncodeUnitChar(text[k]).value_or(kSpaceCode);
    return codes;
}

// Reverses EncodeCustomUnit, except that the padding stays: a short unit comes back with trailing
// spaces.
std::string DecodeCustomUnit(std::span<const char> codes) {
    std::string text;
    for (std::size_t k = 0; k < kCustomUnitLength && k < codes.size(); ++k) {
        const auto c = static_cast<std::uint8_t>(codes[k]);
        if (c == kSpaceCode) text += ' ';
        else if (c == kSlashCode) text += '/';
        else if (c == kDashCode) text += '-';
        else if (c >= kFirstDigitCode && c <= kFirstDigitCode + 9) text += static_cast<char>('0' + (c - kFirstDigitCode));
        else text += static_cast<char>('A' + c);
    }
    return text;
}

// Looks at no more characters than EncodeCustomUnit encodes, so a bad one beyond that is not
// reported. A multi-byte character is returned whole: in "KG€" the lead byte 0xE2 gives length 3
// and the result is "€".
std::optional<std::string> RefusedUnitChar(std::string_view text) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < kCustomUnitLength && at < text.size(); ++k) {
        const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[at])), text.size() - at);
        if (length != 1 || !EncodeUnitChar(text[at])) return std::string(text.substr(at, length));
        at += length;
    }
    return std::nullopt;
}

// Checks the changed controls in a fixed order, stops at the first refusal and adds up the steps
// the changes will take. Unchanged groups are skipped, so an empty field that was not touched does
// not block the rest. Changing the lower range and the damping gives 2 + 1 = 3 steps.
InputCheck CheckInput(const ControlSnapshot& s, const InputRules& rules) {
    InputCheck r;
    // Returns a copy of r, so anything that goes with the key must be set before the call, as
    // r.argument is for a refused unit character.
    const auto refuse = [&r](const char* key) {
        r.refusal = key;
        return r;
    };
    if (rules.writeProtectCombo && Changed(s, kWriteProtect)) {
        if (!Selected(s, kWriteProtect)) return refuse("sel_protect_state");
        r.steps += 1;
    }
    if (Changed(s, kLowerRange) || Changed(s, kUpperRange)) {
        if (Empty(s, kLowerRange)) return refuse("error_input_lrv");
        if (Empty(s, kUpperRange)) return refuse("error_input_urv");
        r.steps += 2;
    }
    if (Changed(s, kDamping)) {
        if (Empty(s, kDamping)) return refuse("error_input_damp");
        r.steps += 1;
    }
    if (Changed(s, kFaultCurrent)) {
        if (!Selected(s, kFaultCurrent)) return refuse("error_sel_ao_alarm");
        r.steps += 1;
    }
    // WriteDisplayLines sends all four selections in one command, so changing one requires the
    // other three as well and counts as a single step.
    if (Changed(s, kDisplay1) || Changed(s, kDisplay1Pos) || Changed(s, kDisplay2) || Changed(s, kDisplay2Pos)) {
        if (!Selected(s, kDisplay1)) return refuse("error_sel_display1");
        if (!Selected(s, kDisplay1Pos)) return refuse("error_sel_display1_pos");
        if (!Selected(s, kDisplay2)) return refuse("error_sel_display2");
        if (!Selected(s, kDisplay2Pos)) return refuse("error_sel_display2_pos");
        r.steps += 1;
    }
    // WriteAlarmLimit sends one limit per call, so the two limits are checked and counted apart.
    if (Changed(s, kLowerAlarmLimit)) {
        if (Empty(s, kLowerAlarmLimit)) return refuse("error_input_1st_lal");
        r.steps += 1;
    }
    if (Changed(s, kUpperAlarmLimit)) {
        if (Empty(s, kUpperAlarmLimit)) return refuse("error_input_1st_hal");
        r.steps += 1;
    }
    if (Changed(s, kOutputMode)) {
        if (!Selected(s, kOutputMode)) return refuse("error_sel_pv_mode");
        r.steps += rules.outputModeSteps;
    }
    if (Changed(s, kCustomUnit) || Changed(s, kCustomFactor)) {
        if (Empty(s, kCustomUnit)) return refuse("error_input_custom_unit");
        if (Empty(s, kCustomFactor)) return refuse("error_input_custom_unit_factor");
        // Find cannot return null here, because Empty has already refused a missing control.
        if (auto refused = RefusedUnitChar(Find(s, kCustomUnit)->text)) {
            r.argument = std::move(*refused);
            return refuse("error_input_unit_char");
        }
        r.steps += 1;
    }
    return r;
}

// The lambdas refer to the two items themselves, which must therefore live as long as the decoders
// installed in t. A reply with no selector byte or with an unknown selector leaves both items as
// they were.
void InstallAlarmLimitDecoders(page::CDeviceData& t, page::CHartItem& lower, page::CHartItem& upper) {
    const auto limit = [&lower, &upper](std::uint8_t selector) -> page::CHartItem* {
        if (selector == kLowerLimitSelector) return &lower;
        if (selector == kUpperLimitSelector) return &upper;
        return nullptr;
    };
    // 144: selector, a byte the page does not keep, the float.
    t.SetDecoder(144, [limit](const page::ReplyData& d) {
        const auto selector = d.Byte(0);
        if (page::CHartItem* item = selector ? limit(*selector) : nullptr) d.Float(*item, 2);
    });
    // 145 repeats its request: guard prefix, selector, unit, float.
    t.SetDecoder(145, [limit](const page::ReplyData& d) {
        const auto selector = d.Byte(2);
        if (page::CHartItem* item = selector ? limit(*selector) : nullptr) d.Float(*item, 4);
    });
}

// Stores the flag bytes from a read reply (202) and from the echo of a write (201), where the two
// guard bytes shift the record: flags at 1 and 2 move to 3 and 4. The codes of sub-command 255 are
// taken from 202 only.
void InstallConfigFlagDecoders(page::CDeviceData& t) {
    t.SetDecoder(202, [&t](const page::ReplyData& d) {
        const auto sub = d.Byte(0);
        if (!sub) return;
        if (*sub == 0) {
            d.Integer(t.ConfigFlags[0], 1);
            d.Integer(t.ConfigFlags[1], 2);
        } else if (*sub == 255) {
            d.Integer(t.ConfigCodes[0], 1);
            d.Integer(t.ConfigCodes[1], 3);
        }
    });
    // 201 repeats its request: guard prefix, sub-command, record.
    t.SetDecoder(201, [&t](const page::ReplyData& d) {
        // An absent byte also compares unequal, so a reply too short for a sub-command is dropped
        // by the same test.
        if (d.Byte(2) != std::optional<std::uint8_t>{0}) return;
        d.Integer(t.ConfigFlags[0], 3);
        d.Integer(t.ConfigFlags[1], 4);
    });
}

int WriteAlarmCurrent(WriteContext& c) { return WriteCode(c, kFaultCurrent, 163); }

int WriteAlarmLimit(WriteContext& c, std::uint8_t selector, int control) {
    std::uint8_t unit;
    {
        const auto lock = c.data.Lock();
        unit = static_cast<std::uint8_t>(c.data.RangeUnit.GetInteger());
    }
    SetRequest(c.link, {kGuard0, kGuard1, Lit(selector), Lit(unit)});
    // Raises the count from the four bytes just set to 8, making room for the float in bytes 4 to
    // 7, where the 145 decoder reads it back.
    c.link.SetRequestCount(8);
    c.link.SetRequestFloat(4, c.Value(control));
    return c.Send(145);
}

int WriteDisplayLines(WriteContext& c) {
    SetRequest(c.link, {Lit(CodeByte(c, kDisplay1)), Lit(CodeByte(c, kDisplay2)), Lit(CodeByte(c, kDisplay1Pos)),
                        Lit(CodeByte(c, kDisplay2Pos))});
    return c.Send(165);
}

// Sends unit text and factor together: guard bytes in 0 and 1, character codes from 2, the factor
// in 7 to 10 and the stored unit code in 11.
int WriteCustomUnit(WriteContext& c) {
    const auto it = c.controls.find(kCustomUnit);
    const auto codes = EncodeCustomUnit(it == c.controls.end() ? std::string_view{} : it->second.text);
    std::uint8_t unitCode;
    {
        const auto lock = c.data.Lock();
        unitCode = static_cast<std::uint8_t>(c.data.CustomUnitCode.GetInteger());
    }
    std::vector<RequestByte> request{kGuard0, kGuard1};
    for (const std::uint8_t code : codes) request.push_back(Lit(code));
    // Pads over the factor's place so that the unit code lands in byte 11. The factor is written
    // after SetRequest, which would otherwise overwrite it with the padding.
    request.resize(11);
    request.push_back(Lit(unitCode));
    SetRequest(c.link, request);
    c.link.SetRequestFloat(7, FactorToDevice(c.Value(kCustomFactor)));
    return c.link.SendHartCommand(238);
}

// Changes one bit by reading, modifying and writing back. The first 202 refreshes ConfigFlags
// through the decoder, so the other bits keep the instrument's present state. A failed read or
// write returns 0 before anything further is sent.
int WriteOutputModeFlags(WriteContext& c) {
    SetRequest(c.link, {kGuard0, kGuard1, Lit(0), Lit(0), Lit(0)});
    if (c.Send(202) != 1) return 0;
    std::uint8_t flags0;
    std::uint8_t flags1;
    {
        const auto lock = c.data.Lock();
        flags0 = static_cast<std::uint8_t>(c.data.ConfigFlags[0].GetInteger());
        flags1 = static_cast<std::uint8_t>(c.data.ConfigFlags[1].GetInteger());
    }
    // Any result other than code 1, a missing selection included, clears the bit.
    if (c.Code(kOutputMode) == 1) flags1 |= kOutputModeBit;
    else flags1 &= static_cast<std::uint8_t>(~kOutputModeBit);
    // The whole twenty-byte record: sub-command 0, the two flags, zeros.
    std::vector<RequestByte> record{kGuard0, kGuard1, Lit(0), Lit(flags0), Lit(flags1)};
    record.resize(20);
    SetRequest(c.link, record);
    if (c.Send(201) != 1) return 0;
    // The reply to sub-command 255 carries the two ConfigCodes, and the outcome of this command is
    // the method's result.
    SetRequest(c.link, {kGuard0, kGuard1, Lit(255), Lit(0), Lit(0)});
    return c.Send(202);
}

// Each entry fills just one of ShownValue's three places: a code, a number or a text. The caller
// chooses the two limit items, as for InstallAlarmLimitDecoders.
ShownValues ShowCommon(const BasicSetData& d, const page::CHartItem& lower, const page::CHartItem& upper) {
    const auto code = [](const page::CHartItem& i) { return ShownValue{i.GetInteger(), {}, {}}; };
    const auto value = [](float v) { return ShownValue{{}, v, {}}; };
    const int unit = d.RangeUnit.GetInteger();
    std::string unitText(page::CodeTextOf(RangeUnits(), unit));
    // A unit outside the table is shown as its byte in hex, for example 240 as 0xF0; the mask
    // keeps it to two digits.
    if (unitText.empty()) unitText = page::StrPrintf("0x%02X", static_cast<unsigned>(unit & 0xFF));
    const auto text = d.CustomUnitText.Text();
    return {
        {kRangeUnit, code(d.RangeUnit)},
        {kLowerRange, value(d.LowerRangeValue.GetFloat())},
        {kUpperRange, value(d.UpperRangeValue.GetFloat())},
        {kDamping, value(d.Damping.GetFloat())},
        {kDisplay1, code(d.DisplayLines[0])},
        {kDisplay2, code(d.DisplayLines[1])},
        {kDisplay1Pos, code(d.DisplayLines[2])},
        {kDisplay2Pos, code(d.DisplayLines[3])},
        {kFaultCurrent, code(d.AlarmDirection)},
        {kLowerAlarmLimit, value(lower.GetFloat())},
        {kUpperAlarmLimit, value(upper.GetFloat())},
        {kLowerLimitUnit, ShownValue{{}, {}, unitText}},
        {kUpperLimitUnit, ShownValue{{}, {}, unitText}},
        {kCustomUnit, ShownValue{{}, {}, DecodeCustomUnit(text)}},
        {kCustomFactor, value(FactorFromDevice(d.CustomUnitFactor.GetFloat()))},
    };
}

// The count comes from the English table alone, so the Chinese table must have as many entries,
// with the same codes in the same order.
ComboBinding Bind(int control, page::CodeTextTable en, page::CodeTextTable cn, page::CHartEnumItem BasicSetData::*item) {
    return {control, en.data(), cn.data(), static_cast<int>(en.size()), item};
}

}  // namespace basicset::level
