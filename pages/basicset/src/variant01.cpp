// BasicSetPage01: the basic settings page of the 73K5 level transmitters.
// Tables first; code for the family's own decoders, the custom unit, the
// output-mode record and the service PIN gating.
#include "basicset/variant01.h"

#include "common/str_printf.h"
#include "platform/implementation_settings.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace basicset {
namespace v01 {
namespace {

using page::CodeText;

constexpr std::array<CodeText, 2> kAlarmEn{{{0, "Low: 3.8mA"}, {1, "High: 22.0mA"}}};
constexpr std::array<CodeText, 2> kAlarmCn{{{0, "输出最小值(3.8mA)"}, {1, "输出最大值(22.0mA)"}}};
constexpr std::array<CodeText, 2> kOutputModeEn{{{0, "PV=Float1"}, {1, "PV=Float1-Float2"}}};
constexpr std::array<CodeText, 2> kOutputModeCn{{{0, "PV=浮子1"}, {1, "PV=浮子1-浮子2"}}};
constexpr std::array<CodeText, 6> kRangeUnits{
    {{49, "mm"}, {48, "cm"}, {45, "m"}, {47, "inch"}, {44, "ft"}, {253, "Special"}}};
constexpr std::array<CodeText, 5> kDecimals{{{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}};

// Display variables: the entries and when each is offered.
struct DisplayEntry {
    CodeText en;
    CodeText cn;
    bool (*present)(std::uint8_t flags1);
};
constexpr std::uint8_t kOutputModeBit = 0x20;
constexpr std::uint8_t kSecondFloatBit = 0x40;
constexpr std::uint8_t kTemperatureBit = 0x80;
bool Always(std::uint8_t) { return true; }
bool Difference(std::uint8_t f) { return (f & kSecondFloatBit) != 0 && (f & kOutputModeBit) != 0; }
bool FirstFloat(std::uint8_t f) { return (f & kSecondFloatBit) != 0 && (f & kOutputModeBit) == 0; }
bool OneFloat(std::uint8_t f) { return (f & kSecondFloatBit) == 0; }
bool Temperature(std::uint8_t f) { return (f & kTemperatureBit) != 0; }
bool SecondFloat(std::uint8_t f) { return (f & kSecondFloatBit) != 0; }
const DisplayEntry kDisplayEntries[] = {
    {{0, "Current"}, {0, "电流值"}, Always},
    {{1, "Percent"}, {1, "百分比"}, Always},
    {{2, "Level (1st-2nd Float)"}, {2, "液位值(浮子1-浮子2)"}, Difference},
    {{2, "Level (1st Float)"}, {2, "第1浮子液位值"}, FirstFloat},
    {{2, "Level"}, {2, "液位值"}, OneFloat},
    {{3, "Temperature"}, {3, "温度值"}, Temperature},
    {{7, "Current (2nd Float)"}, {7, "第2浮子电流值"}, SecondFloat},
    {{8, "Percent (2nd Float)"}, {8, "第2浮子百分比"}, SecondFloat},
    {{9, "Level (2nd Float)"}, {9, "第2浮子液位值"}, SecondFloat},
};

constexpr int kDisplayControls[] = {kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos};
constexpr float kFactorScale = 1000.0f;
constexpr std::uint8_t kPinQuery = 0;
constexpr std::uint8_t kPinQueryWithWords = 1;

const Level73K5Data& Data(const BasicSetData& d) { return static_cast<const Level73K5Data&>(d); }

bool Changed(const ControlSnapshot& s, int id) {
    const auto it = s.find(id);
    return it != s.end() && it->second.changed;
}
bool AnyChanged(const ControlSnapshot& s, std::initializer_list<int> ids) {
    return std::any_of(ids.begin(), ids.end(), [&s](int id) { return Changed(s, id); });
}
const ControlState* State(const ControlSnapshot& s, int id) {
    const auto it = s.find(id);
    return it == s.end() ? nullptr : &it->second;
}
bool Empty(const ControlSnapshot& s, int id) {
    const ControlState* c = State(s, id);
    return c == nullptr || c->text.empty();
}
bool Selected(const ControlSnapshot& s, int id) {
    const ControlState* c = State(s, id);
    return c != nullptr && c->code.has_value();
}

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }

// The checks before a write, in their order; the first refusal raises its
// box and nothing is sent.
bool CheckInput(const ControlSnapshot& s, const PageUi& ui) {
    const auto refuse = [&ui](std::string_view key) {
        if (ui.messageBox) ui.messageBox(key, "error", kMbIconHand);
        return false;
    };
    if (AnyChanged(s, {kLowerRange, kUpperRange})) {
        if (Empty(s, kLowerRange)) return refuse("error_input_lrv");
        if (Empty(s, kUpperRange)) return refuse("error_input_urv");
    }
    if (Changed(s, kDamping) && Empty(s, kDamping)) return refuse("error_input_damp");
    if (Changed(s, kAlarmCurrent) && !Selected(s, kAlarmCurrent)) return refuse("error_sel_ao_alarm");
    if (AnyChanged(s, {kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos})) {
        constexpr std::string_view keys[] = {"error_sel_display1", "error_sel_display1_pos", "error_sel_display2",
                                             "error_sel_display2_pos"};
        for (std::size_t k = 0; k < 4; ++k)
            if (!Selected(s, kDisplayControls[k])) return refuse(keys[k]);
    }
    if (Changed(s, kLowerAlarm) && Empty(s, kLowerAlarm)) return refuse("error_input_1st_lal");
    if (Changed(s, kUpperAlarm) && Empty(s, kUpperAlarm)) return refuse("error_input_1st_hal");
    if (Changed(s, kOutputMode) && !Selected(s, kOutputMode)) return refuse("error_sel_pv_mode");
    if (AnyChanged(s, {kCustomUnit, kCustomFactor})) {
        if (Empty(s, kCustomUnit)) return refuse("error_input_custom_unit");
        if (Empty(s, kCustomFactor)) return refuse("error_input_custom_unit_factor");
        if (const auto bad = RefusedUnitChar(State(s, kCustomUnit)->text)) {
            FormatBox(ui, "error_input_unit_char", std::string_view(&*bad, 1), "error", kMbIconHand);
            return false;
        }
    }
    return true;
}

int PlannedSteps(const ControlSnapshot& s) {
    int steps = 0;
    if (AnyChanged(s, {kLowerRange, kUpperRange})) steps += 2;
    if (Changed(s, kDamping)) steps += 1;
    if (Changed(s, kAlarmCurrent)) steps += 1;
    if (AnyChanged(s, {kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos})) steps += 1;
    if (Changed(s, kLowerAlarm)) steps += 1;
    if (Changed(s, kUpperAlarm)) steps += 1;
    if (Changed(s, kOutputMode)) steps += 2;
    if (AnyChanged(s, {kCustomUnit, kCustomFactor})) steps += 1;
    return steps;
}

// The instrument's range as it kept it.
int ReadBackRange(WriteContext& c) {
    c.link.SetRequestCount(0);
    return c.Send(15);
}

int WriteAlarmCurrent(WriteContext& c) {
    c.link.SetRequestCount(1);
    c.link.SetRequestByte(0, Byte(c.Code(kAlarmCurrent).value_or(0)));
    return c.Send(163);
}

// An alarm limit travels in the range unit last read from the instrument,
// not in the unit the combo box may show unwritten.
int WriteAlarmLimit(WriteContext& c, std::uint8_t selector, int control) {
    std::uint8_t unit;
    {
        const auto lock = c.data.Lock();
        unit = Byte(c.data.RangeUnit.GetInteger());
    }
    SetRequest(c.link, {kGuard0, kGuard1, Lit(selector), Lit(unit)});
    c.link.SetRequestCount(8);
    c.link.SetRequestFloat(4, c.Value(control));
    return c.Send(145);
}

int WriteDisplay(WriteContext& c) {
    c.link.SetRequestCount(4);
    const int order[] = {kDisplay1, kDisplay2, kDisplay1Pos, kDisplay2Pos};
    for (std::uint8_t i = 0; i < 4; ++i) c.link.SetRequestByte(i, Byte(c.Code(order[i]).value_or(0)));
    return c.Send(165);
}

// No progress step follows the custom unit: the planned count holds one
// for it that the bar never reaches before the finish.
int WriteCustomUnit(WriteContext& c) {
    const ControlState* unit = State(c.controls, kCustomUnit);
    const auto codes = EncodeCustomUnit(unit != nullptr ? std::string_view(unit->text) : std::string_view{});
    std::uint8_t unitCode;
    {
        const auto lock = c.data.Lock();
        unitCode = Byte(c.data.CustomUnitCode.GetInteger());
    }
    SetRequest(c.link, {kGuard0, kGuard1});
    c.link.SetRequestCount(12);
    for (std::uint8_t i = 0; i < codes.size(); ++i) c.link.SetRequestByte(static_cast<std::uint8_t>(2 + i), codes[i]);
    c.link.SetRequestFloat(7, c.Value(kCustomFactor) * kFactorScale);
    c.link.SetRequestByte(11, unitCode);
    return c.link.SendHartCommand(238);
}

// The output-mode record is written on its own, then the configuration
// record read back so the flags follow.
int WriteOutputMode(WriteContext& c) {
    SetRequest(c.link, {kGuard0, kGuard1, Lit(kOutputModeRecord), Lit(Byte(c.Code(kOutputMode).value_or(0))), Lit(0),
                        Lit(0)});
    c.link.SetRequestCount(20);
    c.link.SetRequestFloat(6, 0.0f);
    c.link.SetRequestByte(10, 0);
    c.link.SetRequestFloat(11, 0.0f);
    c.link.SetRequestByte(15, 0);
    c.link.SetRequestFloat(16, 0.0f);
    if (c.Send(201) != 1) return 0;
    SetRequest(c.link, {kGuard0, kGuard1, Lit(0), Lit(0), Lit(0)});
    return c.Send(202);
}

const char* const kPinValid = "Service PIN State: Valid";
const char* const kPinInvalid = "Service PIN State: Invalid";

ShownValues Show(const BasicSetData& base) {
    const Level73K5Data& d = Data(base);
    const auto code = [](const page::CHartItem& i) { return ShownValue{i.GetInteger(), {}, {}}; };
    const auto value = [](const page::CHartItem& i) { return ShownValue{{}, i.GetFloat(), {}}; };
    const auto text = [](std::string t) { return ShownValue{{}, {}, std::move(t)}; };
    // A code outside the table shows as its hex number.
    const std::string_view known = page::CodeTextOf(kRangeUnits, d.RangeUnit.GetInteger());
    const std::string unitText =
        known.empty() ? page::StrPrintf("0x%02X", static_cast<unsigned>(d.RangeUnit.GetInteger()) & 0xFFu)
                      : std::string(known);
    return {
        {kRangeUnit, code(d.RangeUnit)},
        {kLowerRange, value(d.LowerRangeValue)},
        {kUpperRange, value(d.UpperRangeValue)},
        {kDamping, value(d.Damping)},
        {kDisplay1, code(d.DisplayLines[0])},
        {kDisplay1Pos, code(d.DisplayLines[2])},
        {kDisplay2, code(d.DisplayLines[1])},
        {kDisplay2Pos, code(d.DisplayLines[3])},
        {kAlarmCurrent, code(d.AlarmDirection)},
        {kLowerAlarm, value(d.LowerAlarmLimit)},
        {kUpperAlarm, value(d.UpperAlarmLimit)},
        {kLowerAlarmUnit, text(unitText)},
        {kUpperAlarmUnit, text(unitText)},
        {kOutputMode, code(d.OutputMode)},
        {kCustomUnit, text(DecodeCustomUnit(d.CustomUnitText.Text().first(5)))},
        {kCustomFactor, ShownValue{{}, d.CustomUnitFactor.GetFloat() / kFactorScale, {}}},
        {kPinState, text(PinAccepted(d) ? kPinValid : kPinInvalid)},
    };
}

// The custom unit and saving follow the service PIN whatever the write
// protection.
std::map<int, bool> PinEnabling(const BasicSetData& base) {
    const bool accepted = PinAccepted(Data(base));
    return {{kCustomUnit, accepted}, {kCustomFactor, accepted}, {kBackupButton, accepted}};
}

template <std::size_t N>
ComboBinding Bind(int control, const std::array<CodeText, N>& en, const std::array<CodeText, N>& cn,
                  page::CHartEnumItem BasicSetData::*item) {
    return {control, en.data(), cn.data(), static_cast<int>(N), item};
}

// The three-entry display table of an instrument with one float; the
// dialog rebuilds the choices from the flags on every show.
const std::array<CodeText, 3> kDisplayOneFloatEn{{{0, "Current"}, {1, "Percent"}, {2, "Level"}}};
const std::array<CodeText, 3> kDisplayOneFloatCn{{{0, "电流值"}, {1, "百分比"}, {2, "液位值"}}};

Variant Make() {
    Variant v;
    v.buildIdentifier = "BasicSetPage01";
    v.readProgress = 8;
    v.writeProgress = 0;
    v.unitProgress = 9;
    v.handshake = false;
    const std::vector<RequestByte> none;
    v.readSteps = {
        // The PIN state first, every time: the gated controls follow the
        // instrument's state after each job.  Its failure ends the read.
        {169, {Lit(0), Lit(kPinQuery)}, {}, false, false},
        {15, none,
         [](const BasicSetData& d) {
             return d.WriteProtect.IsNotRead() || d.TransferFunction.IsNotRead() || d.RangeUnit.IsNotRead() ||
                    d.UpperRangeValue.IsNotRead() || d.LowerRangeValue.IsNotRead() || d.Damping.IsNotRead();
         }},
        {162, none, [](const BasicSetData& d) { return d.AlarmDirection.IsNotRead(); }},
        {164, none,
         [](const BasicSetData& d) {
             return std::any_of(d.DisplayLines.begin(), d.DisplayLines.end(),
                                [](const page::CHartItem& i) { return i.IsNotRead(); });
         }},
        {144, {Lit(kLowerAlarmSelector)}, [](const BasicSetData& d) { return Data(d).LowerAlarmLimit.IsNotRead(); }},
        {144, {Lit(kUpperAlarmSelector)}, [](const BasicSetData& d) { return Data(d).UpperAlarmLimit.IsNotRead(); }},
        {202, {kGuard0, kGuard1, Lit(0), Lit(0), Lit(0)},
         [](const BasicSetData& d) { return d.ConfigFlags[1].IsNotRead(); }},
        {239, none,
         [](const BasicSetData& d) {
             return d.CustomUnitText.IsNotRead() || d.CustomUnitFactor.IsNotRead() || d.CustomUnitCode.IsNotRead();
         }},
    };
    // After a unit change the instrument has converted its values: the
    // range and all six float values are read again.
    v.unitRefreshSteps = {{14, none, {}}, {15, none, {}}};
    for (std::uint8_t s = 5; s <= 10; ++s) v.unitRefreshSteps.push_back({144, {Lit(s)}, {}});
    v.inputCheck = CheckInput;
    v.plannedWriteSteps = PlannedSteps;
    v.afterRangeWrite = ReadBackRange;
    v.blocks = {
        {{kAlarmCurrent}, WriteAlarmCurrent, {}},
        {{kLowerAlarm}, [](WriteContext& c) { return WriteAlarmLimit(c, kLowerAlarmSelector, kLowerAlarm); }, {}},
        {{kUpperAlarm}, [](WriteContext& c) { return WriteAlarmLimit(c, kUpperAlarmSelector, kUpperAlarm); }, {}},
        {{kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos}, WriteDisplay, {}},
        {{kCustomUnit, kCustomFactor}, WriteCustomUnit, {}},
        {{kOutputMode}, WriteOutputMode, {}},
    };
    v.combos = {
        {kRangeUnit, kRangeUnits.data(), kRangeUnits.data(), static_cast<int>(kRangeUnits.size()),
         &BasicSetData::RangeUnit},
        Bind(kAlarmCurrent, kAlarmEn, kAlarmCn, &BasicSetData::AlarmDirection),
        Bind(kDisplay1, kDisplayOneFloatEn, kDisplayOneFloatCn, nullptr),
        Bind(kDisplay1Pos, kDecimals, kDecimals, nullptr),
        Bind(kDisplay2, kDisplayOneFloatEn, kDisplayOneFloatCn, nullptr),
        Bind(kDisplay2Pos, kDecimals, kDecimals, nullptr),
        Bind(kOutputMode, kOutputModeEn, kOutputModeCn, nullptr),
    };
    // No write-protection choice on this page: no protection blocks run.
    v.writeProtectCombo = 0;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kLowerAlarm, kUpperAlarm};
    v.editableControls = {12013, 12016, 12017, 12000, 12001, 12002, 12003, 12018,
                          12006, 12007, 12008, 12009, 12011, 12057, 12010};
    v.pageControls = {12027, 12028, 12029, 12030, 12026, 12034, 12035, 12036, 12037, 12040, 12000, 12001,
                      12002, 12003, 12043, 12006, 12007, 12008, 12009, 12010, 12011, 12057, 12014, 12015,
                      12044, 12056, 12012, 12013, 12021, 12020, 12022, 12023, 12025, 12016, 12017, 12045,
                      12033, 12018, 12046, 12041, 12042, 12047, 12050, 12049, 12051, 12052, 12053, 12054,
                      12055, 12062, 12032, 12024, 12038, 12039, 12058, 12059, 12060, 12061};
    v.referenceRule = 12048;
    v.enterFailedNote = 3016;
    v.reEnterButton = 3015;
    v.decoders.cmd162And163 = true;
    v.decoders.cmd164And165 = true;
    v.decoders.cmd238And239 = page::CustomUnitFamily::FiveCharWithCodeNoSecond;
    v.makeData = [] { return std::make_unique<Level73K5Data>(); };
    v.installDecoders = [](BasicSetData& d) { InstallLevel73K5Decoders(static_cast<Level73K5Data&>(d)); };
    v.showValues = Show;
    v.finalEnabling = PinEnabling;
    v.writeShowsPage = true;
    return v;
}

}  // namespace

Level73K5Data::Level73K5Data() : BasicSetData(page::DecoderOptions{page::Cmd0Layout::SetsLengths(), page::Cmd33Form::Full}) {
    Register(LowerAlarmLimit);
    Register(UpperAlarmLimit);
    Register(OutputMode);
    ServicePinState.SetInteger(0);
    ServiceWord1.SetInteger(0);
    ServiceWord2.SetInteger(0);
    RangeUnit.SetTable(kRangeUnits.data(), static_cast<int>(kRangeUnits.size()));
    DisplayLines[2].SetTable(kDecimals.data(), static_cast<int>(kDecimals.size()));
    DisplayLines[3].SetTable(kDecimals.data(), static_cast<int>(kDecimals.size()));
}

void InstallLevel73K5Decoders(Level73K5Data& t) {
    // The family's table decodes neither of the function-flag commands.
    t.SetDecoder(184, {});
    t.SetDecoder(185, {});
    const auto limit = [&t](const page::ReplyData& d, std::size_t selectorAt, std::size_t valueAt) {
        const auto selector = d.Byte(selectorAt);
        if (selector == kLowerAlarmSelector) d.Float(t.LowerAlarmLimit, valueAt);
        else if (selector == kUpperAlarmSelector) d.Float(t.UpperAlarmLimit, valueAt);
    };
    // 144: selector, a byte the page does not keep, the value.
    t.SetDecoder(144, [limit](const page::ReplyData& d) { limit(d, 0, 2); });
    // 145 repeats its request: guard, selector, unit, value.
    t.SetDecoder(145, [limit](const page::ReplyData& d) { limit(d, 2, 4); });
    t.SetDecoder(169, [&t](const page::ReplyData& d) {
        d.Integer(t.WriteProtect, 0);
        const auto sub = d.Byte(1);
        if (sub == kPinQuery || sub == kPinQueryWithWords) d.Integer(t.ServicePinState, 3);
        if (sub == kPinQueryWithWords) {
            d.Integer(t.ServiceWord1, 4);
            d.Integer(t.ServiceWord2, 6);
        }
    });
    // 201 repeats its request (sub-command at 2); its configuration record
    // leaves the output mode as it was.
    t.SetDecoder(201, [&t](const page::ReplyData& d) {
        const auto sub = d.Byte(2);
        if (sub == 0) {
            d.Integer(t.ConfigFlags[0], 3);
            d.Integer(t.ConfigFlags[1], 4);
        } else if (sub == kOutputModeRecord) {
            d.Integer(t.OutputMode, 3);
        }
    });
    t.SetDecoder(202, [&t](const page::ReplyData& d) {
        const auto sub = d.Byte(0);
        if (sub == 0) {
            d.Integer(t.ConfigFlags[0], 1);
            if (d.Integer(t.ConfigFlags[1], 2)) t.OutputMode.SetInteger(static_cast<std::int32_t>(t.ConfigFlags[1].GetBits(5, 1)));
        } else if (sub == kOutputModeRecord) {
            d.Integer(t.OutputMode, 1);
        } else if (sub == 255) {
            d.Integer(t.ConfigCodes[0], 1);
            d.Integer(t.ConfigCodes[1], 3);
        }
    });
}

bool PinAccepted(const Level73K5Data& data) {
    return data.ServicePinState.GetInteger() == korvane::GetImplementationSettings().servicePinAcceptedState;
}

std::optional<std::uint8_t> EncodeUnitChar(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(30 + (c - '0'));
    if (c == ' ') return 26;
    if (c == '/') return 27;
    if (c == '-') return 28;
    return std::nullopt;
}

std::array<std::uint8_t, 5> EncodeCustomUnit(std::string_view text) {
    std::array<std::uint8_t, 5> codes{26, 26, 26, 26, 26};
    for (std::size_t i = 0; i < codes.size() && i < text.size(); ++i) codes[i] = EncodeUnitChar(text[i]).value_or(26);
    return codes;
}

std::optional<char> RefusedUnitChar(std::string_view text) {
    for (std::size_t i = 0; i < 5 && i < text.size(); ++i)
        if (!EncodeUnitChar(text[i])) return text[i];
    return std::nullopt;
}

std::string DecodeCustomUnit(std::span<const char> codes) {
    std::string out;
    for (std::size_t i = 0; i < 5 && i < codes.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(codes[i]);
        if (c == 26) out += ' ';
        else if (c == 27) out += '/';
        else if (c == 28) out += '-';
        else if (c >= 30 && c <= 39) out += static_cast<char>('0' + (c - 30));
        else out += static_cast<char>('A' + c);
    }
    return out;
}

std::vector<CodeText> DisplayVariableTable(std::uint8_t flags1, bool english) {
    std::vector<CodeText> table;
    for (const DisplayEntry& e : kDisplayEntries)
        if (e.present(flags1)) table.push_back(english ? e.en : e.cn);
    return table;
}

}  // namespace v01

const Variant& Variant01() {
    static const Variant v = v01::Make();
    return v;
}

}  // namespace basicset
