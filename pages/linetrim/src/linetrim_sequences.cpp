#include "linetrim/linetrim.h"

#include "common/genuineness.h"
#include "common/str_printf.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/checked_format.h"
#include "platform/implementation_settings.h"
#include "trim/trim_kit.h"

#include <cmath>
#include <limits>

namespace linetrim {

namespace {

using page::Request;

constexpr std::uint8_t kFlagsSub = 0;
constexpr std::uint8_t kCountSub = 2;
constexpr std::uint8_t kPointSub = 4;
constexpr std::uint8_t kTableDoneSub = 250;
constexpr std::uint8_t kTakeOverSub = 255;
constexpr std::uint8_t kSpecialUnit = 253;
constexpr std::uint8_t kKilopascal = 12;
constexpr float kPointConstant = 136.0f;
constexpr std::uint8_t kInEffectBit = 0x01;
constexpr std::uint8_t kKeptControlBits = 0xC0;   // the additional-functions bits outlive a table write
constexpr int kHandshakeStepAfterMs = 50;
constexpr int kWriteRequestSize = 20;

const std::array<std::uint8_t, 2>& Guard() { return korvane::GetImplementationSettings().guardPrefix; }

// The maker's table write: twenty bytes, those the write does not name sent
// as zeros rather than whatever an earlier request left.
Request TableWrite(std::uint8_t sub) { return Request(kWriteRequestSize).Zeros(0, kWriteRequestSize).Bytes(0, Guard()).Byte(2, sub); }
Request UnitRecordRead() { return Request(2).Bytes(0, Guard()); }
Request SensorValueRead() { return Request(4).Byte(0, 4).Byte(1, 4).Byte(2, 4).Byte(3, 4); }

bool NotRead(const page::CHartItem& item) { return item.IsNotRead(); }

// The calibration values' display scale: the range unit's factor for the
// variants that convert, none for the others.
page::UnitScale CalibrationScale(const Variant& v, LineTrimData& data, int unit) {
    page::UnitScale scale;
    if (v.convertsCalibration) page::SetPressureUnitFactor(scale, unit, v.unitBuild, data);
    return scale;
}

// kPa as the instrument keeps it to the value the page shows; NaN (shown as
// "---") where the unit gives no usable factor.
double Shown(const page::UnitScale& scale, double kPa) {
    return scale.valid ? scale.Apply(kPa) : std::numeric_limits<double>::quiet_NaN();
}

std::string UnitTextOf(const page::CHartEnumItem& item) { return page::FormatEnumValue(item); }

std::string CalibratedText(const Variant& v, const page::HostLink& link, bool inEffect) {
    if (v.builtInTexts) return inEffect ? v.calibratedText : v.notCalibratedText;
    return link.GetLangText(inEffect ? "calibrated" : "not_calibrated");
}

std::vector<int> WriteControls(const Variant& v) {
    std::vector<int> ids{kPointCountCombo, kEqualDistributeButton, kLoadButton, kSaveButton, kWriteButton};
    if (v.extension) {
        ids.push_back(kExtendPositiveButton);
        ids.push_back(kExtendMirroredButton);
    }
    return ids;
}

void EmptyRow(RowView& view, int r, bool enable) {
    const RowIds ids = Row(r);
    view.values[ids.collected] = std::nullopt;
    view.values[ids.calibration] = std::nullopt;
    view.enabled[ids.collected] = enable;
    view.enabled[ids.calibration] = enable;
    view.enabled[ids.collect] = enable;
}

// Row r from the table's point r.
void ShowPoint(RowView& view, LineTrimData& data, const page::UnitScale& scale, int r) {
    const RowIds ids = Row(r);
    view.values[ids.collected] = data.CollectedValue[r].GetFloat();
    view.values[ids.calibration] = Shown(scale, data.CalibrationValue[r].GetFloat());
}

}  // namespace

std::string MessageTextOf(const Variant& v, Message m, const page::HostLink& link, int point) {
    const auto it = v.messages.find(m);
    if (it == v.messages.end()) return {};
    const std::string format = it->second.fixed ? it->second.text : link.GetLangText(it->second.text);
    switch (m) {
    case Message::CollectedEmpty:
    case Message::CalibrationEmpty:
    case Message::CollectedNotNumber:
    case Message::CalibrationNotNumber:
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

bool WriteAllowed(LineTrimData& data, page::HostLink& link) { return page::QueryWriteProtect(data, link) == 0; }

RowView PageDataView(const Variant& v, LineTrimData& data, page::HostLink& link) {
    RowView view;
    const bool allowed = WriteAllowed(data, link);   // may send 15: before the table is locked
    const auto lock = data.Lock();
    const int unit = static_cast<int>(data.RangeUnit.GetInteger());
    const std::string unitText = UnitTextOf(data.RangeUnit);
    if (v.builtInTexts) {
        view.texts[kCollectedGroup] = korvane::CheckedFormat("传感器值(%s):", {std::string_view(UnitTextOf(data.SensorValueUnit()))});
    } else {
        view.texts[kUnitEdit] = unitText;
        view.texts[kCalibrationGroup] =
            korvane::CheckedFormat(link.GetLangText("format_cali_val", page::LookupMode::AppendColon), {unitText});
        view.texts[kCollectedGroup] = korvane::CheckedFormat(
            link.GetLangText("format_collected_data", page::LookupMode::AppendColon), {std::string("Special")});
    }
    view.values[kLowerRangeEdit] = data.LowerRangeValue.GetFloat();
    view.values[kUpperRangeEdit] = data.UpperRangeValue.GetFloat();

    const bool inEffect = !NotRead(data.TrimControlByte) && (data.TrimControlByte.GetInteger() & kInEffectBit) != 0;
    int n = kRows;
    view.comboCode = 0;
    if (!NotRead(data.TrimPointCount)) {
        const int w = static_cast<int>(data.TrimPointCount.GetInteger());
        n = (w >= 2 && w <= kRows) ? w : kRows;
        if (inEffect && !NotRead(data.CollectedValue[0]) && !NotRead(data.CalibrationValue[0])) view.comboCode = w;
        else n = kRows;
    }
    const page::UnitScale scale = CalibrationScale(v, data, unit);
    for (int r = 0; r < n; ++r) {
        const RowIds ids = Row(r);
        const bool collectedShown = !NotRead(data.CollectedValue[r]) && inEffect;
        const bool calibrationShown = !NotRead(data.CalibrationValue[r]) && inEffect;
        if (collectedShown) view.values[ids.collected] = data.CollectedValue[r].GetFloat();
        else view.values[ids.collected] = std::nullopt;
        view.enabled[ids.collected] = collectedShown;
        if (calibrationShown) view.values[ids.calibration] = Shown(scale, data.CalibrationValue[r].GetFloat());
        else view.values[ids.calibration] = std::nullopt;
        view.enabled[ids.calibration] = calibrationShown;
        view.enabled[ids.collect] = collectedShown && calibrationShown;
    }
    if (!NotRead(data.TrimControlByte)) {
        view.calibratedText = CalibratedText(v, link, inEffect);
        view.storedCountText =
            inEffect && !NotRead(data.TrimPointCount) ? page::StrPrintf("%d", static_cast<int>(data.TrimPointCount.GetInteger())) : "";
    }
    for (const int id : WriteControls(v)) view.enabled[id] = allowed;
    return view;
}

int EnterRead(const Variant& v, LineTrimData& data, page::HostLink& link, RowView& view) {
    trim::BusyFrame frame(link, v.enterProgress);
    if (v.handshake) {
        int elapsed = 0;
        if (frame.Record(page::RunDeviceAuthenticity(data, link, &elapsed)) && elapsed > kHandshakeStepAfterMs) frame.Step();
    }
    struct Step {
        std::uint8_t command;
        Request request;
        bool wanted;
        std::vector<const page::CHartItem*> items;
    };
    const Step steps[] = {
        {14, Request(0), true, {&data.SensorLimitUnit, &data.UpperSensorLimit, &data.LowerSensorLimit}},
        {15, Request(0), true, {&data.RangeUnit, &data.UpperRangeValue, &data.LowerRangeValue, &data.WriteProtect}},
        {33, SensorValueRead(), v.enterReadsSensorValue, {&data.SensorValue()}},
        {202, trim::ConfigRead(kFlagsSub), true, {&data.TrimControlByte, &data.TrimDirectionByte}},
        {202, trim::ConfigRead(kCountSub), true, {&data.TrimPointCount}},
        {239, UnitRecordRead(), v.readsUnitRecord, {&data.CustomUnitSecondValue}},
    };
    for (const Step& s : steps) {
        if (!frame.Ok()) break;
        if (!s.wanted) continue;
        bool needed = false;
        {
            const auto lock = data.Lock();
            for (const page::CHartItem* item : s.items) needed = needed || item->IsNotRead();
        }
        if (needed) frame.SendStep(s.command, s.request);
    }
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

int ReadTable(const Variant& v, LineTrimData& data, page::HostLink& link, RowView& view) {
    int progress = 18;
    if (v.readProgressFromTable) {
        const auto lock = data.Lock();
        const bool inEffect = (data.TrimControlByte.GetInteger() & kInEffectBit) != 0;
        const int stored = static_cast<int>(data.TrimPointCount.GetInteger());
        progress = inEffect ? std::clamp(stored, 3, kRows) + 2 : kRows + 2;
    }
    for (int r = 0; r < kRows; ++r) EmptyRow(view, r, false);
    trim::BusyFrame frame(link, progress);
    if (v.readsUnitRecord) frame.SendStep(239, UnitRecordRead());
    frame.SendStep(202, trim::ConfigRead(kFlagsSub));
    frame.SendStep(202, trim::ConfigRead(kCountSub));
    if (frame.Ok()) {
        int n = kRows;
        bool inEffect;
        int unit;
        {
            const auto lock = data.Lock();
            inEffect = (data.TrimControlByte.GetInteger() & kInEffectBit) != 0;
            unit = static_cast<int>(data.RangeUnit.GetInteger());
            if (inEffect) n = std::min(static_cast<int>(data.TrimPointCount.GetInteger()), kRows);
        }
        view.calibratedText = CalibratedText(v, link, inEffect);
        view.comboCode = inEffect ? n : 0;
        if (inEffect) view.storedCountText = page::StrPrintf("%d", n);
        for (int r = 0; r < n && frame.Ok(); ++r) {
            if (!frame.SendStep(202, trim::ConfigRead(kPointSub, static_cast<std::uint8_t>(r)))) break;
            const auto lock = data.Lock();
            ShowPoint(view, data, CalibrationScale(v, data, unit), r);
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

int WriteReads(const Variant& v, LineTrimData& data, page::HostLink& link) {
    (void)data;
    link.BeginBusy();
    int result = link.Send(15, Request(0));
    if (result == 1 && v.readsUnitRecord) result = link.Send(239, UnitRecordRead());
    link.EndBusy();
    return result;
}

std::optional<Refusal> CheckTable(const Variant& v, LineTrimData& data, const TableInput& in, CheckedTable& out) {
    out = CheckedTable{};
    out.count = in.count;
    {
        const auto lock = data.Lock();
        out.unit = static_cast<std::uint8_t>(data.RangeUnit.GetInteger());
    }
    if (out.unit == kSpecialUnit) return Refusal{Message::SpecialUnit};
    page::UnitScale scale;
    if (v.convertsCalibration) page::SetPressureUnitFactor(scale, out.unit, v.unitBuild, data);
    const int n = std::min(in.count, kRows);
    for (int i = 0; i < n; ++i) {
        const int point = i + 1;
        if (in.collectedText[i].empty()) return Refusal{Message::CollectedEmpty, point};
        if (!in.collected[i] || !std::isfinite(static_cast<float>(*in.collected[i])))
            return Refusal{Message::CollectedNotNumber, point};
        out.collected[i] = static_cast<float>(*in.collected[i]);
        if (in.calibrationText[i].empty()) return Refusal{Message::CalibrationEmpty, point};
        if (!in.calibration[i]) return Refusal{Message::CalibrationNotNumber, point};
        std::optional<double> kPa = *in.calibration[i];
        if (v.convertsCalibration) kPa = scale.ToBase(*in.calibration[i]);
        if (!kPa) return Refusal{Message::UnitFactor, point};
        out.calibrationKPa[i] = static_cast<float>(*kPa);
        if (!std::isfinite(out.calibrationKPa[i])) return Refusal{Message::CalibrationNotNumber, point};
    }
    if (page::CheckPointOrder(std::span<const float>(out.calibrationKPa.data(), n)) == 0)
        return Refusal{Message::CalibrationOrder};
    out.direction = page::CheckPointOrder(std::span<const float>(out.collected.data(), n));
    if (out.direction == 0) return Refusal{Message::CollectedOrder};
    if (v.rangeCheck && in.rangeTicked) {
        if (!in.lower || !in.upper || !std::isfinite(static_cast<float>(*in.lower)) ||
            !std::isfinite(static_cast<float>(*in.upper)))
            return Refusal{Message::RangeNotNumber};
        out.writeRange = true;
        out.lower = static_cast<float>(*in.lower);
        out.upper = static_cast<float>(*in.upper);
    }
    return std::nullopt;
}

int WriteTable(const Variant& v, LineTrimData& data, page::HostLink& link, const CheckedTable& t, RowView& view) {
    const int n = std::min(t.count, kRows);
    trim::BusyFrame frame(link, n + 9);
    auto flags = [&data] {
        const auto lock = data.Lock();
        return std::pair<std::uint8_t, std::uint8_t>{static_cast<std::uint8_t>(data.TrimControlByte.GetInteger()),
                                                      static_cast<std::uint8_t>(data.TrimDirectionByte.GetInteger())};
    };
    // The linearisation out of effect while the table changes.
    if (frame.SendStep(202, trim::ConfigRead(kFlagsSub))) {
        const auto [control, direction] = flags();
        frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control & kKeptControlBits).Byte(4, direction));
    }
    frame.SendStep(201, TableWrite(kCountSub).Byte(3, static_cast<std::uint8_t>(n)));
    for (int i = 0; i < n && frame.Ok(); ++i) {
        const Request point = TableWrite(kPointSub)
                                  .Byte(3, static_cast<std::uint8_t>(i))
                                  .Byte(5, kKilopascal)
                                  .Float(6, t.collected[i])
                                  .Byte(10, kKilopascal)
                                  .Float(11, t.calibrationKPa[i])
                                  .Byte(15, kKilopascal)
                                  .Float(16, kPointConstant);
        if (!frame.SendStep(201, point)) break;
        const auto lock = data.Lock();
        ShowPoint(view, data, CalibrationScale(v, data, t.unit), i);
    }
    if (frame.SendStep(202, trim::ConfigRead(kFlagsSub))) {
        auto [control, direction] = flags();
        direction = t.direction == 2 ? (direction | kInEffectBit) : (direction & ~kInEffectBit);
        frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control | kInEffectBit).Byte(4, direction));
    }
    frame.SendStep(201, TableWrite(kTableDoneSub));
    frame.SendStep(201, TableWrite(kTakeOverSub));
    if (v.rangeCheck && t.writeRange && t.upper != t.lower)
        frame.SendStep(35, Request(9).Byte(0, t.unit).Float(1, t.upper).Float(5, t.lower));
    const int result = frame.CloseQuietly();
    if (result == 1) {
        view.calibratedText = "是";
        view.storedCountText = page::StrPrintf("%d", n);
    } else {
        view.message = Message::WriteFailed;
        view.calibratedText = "";
        view.storedCountText = "";
    }
    return result;
}

}  // namespace linetrim
