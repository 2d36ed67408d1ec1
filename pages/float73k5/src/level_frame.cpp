/*
 * Runs the numbered command exchanges behind both pages and decodes the replies into the pages'
 * items. The data constructors install the decoders; the read sequences then ask under the lock
 * which items are still unread and send what is needed. The input checks work on plain values,
 * without link or items, and their results are what the write sequences send. A sequence brackets
 * its sends with BeginBusy and EndBusy, stops at the first failure and returns 1 for success or 0.
 */
#include "float73k5/level_frame.h"

#include "common/shared_decoders.h"
#include "common/unit_lists.h"
#include "common/unit_table.h"
#include "common/value_format.h"

#include "platform/implementation_settings.h"

#include <algorithm>
#include <cmath>

namespace float73k5 {

namespace {

constexpr std::uint8_t kRead169 = 169, kReadValue = 144, kWriteValue = 145, kConfigRead = 202, kConfigWrite = 201;
constexpr std::string_view kNotANumberKey = "err_input_not_a_number";

// Turns a sub-code into the field index: 7 gives 0, 11 gives 4. Others, such as the 5 and 6 that
// ChangeRangeUnit asks for, give -1, and the decoders below then store nothing.
int ValueIndex(std::uint8_t subCode) {
    const auto it = std::find(kFloatSubCodes.begin(), kFloatSubCodes.end(), subCode);
    return it == kFloatSubCodes.end() ? -1 : static_cast<int>(it - kFloatSubCodes.begin());
}

// The prefix goes in from byte 0; callers put their own fields from byte 2 on and must leave the
// bytes before it alone.
page::Request Guarded(std::uint8_t count) {
    page::Request r(count);
    r.Bytes(0, korvane::GetImplementationSettings().guardPrefix);
    return r;
}

// Moves the progress only on success and turns any result other than 1 into 0, so the sequences
// can test for 1 and return the value as it is.
int Step(page::HostLink& link, int result) {
    if (result == 1) link.StepProgress();
    return result == 1 ? 1 : 0;
}

// Does not move the progress itself: ReadFloatSettings wraps it in Step and counts it,
// ReadRangeData does not.
int Send169(page::HostLink& link) { return link.Send(kRead169, page::Request(2).Zeros(0, 2)) == 1 ? 1 : 0; }

// Reads the items directly, so the caller must hold the data's lock, as both read sequences do.
bool AnyNotRead(std::initializer_list<const page::CHartItem*> items) {
    return std::any_of(items.begin(), items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
}


}  // namespace

// --- float page ------------------------------------------------------------------

FloatData::FloatData() {
    Register(Values);
    RangeUnit.SetTable(page::UnitTable(page::UnitTableForm::Standard));
    // Sub-code in byte 0, value from byte 2. A reply without the sub-code byte, or with an
    // unlisted one, changes nothing.
    SetDecoder(kReadValue, [this](const page::ReplyData& d) {
        const auto sub = d.Byte(0);
        const int k = sub ? ValueIndex(*sub) : -1;
        if (k >= 0) d.Float(Values[k], 2);
    });
    // The fields lie two bytes further on than in a 144 reply, matching the request
    // WriteFloatSettings builds with its prefix: sub-code in byte 2, value from byte 4. A write
    // thus updates the item without a second read.
    SetDecoder(kWriteValue, [this](const page::ReplyData& d) {
        const auto sub = d.Byte(2);
        const int k = sub ? ValueIndex(*sub) : -1;
        if (k >= 0) d.Float(Values[k], 4);
    });
    page::SharedDecoderSet shared;
    shared.cmd202 = true;
    shared.cmd169ServiceQuery = true;
    page::InstallSharedDecoders(*this, shared);
    // 201 sub-command 0 echoes both configuration bytes where 202 reads them.
    SetDecoder(kConfigWrite, [this](const page::ReplyData& d) {
        // A missing byte also compares unequal to 0, so a reply too short to hold the sub-command
        // is dropped here too.
        if (d.Byte(2) != 0) return;
        d.Integer(ConfigFlags[0], 3);
        d.Integer(ConfigFlags[1], 4);
    });
}

int ReadFloatSettings(FloatData& data, page::HostLink& link, bool force) {
    link.BeginBusy();
    // Eight steps at most: 169, 15, 202 and the five values.
    link.SetProgressRange(8);
    int result = Step(link, Send169(link));
    bool needRange, needFlags;
    std::array<bool, kFloatValues> needValue{};
    {
        const auto lock = data.Lock();
        // Command 15 does not follow `force`: once the write protection and the range unit are
        // known, a full read does not ask for them again. The needs are settled in one locked
        // pass, and the lock is released before anything is sent.
        needRange = AnyNotRead({&data.WriteProtect, &data.RangeUnit});
        needFlags = force || data.ConfigFlags[1].IsNotRead();
        for (int k = 0; k < kFloatValues; ++k) needValue[k] = force || data.Values[k].IsNotRead();
    }
    if (result == 1 && needRange) result = Step(link, link.Send(15, page::Request(0)));
    if (result == 1 && needFlags) result = Step(link, link.Send(kConfigRead, Guarded(5).Zeros(2, 3)));
    for (int k = 0; k < kFloatValues && result == 1; ++k)
        if (needValue[k]) result = Step(link, link.Send(kReadValue, page::Request(1).Byte(0, kFloatSubCodes[k])));
    link.FinishProgress();
    link.EndBusy();
    return result;
}

FloatCheck CheckFloatFields(const std::array<FloatField, kFloatValues>& fields) {
    static constexpr std::array<std::string_view, kFloatValues> kEmptyKeys{
        "error_input_lrv", "error_input_urv", "error_input_lal", "error_input_hal", "error_input_addtional_offset"};
    FloatCheck check;
    for (int k = 0; k < kFloatValues; ++k) {
        const FloatField& f = fields[k];
        // Tested before emptiness, so an untouched empty field refuses nothing. Each refusal below
        // returns a new FloatCheck, which drops the values already accepted: a good lower range
        // value followed by an empty upper one leaves nothing to write.
        if (!f.changed) continue;
        if (f.empty) return FloatCheck{kEmptyKeys[k], {}, 0};
        const bool offset = kFloatSubCodes[k] == kOffsetSubCode;
        // The offset's own text names its bounds, so a number past any
        // float is told with it too.
        if (offset && !f.typed && f.typed.error == page::ParseError::OutOfRange)
            return FloatCheck{"additional_offset_out_of_range", {}, 0};
        if (!f.typed) return FloatCheck{{}, {}, 0, k, f.typed};
        // A number can be finite as a double and still not fit a float: 1e39 becomes infinity and
        // is refused here.
        if (!f.value || !std::isfinite(static_cast<float>(*f.value))) return FloatCheck{kNotANumberKey, {}, 0};
        const float v = static_cast<float>(*f.value);
        // Both bounds are allowed: 100 passes, 100.5 is refused.
        if (offset && (v < -kOffsetLimit || v > kOffsetLimit))
            return FloatCheck{"additional_offset_out_of_range", {}, 0};
        check.toWrite[k] = v;
        ++check.count;
    }
    return check;
}

int WriteFloatSettings(page::HostLink& link, std::uint8_t rangeUnit, const FloatCheck& check) {
    link.BeginBusy();
    link.SetProgressRange(check.count);
    int result = 1;
    // Stops at the first failure, but the fields sent before it stay written: if the third of four
    // fails, two have been accepted. With no changed field nothing is sent and the result is 1.
    for (int k = 0; k < kFloatValues && result == 1; ++k) {
        if (!check.toWrite[k]) continue;
        const std::uint8_t sub = kFloatSubCodes[k];
        const std::uint8_t unit = sub == kOffsetSubCode ? 0 : rangeUnit;
        // The eight bytes are the prefix, the sub-code in 2, the unit in 3 and the float in 4 to
        // 7.
        result = Step(link, link.Send(kWriteValue, Guarded(8).Byte(2, sub).Byte(3, unit).Float(4, *check.toWrite[k])));
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

bool FloatEditable(const FloatData& data) {
    // Takes the lock itself. Both conditions must hold: flags 0x41 have the float bit, 0x3F do
    // not.
    const auto lock = data.Lock();
    return (data.ConfigFlags[1].GetInteger() & kSecondFloatBit) != 0 && data.WriteProtect.GetInteger() == 0;
}

// --- range page ------------------------------------------------------------------

page::CodeTextTable LevelUnitTable() { return page::units::LengthInchFirst(); }

RangeData::RangeData() {
    // The dialog fills its unit box from the same table, so a code shown by name here can also be
    // selected there.
    RangeUnit.SetTable(LevelUnitTable());
    SensorLimitUnit.SetTable(LevelUnitTable());
    page::SharedDecoderSet shared;
    shared.cmd169ServiceQuery = true;
    // Of command 14 the page uses the sensor limits, not the minimum span.
    shared.notUsed = {page::Field<&page::CDeviceData::MinimumSpan>};
    page::InstallSharedDecoders(*this, shared);
}

int ReadRangeData(RangeData& data, page::HostLink& link, bool force) {
    link.BeginBusy();
    link.SetProgressRange(2);
    int result = Send169(link);
    bool needSensor, needRange;
    {
        const auto lock = data.Lock();
        // One unread item is enough to send its whole command, since a single reply brings the
        // group. With nothing needed, the result is that of 169 alone.
        needSensor = force || AnyNotRead({&data.SensorSerial, &data.SensorLimitUnit, &data.UpperSensorLimit,
                                          &data.LowerSensorLimit});
        needRange = force || AnyNotRead({&data.RangeUnit, &data.UpperRangeValue, &data.LowerRangeValue,
                                         &data.WriteProtect});
    }
    if (result == 1 && needSensor) result = Step(link, link.Send(14, page::Request(0)));
    if (result == 1 && needRange) result = Step(link, link.Send(15, page::Request(0)));
    link.FinishProgress();
    link.EndBusy();
    return result;
}

RangeCheck CheckRangeInput(const RangeInput& in) {
    RangeCheck check;
    if (in.serialChanged) {
        // Past the bounds the page's own text; empty or no whole number by
        // the typed-value rule, naming the field.
        const page::TypedValue serial = page::ReadTypedInteger(in.serialText, 0, kHighestSerial);
        // 16777215 is accepted, 16777216 gets this text.
        if (!serial && serial.error == page::ParseError::OutOfRange) return RangeCheck{"err_snsr_sn_out_range", {}};
        if (!serial) return RangeCheck{{}, {}, kSerialEdit, serial};
        check.write.serial = static_cast<std::uint32_t>(*serial.value);
    }
    if (in.rangeChanged) {
        const auto finite = [](const std::optional<double>& v) {
            return v && std::isfinite(static_cast<float>(*v));
        };
        // Both ends must be good even if only one was edited, because command 35 carries the two
        // together.
        if (!in.lowerTyped) return RangeCheck{{}, {}, kLowerRangeEdit, in.lowerTyped};
        if (!in.upperTyped) return RangeCheck{{}, {}, kUpperRangeEdit, in.upperTyped};
        if (!finite(in.lower) || !finite(in.upper)) return RangeCheck{kNotANumberKey, {}};
        check.write.lower = static_cast<float>(*in.lower);
        check.write.upper = static_cast<float>(*in.upper);
        // With no unit selected the range goes in the unit the instrument
        // reported, never as code 0.
        check.write.unit = in.selectedUnit ? static_cast<std::uint8_t>(*in.selectedUnit) : in.rangeUnitRead;
    }
    return check;
}

int WriteRangeData(page::HostLink& link, const RangeWrite& w) {
    link.BeginBusy();
    link.SetProgressRange(3);
    int result = 1;
    if (w.serial) {
        const std::uint32_t s = *w.serial;
        // The serial goes out as 24 bits, high byte first: 70000 is 0x011170 and is sent as 01,
        // 11, 70.
        result = Step(link, link.Send(49, page::Request(3)
                                              .Byte(0, static_cast<std::uint8_t>(s >> 16))
                                              .Byte(1, static_cast<std::uint8_t>(s >> 8))
                                              .Byte(2, static_cast<std::uint8_t>(s))));
    }
    // Reached only if the serial was accepted or not changed. CheckRangeInput sets the three range
    // members together, so a changed serial alone skips this block.
    if (result == 1 && w.lower && w.upper && w.unit) {
        // Command 35 takes the upper value before the lower: unit in byte 0, upper from 1, lower
        // from 5. Swapping them would reverse the range.
        result = Step(link, link.Send(35, page::Request(9).Byte(0, *w.unit).Float(1, *w.upper).Float(5, *w.lower)));
        if (result == 1) result = Step(link, link.Send(15, page::Request(0)));
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// Nine steps: 44, 14, 15 and six reads of 144. The limits and range values depend on the unit, so
// they are read again after the change. A result of 0 does not mean that the unit is unchanged,
// since 44 may have been accepted before a later read failed.
int ChangeRangeUnit(page::HostLink& link, std::uint8_t unit) {
    link.BeginBusy();
    link.SetProgressRange(9);
    int result = Step(link, link.Send(44, page::Request(1).Byte(0, unit)));
    if (result == 1) result = Step(link, link.Send(14, page::Request(0)));
    if (result == 1) result = Step(link, link.Send(15, page::Request(0)));
    for (std::uint8_t sub = 5; sub <= 10 && result == 1; ++sub)
        result = Step(link, link.Send(144, page::Request(1).Byte(0, sub)));
    link.FinishProgress();
    link.EndBusy();
    return result;
}

}  // namespace float73k5
