/*
 * Runs the user trim page's exchanges with the instrument: the reads on entry, the table read, the
 * check and write of a new table, and the cancelling of the trim. Requests go out through
 * page::HostLink, mostly inside a trimkit::BusyFrame; what the instrument reports is then picked
 * up from the shared UserTrimData items under its lock, which is released before the next request.
 * What the window should show is left in a RowView, while the Variant sets row count, conversion
 * and optional steps. A write takes two calls: CheckTable turns typed rows into a CheckedTable,
 * and WriteTable sends that without checking order or unit again.
 */
#include "usertrim/usertrim.h"

#include "common/genuineness.h"
#include "common/str_printf.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/checked_format.h"
#include "platform/implementation_settings.h"
#include "trimkit/trim_kit.h"
#include "usertrim_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace usertrim {

namespace {

using page::Request;

// WriteTable ends with these two subcommands in this order. CancelTrim sends 255 alone, as it
// writes neither a count nor points.
constexpr std::uint8_t kTableDoneSub = 251;
constexpr std::uint8_t kTakeOverSub = 255;
constexpr std::uint8_t kSpecialUnit = 253;
constexpr std::uint8_t kKilopascal = 12;
constexpr std::uint8_t kInEffectBit = 0x04;
constexpr std::uint8_t kFallingBit = 0x02;
// 0xC3 is 1100 0011, so bits 0, 1, 6 and 7 survive and kInEffectBit goes with the rest: a control
// byte of 0x47 is sent as 0x43.
constexpr std::uint8_t kKeptControlBits = 0xC3;   // bits 2 to 5 go while the table changes
constexpr int kHandshakeStepAfterMs = 50;
constexpr int kWriteRequestSize = 20;

const std::array<std::uint8_t, 2>& Guard() { return korvane::GetImplementationSettings().guardPrefix; }

// The maker's table write: twenty bytes, those the write does not name sent
// as zeros rather than whatever an earlier request left.
Request TableWrite(std::uint8_t sub) {
    // Zeros has to run first, or it would wipe the guard in bytes 0 and 1 and the subcommand in
    // byte 2. Callers put their own fields from byte 3 on.
    return Request(kWriteRequestSize).Zeros(0, kWriteRequestSize).Bytes(0, Guard()).Byte(2, sub);
}
Request UnitRecordRead(const Variant& v) {
    // Guarded variants send the two guard bytes with command 239; the others send it with an empty
    // request.
    return v.unitRecord == UnitRecord::Guarded ? Request(2).Bytes(0, Guard()) : Request(0);
}

bool NotRead(const page::CHartItem& item) { return item.IsNotRead(); }
// An unread control byte counts as not in effect. A caller that must tell "off" from "unknown" has
// to test NotRead itself, as PageDataView does before it sets the calibrated text.
bool InEffect(const UserTrimData& data) {
    return !NotRead(data.ControlByte) && (data.ControlByte.GetInteger() & kInEffectBit) != 0;
}

std::string UnitEditText(const Variant& v, const page::CHartEnumItem& unit) {
    // A fixed text wins over whatever unit the instrument reports, so the lookup in rangeUnits is
    // not reached for such a variant.
    if (v.fixedUnitText != nullptr) return v.fixedUnitText;
    const int code = static_cast<int>(unit.GetInteger());
    for (const page::CodeText& e : v.rangeUnits)
        if (e.code == code) return e.text;
    return "NULL";   // a unit the page's table does not know
}

std::string CalibratedText(page::HostLink& link, bool inEffect) {
    return link.GetLangText(inEffect ? "calibrated" : "not_calibrated");
}

void EmptyRow(RowView& view, int r) {
    const RowIds ids = Row(r);
    // An empty optional blanks the field, which is different from showing zero.
    view.values[ids.collected] = std::nullopt;
    view.values[ids.calibration] = std::nullopt;
    view.enabled[ids.collected] = view.enabled[ids.calibration] = view.enabled[ids.collect] = false;
}

// Takes no lock itself: it reads several items of data, so the caller must hold the lock, as
// ReadTable does.
void ShowPoint(const Variant& v, RowView& view, UserTrimData& data, int r) {
    const int unit = static_cast<int>(data.RangeUnit.GetInteger());
    const page::UnitScale scale = ScaleOf(v, data, unit);
    const RowIds ids = Row(r);
    view.values[ids.collected] = Shown(v, scale, unit, data.CollectedValue[r].GetFloat());
    view.values[ids.calibration] = Shown(v, scale, unit, data.CalibrationValue[r].GetFloat());
}

// Copies both bytes under one lock, so they belong together, and releases it on return; the
// callers go straight on to send requests built from the copies.
std::pair<std::uint8_t, std::uint8_t> Flags(UserTrimData& data) {
    const auto lock = data.Lock();
    return {static_cast<std::uint8_t>(data.ControlByte.GetInteger()),
            static_cast<std::uint8_t>(data.DirectionByte.GetInteger())};
}

}  // namespace

// ------------------------------------------------------------ conversion

page::UnitScale ScaleOf(const Variant& v, UserTrimData& data, int unit) {
    page::UnitScale scale;
    // Variants without factor conversion get a default scale back, which is harmless because Shown
    // and ToKPa look at the scale in the Factor case alone.
    if (v.conversion == Conversion::Factor) page::SetPressureUnitFactor(scale, unit, v.unitBuild, data);
    return scale;
}

float Shown(const Variant& v, const page::UnitScale& scale, int unit, double kPa) {
    switch (v.conversion) {
    case Conversion::Factor:
        // An unusable factor gives NaN instead of an unconverted number that would look like a
        // real reading.
        return scale.valid ? static_cast<float>(scale.Apply(kPa)) : std::numeric_limits<float>::quiet_NaN();
    case Conversion::FixedPressure: return page::ConvertPressure(unit, static_cast<float>(kPa));
    case Conversion::None: break;
    }
    return static_cast<float>(kPa);
}

// The way back from Shown: a number in the displayed unit becomes the one to send. Empty means it
// cannot be converted, which CheckTable reports as UnitFactor for that point. With
// Conversion::None the number passes through unchanged.
std::optional<float> ToKPa(const Variant& v, const page::UnitScale& scale, int unit, double shown) {
    std::optional<double> kPa = shown;
    if (v.conversion == Conversion::Factor) kPa = scale.ToBase(shown);
    else if (v.conversion == Conversion::FixedPressure) kPa = page::ConvertPressureToKPa(unit, static_cast<float>(shown));
    if (!kPa) return std::nullopt;
    const float value = static_cast<float>(*kPa);
    // Tested after the narrowing to float, because a finite double can still be too large: 1e39
    // exceeds the float range and is turned away here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// ----------------------------------------------------------------- views

RowView PageDataView(const Variant& v, UserTrimData& data, page::HostLink& link) {
    RowView view;
    const bool allowed = page::QueryWriteProtect(data, link) == 0;   // may send 15: before the table is locked
    const auto lock = data.Lock();
    view.texts[kUnitEdit] = UnitEditText(v, data.RangeUnit);
    // This one pointer decides for both captions, so a variant that fixes the collected caption
    // must fix the calibration caption too.
    if (v.fixedCollectedCaption != nullptr) {
        view.texts[kCollectedGroup] = v.fixedCollectedCaption;
        view.texts[kCalibrationGroup] = v.fixedCalibrationCaption;
    } else {
        const std::string unitText = page::FormatEnumValue(data.RangeUnit);
        view.texts[kCollectedGroup] =
            korvane::CheckedFormat(link.GetLangText("format_col_val", page::LookupMode::AppendColon), {unitText});
        view.texts[kCalibrationGroup] =
            korvane::CheckedFormat(link.GetLangText("format_cali_val", page::LookupMode::AppendColon), {unitText});
    }
    view.values[kLowerRangeEdit] = data.LowerRangeValue.GetFloat();
    view.values[kUpperRangeEdit] = data.UpperRangeValue.GetFloat();

    const bool inEffect = InEffect(data);
    int n = v.rows;
    view.comboCode = 0;
    if (!NotRead(data.PointCount)) {
        const int c = static_cast<int>(data.PointCount.GetInteger());
        // A count outside kFewestPoints to v.rows falls back to the full row count: 20 on an
        // 11-row page gives n = 11, which keeps the row loop inside the page.
        n = (c >= kFewestPoints && c <= v.rows) ? c : v.rows;
        // The stored count is selected in the combo only if the trim is in effect and the first
        // row has been read; otherwise the combo stays at 0 and the loop covers the whole page.
        if (inEffect && !NotRead(data.CollectedValue[0]) && !NotRead(data.CalibrationValue[0])) view.comboCode = c;
        else n = v.rows;
    }
    const int unit = static_cast<int>(data.RangeUnit.GetInteger());
    const page::UnitScale scale = ScaleOf(v, data, unit);
    for (int r = 0; r < n; ++r) {
        const RowIds ids = Row(r);
        const bool collectedShown = inEffect && !NotRead(data.CollectedValue[r]);
        const bool calibrationShown = inEffect && !NotRead(data.CalibrationValue[r]);
        view.values[ids.collected] =
            collectedShown ? std::optional<double>(Shown(v, scale, unit, data.CollectedValue[r].GetFloat())) : std::nullopt;
        view.values[ids.calibration] =
            calibrationShown ? std::optional<double>(Shown(v, scale, unit, data.CalibrationValue[r].GetFloat()))
                             : std::nullopt;
        view.enabled[ids.collected] = collectedShown;
        view.enabled[ids.calibration] = calibrationShown;
        // Collecting needs both fields of the row, so one unread value is enough to keep the
        // button disabled.
        view.enabled[ids.collect] = collectedShown && calibrationShown;
    }
    // While the control byte is unread these two texts are left unset, so CancelTrim can tell that
    // no state was known and put in its own text.
    if (!NotRead(data.ControlByte)) {
        view.calibratedText = CalibratedText(link, inEffect);
        view.storedCountText = inEffect && !NotRead(data.PointCount)
                                   ? page::StrPrintf("%d", static_cast<int>(data.PointCount.GetInteger()))
                                   : "";
    }
    for (const int id : {kPointCountCombo, kEqualDistributeButton, kLoadButton, kSaveButton, kWriteButton,
                         kCancelTrimButton})
        view.enabled[id] = allowed;
    return view;
}

// ------------------------------------------------------------- sequences

int EnterRead(const Variant& v, UserTrimData& data, page::HostLink& link, RowView& view) {
    trimkit::BusyFrame frame(link, v.enterProgress);
    if (v.handshake) {
        int elapsed = 0;
        // A handshake earns a progress step only when it took longer than the limit: 80 ms moves
        // the bar, exactly 50 ms does not.
        if (frame.Record(page::RunDeviceAuthenticity(data, link, &elapsed)) && elapsed > kHandshakeStepAfterMs)
            frame.Step();
    }
    struct Step {
        std::uint8_t command;
        Request request;
        bool wanted;
        std::vector<const page::CHartItem*> items;
    };
    // The items that show whether command 239 is still needed depend on the form of the record.
    // For UnitRecord::None the list is built but its step is not wanted.
    const std::vector<const page::CHartItem*> unitRecordItems =
        v.unitRecord == UnitRecord::Bare
            ? std::vector<const page::CHartItem*>{&data.CustomUnitText}
            : std::vector<const page::CHartItem*>{&data.CustomUnitFactor, &data.CustomUnitSecondValue};
    const Step steps[] = {
        {14, Request(0), true, {&data.SensorLimitUnit, &data.UpperSensorLimit, &data.LowerSensorLimit}},
        {15, Request(0), true, {&data.RangeUnit, &data.UpperRangeValue, &data.LowerRangeValue, &data.WriteProtect}},
        {202, trimkit::ConfigRead(kFlagsSub), true, {&data.ControlByte, &data.DirectionByte}},
        {202, trimkit::ConfigRead(kCountSub), v.enterReadsCount, {&data.PointCount}},
        {239, UnitRecordRead(v), v.unitRecord != UnitRecord::None, unitRecordItems},
    };
    for (const Step& s : steps) {
        if (!frame.Ok()) break;
        if (!s.wanted) continue;
        bool needed = false;
        {
            // A request goes out if at least one of its items is unread, so entering again with
            // everything read sends none of these. The lock covers just this test and is gone
            // before SendStep.
            const auto lock = data.Lock();
            for (const page::CHartItem* item : s.items) needed = needed || item->IsNotRead();
        }
        if (needed) frame.SendStep(s.command, s.request);
    }
    const int result = frame.CloseQuietly();
    // Only 1 shows the page. 0 also sets the failure message; other results hide the page without
    // one.
    if (result == 1) {
        view = PageDataView(v, data, link);
        view.showPage = true;
    } else {
        view.showPage = false;
        if (result == 0) view.message = Message::SendFailed;
    }
    return result;
}

int ReadTable(const Variant& v, UserTrimData& data, page::HostLink& link, RowView& view) {
    // Blanked before the first request, so that if the read breaks off, rows not reached stay
    // empty and disabled instead of keeping old values.
    for (int r = 0; r < v.rows; ++r) EmptyRow(view, r);
    trimkit::BusyFrame frame(link, v.readProgress);
    const bool unitRecord = v.unitRecord != UnitRecord::None;
    if (unitRecord && v.unitRecordBeforeFlags) frame.Send(239, UnitRecordRead(v));
    frame.SendStep(202, trimkit::ConfigRead(kFlagsSub));
    if (unitRecord && !v.unitRecordBeforeFlags) frame.SendStep(239, UnitRecordRead(v));
    frame.SendStep(202, trimkit::ConfigRead(kCountSub));
    if (frame.Ok()) {
        bool inEffect;
        int n = v.rows;
        {
            const auto lock = data.Lock();
            inEffect = InEffect(data);
            // The reported count is capped at the rows of the page. With the trim not in effect n
            // stays at v.rows: the points are still read and shown, but their fields stay disabled
            // and the combo goes to 0.
            if (inEffect) n = std::min(static_cast<int>(data.PointCount.GetInteger()), v.rows);
        }
        view.calibratedText = CalibratedText(link, inEffect);
        view.comboCode = inEffect ? n : 0;
        view.storedCountText = inEffect ? page::StrPrintf("%d", n) : "";
        // Refreshes the range unit before the points, because ShowPoint converts each value with
        // data.RangeUnit; an outdated unit would give wrong numbers in the rows.
        frame.SendStep(15, Request(0));
        for (int r = 0; r < n && frame.Ok(); ++r) {
            if (!frame.SendStep(202, trimkit::ConfigRead(kPointSub, static_cast<std::uint8_t>(r)))) break;
            // Held to the end of this pass, so it is released before the next point is requested.
            const auto lock = data.Lock();
            ShowPoint(v, view, data, r);
            if (inEffect) {
                const RowIds ids = Row(r);
                view.enabled[ids.collected] = view.enabled[ids.calibration] = view.enabled[ids.collect] = true;
            }
        }
    }
    const int result = frame.CloseQuietly();
    if (result == 0) view.message = Message::SendFailed;
    return result;
}

int WriteRead(UserTrimData& data, page::HostLink& link) {
    (void)data;
    // One command 15 with its own busy bracket instead of a BusyFrame. No view is filled and no
    // message set; the caller has to act on the result.
    link.BeginBusy();
    const int result = link.Send(15, Request(0));
    link.EndBusy();
    return result;
}

Refusal TypedRefusal(const page::HostLink& link, const page::TypedValue& refused, int point, const char* fieldKey) {
    Refusal r;
    r.point = point;
    const std::string field = korvane::CheckedFormat(link.GetLangText(fieldKey), {point});
    r.text = page::RefusalText(link, refused, field);
    return r;
}

std::optional<Refusal> CheckTyped(const Variant& v, const page::HostLink& link, const TableInput& in) {
    // Tests the typed fields alone, without conversion or order, and so needs no instrument data.
    // Points are reported from 1 and the first bad field wins, the collected one before the
    // calibration one, the same order as in CheckTable.
    const int n = std::min(in.count, v.rows);
    for (int i = 0; i < n; ++i) {
        const int point = i + 1;
        const page::TypedValue c = trimkit::ValueToSend(in.collectedText[i], in.collected[i]);
        if (!c && c.error == page::ParseError::Empty) return Refusal{Message::CollectedEmpty, point};
        if (!c) return TypedRefusal(link, c, point, "field_collected_of_point");
        const page::TypedValue k = trimkit::ValueToSend(in.calibrationText[i], in.calibration[i]);
        if (!k && k.error == page::ParseError::Empty) return Refusal{Message::CalibrationEmpty, point};
        if (!k) return TypedRefusal(link, k, point, "field_calibration_of_point");
    }
    return std::nullopt;
}

std::optional<Refusal> CheckTable(const Variant& v, UserTrimData& data, const page::HostLink& link,
                                  const TableInput& in, CheckedTable& out) {
    // Cleared at once, so nothing of an earlier table survives. After a refusal it may be partly
    // filled, so use it only when the function returns empty.
    out = CheckedTable{};
    out.count = std::min(in.count, v.rows);
    int unit;
    {
        const auto lock = data.Lock();
        unit = static_cast<int>(data.RangeUnit.GetInteger());
    }
    // Comes before the fields are looked at: with this unit the user gets the unit message even if
    // rows are empty.
    if (unit == kSpecialUnit) return Refusal{Message::SpecialUnit};
    const int n = out.count;
    std::array<float, kMostRows> collected{}, calibration{};
    for (int i = 0; i < n; ++i) {
        const int point = i + 1;
        // An empty field has the page's own text; the rest the typed-value rule's.
        const page::TypedValue c = trimkit::ValueToSend(in.collectedText[i], in.collected[i]);
        if (!c && c.error == page::ParseError::Empty) return Refusal{Message::CollectedEmpty, point};
        if (!c) return TypedRefusal(link, c, point, "field_collected_of_point");
        // Narrowed before the order checks, so points are compared at float precision: 1.00000001
        // and 1 become the same number here.
        collected[i] = static_cast<float>(*c.value);
        const page::TypedValue k = trimkit::ValueToSend(in.calibrationText[i], in.calibration[i]);
        if (!k && k.error == page::ParseError::Empty) return Refusal{Message::CalibrationEmpty, point};
        if (!k) return TypedRefusal(link, k, point, "field_calibration_of_point");
        calibration[i] = static_cast<float>(*k.value);
    }
    // Calibration values must merely be in order, rising or falling. The direction that WriteTable
    // passes on is taken from the collected values below.
    if (page::CheckPointOrder(std::span<const float>(calibration.data(), n)) == 0) return Refusal{Message::CalibrationOrder};
    out.direction = page::CheckPointOrder(std::span<const float>(collected.data(), n));
    if (out.direction == 0) return Refusal{Message::CollectedOrder};
    const page::UnitScale scale = ScaleOf(v, data, unit);
    // Both columns are converted with the one scale built from the unit read at the start, so a
    // unit change during the check cannot mix units within a table.
    for (int i = 0; i < n; ++i) {
        const std::optional<float> c = ToKPa(v, scale, unit, collected[i]);
        const std::optional<float> k = ToKPa(v, scale, unit, calibration[i]);
        if (!c || !k) return Refusal{Message::UnitFactor, i + 1};
        out.collectedKPa[i] = *c;
        out.calibrationKPa[i] = *k;
    }
    return std::nullopt;
}

int WriteTable(const Variant& v, UserTrimData& data, page::HostLink& link, const CheckedTable& t, RowView& view) {
    const int n = std::min(t.count, v.rows);
    trimkit::BusyFrame frame(link, n + (v.writeReadsUnitRecord ? 10 : 9));
    if (v.writeReadsUnitRecord) frame.SendStep(239, UnitRecordRead(v));
    // The user trim out of effect while the table changes.
    bool trimOff = false;
    int written = 0;
    if (frame.SendStep(202, trimkit::ConfigRead(kFlagsSub))) {
        // One write carries both bytes, so the direction byte is sent back as read; left out, it
        // would go out as zero.
        const auto [control, direction] = Flags(data);
        trimOff = frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control & kKeptControlBits).Byte(4, direction));
    }
    frame.SendStep(201, TableWrite(kCountSub).Byte(3, static_cast<std::uint8_t>(n)));
    for (int i = 0; i < n && frame.Ok(); ++i) {
        // Three groups of a unit byte and a four-byte float, at 5, 10 and 15, fill the request
        // exactly: the last float takes bytes 16 to 19. Byte 3 is the index from 0, and byte 4
        // stays zero.
        const Request point = TableWrite(kPointSub)
                                  .Byte(3, static_cast<std::uint8_t>(i))
                                  .Byte(5, kKilopascal)
                                  .Float(6, t.collectedKPa[i])
                                  .Byte(10, kKilopascal)
                                  .Float(11, t.calibrationKPa[i])
                                  .Byte(15, kKilopascal)
                                  .Float(16, 0.0f);
        if (frame.SendStep(201, point)) ++written;
    }
    if (frame.SendStep(202, trimkit::ConfigRead(kFlagsSub))) {
        // Uses the flags as the instrument reports them after the points, not the copy from the
        // start. Only kInEffectBit is added; the other control bits go back as just read.
        auto [control, direction] = Flags(data);
        // Only the falling bit changes: 0x01 becomes 0x03 for a falling table, and 0x03 becomes
        // 0x01 for a rising one.
        direction = t.direction == 2 ? (direction | kFallingBit) : (direction & ~kFallingBit);
        frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control | kInEffectBit).Byte(4, direction));
    }
    frame.SendStep(201, TableWrite(kTableDoneSub));
    frame.SendStep(201, TableWrite(kTakeOverSub));
    const int result = frame.CloseQuietly();
    if (result == 1) {
        view.calibratedText = v.writeSaysCalibratedByKey ? CalibratedText(link, true) : "是";
        view.storedCountText = page::StrPrintf("%d", n);
    } else {
        view.message = Message::SendFailed;
        // The trim stays off until the table is written whole again.
        if (trimOff) view.tableProgress = trimkit::TableProgress{written, n};
        view.calibratedText = "";
        view.storedCountText = "";
    }
    return result;
}

int CancelTrim(const Variant& v, UserTrimData& data, page::HostLink& link, RowView& view) {
    trimkit::BusyFrame frame(link, 3);
    if (frame.SendStep(202, trimkit::ConfigRead(kFlagsSub))) {
        // The same masking as at the start of WriteTable, but nothing sets the bit again
        // afterwards. The stored count and points are not written.
        const auto [control, direction] = Flags(data);
        frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control & kKeptControlBits).Byte(4, direction));
    }
    frame.SendStep(201, TableWrite(kTakeOverSub));
    const int result = frame.CloseQuietly();
    if (result == 0) {
        view.message = Message::SendFailed;
        return result;
    }
    // Replaces the whole view, so anything the caller had put in it is lost on this path; after a
    // failed send the view keeps its contents apart from the message.
    view = PageDataView(v, data, link);
    // The instrument's echo of the flags has normally replaced this by now.
    if (v.cancelSaysNotCalibrated && !view.calibratedText) view.calibratedText = "否";
    return result;
}

}  // namespace usertrim
