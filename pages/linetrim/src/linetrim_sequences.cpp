/*
 * Reads, checks and writes the instrument's linearisation table, and turns the result into what
 * the page shows. A Variant steers the sequences; they send commands through a BusyFrame or
 * straight over the HostLink, and the shared LineTrimData, read under its lock, supplies the
 * values for the next step. Results for the page go into a RowView. CheckTable has to accept the
 * typed fields before WriteTable runs, because WriteTable sends the converted floats, the
 * direction and the unit of the CheckedTable without testing them again.
 */
#include "linetrim/linetrim.h"

#include "common/ddl_text.h"
#include "common/genuineness.h"
#include "common/str_printf.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/checked_format.h"
#include "platform/implementation_settings.h"
#include "trimkit/trim_kit.h"
#include "linetrim_codes.h"

#include <cmath>
#include <limits>

namespace linetrim {

namespace {

using page::Request;

// Sent as the last table command, after the variant's own doneSub; the request carries nothing but
// this number and zeros.
constexpr std::uint8_t kTakeOverSub = 255;
// CheckTable refuses this range unit before it tries any conversion. The unit tables of the
// variants list the code as "Special".
constexpr std::uint8_t kSpecialUnit = 253;
// Goes in front of each of the three floats of a point, whatever the variant's conversion is, so
// length, flow and density tables are sent with this code too.
constexpr std::uint8_t kKilopascal = 12;
constexpr std::uint8_t kGasRecord = 1;
constexpr std::uint8_t kLiquidRecord = 0;
constexpr std::uint8_t kKeptControlBits = 0xC0;   // the additional-functions bits outlive a table write
// The third float of a point starts at byte 16 and fills bytes 16 to 19, so twenty bytes is the
// least that holds a point.
constexpr int kWriteRequestSize = 20;

const std::array<std::uint8_t, 2>& Guard() { return korvane::GetImplementationSettings().guardPrefix; }

// The maker's table write: twenty bytes, those the write does not name sent
// as zeros rather than whatever an earlier request left.
Request TableWrite(std::uint8_t sub) { return Request(kWriteRequestSize).Zeros(0, kWriteRequestSize).Bytes(0, Guard()).Byte(2, sub); }
// The guarded form sends the two guard bytes as the whole data of command 239; the other form
// sends the command with no data at all.
Request UnitRecordRead(const Variant& v) {
    return v.unitRecordRequest == UnitRecordRequest::Guarded ? Request(2).Bytes(0, Guard()) : Request(0);
}
Request SensorValueRead() { return Request(4).Byte(0, 4).Byte(1, 4).Byte(2, 4).Byte(3, 4); }
Request WorkModeRead() { return Request(5).Bytes(0, Guard()).Byte(2, kWorkModeRecord).Byte(3, 0).Byte(4, 0); }
// One medium record of command 144 (no guard prefix).
Request MediumRead(std::uint8_t record) { return Request(1).Byte(0, record); }

// An unread control byte counts as not in effect. A caller that must tell "off" from "not known
// yet" has to test the item itself, as PageDataView does before it sets the calibrated text. The
// callers hold the data lock.
bool InEffect(const Variant& v, LineTrimData& data) {
    return !data.TrimControlByte.IsNotRead() && (data.TrimControlByte.GetInteger() & v.table.inEffectBit) != 0;
}

bool NotRead(const page::CHartItem& item) { return item.IsNotRead(); }

// EnterRead takes this item as the sign that command 239 has been answered: while it is unread,
// the command is sent. Second is also what a value outside the enumeration ends up with.
const page::CHartItem& UnitRecordItemOf(const Variant& v, LineTrimData& data) {
    switch (v.unitRecordItem) {
    case UnitRecordItem::Third: return data.CustomUnitThirdValue;
    case UnitRecordItem::Factor: return data.CustomUnitFactor;
    case UnitRecordItem::Second: break;
    }
    return data.CustomUnitSecondValue;
}

std::string UnitTextOf(const page::CHartEnumItem& item) { return page::FormatEnumValue(item); }

// The unit the instrument reported with its sensor value (command 33); none
// before it has answered.
std::string SensorUnitText(LineTrimData& data) {
    return data.SensorValueUnit().IsNotRead() ? std::string() : UnitTextOf(data.SensorValueUnit());
}

// The range unit in the unit edit as a bound edit shows an enumeration:
// "NULL" for a code the page's table lacks.
std::string RangeUnitEditText(LineTrimData& data) {
    return page::CodeTextOrNull(data.RangeUnit.Table(), data.RangeUnit.Count(), static_cast<int>(data.RangeUnit.GetInteger()));
}

// Used by the enter view and the table read. WriteTable picks its own text after a write, so a
// change here does not reach that one.
std::string CalibratedText(const Variant& v, const page::HostLink& link, bool inEffect) {
    if (v.builtInTexts) return inEffect ? v.calibratedText : v.notCalibratedText;
    return link.GetLangText(inEffect ? "calibrated" : "not_calibrated");
}

// The work-mode variant shows kPa for flow and temperature (an unread mode counts as flow).
std::string CalibrationUnitText(const Variant& v, LineTrimData& data) {
    if (v.calibrationCaption == CalibrationCaption::WorkModeUnit) {
        const auto mode = data.WorkMode.GetInteger();
        // Modes 0 and 3 give kPa whatever the range unit is; another mode falls through to the
        // range unit's own text.
        if (mode == 0 || mode == 3) return "kPa";
    }
    return UnitTextOf(data.RangeUnit);
}

// The controls that PageDataView enables or disables by write permission. The Read button is not
// among them; only a variant with readGatedRangeFree ties it to the permission.
std::vector<int> WriteControls(const Variant& v) {
    std::vector<int> ids{kPointCountCombo, kEqualDistributeButton, kLoadButton, kSaveButton, kWriteButton};
    if (v.gatesRangeEdits) ids.insert(ids.end(), {kLowerRangeEdit, kUpperRangeEdit, kRangeCheck});
    if (v.extension) {
        ids.push_back(kExtendPositiveButton);
        ids.push_back(kExtendMirroredButton);
    }
    return ids;
}

// Stores an explicit nullopt for both fields, so the view has an entry that says "empty" rather
// than no entry for the row.
void EmptyRow(RowView& view, int r, bool enable) {
    const RowIds ids = Row(r);
    view.values[ids.collected] = std::nullopt;
    view.values[ids.calibration] = std::nullopt;
    view.enabled[ids.collected] = enable;
    view.enabled[ids.calibration] = enable;
    view.enabled[ids.collect] = enable;
}

// Row r from the table's point r.
void ShowPoint(RowView& view, LineTrimData& data, const CalibrationConversion& conversion, int r) {
    // Only the calibration value goes through the conversion; the collected value is shown in the
    // unit it is stored in. The caller holds the data lock.
    const RowIds ids = Row(r);
    view.values[ids.collected] = data.CollectedValue[r].GetFloat();
    view.values[ids.calibration] = conversion.Shown(data.CalibrationValue[r].GetFloat());
}

}  // namespace

// Input kinds 1 and 2 count as a resistance. While the kind is unread the answer is false, so the
// range controls and captions follow the ordinary rules until the instrument has reported it.
bool ResistanceInput(const Variant& v, LineTrimData& data) {
    if (!v.resistanceInput || NotRead(data.TrimInputKind)) return false;
    const auto kind = data.TrimInputKind.GetInteger();
    return kind == 1 || kind == 2;
}

// Converts a stored calibration value into the range unit for display. Where no factor can be
// formed the result is NaN rather than the unconverted number, which would look like a valid value
// in the wrong unit.
double CalibrationConversion::Shown(double stored) const {
    switch (form) {
    case Conversion::None: return stored;
    case Conversion::PressureBuild:
        return scale.valid ? scale.Apply(stored) : std::numeric_limits<double>::quiet_NaN();
    case Conversion::Length: return page::SetLengthUnitFactor(unit, stored);
    case Conversion::FixedPressure: return page::ConvertPressure(unit, static_cast<float>(stored));
    case Conversion::FlowBase: {
        const std::optional<float> flow = page::SetFlowUnitFactor(medium.mediumType, unit, static_cast<float>(stored), medium);
        if (!flow || !densityFactor) return std::numeric_limits<double>::quiet_NaN();
        // Stored multiplies by the density factor, so this divides by it. With a unit factor of 1
        // and a density factor of 1.25, a typed 10 is stored as 12.5, and 12.5 is shown as 10
        // again.
        return *flow / *densityFactor;
    }
    }
    return stored;
}

// The way back from Shown, used on typed values before a write. An empty result means there is
// nothing to send, and CheckTable reports it as UnitFactor.
std::optional<double> CalibrationConversion::Stored(double shown) const {
    std::optional<double> v;
    switch (form) {
    case Conversion::None: v = shown; break;
    case Conversion::PressureBuild: v = scale.ToBase(shown); break;
    case Conversion::Length: v = page::ConvertLengthToMm(unit, shown); break;
    case Conversion::FixedPressure: v = page::ConvertPressureToKPa(unit, static_cast<float>(shown)); break;
    case Conversion::FlowBase: {
        // The base flow in single precision, then corrected; an unknown
        // medium or a factor that cannot be formed gives nothing to send.
        const std::optional<float> base = page::ConvertFlowToBase(medium.mediumType, unit, static_cast<float>(shown), medium);
        if (base && densityFactor) v = static_cast<float>(*base * *densityFactor);
        break;
    }
    }
    // Infinity and NaN are turned into an empty result here, once for all the forms.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Gathers what Shown and Stored need, and fills the pressure scale or the flow medium only for the
// form that uses it. The caller holds the lock for this call; CheckTable goes on using the result
// after it has let the lock go.
CalibrationConversion ConversionOf(const Variant& v, LineTrimData& data) {
    CalibrationConversion c;
    c.form = v.conversion;
    c.unit = static_cast<int>(data.RangeUnit.GetInteger());
    if (c.form == Conversion::PressureBuild) page::SetPressureUnitFactor(c.scale, c.unit, v.unitBuild, data);
    if (c.form == Conversion::FlowBase) {
        c.medium = page::FlowMediumOf(data);
        c.densityFactor = page::DensityCorrectionFactor(c.medium);
    }
    return c;
}

// A message the variant does not list gives an empty text. A fixed text is used as it stands, the
// others are keys for the host's language table.
std::string MessageTextOf(const Variant& v, Message m, const page::HostLink& link, int point) {
    const auto it = v.messages.find(m);
    if (it == v.messages.end()) return {};
    const std::string format = it->second.fixed ? it->second.text : link.GetLangText(it->second.text);
    switch (m) {
    case Message::CollectedEmpty:
    case Message::CalibrationEmpty:
    case Message::CalibrationNotNumber:
        // Only these three messages take a point number, and only where the text has a place for
        // it: "线性化%d点" with point 3 becomes "线性化3点". A text without a percent sign is returned
        // unchanged.
        if (format.find('%') != std::string::npos) return korvane::CheckedFormat(format, {point});
        return format;
    default: return format;
    }
}

std::string MessageCaptionOf(const Variant& v, Message m, const page::HostLink& link) {
    const auto it = v.messages.find(m);
    if (it == v.messages.end()) return {};
    return it->second.fixed ? it->second.caption : link.GetLangText(it->second.caption);
}

// Only the answer 0 permits a write; any other result counts as protected. The query may send a
// command, so it is called without the data lock held.
bool WriteAllowed(LineTrimData& data, page::HostLink& link) { return page::QueryWriteProtect(data, link) == 0; }

namespace {

// With writeProtectFromItem nothing is sent and the item's present value decides. That branch
// takes the data lock itself, so PageDataView calls this before taking its own.
bool WriteAllowedBy(const Variant& v, LineTrimData& data, page::HostLink& link) {
    if (!v.writeProtectFromItem) return WriteAllowed(data, link);
    const auto lock = data.Lock();
    return data.WriteProtect.GetInteger() == 0;
}

// One command of a table read or write with its progress step: after a
// success, or after every answer where the variant steps whatever came.
bool SendStepOf(const Variant& v, trimkit::BusyFrame& frame, std::uint8_t command, const Request& request) {
    // After a failure nothing more is sent. This lets WriteTable and ReadTable call one step after
    // another without testing each result.
    if (!frame.Ok()) return false;
    const bool ok = frame.Send(command, request);
    if (ok || v.stepAfterFailure) frame.Step();
    return ok;
}

}  // namespace

// Builds the view of the page from the data as it stands. Later assignments replace earlier ones,
// so the order matters: the resistance caption comes after the ordinary one, and the resistance
// rules for the controls after write permission.
RowView PageDataView(const Variant& v, LineTrimData& data, page::HostLink& link) {
    RowView view;
    const bool allowed = WriteAllowedBy(v, data, link);   // may send 15: before the table is locked
    const auto lock = data.Lock();
    const std::string unitText = CalibrationUnitText(v, data);
    const bool resistance = ResistanceInput(v, data);
    if (v.builtInTexts) {
        // The string_view looks into a temporary string that lives until the end of this
        // statement, just long enough for the format call.
        view.texts[kCollectedGroup] = korvane::CheckedFormat("传感器值(%s):", {std::string_view(SensorUnitText(data))});
        if (v.fixedChinese) {
            // The range box keeps its tick here, also for a resistance.
            view.texts[kUnitEdit] = unitText;
            view.texts[kCalibrationGroup] =
                resistance ? std::string("标定值(ohm):") : korvane::CheckedFormat("标定值(%s):", {std::string_view(unitText)});
        }
    } else {
        view.texts[kUnitEdit] =
            v.calibrationCaption == CalibrationCaption::WorkModeUnit ? unitText : RangeUnitEditText(data);
        const std::string captionUnit = v.calibrationCaption == CalibrationCaption::NoUnit ? std::string() : unitText;
        view.texts[kCalibrationGroup] =
            korvane::CheckedFormat(link.GetLangText("format_cali_val", page::LookupMode::AppendColon), {captionUnit});
        if (resistance) {
            view.texts[kCalibrationGroup] = link.GetLangText("cali_val_ohm", page::LookupMode::AppendColon);
            view.uncheckRange = true;
        }
        view.texts[kCollectedGroup] = korvane::CheckedFormat(
            link.GetLangText("format_collected_data", page::LookupMode::AppendColon), {SensorUnitText(data)});
    }
    // Any selector other than kFlowGas is shown as liquid.
    if (v.flowMedium)
        view.texts[kMediumEdit] = link.GetLangText(data.ValueSetSelector.GetInteger() == page::kFlowGas ? "gas" : "liquid");
    view.values[kLowerRangeEdit] = data.LowerRangeValue.GetFloat();
    view.values[kUpperRangeEdit] = data.UpperRangeValue.GetFloat();

    const bool inEffect = InEffect(v, data);
    int n = v.rows;
    // The stored count w limits the rows only if it lies between 2 and v.rows, the linearisation
    // is in effect and the first point has been read. With 15 rows, 8 gives 8 rows and 40 gives
    // 15. Otherwise the loop runs over all rows and comboCode stays 0. Rows from n on get no entry
    // in the view.
    view.comboCode = 0;
    if (!NotRead(data.TrimPointCount)) {
        const int w = static_cast<int>(data.TrimPointCount.GetInteger());
        n = (w >= 2 && w <= v.rows) ? w : v.rows;
        if (inEffect && !NotRead(data.CollectedValue[0]) && !NotRead(data.CalibrationValue[0])) view.comboCode = w;
        else n = v.rows;
    }
    const CalibrationConversion conversion = ConversionOf(v, data);
    for (int r = 0; r < n; ++r) {
        const RowIds ids = Row(r);
        const bool collectedShown = !NotRead(data.CollectedValue[r]) && inEffect;
        const bool calibrationShown = !NotRead(data.CalibrationValue[r]) && inEffect;
        if (collectedShown) view.values[ids.collected] = data.CollectedValue[r].GetFloat();
        else view.values[ids.collected] = std::nullopt;
        view.enabled[ids.collected] = collectedShown;
        if (calibrationShown) view.values[ids.calibration] = conversion.Shown(data.CalibrationValue[r].GetFloat());
        else view.values[ids.calibration] = std::nullopt;
        view.enabled[ids.calibration] = calibrationShown;
        // A row can be collected only when both of its values are shown, while each edit is
        // enabled by its own value alone.
        view.enabled[ids.collect] = collectedShown && calibrationShown;
    }
    if (!NotRead(data.TrimControlByte)) {
        view.calibratedText = CalibratedText(v, link, inEffect);
        view.storedCountText =
            inEffect && !NotRead(data.TrimPointCount) ? page::StrPrintf("%d", static_cast<int>(data.TrimPointCount.GetInteger())) : "";
    }
    for (const int id : WriteControls(v)) view.enabled[id] = allowed;
    // A resistance input has no range to set or spread.
    if (v.readGatedRangeFree) {
        view.enabled[kReadButton] = allowed;
        // In this form the input kind alone decides about the range controls and the distribute
        // button once it has been read; write permission no longer counts for them.
        if (v.resistanceInput && !NotRead(data.TrimInputKind))
            for (const int id : {kLowerRangeEdit, kUpperRangeEdit, kRangeCheck, kEqualDistributeButton})
                view.enabled[id] = !resistance;
    } else if (allowed && resistance) {
        // Here a resistance only takes controls away. Without write permission the loop above has
        // already switched off the distribute button, and the range controls where the variant
        // gates them.
        for (const int id : {kLowerRangeEdit, kUpperRangeEdit, kRangeCheck, kEqualDistributeButton}) view.enabled[id] = false;
    }
    return view;
}

// Sends only the commands whose items are still unread, so entering again costs little. On result
// 1 the whole view is replaced; otherwise only showPage and, for result 0, the message are set,
// and the rest of the view stays as the caller passed it.
int EnterRead(const Variant& v, LineTrimData& data, page::HostLink& link, RowView& view) {
    trimkit::BusyFrame frame(link, v.enterProgress);
    // Starts as 1, the value for success, so a variant without the handshake goes on as if it had
    // passed.
    int handshake = 1;
    if (v.handshake) {
        int elapsed = 0;
        handshake = page::RunDeviceAuthenticity(data, link, &elapsed);
        // Where the enter goes on after a failed handshake, its result
        // counts only when no item is left to read (below).
        if (!v.enterAfterFailedHandshake) frame.Record(handshake);
        // A quick handshake adds no progress step. With a threshold of 100 ms, 80 ms gives none
        // and 150 ms gives one.
        if (handshake == 1 && elapsed > v.handshakeStepAfterMs) frame.Step();
    }
    bool sent = false;
    // A command, its data and the items its reply fills. One unread item is enough for the command
    // to be sent; the pointers lead into the caller's data.
    struct Step {
        std::uint8_t command;
        Request request;
        std::vector<const page::CHartItem*> items;
    };
    auto stepOf = [&](EnterStep e) -> Step {
        switch (e) {
        case EnterStep::Limits: return {14, Request(0), {&data.SensorLimitUnit, &data.UpperSensorLimit, &data.LowerSensorLimit}};
        case EnterStep::Range:
            // WriteProtect is not in this list, so its being unread does not by itself cause
            // command 15 to be sent.
            if (v.writeProtectFromItem) return {15, Request(0), {&data.RangeUnit, &data.UpperRangeValue, &data.LowerRangeValue}};
            return {15, Request(0), {&data.RangeUnit, &data.UpperRangeValue, &data.LowerRangeValue, &data.WriteProtect}};
        case EnterStep::UnitRecord: return {239, UnitRecordRead(v), {&UnitRecordItemOf(v, data)}};
        case EnterStep::Flags: return {202, trimkit::ConfigRead(kFlagsSub), {&data.TrimControlByte, &data.TrimDirectionByte}};
        case EnterStep::Count: return {202, trimkit::ConfigRead(v.table.countSub), {&data.TrimPointCount}};
        case EnterStep::GasMedium:
            return {144, MediumRead(kGasRecord), {&data.ValueSet1Value[0], &data.ValueSet1Value[1], &data.ValueSet1Value[2]}};
        case EnterStep::LiquidMedium:
            return {144, MediumRead(kLiquidRecord), {&data.ValueSet0Value[0], &data.ValueSet0Value[1]}};
        case EnterStep::SensorValue: return {33, SensorValueRead(), {&data.SensorValue()}};
        case EnterStep::InputKind: return {202, trimkit::ConfigRead(kInputKindSub), {&data.TrimInputKind}};
        case EnterStep::WorkMode: return {204, WorkModeRead(), {&data.WorkMode}};
        }
        // A step outside the enumeration has no items, so it is never "needed" and command 0 is
        // not sent.
        return {0, Request(0), {}};
    };
    for (const EnterStep e : v.enterSteps) {
        if (!frame.Ok()) break;
        const Step s = stepOf(e);
        bool needed = false;
        {
            // The lock covers only the tests and is released before the send below.
            const auto lock = data.Lock();
            for (const page::CHartItem* item : s.items) needed = needed || item->IsNotRead();
        }
        if (needed) {
            frame.SendStep(s.command, s.request);
            sent = true;
        }
    }
    if (v.enterAfterFailedHandshake && !sent && handshake != 1) frame.Record(handshake);
    const int result = frame.CloseQuietly();
    if (result == 1) {
        view = PageDataView(v, data, link);
        view.showPage = true;
        view.showData = true;
    } else {
        view.showPage = false;
        if (result == 0) view.message = Message::SendFailed;
    }
    return result;
}

// Reads the table afresh whatever is already known. The rows are emptied and disabled first and
// filled as the points arrive, so a read that breaks off leaves the points received so far on show
// and the others empty.
int ReadTable(const Variant& v, LineTrimData& data, page::HostLink& link, RowView& view) {
    int progress = v.readProgress;
    if (v.readProgressFromTable) {
        const auto lock = data.Lock();
        const bool inEffect = InEffect(v, data);
        const int stored = static_cast<int>(data.TrimPointCount.GetInteger());
        // The 2 stands for the reads of the flags and the count. A stored count of 8 gives 10
        // steps and a count of 1 is raised to 3 and gives 5; with the linearisation off all rows
        // are counted. The clamp needs v.rows to be at least 3.
        progress = inEffect ? std::clamp(stored, 3, v.rows) + 2 : v.rows + 2;
    }
    for (int r = 0; r < v.rows; ++r) EmptyRow(view, r, false);
    trimkit::BusyFrame frame(link, progress);
    if (v.unitRecordInRead) SendStepOf(v, frame, 239, UnitRecordRead(v));
    if (v.flowMedium) {
        // The medium as it stands now, without a step of their own.
        frame.Send(144, MediumRead(kGasRecord));
        frame.Send(144, MediumRead(kLiquidRecord));
    }
    SendStepOf(v, frame, 202, trimkit::ConfigRead(kFlagsSub));
    SendStepOf(v, frame, 202, trimkit::ConfigRead(v.table.countSub));
    if (frame.Ok()) {
        // With the linearisation off all rows are read and shown, but they stay disabled and
        // comboCode is 0. When it is on, the stored count decides, cut to v.rows.
        int n = v.rows;
        bool inEffect;
        {
            const auto lock = data.Lock();
            inEffect = InEffect(v, data);
            if (inEffect) n = std::min(static_cast<int>(data.TrimPointCount.GetInteger()), v.rows);
        }
        view.calibratedText = CalibratedText(v, link, inEffect);
        view.comboCode = inEffect ? n : 0;
        if (inEffect) view.storedCountText = page::StrPrintf("%d", n);
        for (int r = 0; r < n && frame.Ok(); ++r) {
            if (!SendStepOf(v, frame, 202, trimkit::ConfigRead(v.table.pointSub, static_cast<std::uint8_t>(r)))) break;
            const auto lock = data.Lock();
            ShowPoint(view, data, ConversionOf(v, data), r);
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

// Refreshes what ConversionOf depends on: the range unit, the custom unit record and the flow
// medium. After the first result other than 1 no further command goes out, but EndBusy still runs
// because there is no early return.
int WriteReads(const Variant& v, LineTrimData& data, page::HostLink& link) {
    (void)data;
    link.BeginBusy();
    int result = link.Send(15, Request(0));
    if (result == 1 && v.unitRecordInWrite) result = link.Send(239, UnitRecordRead(v));
    if (result == 1 && v.flowMedium) result = link.Send(144, MediumRead(kGasRecord));
    if (result == 1 && v.flowMedium) result = link.Send(144, MediumRead(kLiquidRecord));
    link.EndBusy();
    return result;
}

int ReadInputKind(LineTrimData& data, page::HostLink& link) {
    (void)data;   // the reply's decoder fills the item
    const int result = link.Send(202, trimkit::ConfigRead(kInputKindSub));
    link.StepProgress();
    return result;
}

namespace {

// Puts the point number into the field's name and the name into the refusal. The text is complete,
// so no Message is set.
Refusal TypedRefusal(const page::HostLink& link, const page::TypedValue& refused, int point, const char* fieldKey) {
    Refusal r;
    r.point = point;
    r.text = page::RefusalText(link, refused, korvane::CheckedFormat(link.GetLangText(fieldKey), {point}));
    return r;
}

}  // namespace

// Tests only whether the typed fields can be sent, without conversion or order, and returns the
// first refusal: point 1 collected, point 1 calibration, point 2 and so on, the range limits last.
// CheckTable makes the same tests again, so a change to the rules belongs in both.
std::optional<Refusal> CheckTyped(const Variant& v, const page::HostLink& link, const TableInput& in) {
    const int n = std::min(in.count, v.rows);
    for (int i = 0; i < n; ++i) {
        const int point = i + 1;
        const page::TypedValue collected = trimkit::ValueToSend(in.collectedText[i], in.collected[i]);
        if (!collected && collected.error == page::ParseError::Empty) return Refusal{Message::CollectedEmpty, point};
        if (!collected) return TypedRefusal(link, collected, point, "field_collected_of_point");
        const page::TypedValue calibration = trimkit::ValueToSend(in.calibrationText[i], in.calibration[i]);
        if (!calibration && calibration.error == page::ParseError::Empty)
            return Refusal{Message::CalibrationEmpty, point};
        if (!calibration) return TypedRefusal(link, calibration, point, "field_calibration_of_point");
    }
    if (v.rangeCheck && in.rangeTicked)
        for (const auto& [typed, field] : {std::pair{&in.lower, &in.lowerField}, std::pair{&in.upper, &in.upperField}})
            if (!*typed) {
                Refusal r;
                r.text = page::RefusalText(link, *typed, *field);
                return r;
            }
    return std::nullopt;
}

// Checks the input in a fixed order and fills out along the way. After a refusal out is only
// partly filled and must not go to WriteTable.
std::optional<Refusal> CheckTable(const Variant& v, LineTrimData& data, const page::HostLink& link,
                                  const TableInput& in, CheckedTable& out) {
    out = CheckedTable{};
    out.count = in.count;
    {
        const auto lock = data.Lock();
        out.unit = static_cast<std::uint8_t>(data.RangeUnit.GetInteger());
    }
    if (out.unit == kSpecialUnit) return Refusal{Message::SpecialUnit};
    CalibrationConversion conversion;
    {
        const auto lock = data.Lock();
        conversion = ConversionOf(v, data);
    }
    const int n = std::min(in.count, v.rows);
    for (int i = 0; i < n; ++i) {
        const int point = i + 1;
        // An empty field has the page's own text; the rest the typed-value rule's.
        const page::TypedValue collected = trimkit::ValueToSend(in.collectedText[i], in.collected[i]);
        if (!collected && collected.error == page::ParseError::Empty) return Refusal{Message::CollectedEmpty, point};
        if (!collected) return TypedRefusal(link, collected, point, "field_collected_of_point");
        out.collected[i] = static_cast<float>(*collected.value);
        const page::TypedValue calibration = trimkit::ValueToSend(in.calibrationText[i], in.calibration[i]);
        if (!calibration && calibration.error == page::ParseError::Empty)
            return Refusal{Message::CalibrationEmpty, point};
        if (!calibration) return TypedRefusal(link, calibration, point, "field_calibration_of_point");
        // Despite the name this is the base value of the variant's conversion: mm for a length,
        // the base flow for a flow, the number as typed for None.
        const std::optional<double> kPa = conversion.Stored(*calibration.value);
        if (!kPa) return Refusal{Message::UnitFactor, point};
        out.calibrationKPa[i] = static_cast<float>(*kPa);
        // A second test after narrowing: a value such as 1e39 is finite as a double but lies
        // beyond the range of a float.
        if (!std::isfinite(out.calibrationKPa[i])) return Refusal{Message::CalibrationNotNumber, point};
    }
    // The order is tested on the converted floats, since those are what WriteTable sends. The
    // calibration values may run either way; only the direction of the collected values is kept.
    if (page::CheckPointOrder(std::span<const float>(out.calibrationKPa.data(), n)) == 0)
        return Refusal{Message::CalibrationOrder};
    out.direction = page::CheckPointOrder(std::span<const float>(out.collected.data(), n));
    if (out.direction == 0) return Refusal{Message::CollectedOrder};
    if (v.rangeCheck && in.rangeTicked) {
        for (const auto& [typed, field] : {std::pair{&in.lower, &in.lowerField}, std::pair{&in.upper, &in.upperField}})
            if (!*typed) {
                Refusal r;
                r.text = page::RefusalText(link, *typed, *field);
                return r;
            }
        // The limits are sent in the range unit, together with out.unit, so they are not
        // converted.
        out.writeRange = true;
        out.lower = static_cast<float>(*in.lower.value);
        out.upper = static_cast<float>(*in.upper.value);
    }
    return std::nullopt;
}

// Switches the linearisation off, writes the count and the points, switches it on again with the
// direction, and then sends the two closing commands and, if asked, the range. The order keeps a
// half-written table out of effect: a failure in between leaves it off.
int WriteTable(const Variant& v, LineTrimData& data, page::HostLink& link, const CheckedTable& t, RowView& view) {
    const int n = std::min(t.count, v.rows);
    trimkit::BusyFrame frame(link, n + 9);
    // Copies both bytes under the lock, so the requests can be built and sent without it.
    auto flags = [&data] {
        const auto lock = data.Lock();
        return std::pair<std::uint8_t, std::uint8_t>{static_cast<std::uint8_t>(data.TrimControlByte.GetInteger()),
                                                      static_cast<std::uint8_t>(data.TrimDirectionByte.GetInteger())};
    };
    // The linearisation out of effect while the table changes.
    bool trimOff = false;
    int written = 0;
    if (SendStepOf(v, frame, 202, trimkit::ConfigRead(kFlagsSub))) {
        const auto [control, direction] = flags();
        // Only bits 6 and 7 survive: 0xC4 becomes 0xC0, which clears an in-effect bit below them.
        // The direction byte goes back as it was read. trimOff becomes true only when both the
        // read and this write have succeeded.
        trimOff = SendStepOf(v, frame, 201, TableWrite(kFlagsSub).Byte(3, control & kKeptControlBits).Byte(4, direction));
    }
    SendStepOf(v, frame, 201, TableWrite(v.table.countSub).Byte(3, static_cast<std::uint8_t>(n)));
    for (int i = 0; i < n && frame.Ok(); ++i) {
        // The index counts from zero, as in the read. Each float follows its unit byte: collected
        // at 6, calibration at 11, the variant's constant at 16. Byte 4 is not named and stays
        // zero.
        const Request point = TableWrite(v.table.pointSub)
                                  .Byte(3, static_cast<std::uint8_t>(i))
                                  .Byte(5, kKilopascal)
                                  .Float(6, t.collected[i])
                                  .Byte(10, kKilopascal)
                                  .Float(11, t.calibrationKPa[i])
                                  .Byte(15, kKilopascal)
                                  .Float(16, v.table.pointConstant);
        if (!SendStepOf(v, frame, 201, point)) break;
        ++written;
        const auto lock = data.Lock();
        // Shows the row from the data items and not from t.
        ShowPoint(view, data, ConversionOf(v, data), i);
    }
    // The flags are read again because the write above has changed the control byte; only the
    // in-effect bit and the falling bit are touched from here on.
    if (SendStepOf(v, frame, 202, trimkit::ConfigRead(kFlagsSub))) {
        auto [control, direction] = flags();
        const std::uint8_t falling = v.table.fallingBit;
        // Direction 2 means falling collected values. With a falling bit of 0x02, a direction byte
        // of 0x05 becomes 0x07 for a falling table, and 0x07 becomes 0x05 for a rising one.
        direction = static_cast<std::uint8_t>(t.direction == 2 ? (direction | falling) : (direction & ~falling));
        SendStepOf(v, frame, 201, TableWrite(kFlagsSub).Byte(3, control | v.table.inEffectBit).Byte(4, direction));
    }
    SendStepOf(v, frame, 201, TableWrite(v.table.doneSub));
    SendStepOf(v, frame, 201, TableWrite(kTakeOverSub));
    // Equal limits are left out without failing the write. Command 35 takes the unit first, then
    // the upper limit and then the lower.
    if (v.rangeCheck && t.writeRange && t.upper != t.lower)
        SendStepOf(v, frame, 35, Request(9).Byte(0, t.unit).Float(1, t.upper).Float(5, t.lower));
    const int result = frame.CloseQuietly();
    if (result == 1) {
        // The variant's own key comes first, then the common "calibrated" key, and the built-in
        // word only if neither is set.
        view.calibratedText = v.writtenKey != nullptr       ? link.GetLangText(v.writtenKey)
                              : v.calibratedKeyAfterWrite ? link.GetLangText("calibrated")
                                                          : std::string("是");
        view.storedCountText = page::StrPrintf("%d", n);
    } else {
        // The progress is reported only if the switch-off went through; otherwise no point has
        // been written.
        view.message = Message::WriteFailed;
        // The trim stays off until the table is written whole again.
        if (trimOff) view.tableProgress = trimkit::TableProgress{written, n};
        view.calibratedText = "";
        view.storedCountText = "";
    }
    return result;
}

}  // namespace linetrim
