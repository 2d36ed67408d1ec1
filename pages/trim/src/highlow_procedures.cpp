// The high/low trim procedures: each runs one page task inside the busy
// frame and says what the page shows afterwards.
#include "trim/highlow.h"

#include "common/genuineness.h"
#include "common/write_protect.h"
#include "platform/implementation_settings.h"
#include "trim_constants.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace trim {

// The high/low trim's own commands, sub-commands and steps.
namespace highlow_steps {

// The commands run 130 upper, 131 lower, while the sub-commands below run 6 lower, 7 upper: the
// order flips between the two groups.
constexpr std::uint8_t kCmdUpperTrim = 130;
constexpr std::uint8_t kCmdLowerTrim = 131;
constexpr std::uint8_t kCmdLive = 200;
constexpr std::uint8_t kCmdUnitRecord = 239;

constexpr std::uint8_t kSubFlags = 0;
constexpr std::uint8_t kSubLower = 6;
constexpr std::uint8_t kSubUpper = 7;
constexpr std::uint8_t kSubOffset = 9;
constexpr std::uint8_t kSubOffsetMode = 66;
constexpr std::uint8_t kSubValueUnit = 70;
// Both go out with no values. Where a task sends both, kSubCommit comes before kSubTakeOver, and
// kSubTakeOver is the last write.
constexpr std::uint8_t kSubCommit = 254;
constexpr std::uint8_t kSubTakeOver = 255;

constexpr std::uint8_t kSelectorMeasured = 3;
constexpr std::uint8_t kSelectorRaw = 5;
constexpr std::uint8_t kSelectorChannelMeasured = 6;
constexpr int kSpecialUnit = 253;
constexpr int kUpperTrimPauseMs = 500;
constexpr std::string_view kUnitFactorRefusal = "err_trim_unit_factor";
constexpr std::uint8_t kNormalRetries = 3;
// About 1.2e-7. ReadPvOffset treats a stored offset below this size as 0.
constexpr float kOffsetEpsilon = std::numeric_limits<float>::epsilon();

const char* const kTrimmed = "trimed";
const char* const kNotTrimmed = "not_trimed";
const char* const kOffsetName = "任意点迁移";

bool IsConcentration(const Edition& e) { return e.shape == PageShape::Concentration; }

// The maker's read and write as this edition addresses them: the
// concentration page names channel 1 in byte 3.
Request Read(const Edition& e, std::uint8_t sub) { return ConfigRead(sub, IsConcentration(e) ? kValuesChannel : 0); }

// Lays out the values at fixed places: byte 3 the channel or 0, bytes 4 and 5 zero, the first
// float from byte 6. With a second value, byte 10 is 0 and that float follows from byte 11. Trim
// points are sent as raw value then standard value; an offset is sent as the first value alone.
Request WriteValues(const Edition& e, std::uint8_t sub, float first, std::optional<float> second = std::nullopt) {
    Request r = ConfigWrite(sub).Byte(3, IsConcentration(e) ? kValuesChannel : 0).Zeros(4, 2).Float(6, first);
    if (second) r.Byte(10, 0).Float(11, *second);
    return r;
}

// The two flag bytes travel in one write, so a caller that changes the first must pass the second
// back as it was read.
Request WriteFlags(std::uint8_t flags, std::uint8_t aux) { return ConfigWrite(kSubFlags).Byte(3, flags).Byte(4, aux); }

Request Live(std::uint8_t selector) { return Request(1).Byte(0, selector); }

// Returns a copy, so callers test several bits of one reading while later answers may change the
// item. The lock is held for this call only and not while a command is sent.
std::uint8_t Flags(TrimData& data) {
    const auto lock = data.Lock();
    return static_cast<std::uint8_t>(data.TrimFlags.GetInteger());
}

std::uint8_t FlagsAux(TrimData& data) {
    const auto lock = data.Lock();
    return static_cast<std::uint8_t>(data.TrimFlagsAux.GetInteger());
}

float ItemFloat(TrimData& data, const page::CHartItem& item) {
    const auto lock = data.Lock();
    return item.GetFloat();
}

int RangeUnitCode(TrimData& data) {
    const auto lock = data.Lock();
    return data.RangeUnit.GetInteger();
}

// Without a box callback the answer is no, so a task that must be confirmed does not run unasked.
bool Confirm(const TrimUi& ui, std::string_view textKey, std::string_view captionKey) {
    return ui.box && ui.box(textKey, captionKey, kMbYesNo | kMbIconWarning) == kIdYes;
}

// Returns 0, which callers pass on as "nothing done", while a completed task returns 1.
int Refuse(const TrimUi& ui, std::string_view textKey) {
    if (ui.box) ui.box(textKey, "error", kMbIconError);
    return 0;
}

EditEntry EntryOf(const PageInputs& in, int id) {
    const auto it = in.edits.find(id);
    return it == in.edits.end() ? EditEntry{} : it->second;
}

// The typed text of an edit the page never shows a value in.
page::TypedValue TypedText(const PageInputs& in, int id) { return page::ReadTypedValue(EntryOf(in, id).text); }

// A typed value refused by the typed-value rule: its own text, naming the field.
int RefuseTyped(const TrimUi& ui, page::HostLink& link, const page::TypedValue& refused, const std::string& field,
                const std::string& caption) {
    if (ui.fixedBox) ui.fixedBox(page::RefusalText(link, refused, field), caption, kMbIconError);
    return 0;
}

std::string ErrorCaption(const TrimUi& ui) { return ui.text ? ui.text("error") : std::string("error"); }

// Sends a trim command; the level edition sends it with one try only and
// restores the host's tries right after, whatever came back.
bool SendTrimCommand(const Edition& e, BusyFrame& frame, std::uint8_t command, const Request& request) {
    // A frame that has already failed sends no trim, so a failed range read keeps the trim command
    // from going out with an old unit code.
    if (!frame.Ok()) return false;
    if (!e.trimRetriesOnce) return frame.Send(command, request);
    // Goes straight to the link so the count can be changed around this one send. Setting it back
    // comes before Record, so a failed send cannot leave the link at one try, and Record then
    // gives the frame the result it did not see itself.
    frame.Link().SetRetryCount(1);
    const int result = frame.Link().Send(command, request);
    frame.Link().SetRetryCount(kNormalRetries);
    return frame.Record(result);
}

// Shows the trim-state text of one bit.
void StateText(ViewUpdate& view, std::initializer_list<int> ids, bool trimmed) {
    for (const int id : ids) view.textKeys[id] = trimmed ? kTrimmed : kNotTrimmed;
}

// --- enter read ----------------------------------------------------------------

std::vector<ReadStep> SensorAndRangeSteps() {
    // Each step is a command, its request and a test that is true while one of the items it brings
    // is still unread.
    return {
        {kCmdSensor, Empty(),
         [](const TrimData& d) {
             return d.SensorLimitUnit.IsNotRead() || d.UpperSensorLimit.IsNotRead() || d.LowerSensorLimit.IsNotRead();
         }},
        {kCmdRange, Empty(),
         [](const TrimData& d) {
             return d.RangeUnit.IsNotRead() || d.UpperRangeValue.IsNotRead() || d.LowerRangeValue.IsNotRead() ||
                    d.WriteProtect.IsNotRead();
         }},
    };
}

std::vector<ReadStep> EnterSteps(const Edition& e) {
    // The list is built in the order it runs. Sensor and range come first for each shape; the zero
    // page adds the flags and stops, and the concentration page reads its unit, both points and
    // the offset but no flags.
    std::vector<ReadStep> steps = SensorAndRangeSteps();
    const auto add = [&steps](std::vector<ReadStep> more) { steps.insert(steps.end(), more.begin(), more.end()); };
    if (e.shape == PageShape::ZeroTrim) {
        add({{kCmdRead, Read(e, kSubFlags),
              [](const TrimData& d) { return d.TrimFlags.IsNotRead() || d.TrimFlagsAux.IsNotRead(); }}});
        return steps;
    }
    if (IsConcentration(e)) {
        add({{kCmdRead, Read(e, kSubValueUnit), {}},
             {kCmdRead, Read(e, kSubLower), [](const TrimData& d) { return d.LowerTrimStandard.IsNotRead(); }},
             {kCmdRead, Read(e, kSubUpper), [](const TrimData& d) { return d.UpperTrimStandard.IsNotRead(); }},
             {kCmdRead, Read(e, kSubOffset), [](const TrimData& d) { return d.PvOffset.IsNotRead(); }}});
        return steps;
    }
    const auto guard = korvane::GetImplementationSettings().guardPrefix;
    if (e.unitRecord == UnitRecordRead::GuardedAfterRange)
        add({{kCmdUnitRecord, Request(2).Bytes(0, guard),
              [](const TrimData& d) { return d.CustomUnitFactor.IsNotRead() || d.CustomUnitSecondValue.IsNotRead(); }}});
    // The flags must come first of these four. The tests behind them look at the flag bits, so a
    // trim point or the offset counts as needed only when its trim is in force, and that can be
    // judged only once the flags are there.
    add({{kCmdRead, Read(e, kSubFlags),
          [](const TrimData& d) { return d.TrimFlags.IsNotRead() || d.TrimFlagsAux.IsNotRead(); }},
         {kCmdRead, Read(e, kSubLower),
          [](const TrimData& d) { return (d.TrimFlags.GetInteger() & kLowerTrimBit) != 0 &&
                                         d.LowerTrimStandard.IsNotRead(); }},
         {kCmdRead, Read(e, kSubUpper),
          [](const TrimData& d) { return (d.TrimFlags.GetInteger() & kUpperTrimBit) != 0 &&
                                         d.UpperTrimStandard.IsNotRead(); }},
         {kCmdRead, Read(e, kSubOffset),
          [](const TrimData& d) { return (d.TrimFlags.GetInteger() & kZeroTrimBit) != 0 && d.PvOffset.IsNotRead(); }}});
    if (e.unitRecord == UnitRecordRead::UnguardedLast)
        add({{kCmdUnitRecord, Empty(), [](const TrimData& d) { return d.CustomUnitFactor.IsNotRead(); }}});
    return steps;
}

// Runs in one busy frame: the authenticity exchange where the edition has one, then the read
// steps. The refresh happens only after Close returns 1, so a failed entry sets showPage to false
// and adds no values to the view.
int EnterRead(const Edition& e, TrimData& data, page::HostLink& link, const TrimUi& ui, ViewUpdate& view) {
    BusyFrame frame(link, e.enterProgress);
    if (e.handshakeStepAfterMs >= 0) {
        int elapsed = 0;
        if (frame.Record(page::RunDeviceAuthenticity(data, link, &elapsed)) && elapsed > e.handshakeStepAfterMs)
            frame.Step();
    }
    RunReadSteps(frame, data, EnterSteps(e));
    const int result = frame.Close(ui);
    view.showPage = result == 1;
    if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
    return result;
}

// --- the high/low trim page ---------------------------------------------------

int ApplyTrim(const Edition& e, TrimData& data, page::HostLink& link, const PageInputs& in, const TrimUi& ui,
              ViewUpdate& view, bool lower) {
    // One routine serves both trims; lower picks the edit field, texts, command and sub-command.
    // The value is checked and confirmed before the frame opens, so a refusal or a no returns 0
    // with nothing sent.
    const int edit = lower ? kLowerValueEdit : kUpperValueEdit;
    const page::TypedValue typed = TypedText(in, edit);
    // An empty field keeps the page's own text; the other refusals name the field.
    if (!typed && typed.error == page::ParseError::Empty)
        return Refuse(ui, lower ? "err_input_lower_limit_trim_val" : "err_input_upper_limit_trim_val");
    if (!typed)
        return RefuseTyped(ui, link, typed, FieldName(ui, {lower ? "lower_trimed_val" : "upper_trimed_val"}),
                           ErrorCaption(ui));
    const std::optional<float> value = static_cast<float>(*typed.value);
    if (!Confirm(ui, lower ? "note_apply_lower_limit_val" : "note_apply_upper_limit_val", "note")) return 0;

    if (IsConcentration(e)) {
        BusyFrame frame(link, 2);
        frame.Step();
        // This page sends no trim command. It reads the live raw value and stores it with the
        // typed value as the trim point: raw 48.7 and typed 50 are written as 48.7, then 50.
        if (frame.Send(kCmdLive, Live(kSelectorRaw))) {
            const float raw = ItemFloat(data, data.RawValue);
            if (frame.SendStep(kCmdWrite, WriteValues(e, lower ? kSubLower : kSubUpper, raw, *value)))
                view.Merge(RefreshTrimDisplay(e, data, link));
        }
        return frame.Close(ui);
    }

    BusyFrame frame(link, 4);
    if (!lower && ui.sleep) ui.sleep(kUpperTrimPauseMs);
    // The trim command carries the range unit's code next to the typed value, so the code is read
    // anew here. With code 12 and 100 typed, byte 0 is 12 and the float 100 starts at byte 1;
    // nothing is converted on this side.
    frame.SendStep(kCmdRange, Empty());
    const Request trim = Request(5).Byte(0, static_cast<std::uint8_t>(RangeUnitCode(data))).Float(1, *value);
    if (SendTrimCommand(e, frame, lower ? kCmdLowerTrim : kCmdUpperTrim, trim)) frame.Step();
    // The flags and the trim point are read back, so the refresh shows what the instrument now
    // holds and not what was typed.
    frame.SendStep(kCmdRead, Read(e, kSubFlags));
    frame.SendStep(kCmdRead, Read(e, lower ? kSubLower : kSubUpper));
    const int result = frame.Close(ui);
    if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
    return result;
}

int ZeroTrim(const Edition& e, TrimData& data, page::HostLink& link, const TrimUi& ui, ViewUpdate& view) {
    // Checked against the last unit read, before the question is asked, so a page on unit 253
    // sends nothing.
    if (RangeUnitCode(data) == kSpecialUnit) return Refuse(ui, "err_trim_unit_not_be_spcl");
    if (!Confirm(ui, "note_zero_trim", e.zeroCaption)) return 0;
    BusyFrame frame(link, 2);
    if (SendTrimCommand(e, frame, kCmdZero, Empty())) {
        // Set as soon as the command succeeds: if the read back fails, the label text is still
        // trimmed. When it succeeds, the refresh sets the label from the flags.
        view.textKeys[kZeroState] = kTrimmed;
        frame.Step();
    }
    frame.SendStep(kCmdRead, Read(e, kSubFlags));
    const int result = frame.Close(ui);
    if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
    return result;
}

int ReadTrimData(const Edition& e, TrimData& data, page::HostLink& link, const TrimUi& ui, ViewUpdate& view) {
    if (IsConcentration(e)) {
        BusyFrame frame(link, 3);
        for (const std::uint8_t sub : {kSubLower, kSubUpper, kSubValueUnit}) frame.SendStep(kCmdRead, Read(e, sub));
        const int result = frame.Close(ui);
        if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
        return result;
    }
    BusyFrame frame(link, 4);
    // Range first, then flags and both points, four steps in all. The range unit must be current
    // because ShownValue scales the points by it.
    frame.SendStep(kCmdRange, Empty());
    for (const std::uint8_t sub : {kSubFlags, kSubLower, kSubUpper}) frame.SendStep(kCmdRead, Read(e, sub));
    const int result = frame.Close(ui);
    if (result != 1) return result;
    const std::uint8_t flags = Flags(data);
    StateText(view, {kLowerStateEdit}, (flags & kLowerTrimBit) != 0);
    StateText(view, {kUpperStateEdit}, (flags & kUpperTrimBit) != 0);
    // Given whatever the flags say, unlike RefreshTrimDisplay, which gives values only for a trim
    // in force. An explicit read thus also fills the fields of an untrimmed point.
    view.values[kLowerStdShown] = ShownValue(e, data, ItemFloat(data, data.LowerTrimStandard));
    view.values[kLowerRawShown] = ShownValue(e, data, ItemFloat(data, data.LowerTrimRaw));
    view.values[kUpperStdShown] = ShownValue(e, data, ItemFloat(data, data.UpperTrimStandard));
    view.values[kUpperRawShown] = ShownValue(e, data, ItemFloat(data, data.UpperTrimRaw));
    view.Merge(RefreshTrimDisplay(e, data, link));
    return result;
}

int ReadPvOffset(const Edition& e, TrimData& data, page::HostLink& link, const TrimUi& ui, ViewUpdate& view) {
    if (IsConcentration(e)) {
        BusyFrame frame(link, 2);
        frame.SendStep(kCmdRead, Read(e, kSubOffset));
        frame.SendStep(kCmdRead, Read(e, kSubValueUnit));
        const int result = frame.Close(ui);
        if (result == 1) view.values[kOffsetShown] = ItemFloat(data, data.PvOffset);
        return result;
    }
    BusyFrame frame(link, 5);
    // Needed for the display at the end: the offset is held in the base unit and shown through the
    // current range unit.
    frame.Send(kCmdRange, Empty());
    frame.SendStep(kCmdRead, Read(e, kSubFlags));
    frame.SendStep(kCmdRead, Read(e, kSubOffset));
    if (frame.Ok()) {
        if ((Flags(data) & kZeroTrimBit) != 0) {
            view.textKeys[kZeroState] = kTrimmed;
        } else {
            // No zero trim in force, yet an offset is stored: the instrument
            // is told to drop it, so what it applies matches its state.
            if (std::fabs(ItemFloat(data, data.PvOffset)) >= kOffsetEpsilon) {
                // The offset is written as 0 and then committed, in that order. An offset of 0.25
                // with the zero bit clear gets here; one of 0 does not, and nothing is written.
                frame.SendStep(kCmdWrite, WriteValues(e, kSubOffset, 0.0f));
                frame.SendStep(kCmdWrite, ConfigWrite(kSubCommit));
            }
            view.textKeys[kZeroState] = kNotTrimmed;
        }
    }
    const int result = frame.Close(ui);
    if (result == 1) view.values[kOffsetShown] = ShownValue(e, data, ItemFloat(data, data.PvOffset));
    return result;
}

// The offset target as the base unit takes it: as typed where the offset
// mode says the instrument takes it so, else taken back through the range
// unit's scale; nothing when that scale is unusable.
std::optional<double> TargetInBaseUnit(const Edition& e, TrimData& data, double typed) {
    // Modes 1 and 2 return the typed value unchanged. The lock ends with this block because
    // BaseValue takes it again through RangeUnitCode.
    if (e.offsetModeItem) {
        const auto lock = data.Lock();
        if (data.OffsetMode.Equals(1) || data.OffsetMode.Equals(2)) return typed;
    }
    return BaseValue(e, data, typed);
}

// Before anything is sent, with the unit the page last read (not read yet:
// the frame's own read decides).
bool TargetConvertible(const Edition& e, TrimData& data, double typed) {
    {
        const auto lock = data.Lock();
        if (data.RangeUnit.IsNotRead()) return true;
    }
    return TargetInBaseUnit(e, data, typed).has_value();
}

// Refusals and the question come first, then the frame. Outside the concentration page the range
// unit is read again inside the frame and the conversion repeated, so the check before the
// question is only an early one.
int WritePvOffset(const Edition& e, TrimData& data, page::HostLink& link, const PageInputs& in, const TrimUi& ui,
                  ViewUpdate& view) {
    const page::TypedValue target = TypedText(in, kOffsetTargetEdit);
    if (!target && target.error == page::ParseError::Empty) return Refuse(ui, "err_offset_input");
    if (!target) return RefuseTyped(ui, link, target, FieldName(ui, {"trimed_value"}), ErrorCaption(ui));
    const std::optional<float> typed = static_cast<float>(*target.value);
    // A range unit whose scale cannot take the target back into the base
    // unit (a custom factor or a length divisor of 0) is refused before
    // anything is sent: the typed value unconverted would be a wrong offset.
    if (!IsConcentration(e) && !TargetConvertible(e, data, *typed)) return Refuse(ui, kUnitFactorRefusal);
    if (!Confirm(ui, "note_do_pv_offset", "note")) return 0;

    if (IsConcentration(e)) {
        BusyFrame frame(link, 2);
        if (frame.Send(kCmdLive, Live(kSelectorChannelMeasured))) {
            // The offset is the measured value less the target: 50.5 measured with 50 typed gives
            // 0.5. No unit conversion applies on this page.
            const float offset = ItemFloat(data, data.MeasuredValue) - *typed;
            frame.Step();
            frame.Send(kCmdWrite, WriteValues(e, kSubOffset, offset));
        }
        const int result = frame.Close(ui);
        if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
        return result;
    }

    BusyFrame frame(link, 8);
    if (frame.Send(kCmdRange, Empty()) && e.stepAfterRangeRead) frame.Step();
    if (e.readsOffsetMode) frame.SendStep(kCmdRead, Read(e, kSubOffsetMode));
    if (frame.Send(kCmdLive, Live(kSelectorMeasured))) {
        // The unit and the mode as just read.
        const std::optional<double> target = TargetInBaseUnit(e, data, *typed);
        if (!target) {
            // Closed without its own message so that the refusal is the one box the user sees. No
            // write has gone out at this point.
            frame.CloseQuietly();
            return Refuse(ui, kUnitFactorRefusal);
        }
        const float offset = static_cast<float>(ItemFloat(data, data.MeasuredValue) - *target);
        frame.Step();
        frame.SendStep(kCmdWrite, WriteValues(e, kSubOffset, offset));
    }
    // The flags are read just before they are written, and written only if the frame is still
    // good, so setting the zero bit keeps the other bits as the instrument has them.
    frame.SendStep(kCmdRead, Read(e, kSubFlags));
    if (frame.Ok()) frame.SendStep(kCmdWrite, WriteFlags(Flags(data) | kZeroTrimBit, FlagsAux(data)));
    frame.SendStep(kCmdWrite, ConfigWrite(kSubCommit));
    frame.SendStep(kCmdWrite, ConfigWrite(kSubTakeOver));
    const int result = frame.Close(ui);
    if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
    return result;
}

int ReadTrimState(const Edition& e, TrimData& data, page::HostLink& link, const TrimUi& ui, ViewUpdate& view) {
    BusyFrame frame(link, 1);
    frame.SendStep(kCmdRead, Read(e, kSubFlags));
    const int result = frame.Close(ui);
    if (result != 1) return result;
    const std::uint8_t flags = Flags(data);
    // The zero page has no lower or upper label. The concentration page does not come here, as
    // RunHighLowTask gives its task to WriteTrimData.
    if (e.shape == PageShape::HighLow) {
        StateText(view, {kLowerState}, (flags & kLowerTrimBit) != 0);
        StateText(view, {kUpperState}, (flags & kUpperTrimBit) != 0);
    }
    StateText(view, {kZeroState}, (flags & kZeroTrimBit) != 0);
    return result;
}

// The concentration page's direct write of both trim points.
int WriteTrimData(const Edition& e, TrimData& data, page::HostLink& link, const PageInputs& in, const TrimUi& ui,
                  ViewUpdate& view) {
    struct Field {
        int id;
        const char* column;
        const char* row;
    };
    const Field fields[] = {{kLowerRawShown, "lower_trim", "lu_snsr_val"},
                            {kLowerStdShown, "lower_trim", "trimed_val"},
                            {kUpperRawShown, "upper_trim", "lu_snsr_val"},
                            {kUpperStdShown, "upper_trim", "trimed_val"}};
    // An empty field has the page's own text, whichever field it is, in the
    // program's language like every other refusal of the page.
    for (const Field& f : fields)
        if (const page::TypedValue t = ValueToSend(EntryOf(in, f.id)); !t && t.error == page::ParseError::Empty)
            return Refuse(ui, "err_trim_points_empty");
    // A second pass parses all four fields before the frame opens, so one bad field stops both
    // writes. The empty check ran over the whole list first, so an empty upper field is reported
    // ahead of a malformed lower one.
    std::map<int, float> v;
    for (const Field& f : fields) {
        const page::TypedValue t = ValueToSend(EntryOf(in, f.id));
        if (!t) return RefuseTyped(ui, link, t, FieldName(ui, {f.column, f.row}), ErrorCaption(ui));
        v[f.id] = static_cast<float>(*t.value);
    }
    BusyFrame frame(link, 2);
    frame.SendStep(kCmdWrite, WriteValues(e, kSubLower, v[kLowerRawShown], v[kLowerStdShown]));
    frame.SendStep(kCmdWrite, WriteValues(e, kSubUpper, v[kUpperRawShown], v[kUpperStdShown]));
    const int result = frame.Close(ui);
    if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
    return result;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

int CancelTrims(const Edition& e, TrimData& data, page::HostLink& link, const PageInputs& in, const TrimUi& ui,
                ViewUpdate& view) {
    const auto ticked = [&in](int id) { return in.ticked.count(id) != 0 && in.ticked.at(id); };
    const bool lower = e.shape != PageShape::ZeroTrim && ticked(kCancelLowerCheck);
    const bool upper = e.shape != PageShape::ZeroTrim && ticked(kCancelUpperCheck);
    const bool zero = ticked(kCancelZeroCheck);
    if (!lower && !upper && !zero) return Refuse(ui, "err_cancel_trim_item");

    const auto text = [&ui](std::string_view key) { return ui.text ? ui.text(key) : std::string(key); };
    std::string question;
    std::string caption;
    if (e.shape == PageShape::ZeroTrim) {
        question = "Cancel " + Quoted(text("zero_trim")) + ", Continue?";
        caption = text("warning");
    } else {
        std::vector<std::string> names;
        if (lower) names.push_back(Quoted(text("lower_trim")));
        if (upper) names.push_back(Quoted(text("upper_trim")));
        if (zero) names.push_back(IsConcentration(e) ? Quoted(kOffsetName) : Quoted(text("zero_trim")));
        question = text("note_2pts_cancel");
        for (std::size_t k = 0; k < names.size(); ++k) question += (k == 0 ? "" : ", ") + names[k];
        question += IsConcentration(e) ? ", 是否继续?" : ", Continue?";
        caption = text("error");
    }
    if (!ui.fixedBox || ui.fixedBox(question, caption, kMbYesNo | kMbIconWarning) != kIdYes) return 0;

    if (IsConcentration(e)) {
        BusyFrame frame(link, 3);
        // Cancelling here means writing a point whose raw and standard values are equal, 0 and 0
        // for the lower, 100 and 100 for the upper. The offset goes back to 0. No flags are
        // involved.
        if (lower) frame.SendStep(kCmdWrite, WriteValues(e, kSubLower, 0.0f, 0.0f));
        if (upper) frame.SendStep(kCmdWrite, WriteValues(e, kSubUpper, 100.0f, 100.0f));
        if (zero) frame.Send(kCmdWrite, WriteValues(e, kSubOffset, 0.0f));
        const int result = frame.Close(ui);
        if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
        return result;
    }

    BusyFrame frame(link, e.shape == PageShape::ZeroTrim ? 5 : 3);
    frame.SendStep(kCmdRead, Read(e, kSubFlags));
    std::uint8_t flags = Flags(data);
    // The masks clear 0x30 for lower, 0x28 for upper and 0x20 for zero, so bit 0x20 goes with each
    // of them. Flags of 0x38 become 0x08 when lower is cancelled and 0x10 when upper is.
    if (lower) flags &= 0xCF;
    if (upper) flags &= 0xD7;
    if (zero) {
        flags &= 0xDF;
        frame.SendStep(kCmdWrite, WriteValues(e, kSubOffset, 0.0f));
        frame.SendStep(kCmdWrite, ConfigWrite(kSubCommit));
    }
    frame.SendStep(kCmdWrite, WriteFlags(flags, FlagsAux(data)));
    // Taken before the take-over is sent, so that a failure of that last command does not hide the
    // fact that the flags were written.
    const bool written = frame.Ok();
    frame.SendStep(kCmdWrite, ConfigWrite(kSubTakeOver));
    if (written && e.shape == PageShape::ZeroTrim) {
        // This page does not decode the write's echo: it shows the state it
        // wrote, not the one it read before.
        const auto lock = data.Lock();
        data.TrimFlags.SetInteger(flags);
    }
    const int result = frame.Close(ui);
    if (result == 1) view.Merge(RefreshTrimDisplay(e, data, link));
    return result;
}

}  // namespace highlow_steps

// Does not lock; callers hold the data lock around it. The text is copied into the returned
// string, so it can be used after the lock is released.
std::string UnitText(const page::CHartEnumItem& item) {
    const int code = item.GetInteger();
    if (item.Table() != nullptr && item.Count() > 0) {
        const std::string_view text =
            page::CodeTextOf(page::CodeTextTable(item.Table(), static_cast<std::size_t>(item.Count())), code);
        if (!text.empty()) return std::string(text);
    }
    char hex[16];
    // Reached by an item without a table or a code without a text: 242 outside the table gives
    // 0xF2. The mask keeps the low byte, so the result stays two digits wide.
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(code) & 0xFFu);
    return hex;
}

// Base unit to range unit, by the edition's way of converting. It is the partner of BaseValue: a
// new Display value or a changed factor form has to go into both, or a value would be shown on one
// scale and sent on another.
double ShownValue(const Edition& e, TrimData& data, double base) {
    using namespace highlow_steps;
    const int code = RangeUnitCode(data);
    switch (e.display) {
    case Display::PressureWithDivisor:
    case Display::PressureRounded: {
        page::UnitScale scale;
        page::SetPressureUnitFactor(scale, code,
                                    e.display == Display::PressureRounded ? page::PressureFactorForm::OwnRounded
                                                                          : page::PressureFactorForm::CurrentDensity,
                                    data);
        // NaN marks a value for which no usable scale exists; it goes into the view as it is.
        return scale.valid ? scale.Apply(base) : std::numeric_limits<double>::quiet_NaN();
    }
    case Display::ConvertPressure: return page::ConvertPressure(code, static_cast<float>(base));
    case Display::Length: return page::SetLengthUnitFactor(code, base);
    case Display::AsRead: return base;
    }
    return base;
}

// Range unit back to base unit, with the same scale choice as ShownValue. An empty result means
// the value cannot be converted, and callers refuse it instead of sending the typed number.
std::optional<double> BaseValue(const Edition& e, TrimData& data, double typed) {
    using namespace highlow_steps;
    const int code = RangeUnitCode(data);
    double base = typed;
    switch (e.display) {
    case Display::PressureWithDivisor:
    case Display::PressureRounded: {
        page::UnitScale scale;
        page::SetPressureUnitFactor(scale, code,
                                    e.display == Display::PressureRounded ? page::PressureFactorForm::OwnRounded
                                                                          : page::PressureFactorForm::CurrentDensity,
                                    data);
        return scale.ToBase(typed);
    }
    case Display::ConvertPressure: base = page::ConvertPressureToKPa(code, static_cast<float>(typed)); break;
    case Display::Length: base = page::ConvertLengthToMm(code, typed); break;
    case Display::AsRead: break;
    }
    if (!std::isfinite(base)) return std::nullopt;
    return base;
}

// Builds the picture from the stored data and requests no trim items itself, so tasks read first
// and call this afterwards. It returns a new ViewUpdate, which callers merge into what they have
// already set. The write-protect query at the end is also given the link.
ViewUpdate RefreshTrimDisplay(const Edition& e, TrimData& data, page::HostLink& link) {
    using namespace highlow_steps;
    ViewUpdate view;
    if (e.shape == PageShape::Concentration) {
        std::string unit;
        {
            const auto lock = data.Lock();
            unit = UnitText(data.ValueUnit);
        }
        for (const int id : kUnitLabels) view.texts[id] = unit;
        view.values[kLowerRawShown] = ItemFloat(data, data.LowerTrimRaw);
        view.values[kLowerStdShown] = ItemFloat(data, data.LowerTrimStandard);
        view.values[kUpperRawShown] = ItemFloat(data, data.UpperTrimRaw);
        view.values[kUpperStdShown] = ItemFloat(data, data.UpperTrimStandard);
        view.values[kOffsetShown] = ItemFloat(data, data.PvOffset);
    } else {
        const std::uint8_t flags = Flags(data);
        const bool zero = (flags & kZeroTrimBit) != 0;
        if (e.shape == PageShape::HighLow) {
            std::string unit;
            {
                const auto lock = data.Lock();
                unit = UnitText(data.RangeUnit);
            }
            for (const int id : kUnitLabels) view.texts[id] = unit;
            const bool lower = (flags & kLowerTrimBit) != 0;
            const bool upper = (flags & kUpperTrimBit) != 0;
            StateText(view, {kLowerState, kLowerStateEdit}, lower);
            StateText(view, {kUpperState, kUpperStateEdit}, upper);
            // A point without its flag bit gets no entry in values from here.
            if (lower) {
                view.values[kLowerStdShown] = ShownValue(e, data, ItemFloat(data, data.LowerTrimStandard));
                view.values[kLowerRawShown] = ShownValue(e, data, ItemFloat(data, data.LowerTrimRaw));
            }
            if (upper) {
                view.values[kUpperStdShown] = ShownValue(e, data, ItemFloat(data, data.UpperTrimStandard));
                view.values[kUpperRawShown] = ShownValue(e, data, ItemFloat(data, data.UpperTrimRaw));
            }
            if (zero) view.values[kOffsetShown] = ShownValue(e, data, ItemFloat(data, data.PvOffset));
            // A trim that is not in force cannot be cancelled: its box is disabled, and the
            // dialog's Inputs ignores the tick of a disabled box.
            view.enabled[kCancelLowerCheck] = lower;
            view.enabled[kCancelUpperCheck] = upper;
        }
        StateText(view, {kZeroState}, zero);
        view.enabled[kCancelZeroCheck] = zero;
    }
    // Only 0 counts as writable; any other answer disables the edition's write controls.
    const bool writable = page::QueryWriteProtect(data, link) == 0;
    for (const int id : e.writeControls) view.enabled[id] = writable;
    return view;
}

// Sorts a task number to its procedure. 0 means that nothing was done, which also covers a task
// the page's shape does not have.
int RunHighLowTask(const Edition& e, TrimData& data, page::HostLink& link, int task, const PageInputs& in,
                   const TrimUi& ui, ViewUpdate& view) {
    using namespace highlow_steps;
    const bool concentration = e.shape == PageShape::Concentration;
    const bool zeroPage = e.shape == PageShape::ZeroTrim;
    switch (task) {
    case kTaskEnterRead: return EnterRead(e, data, link, ui, view);
    case kTaskZeroTrim: return concentration ? 0 : ZeroTrim(e, data, link, ui, view);
    case kTaskCancelTrims: return CancelTrims(e, data, link, in, ui, view);
    case kTaskReadTrimState:
        return concentration ? WriteTrimData(e, data, link, in, ui, view) : ReadTrimState(e, data, link, ui, view);
    default: break;
    }
    // The zero page supports the tasks above only. The ones below need edit fields or trim points
    // that it lacks, so a stray number ends here before a frame opens.
    if (zeroPage) return 0;
    switch (task) {
    case kTaskReadTrimData: return ReadTrimData(e, data, link, ui, view);
    case kTaskWriteOffset: return WritePvOffset(e, data, link, in, ui, view);
    case kTaskReadOffset: return ReadPvOffset(e, data, link, ui, view);
    case kTaskLowerTrim: return ApplyTrim(e, data, link, in, ui, view, true);
    case kTaskUpperTrim: return ApplyTrim(e, data, link, in, ui, view, false);
    default: return 0;
    }
}

}  // namespace trim
