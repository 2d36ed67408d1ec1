// Shared code of the B712 flow pages with the user unit factor.
#include "basicset/flowu_family.h"
#include "flowu_records.h"

#include "platform/implementation_settings.h"

namespace basicset::flowu {
namespace {

constexpr std::uint8_t kCmdAlarmLimits = 139;
constexpr std::uint8_t kCmdFaultCurrent = 163;
constexpr std::uint8_t kCmdDisplay = 165;
constexpr std::uint8_t kCmdConfigWrite = 201;
constexpr std::uint8_t kCmdConfigRead = 202;
constexpr std::uint8_t kCmdCustomUnit = 238;

constexpr std::uint8_t kPercentUnit = 57;
constexpr std::uint8_t kCutOffBit = 0x10;
constexpr std::uint8_t kCustomUnitRequestSize = 16;
constexpr std::uint8_t kCustomUnitTextSize = 5;

void SetGuard(WriteContext& c) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    c.link.SetRequestByte(0, guard[0]);
    c.link.SetRequestByte(1, guard[1]);
}

}  // namespace

void InstallConfigDecoders(BasicSetData& t, bool alarmModes) {
    // A reply of 202 starts with the sub-command; 201 repeats its request,
    // whose sub-command is in byte 2.  The record follows the sub-command.
    auto record = [&t, alarmModes](const page::ReplyData& d, std::size_t at, bool withCodes) {
        const auto sub = d.Byte(at);
        if (!sub) return;
        switch (*sub) {
        case kSubFlags:
            d.Integer(t.ConfigByte1, at + 1);
            d.Integer(t.ConfigByte2, at + 2);
            break;
        case kSubCutOff: d.Float(t.CutOffValue, at + 4); break;
        case kSubAlarmMode:
            if (alarmModes) d.Integer(static_cast<FlowUserData&>(t).AlarmMode, at + 1);
            break;
        case kSubTakeOver:
            if (withCodes) {
                d.Integer(t.ConfigCode1, at + 1);
                d.Integer(t.ConfigCode2, at + 3);
            }
            break;
        default: break;
        }
    };
    t.SetDecoder(kCmdConfigRead, [record](const page::ReplyData& d) { record(d, 0, true); });
    t.SetDecoder(kCmdConfigWrite, [record](const page::ReplyData& d) { record(d, 2, false); });
    t.SetDecoder(184, {});
    t.SetDecoder(185, {});
}

int WriteAlarmLimits(WriteContext& c) {
    // Both limits go out together with the unit bytes the instrument last
    // reported; the page never changes the units.
    std::uint8_t upperUnit;
    std::uint8_t lowerUnit;
    {
        const auto lock = c.data.Lock();
        upperUnit = static_cast<std::uint8_t>(c.data.PairUnit.GetInteger());
        lowerUnit = static_cast<std::uint8_t>(c.data.PairSecondUnit.GetInteger());
    }
    c.link.SetRequestCount(12);
    SetGuard(c);
    c.link.SetRequestByte(2, upperUnit);
    c.link.SetRequestFloat(3, c.Value(kUpperAlarmLimit));
    c.link.SetRequestByte(7, lowerUnit);
    c.link.SetRequestFloat(8, c.Value(kLowerAlarmLimit));
    return c.Send(kCmdAlarmLimits);
}

int WriteFaultCurrent(WriteContext& c) { return WriteCode(c, kFaultCurrent, kCmdFaultCurrent); }

int WriteDisplay(WriteContext& c) {
    // On the wire: line 1 variable, line 2 variable, line 1 decimals, line 2 decimals.
    c.link.SetRequestCount(4);
    const int order[] = {kDisplay1, kDisplay2, kDisplay1Pos, kDisplay2Pos};
    for (std::uint8_t i = 0; i < 4; ++i) c.link.SetRequestByte(i, CodeByte(c, order[i]));
    return c.Send(kCmdDisplay);
}

int WriteCutOffEnable(WriteContext& c) {
    // Configuration byte 1 and the other bits of byte 2 are read afresh so
    // that only the cut-off bit changes.
    SetRequest(c.link, {kGuard0, kGuard1, Lit(kSubFlags), Lit(0), Lit(0)});
    if (c.Send(kCmdConfigRead) != 1) return 0;
    std::uint8_t byte1;
    std::uint8_t byte2;
    {
        const auto lock = c.data.Lock();
        byte1 = static_cast<std::uint8_t>(c.data.ConfigByte1.GetInteger());
        byte2 = static_cast<std::uint8_t>(c.data.ConfigByte2.GetInteger());
    }
    if (c.Code(kCutOffEnable).value_or(0) != 0) byte2 |= kCutOffBit;
    else byte2 &= static_cast<std::uint8_t>(~kCutOffBit);
    SetConfigHead(c, kSubFlags);
    c.link.SetRequestByte(3, byte1);
    c.link.SetRequestByte(4, byte2);
    if (c.Send(kCmdConfigWrite) != 1) return 0;
    // The instrument takes the new configuration over.
    SetConfigHead(c, kSubTakeOver);
    return c.Send(kCmdConfigWrite);
}

int WriteAlarmMode(WriteContext& c) {
    SetConfigHead(c, kSubAlarmMode);
    c.link.SetRequestByte(3, CodeByte(c, kAlarmMode));
    return c.Send(kCmdConfigWrite);
}

int WriteCutOffValue(WriteContext& c) {
    SetConfigHead(c, kSubCutOff);
    c.link.SetRequestByte(3, 0);
    c.link.SetRequestByte(4, 0);
    c.link.SetRequestByte(5, kPercentUnit);
    c.link.SetRequestFloat(6, c.Value(kCutOffValue));
    return c.Send(kCmdConfigWrite);
}

int WriteUserFactor(WriteContext& c) {
    // Only the factor is the page's: the unit text goes out empty, the
    // second value as 0 and the unit code as the instrument last reported it.
    std::uint8_t code;
    {
        const auto lock = c.data.Lock();
        code = static_cast<std::uint8_t>(c.data.CustomUnitCode.GetInteger());
    }
    c.link.SetRequestCount(kCustomUnitRequestSize);
    SetGuard(c);
    for (std::uint8_t i = 0; i < kCustomUnitTextSize; ++i) c.link.SetRequestByte(static_cast<std::uint8_t>(2 + i), 0);
    c.link.SetRequestFloat(7, c.Value(kUserFactor));
    c.link.SetRequestByte(11, code);
    c.link.SetRequestFloat(12, 0.0f);
    return c.Send(kCmdCustomUnit);
}

WriteCheck CutOffCheck(float low, float high) {
    return [low, high](const ControlSnapshot& s) -> std::string {
        const auto it = s.find(kCutOffValue);
        if (it == s.end() || !it->second.changed) return {};
        const float value = it->second.value;
        // A value that is not a number fails both comparisons and is refused.
        return value >= low && value <= high ? std::string{} : std::string{"err_cut_out_range"};
    };
}

AlarmModeNotes NotesForAlarmMode(std::optional<int> mode) {
    if (mode && *mode != 0) return {"note_sat_curr_namur43", "note_alarm_curr_namur43"};
    return {"note_sat_curr", "note_alarm_curr"};
}

}  // namespace basicset::flowu
