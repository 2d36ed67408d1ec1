/*
 * Reads, checks and writes a table of two points, each a collected and a calibration value, and
 * describes the page and its collection dialog. ReadPoints and WritePoints send commands through a
 * BusyFrame, the installed decoders store the replies in LinearisationData, and ShowPoints copies
 * the stored values into a PointsView. The sequences touch no window; the view tells the page what
 * to show or that the run failed. CheckPoints has to accept the input before its values go to
 * WritePoints. The data object must outlive its decoders and the collection poll, which hold
 * references to it.
 */
#include "linearisation/linearisation.h"

#include "common/write_protect.h"
#include "platform/implementation_settings.h"
#include "trimkit/trim_kit.h"

#include <cmath>

namespace linearisation {

namespace {

using page::Request;

constexpr std::uint8_t kTwoPointSub = 80;
constexpr std::uint8_t kIdentificationSub = 255;
constexpr std::uint8_t kResistanceVariable = 11;
constexpr int kWriteRequestSize = 20;

// The two bytes that open each point request, taken from the implementation settings at every
// call.
const std::array<std::uint8_t, 2>& Guard() { return korvane::GetImplementationSettings().guardPrefix; }

// Five bytes: the guard at 0 and 1, the sub-code at 2, the point at 3 and a zero at 4.
Request PointRead(int point) {
    return Request(5).Bytes(0, Guard()).Byte(2, kTwoPointSub).Byte(3, static_cast<std::uint8_t>(point)).Byte(4, 0);
}

// The point write: twenty bytes, every byte it does not name a zero.
Request PointWrite(int point, float collected, float calibration) {
    return Request(kWriteRequestSize)
        .Zeros(0, kWriteRequestSize)
        .Bytes(0, Guard())
        .Byte(2, kTwoPointSub)
        .Byte(3, static_cast<std::uint8_t>(point))
        .Float(6, collected)
        .Float(11, calibration);
}

// Runs after a successful sequence. The write-protect query uses the link, so it comes before the
// lock is taken; both points are then copied under one lock and belong together. Only an answer of
// 0 allows writing.
void ShowPoints(LinearisationData& data, page::HostLink& link, PointsView& view) {
    view.writeAllowed = page::QueryWriteProtect(data, link) == 0;
    const auto lock = data.Lock();
    for (int p = 0; p < kPoints; ++p) {
        view.collected[p] = data.CollectedValue[p].GetFloat();
        view.calibration[p] = data.CalibrationValue[p].GetFloat();
    }
    view.showPoints = true;
}

}  // namespace

LinearisationData::LinearisationData() {
    Register(SensorResistanceUnit);
    Register(SensorResistance);
    Register(CollectedValue);
    Register(CalibrationValue);
    Register(IdentityCode);
}

void InstallDecoders(LinearisationData& data) {
    // Command 33: each slot by its device variable; the resistance is the page's own.
    data.SetDecoder(33, [&data](const page::ReplyData& d) {
        // Four slots of six bytes start at 0, 6, 12 and 18. In each, the variable's code comes
        // first, then the unit, then four bytes of float, so the second slot has its code at 6,
        // its unit at 7 and its value from 8.
        for (std::size_t at = 0; at < 24; at += 6) {
            // A slot missing from a short reply reads as 0xFF and falls to the default, which
            // stores nothing.
            switch (d.Byte(at).value_or(0xFF)) {
            case 0: d.Float(data.LoopCurrent, at + 2); break;
            case 1: d.Float(data.PercentOfRange, at + 2); break;
            case 2:
                d.Integer(data.PvUnit, at + 1);
                d.Float(data.PvValue, at + 2);
                break;
            case kResistanceVariable:
                d.Integer(data.SensorResistanceUnit, at + 1);
                d.Float(data.SensorResistance, at + 2);
                break;
            default: break;
            }
        }
    });
    data.SetDecoder(202, [&data](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(0);
        // An absent byte equals neither sub-code, so an empty reply changes nothing.
        if (sub == kTwoPointSub) {
            // The point stands at byte 3 of the read's reply.
            const std::optional<std::uint8_t> point = d.Byte(3);
            // The index comes from the reply and selects an array element, so anything but 0 or 1
            // is dropped here.
            if (!point || *point >= kPoints) return;
            d.Float(data.CollectedValue[*point], 4);
            d.Float(data.CalibrationValue[*point], 9);
        } else if (sub == kIdentificationSub) {
            d.Integer(data.IdentityCode[0], 1);
            d.Integer(data.IdentityCode[1], 3);
        }
    });
    // This reply is read at the offsets PointWrite uses: sub-code at 2, point at 3, floats at 6
    // and 11. The two must change together. They differ from the read reply, which has its
    // sub-code at 0 and its floats at 4 and 9.
    data.SetDecoder(201, [&data](const page::ReplyData& d) {
        if (d.Byte(2) != kTwoPointSub) return;
        const std::optional<std::uint8_t> point = d.Byte(3);
        if (!point || *point >= kPoints) return;
        d.Float(data.CollectedValue[*point], 6);
        d.Float(data.CalibrationValue[*point], 11);
    });
    data.SetDecoder(169, [&data](const page::ReplyData& d) { d.Integer(data.WriteProtect, 0); });
}

int ReadPoints(LinearisationData& data, page::HostLink& link, ReadMode mode, PointsView& view) {
    const bool all = mode == ReadMode::All;
    // The lock is taken inside this check and released on return, so it is not held while the
    // command that follows is sent.
    auto needed = [&](std::initializer_list<const page::CHartItem*> items) {
        if (all) return true;
        const auto lock = data.Lock();
        for (const page::CHartItem* item : items)
            if (item->IsNotRead()) return true;
        return false;
    };
    // Three steps: the write-protect state and the two points. In Missing mode, items already read
    // are skipped along with their steps.
    trimkit::BusyFrame frame(link, 3);
    if (needed({&data.WriteProtect})) frame.SendStep(15, Request(0));
    // The loop stops at the first failure, so point 1 is not asked for when point 0 failed.
    for (int p = 0; p < kPoints && frame.Ok(); ++p)
        if (needed({&data.CollectedValue[p], &data.CalibrationValue[p]})) frame.SendStep(202, PointRead(p));
    // The frame is closed before ShowPoints, whose write-protect query therefore runs outside the
    // busy state.
    const int result = frame.CloseQuietly();
    if (result == 1) ShowPoints(data, link, view);
    else view.failed = true;
    return result;
}

// Edits are numbered 0 and 1 for collected low and high, 2 and 3 for calibration low and high. If
// edit 1 holds unreadable text and edit 2 is empty, edit 2 is reported. The output is filled only
// when all four pass.
std::optional<WriteRefusal> CheckPoints(const PointInput& in, PointValues& out) {
    // Every empty edit is told before any other refusal.
    for (std::size_t i = 0; i < in.text.size(); ++i)
        if (in.text[i].empty()) {
            WriteRefusal r{i, {}};
            r.refused.error = page::ParseError::Empty;
            return r;
        }
    std::array<float, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!in.value[i]) return WriteRefusal{i, in.value[i]};
        // The write request carries floats, so the typed double is narrowed here.
        v[i] = static_cast<float>(*in.value[i].value);
    }
    out.collected = {v[0], v[1]};
    out.calibration = {v[2], v[3]};
    return std::nullopt;
}

// Point 0 goes first and a failure ends the loop, so when point 1 fails, point 0 has already been
// sent. After success the view is filled from the data the 201 decoder stores, not from the values
// passed in.
int WritePoints(LinearisationData& data, page::HostLink& link, const PointValues& values, PointsView& view) {
    trimkit::BusyFrame frame(link, 2);
    for (int p = 0; p < kPoints && frame.Ok(); ++p)
        frame.SendStep(201, PointWrite(p, values.collected[p], values.calibration[p]));
    const int result = frame.CloseQuietly();
    if (result == 1) ShowPoints(data, link, view);
    else view.failed = true;
    return result;
}

page::CollectPoll ResistancePoll(LinearisationData& data) {
    return [&data](page::HostLink& link) {
        page::CollectReading r;
        // Only a result of 1 counts as an answered exchange. The lock is taken afterwards, just to
        // read the value.
        r.ok = link.Send(33, Request(4).Byte(0, kResistanceVariable).Byte(1, kResistanceVariable)
                                 .Byte(2, kResistanceVariable).Byte(3, kResistanceVariable)) == 1;
        const auto lock = data.Lock();
        r.value = data.SensorResistance.GetFloat();
        return trimkit::FiniteOnly(r);
    };
}

// ----------------------------------------------------------------- templates

namespace {

ControlTemplate Text(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
ControlTemplate Edit(int id, int x, int y, int cx, int cy) {
    return {id, ControlKind::Edit, x, y, cx, cy, ES_AUTOHSCROLL | WS_TABSTOP, ""};
}
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text, DWORD style = WS_TABSTOP) {
    return {id, ControlKind::Button, x, y, cx, cy, style, text};
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const DialogTemplate& PageTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 2000;
        d.cx = 488;
        d.cy = 284;
        d.style = WS_CHILD;
        // The low row stands at y 79 and the high row at y 106, with collected, calibration and
        // button columns at x 144, 228 and 306. The enter-failure note and its button start
        // hidden.
        d.controls = {
            // The title follows the host's language ("Calibration->Two-point
            // linearisation"): as wide as the rule below it.
            Text(kTitle, 23, 10, 421, 12, "线性化"),
            Text(kTopLine, 23, 26, 421, 1, "", SS_ETCHEDHORZ),
            Text(2053, 23, 36, 78, 12, "两点线性化"),
            Text(kCollectedHeader, 144, 60, 66, 12, "采集值(ohm)", SS_CENTER),
            Text(kCalibrationHeader, 228, 60, 66, 12, "标定值(ohm)", SS_CENTER),
            Text(kLowLabel, 96, 79, 36, 14, "低点:", SS_RIGHT),
            Text(kHighLabel, 96, 106, 36, 14, "高点:", SS_RIGHT),
            Edit(kCollectedLow, 144, 79, 66, 14),
            Edit(kCalibrationLow, 228, 79, 66, 14),
            Button(kCollectLow, 306, 79, 50, 14, "采集1"),
            Edit(kCollectedHigh, 144, 106, 66, 14),
            Edit(kCalibrationHigh, 228, 106, 66, 14),
            Button(kCollectHigh, 306, 106, 50, 14, "采集2"),
            Button(kReadButton, 144, 139, 60, 18, "读取"),
            Button(kWriteButton, 249, 139, 60, 18, "写入"),
            Text(kEnterFailedNote, 0, 258, 348, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
            Button(kReEnterButton, 365, 258, 73, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN),
        };
        return d;
    }();
    return t;
}

// The ids here overlap the page's but belong to another dialog: 2045 is the read button there and
// the OK button here, 2049 the low collected edit there and the value shown here. The OK button
// starts disabled.
const page::CollectDialogSpec& CollectSpec() {
    static const page::CollectDialogSpec spec = [] {
        page::CollectDialogSpec s;
        s.dialog.id = 2013;
        s.dialog.cx = 256;
        s.dialog.cy = 108;
        s.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        s.dialog.caption = "采集数据";
        s.dialog.controls = {
            Button(2053, 23, 12, 210, 62, "当前采集值:", BS_GROUPBOX),
            Text(2054, 51, 39, 42, 14, "采集值:", SS_RIGHT),
            Edit(2049, 101, 39, 66, 14),
            Text(2055, 174, 39, 26, 14, "ohm"),
            Button(2045, 48, 83, 50, 18, "确定", WS_TABSTOP | WS_DISABLED),
            Button(2046, 158, 83, 50, 18, "取消"),
        };
        s.valueId = 2049;
        s.okId = 2045;
        s.cancelId = 2046;
        s.labels = {2054, 2055};
        s.valueFont16 = {2049};
        s.valueText = page::CollectValueText::Fixed3NoNegativeZero;
        s.tries = 1;
        s.valueCursor = kValueCursor;
        return s;
    }();
    return spec;
}

}  // namespace linearisation
