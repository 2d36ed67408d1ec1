/*
 * Carries out the trim of a resistance-input temperature transmitter without touching a window:
 * two trim points, a shift to the present temperature and an offset. RunGPTempTask picks a
 * procedure, which sends its commands through a BusyFrame; the writing ones first check the typed
 * text and ask for confirmation. Replies reach a procedure only through the table: the decoders
 * set up by the GPTempData constructor fill its items, and the procedure then reads them under the
 * table's lock. A result of 1 counts as success, while refused input, a declined question or an
 * unknown task gives 0.
 */
#include "trim/gptemp_trim.h"

#include "common/page_module.h"
#include "common/str_printf.h"
#include "trim_constants.h"

namespace trim {

// The general-purpose temperature trim's own steps.
namespace gptemp_steps {

// Its trim record's write and read.
constexpr std::uint8_t kCmdGPWrite = 203;
constexpr std::uint8_t kCmdGPRead = 204;
// Compared with the code byte that opens each slot of a command 33 reply. That it equals the
// command's own number is a coincidence; the two are used independently.
constexpr std::uint8_t kResistanceCode = 33;

constexpr const char* kNoteCaption = "提示";

// The point's collected and calibration items (0 lower, 1 upper).
std::pair<page::CHartItem*, page::CHartItem*> PointItems(GPTempData& data, std::uint8_t point) {
    // A point number other than 0 or 1 gives a pair of null pointers, which DecodePoint takes as a
    // reply to ignore.
    if (point == 0) return {&data.LowerCollected, &data.LowerCalibration};
    if (point == 1) return {&data.UpperCollected, &data.UpperCalibration};
    return {nullptr, nullptr};
}

// The calibration float starts five bytes after the collected one: four bytes of float and one
// byte between them. With floatsAt 6 the floats lie at 6 and 11, with floatsAt 4 at 4 and 9. A
// reply too short to hold the point byte changes nothing.
void DecodePoint(GPTempData& data, const page::ReplyData& d, std::size_t pointAt, std::size_t floatsAt) {
    const auto point = d.Byte(pointAt);
    if (!point) return;
    const auto [collected, calibration] = PointItems(data, *point);
    if (collected == nullptr) return;
    d.Float(*collected, floatsAt);
    d.Float(*calibration, floatsAt + 5);
}

// 203 echoes the request (sub-code at 2, floats at 6 and 11); 204 answers
// the sub-code at 0 and its values from 4 (and 9).
void InstallDecoders(GPTempData& data) {
    // The framework's own decoding of command 33 is called explicitly, so its items are still
    // filled. The loop then walks whole slots only, stopping where fewer than kSlotSize bytes
    // remain, and takes the float two bytes into a slot whose code matches.
    data.SetDecoder(33, [&data](const page::ReplyData& d) {
        data.DecodeCmd33(d);
        for (std::size_t at = 0; d.Has(at, kSlotSize); at += kSlotSize)
            if (d.Byte(at) == kResistanceCode) d.Float(data.Resistance, at + 2);
    });
    data.SetDecoder(169, [&data](const page::ReplyData& d) { d.Integer(data.WriteProtect, 0); });
    // The echo of a written point or offset updates the table without another read. Echoes of the
    // shift and of the flags have no branch here, so TrimFlags changes only through a 204 read.
    data.SetDecoder(kCmdGPWrite, [&data](const page::ReplyData& d) {
        const auto sub = d.Byte(2);
        if (sub == kGPTrimPoint) DecodePoint(data, d, 3, 6);
        else if (sub == kGPOffset) d.Float(data.Offset, 6);
    });
    data.SetDecoder(kCmdGPRead, [&data](const page::ReplyData& d) {
        const auto sub = d.Byte(0);
        if (sub == kGPTrimPoint) DecodePoint(data, d, 1, 4);
        else if (sub == kGPOffset) d.Float(data.Offset, 4);
        else if (sub == kGPTrimFlags) d.Integer(data.TrimFlags, 1);
    });
    // Of command 14 the page uses the sensor limits, not the minimum span.
    data.SetNotUsed(data.MinimumSpan);
}

// A 203 request with its three floats (the other operand bytes 0).
Request WriteFloats(std::uint8_t sub, std::uint8_t operand, float a, float b = 0.0f, float c = 0.0f) {
    // The layout must agree with the 203 decoder, which finds the first two floats of the echo at
    // the same offsets, 6 and 11. Bytes 10 and 15 are the single bytes between the floats.
    return ConfigWrite(sub).Byte(3, operand).Zeros(4, 2).Float(6, a).Byte(10, 0).Float(11, b).Byte(15, 0).Float(16, c);
}

int EnterPage(GPTempData& data, page::HostLink& link, const TrimUi& ui, GPTempOutcome& out) {
    BusyFrame frame(link, 2);
    // Each command goes out only if an item it serves is still unread, so entering again after a
    // partial failure asks just for what is lacking.
    if (AnyNotRead(data, {&data.SensorSerial, &data.SensorLimitUnit, &data.UpperSensorLimit, &data.LowerSensorLimit}))
        frame.SendStep(kCmdSensor, Empty());
    if (AnyNotRead(data, {&data.RangeUnit, &data.LowerRangeValue, &data.UpperRangeValue, &data.WriteProtect}))
        frame.SendStep(kCmdRange, Empty());
    const int result = frame.Close(ui);
    out.view.showPage = result == 1;
    if (result == 1) {
        bool writable;
        {
            // The lock covers just this one read and is released before the view is filled.
            const auto lock = data.Lock();
            writable = data.WriteProtect.GetInteger() == 0;
        }
        // These controls follow the write protection, where 0 means writable. After a failed entry
        // no enabled state is reported at all, only that the page is not shown.
        for (const int id : {kGPWriteShift, kGPLowerCollected, kGPLowerCalibration, kGPPresentTemp, kGPOffsetEdit})
            out.view.enabled[id] = writable;
    }
    return result;
}

int ReadTrimPoints(GPTempData& data, page::HostLink& link, const TrimUi& ui, GPTempOutcome& out) {
    BusyFrame frame(link, 2);
    frame.SendStep(kCmdGPRead, ConfigRead(kGPTrimPoint, 0));
    frame.SendStep(kCmdGPRead, ConfigRead(kGPTrimPoint, 1));
    const int result = frame.Close(ui);
    // The four values are handed over only when the frame succeeded, so a failed read leaves the
    // edits as they were.
    if (result == 1) {
        const auto lock = data.Lock();
        out.entered[kGPLowerCollected] = data.LowerCollected.GetFloat();
        out.entered[kGPLowerCalibration] = data.LowerCalibration.GetFloat();
        out.entered[kGPUpperCollected] = data.UpperCollected.GetFloat();
        out.entered[kGPUpperCalibration] = data.UpperCalibration.GetFloat();
    }
    return result;
}

bool Confirmed(const TrimUi& ui, const char* text) {
    // Without a box to ask with, the answer counts as no, so nothing is written unconfirmed.
    return ui.fixedBox && ui.fixedBox(text, kNoteCaption, kMbYesNo | kMbIconWarning) == kIdYes;
}

EditEntry EntryOf(const GPTempInputs& in, int id) {
    const auto it = in.edits.find(id);
    return it == in.edits.end() ? EditEntry{} : it->second;
}

// The points and the present temperature go as their texts read.
page::TypedValue TypedText(const GPTempInputs& in, int id) { return page::ReadTypedValue(EntryOf(in, id).text); }

// Returns 0 so that a caller can refuse and leave in one statement, before it has opened a
// BusyFrame.
int RefuseTyped(page::HostLink& link, const TrimUi& ui, const page::TypedValue& refused, const std::string& field) {
    if (ui.fixedBox) ui.fixedBox(page::RefusalText(link, refused, field), ui.text ? ui.text("error") : "error", kMbIconError);
    return 0;
}

int WriteTrimPoints(page::HostLink& link, const GPTempInputs& in, const TrimUi& ui) {
    struct Field {
        int id;
        const char* row;      // the point's label
        const char* column;   // the column's head
    };
    // The order matters: the values are later sent by position, entries 0 and 1 as the lower point
    // and 2 and 3 as the upper one, collected before calibration.
    const Field fields[4] = {{kGPLowerCollected, "lower_point", "collect_val_ohm"},
                             {kGPLowerCalibration, "lower_point", "trimed_val_ohm"},
                             {kGPUpperCollected, "upper_point", "collect_val_ohm"},
                             {kGPUpperCalibration, "upper_point", "trimed_val_ohm"}};
    // An empty field has the page's own text, whichever it is.
    for (const Field& f : fields)
        if (const page::TypedValue t = TypedText(in, f.id); !t && t.error == page::ParseError::Empty) {
            if (ui.box) ui.box("err_input_data", "error", kMbIconError);
            return 0;
        }
    // All four texts must parse before anything is sent, so a bad upper value cannot leave only
    // the lower point written. The dereferences below rely on this loop having filled every entry.
    std::optional<float> v[4];
    for (int k = 0; k < 4; ++k) {
        const page::TypedValue t = TypedText(in, fields[k].id);
        if (!t) return RefuseTyped(link, ui, t, FieldName(ui, {fields[k].row, fields[k].column}));
        v[k] = static_cast<float>(*t.value);
    }
    if (!Confirmed(ui, "提示: 确定要进行温度校准吗?")) return 0;
    BusyFrame frame(link, 2);
    frame.SendStep(kCmdGPWrite, WriteFloats(kGPTrimPoint, 0, *v[0], *v[1]));
    frame.SendStep(kCmdGPWrite, WriteFloats(kGPTrimPoint, 1, *v[2], *v[3]));
    return frame.Close(ui);
}

// After a write of the shift or the offset: the flags read, the flags
// written with the shift flag set or cleared, and the closing request.
void WriteShiftFlag(GPTempData& data, BusyFrame& frame, bool set) {
    // The flags share one byte, so the current byte is fetched first and only the shift bit is
    // altered. If the frame is no longer Ok, the function leaves before writing, since the table
    // might hold old flags that would overwrite the device's.
    frame.SendStep(kCmdGPRead, ConfigRead(kGPTrimFlags, 0));
    if (!frame.Ok()) return;
    std::uint8_t flags;
    {
        // The byte is copied out and the lock released before the next send, because decoders run
        // with the table locked.
        const auto lock = data.Lock();
        flags = static_cast<std::uint8_t>(data.TrimFlags.GetInteger());
    }
    flags = set ? static_cast<std::uint8_t>(flags | kGPShiftedFlag) : static_cast<std::uint8_t>(flags & ~kGPShiftedFlag);
    frame.SendStep(kCmdGPWrite, ConfigWrite(kGPTrimFlags).Byte(3, flags));
    frame.SendStep(kCmdGPWrite, ConfigWrite(kGPFlagsClose).Byte(3, 0));
}

int ClearShift(GPTempData& data, page::HostLink& link, const TrimUi& ui) {
    if (!Confirmed(ui, "提示: 确定要取消当前温度迁移吗?")) return 0;
    BusyFrame frame(link, 2);
    // Clearing means writing an offset of 0 and then removing the shift flag; the echo of the
    // first write also brings the table's Offset to 0.
    frame.SendStep(kCmdGPWrite, WriteFloats(kGPOffset, 0, 0.0f));
    WriteShiftFlag(data, frame, false);
    return frame.Close(ui);
}

int WriteShift(GPTempData& data, page::HostLink& link, const GPTempInputs& in, const TrimUi& ui) {
    const page::TypedValue typed = TypedText(in, kGPPresentTemp);
    if (!typed && typed.error == page::ParseError::Empty) {
        // Either answer ends it.
        if (ui.box) ui.box("err_input_present_temp", "error", kMbYesNo | kMbIconError);
        return 0;
    }
    if (!typed) return RefuseTyped(link, ui, typed, FieldName(ui, {"curr_temp"}));
    const std::optional<float> present = static_cast<float>(*typed.value);
    if (!Confirmed(ui, "提示: 确定要写入当前温度吗?")) return 0;
    BusyFrame frame(link, 4);
    // Sends the temperature itself under kGPShift, not a difference computed here. The echo is not
    // decoded, so the table's Offset keeps its earlier value.
    frame.SendStep(kCmdGPWrite, WriteFloats(kGPShift, 0, *present));
    WriteShiftFlag(data, frame, true);
    return frame.Close(ui);
}

int ReadOffset(GPTempData& data, page::HostLink& link, const TrimUi& ui, GPTempOutcome& out) {
    BusyFrame frame(link, 1);
    frame.SendStep(kCmdGPRead, ConfigRead(kGPOffset, 0));
    const int result = frame.Close(ui);
    if (result == 1) {
        const auto lock = data.Lock();
        // Goes through the view rather than through entered, unlike the trim points. WriteOffset
        // can then fall back on the shown value when the edit is untouched.
        out.view.values[kGPOffsetEdit] = data.Offset.GetFloat();
    }
    return result;
}

int WriteOffset(GPTempData& data, page::HostLink& link, const GPTempInputs& in, const TrimUi& ui) {
    // The typed number, or the value shown last when untouched.
    const page::TypedValue offset = ValueToSend(EntryOf(in, kGPOffsetEdit));
    if (!offset) return RefuseTyped(link, ui, offset, FieldName(ui, {"temp_offset"}));
    if (!Confirmed(ui, "提示: 确定要写入当前偏移量吗?")) return 0;
    BusyFrame frame(link, 4);
    frame.SendStep(kCmdGPWrite, WriteFloats(kGPOffset, 0, static_cast<float>(*offset.value)));
    // The flag is set whatever the number, so an offset of 0 written here differs from ClearShift,
    // which sends the same 0 but clears the flag.
    WriteShiftFlag(data, frame, true);
    return frame.Close(ui);
}

}  // namespace gptemp_steps

GPTempData::GPTempData() {
    // The cast gives the list a single element type, as TrimFlags is an enum item while the others
    // are plain items.
    for (page::CHartItem* item :
         {&Resistance, &LowerCollected, &LowerCalibration, &UpperCollected, &UpperCalibration, &Offset,
          static_cast<page::CHartItem*>(&TrimFlags)})
        Register(*item);
    // The decoders keep a reference to this object, so it must stay at its address for as long as
    // replies can arrive.
    gptemp_steps::InstallDecoders(*this);
}

int RunGPTempTask(GPTempData& data, page::HostLink& link, int task, const GPTempInputs& in, const TrimUi& ui,
                  GPTempOutcome& out) {
    using namespace gptemp_steps;
    switch (task) {
    case kTaskGPEnter: return EnterPage(data, link, ui, out);
    case kTaskReadPoints: return ReadTrimPoints(data, link, ui, out);
    case kTaskWritePoints: return WriteTrimPoints(link, in, ui);
    case kTaskClearShift: return ClearShift(data, link, ui);
    case kTaskWriteShift: return WriteShift(data, link, in, ui);
    case kTaskGPReadOffset: return ReadOffset(data, link, ui, out);
    case kTaskGPWriteOffset: return WriteOffset(data, link, in, ui);
    default: return 0;
    }
}

page::CollectPoll ResistancePoll(GPTempData& data) {
    // The polled value is read from Resistance, which the command 33 decoder above fills from the
    // slot with this code.
    return DeviceVariablePoll(data, data.Resistance, gptemp_steps::kResistanceCode);
}

}  // namespace trim
