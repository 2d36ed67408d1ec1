// The range page's jobs and the checks that run before a write.
#include "rerange/frame.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"

#include <initializer_list>

namespace rerange {

namespace {

constexpr std::uint8_t kCmdSensor = 14;
constexpr std::uint8_t kCmdOutput = 15;
constexpr std::uint8_t kCmdRange = 35;
constexpr std::uint8_t kCmdUnit = 44;
constexpr std::uint8_t kCmdSerial = 49;
constexpr std::uint8_t kCmdMakerInfo = 128;
constexpr std::uint8_t kCmdLimits = 132;
constexpr std::uint8_t kCmdFlowKind = 144;
constexpr std::uint8_t kCmdConfigRecord = 204;
constexpr std::uint8_t kCmdCustomUnit = 239;
constexpr std::uint8_t kUnitKiloPascal = 12;
constexpr std::uint8_t kUnitMillimetre = 49;

// The requests for commands 132, 204 and 239 open with these bytes. Their own fields start at byte
// 2, so the prefix must not grow past two bytes.
std::span<const std::uint8_t> Guard() { return korvane::GetImplementationSettings().guardPrefix; }

// One lock covers the whole scan, and it is released before the caller sends anything. A single
// unread item is enough to make the caller send the command.
bool AnyNotRead(const RerangeData& data, std::initializer_list<const page::CHartItem*> items) {
    const auto lock = data.Lock();
    for (const page::CHartItem* item : items)
        if (item->IsNotRead()) return true;
    return false;
}

// Sends and steps the progress on success.
bool SendStep(page::HostLink& link, std::uint8_t command, const page::Request& request) {
    // Only an answer of 1 counts as success. A failed command leaves the progress where it was,
    // and the job that called ends it with FinishProgress.
    if (link.Send(command, request) != 1) return false;
    link.StepProgress();
    return true;
}

// The callback may be empty; the job then reports its failure through its return value alone.
void Show(const JobUi& ui, const Message& m) {
    if (ui.showBox) ui.showBox(m);
}

// The read job's third step; false when its command failed.
bool ExtraStep(const Variant& v, RerangeData& data, page::HostLink& link, bool button) {
    // A step that is skipped because its items are already known also returns true, so the read
    // job goes on as if it had succeeded.
    switch (v.extraRead) {
    case ExtraRead::None: return true;
    // Unlike the cases below, this one ignores the button: even a read asked for by the user skips
    // the command once both items are known.
    case ExtraRead::CustomUnitGuarded:
        if (!AnyNotRead(data, {&data.SpecialUnitFactor(), &data.LengthUnitDivisor()})) return true;
        return SendStep(link, kCmdCustomUnit, page::Request(2).Bytes(0, Guard()));
    case ExtraRead::CustomUnitPlain:
        if (!button && !AnyNotRead(data, {&data.SpecialUnitText()})) return true;
        return SendStep(link, kCmdCustomUnit, page::Request(0));
    case ExtraRead::PvKind:
        if (!button && !AnyNotRead(data, {&data.Mode})) return true;
        // The record selector stands at byte 2 here, behind the guard bytes, whereas the decoder
        // for the reply to 204 looks for it at byte 0.
        return SendStep(link, kCmdConfigRecord,
                        page::Request(5).Bytes(0, Guard()).Byte(2, kPvKindRecord).Byte(3, 0).Byte(4, 0));
    case ExtraRead::FlowKind:
        if (!button && !AnyNotRead(data, {&data.Mode, &data.FlowByte, &data.FlowFloats[0], &data.FlowFloats[1]}))
            return true;
        // Selector 0 matters: the decoder for 144 takes the flow byte and the two floats only from
        // a reply whose first byte is 0.
        return SendStep(link, kCmdFlowKind, page::Request(1).Byte(0, 0));
    }
    return true;
}

int RangeUnitCode(const RerangeData& data) {
    const auto lock = data.Lock();
    return data.RangeUnit.GetInteger();
}

}  // namespace

// The variant has no message of its own for this case, so the language follows its
// serialOutOfRange text: compiled Chinese there gives compiled Chinese here, otherwise the
// dictionary key is used.
Message NotANumber(const Variant& v) {
    if (v.serialOutOfRange.compiled != nullptr) return Message{nullptr, "错误: 请输入有效的数值!"};
    return Message{TEXT_KEY("err_not_a_number"), nullptr};
}

Message UnusableFactor(const Variant& v) {
    if (v.limitsFailed.compiled != nullptr) return Message{nullptr, "错误: 单位换算系数无效, 传感器量程上下限未写入!"};
    return Message{TEXT_KEY("err_unit_factor_invalid"), nullptr};
}

Message RangeUnitUnread(const Variant& v) {
    if (v.rangeFailed.compiled != nullptr) return Message{nullptr, "错误: 量程单位未读取, 请先读取!"};
    return Message{TEXT_KEY("err_range_unit_not_read"), nullptr};
}

page::TypedValue ReadSerial(std::string_view text) { return page::ReadTypedInteger(text, 0, kHighestSerial); }

// Runs before the write job and returns the first refusal in the order serial, limits, range, with
// the control that should get the focus. WriteRange relies on it: its value_or(0) fallbacks are
// not meant to supply real values.
std::optional<Refusal> CheckWrite(const Variant& v, RerangeData& data, const Snapshot& s) {
    if (v.serialCheckedAlways || s.serial.changed) {
        // A number past the serial's bounds keeps the page's own text; an
        // empty field and one that is no number are told by the typed-value rule.
        const page::TypedValue serial = ReadSerial(s.serial.text);
        if (!serial && serial.error == page::ParseError::OutOfRange) return Refusal{v.serialOutOfRange, kSerial};
        if (!serial) return Refusal{NotANumber(v), kSerial, serial};
    }
    // Command 132 carries both limits, so changing one of them requires a valid number in the
    // other as well. The range pair below follows the same rule for command 35.
    if (v.limitWrite != LimitWrite::None && (s.lowerLimit.changed || s.upperLimit.changed)) {
        if (!s.lowerLimit.value) return Refusal{NotANumber(v), kLowerLimit, s.lowerLimit.typed};
        if (!s.upperLimit.value) return Refusal{NotANumber(v), kUpperLimit, s.upperLimit.typed};
    }
    if (s.lowerRange.changed || s.upperRange.changed) {
        if (!s.lowerRange.value) return Refusal{NotANumber(v), kLowerRange, s.lowerRange.typed};
        if (!s.upperRange.value) return Refusal{NotANumber(v), kUpperRange, s.upperRange.typed};
        // Without a selection the range goes in the instrument's own unit,
        // never in a unit code 0 nothing was chosen for.
        if (!s.selectedUnit && AnyNotRead(data, {&data.RangeUnit})) return Refusal{RangeUnitUnread(v), kUnit};
    }
    return std::nullopt;
}

// On Enter a command is sent only if one of its items is still unread, so with everything known
// the job sends nothing and returns 1. On Button commands 14 and 15 are always sent.
int ReadRange(const Variant& v, RerangeData& data, page::HostLink& link, ReadMode mode, const JobUi& ui) {
    const bool button = mode == ReadMode::Button;
    link.BeginBusy();
    link.SetProgressRange(v.readProgress);
    bool ok = true;
    if (button || AnyNotRead(data, {&data.SensorSerial, &data.SensorLimitUnit, &data.UpperSensorLimit,
                                    &data.LowerSensorLimit}))
        ok = SendStep(link, kCmdSensor, page::Request(0));
    if (ok && (button || AnyNotRead(data, {&data.RangeUnit, &data.UpperRangeValue, &data.LowerRangeValue,
                                           &data.WriteProtect})))
        ok = SendStep(link, kCmdOutput, page::Request(0));
    if (ok) ok = ExtraStep(v, data, link, button);
    link.FinishProgress();
    link.EndBusy();
    if (!ok) Show(ui, v.readFailed);
    return ok ? 1 : 0;
}

// Writes the changed groups in the order serial, limits, range. The first failure skips the later
// groups, but what was already written stays in the instrument. The typed values come from the
// snapshot, not from the controls.
int WriteRange(const Variant& v, RerangeData& data, page::HostLink& link, const Snapshot& s, const JobUi& ui) {
    link.BeginBusy();
    link.SetProgressRange(v.writeProgress);
    std::optional<Message> failure;
    const auto fail = [&](const Message& m) {
        failure = m;
        if (v.writeBoxTiming == BoxTiming::AtOnce) Show(ui, m);
    };

    if (s.serial.changed) {
        // The serial goes out as three bytes, highest first: 66051 is 0x010203 and is sent as 1,
        // 2, 3.
        const auto n = static_cast<std::uint32_t>(ReadSerial(s.serial.text).value.value_or(0));
        const page::Request request = page::Request(3)
                                          .Byte(0, static_cast<std::uint8_t>(n >> 16))
                                          .Byte(1, static_cast<std::uint8_t>(n >> 8))
                                          .Byte(2, static_cast<std::uint8_t>(n));
        if (!SendStep(link, kCmdSerial, request)) fail(v.serialFailed);
    }

    if (!failure && v.limitWrite != LimitWrite::None && (s.lowerLimit.changed || s.upperLimit.changed)) {
        int unit;
        {
            const auto lock = data.Lock();
            // The limits were typed in the unit they are shown in, so this code is where the
            // conversion starts from; the combo's selection belongs to the range.
            unit = data.SensorLimitUnit.GetInteger();
        }
        bool readFailed = false;
        const std::optional<LimitValues> limits = LimitsToInstrument(
            v, data, link, unit, s.lowerLimit.value.value_or(0), s.upperLimit.value.value_or(0), &readFailed);
        if (!limits) {
            // No limits means nothing was sent by command 132. A failed divisor read is told as a
            // failed command, a factor that cannot be used as a refusal of its own.
            fail(readFailed ? v.limitsFailed : UnusableFactor(v));
        } else {
            const std::uint8_t sentUnit = v.limitWrite == LimitWrite::Millimetre ? kUnitMillimetre : kUnitKiloPascal;
            const page::Request request = page::Request(13)
                                              .Bytes(0, Guard())
                                              .Byte(2, 0)
                                              .Byte(3, 0)
                                              .Byte(4, sentUnit)
                                              .Float(5, limits->upper)
                                              .Float(9, limits->lower);
            // Command 14 reads the limits back, so the data table holds the instrument's values
            // after the write. A failed read-back is reported like a failed write.
            if (!SendStep(link, kCmdLimits, request) || !SendStep(link, kCmdSensor, page::Request(0)))
                fail(v.limitsFailed);
        }
    }

    if (!failure && (s.lowerRange.changed || s.upperRange.changed)) {
        // With no unit selected the range keeps the instrument's own unit; CheckWrite has already
        // refused the case where that unit is unread.
        const int unit = s.selectedUnit ? *s.selectedUnit : RangeUnitCode(data);
        const page::Request request = page::Request(9)
                                          .Byte(0, static_cast<std::uint8_t>(unit))
                                          .Float(1, static_cast<float>(s.upperRange.value.value_or(0)))
                                          .Float(5, static_cast<float>(s.lowerRange.value.value_or(0)));
        // The order is write, then read back. Where refreshSensorAfterRange is set, command 14 is
        // repeated before 15, which gives four steps with the serial: 49, 35, 14, 15.
        if (!SendStep(link, kCmdRange, request) ||
            (v.refreshSensorAfterRange && !SendStep(link, kCmdSensor, page::Request(0))) ||
            !SendStep(link, kCmdOutput, page::Request(0)))
            fail(v.rangeFailed);
    }

    // With AtOnce the box has already been shown by fail, so neither this line nor the one after
    // EndBusy shows it again.
    if (failure && v.writeBoxTiming == BoxTiming::BeforeEndBusy) Show(ui, *failure);
    link.FinishProgress();
    link.EndBusy();
    if (failure && v.writeBoxTiming == BoxTiming::AfterEndBusy) Show(ui, *failure);
    return failure ? 0 : 1;
}

int ChangeUnit(const Variant& v, RerangeData& data, page::HostLink& link, int unit, const JobUi& ui) {
    (void)data;
    link.BeginBusy();
    link.SetProgressRange(v.unitProgress);
    // The limits and range are read again after command 44 because they are expressed in a unit.
    // The chain stops at the first failure, so a failed read-back also counts as a failed unit
    // change.
    const bool ok = SendStep(link, kCmdUnit, page::Request(1).Byte(0, static_cast<std::uint8_t>(unit))) &&
                    SendStep(link, kCmdSensor, page::Request(0)) && SendStep(link, kCmdOutput, page::Request(0)) &&
                    (!v.unitSends128 || SendStep(link, kCmdMakerInfo, page::Request(0)));
    link.FinishProgress();
    link.EndBusy();
    if (!ok) {
        const auto clear = [&ui] {
            if (ui.clearUnit) ui.clearUnit();
        };
        // KeepSelection matches neither test, so the combo then goes on showing the unit the user
        // chose.
        if (v.unitFailure == UnitFailure::ClearThenBox) clear();
        Show(ui, v.unitFailed);
        if (v.unitFailure == UnitFailure::BoxThenClear) clear();
    }
    return ok ? 1 : 0;
}

}  // namespace rerange
