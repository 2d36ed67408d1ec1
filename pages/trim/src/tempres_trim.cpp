/*
 * Reads and writes the trim settings and points of the temperature and pressure sensors.
 * RunTempPresTask picks a step function, which sends requests in a BusyFrame; the decoders
 * installed by TempPresData's constructor store the replies, and the Show functions copy the
 * stored items into the outcome for the page. User input arrives as a ready copy, and writes check
 * it before anything is sent. Replies and steps meet in the shared items, which are read under the
 * data lock.
 */
#include "trim/tempres_trim.h"

#include "platform/implementation_settings.h"
#include "trim_constants.h"

namespace trim {

// The temperature and pressure sensor trims' own commands, texts and steps.
namespace tempres_steps {

constexpr std::uint8_t kCmdModesWrite = 149;
constexpr std::uint8_t kCmdSensorBlock = 150;
// Offsets in the answer to kCmdSensorBlock, where the decoder finds the marker and the modes byte.
constexpr std::size_t kMarkerAt = 16;
constexpr std::size_t kModesAt = 23;
constexpr float kAtmosphereHighest = 200.0f;

// A finished text that is shown as it stands, unlike the dictionary keys below.
constexpr const char* kSendFailed = "错误: 命令发送失败!";
// The page's own refusals (dictionary keys), in the program's language.
constexpr const char* kAtmosphereRange = "err_atmosphere_range";
constexpr const char* kPressurePointsEmpty = "err_pressure_points_empty";
constexpr const char* kTemperaturePointsEmpty = "err_temperature_points_empty";
constexpr page::ValueBounds kAtmosphereBounds{0.0, kAtmosphereHighest};

// A trim point: its sub-command and the edits of its collected and
// calibration values.
// The field names are the row's label and the column's head as the page
// shows them.
struct PointRow {
    // Also decides where the point's values are stored, through RowIndex.
    std::uint8_t sub;
    int collected;
    int calibration;
    const char* collectedName;
    const char* calibrationName;
};
// The order matters: RunTempPresTask takes rows 0 and 1 for pressure, and rows 2 and 3 for
// temperature.
constexpr PointRow kRows[] = {
    {kTPPressureZero, kTPZeroCollected, kTPZeroCalibration, "零点 采集值(mV)", "零点 标定值(kPa)"},
    {kTPPressureFull, kTPFullCollected, kTPFullCalibration, "满点 采集值(mV)", "满点 标定值(kPa)"},
    {kTPTemperatureLow, kTPLowCollected, kTPLowCalibration, "低点 采集值(ohm)", "低点 标定值(ohm)"},
    {kTPTemperatureHigh, kTPHighCollected, kTPHighCalibration, "高点 采集值(ohm)", "高点 标定值(ohm)"},
};

// Valid only for sub-commands that pass IsPoint; a smaller one would wrap round to a huge index.
// It relies on the four point codes following one another.
std::size_t RowIndex(std::uint8_t sub) { return static_cast<std::size_t>(sub - kTPPressureZero); }
bool IsPoint(std::optional<std::uint8_t> sub) { return sub && *sub >= kTPPressureZero && *sub <= kTPTemperatureHigh; }

// 202 answers the sub-command at 0 and its values from 4 (and 9); 201
// echoes the request, the sub-command at 2 and the values from 6 (and 11).
void DecodeConfig(TempPresData& data, const page::ReplyData& d, std::size_t subAt, std::size_t valuesAt) {
    // If the reply is too short to hold the sub-command, no branch matches and the items keep
    // their values.
    const auto sub = d.Byte(subAt);
    if (IsPoint(sub)) {
        d.Float(data.Collected[RowIndex(*sub)], valuesAt);
        // The second value starts five bytes after the first: four bytes of float and one byte
        // between them.
        d.Float(data.Calibration[RowIndex(*sub)], valuesAt + 5);
    } else if (sub == kTPCutOff) {
        d.Float(data.CutOff, valuesAt);
    } else if (sub == kTPAtmosphere) {
        d.Float(data.Atmosphere, valuesAt);
    }
}

// The decoders keep a reference to data, so the object must stay at its address for as long as
// they are installed.
void InstallDecoders(TempPresData& data) {
    data.SetDecoder(33, [&data](const page::ReplyData& d) {
        data.DecodeCmd33(d);
        // Walks the reply slot by slot and stops at the first incomplete one. The code at the
        // start of a slot tells which value it carries, so the order of the slots does not matter;
        // the value begins two bytes in.
        for (std::size_t at = 0; d.Has(at, kSlotSize); at += kSlotSize) {
            if (d.Byte(at) == kTPRawPressureCode) d.Float(data.RawPressure, at + 2);
            else if (d.Byte(at) == kTPRawTemperatureCode) d.Float(data.RawTemperature, at + 2);
        }
    });
    data.SetDecoder(169, [&data](const page::ReplyData& d) { d.Integer(data.WriteProtect, 0); });
    data.SetDecoder(kCmdSensorBlock, [&data](const page::ReplyData& d) {
        d.Integer(data.Marker, kMarkerAt);
        d.Integer(data.CollectionModes, kModesAt);
    });
    data.SetDecoder(kCmdModesWrite, [&data](const page::ReplyData& d) {
        // The reply carries the sub-command at 2 and its value at 3, the same places where
        // ModesWrite puts them.
        const auto sub = d.Byte(2);
        if (sub == kTPModesSub) d.Integer(data.CollectionModes, 3);
        else if (sub == kTPMarkerSub) d.Integer(data.Marker, 3);
    });
    data.SetDecoder(kCmdWrite, [&data](const page::ReplyData& d) { DecodeConfig(data, d, 2, 6); });
    data.SetDecoder(kCmdRead, [&data](const page::ReplyData& d) { DecodeConfig(data, d, 0, 4); });
}

// Finishes the frame; any result other than 1 raises the page's failure box.
int CloseWithBox(BusyFrame& frame, const TrimUi& ui) {
    const int result = frame.CloseQuietly();
    if (result != 1) ShowFixedFailure(ui, kSendFailed, kErrorCaption);
    return result;
}

// Without a box function the refusal is silent, but the callers still return 0 and send nothing.
void Refuse(const TrimUi& ui, const std::string& text) {
    if (ui.fixedBox) ui.fixedBox(text, kErrorCaption, kMbIconError);
}

// Without a text lookup the key itself is shown, so the user still gets some message.
std::string OwnText(const TrimUi& ui, const char* key) { return ui.text ? ui.text(key) : std::string(key); }

// An edit missing from the inputs is treated as a default entry.
EditEntry EditOf(const TempPresInputs& in, int id) {
    const auto it = in.edits.find(id);
    return it == in.edits.end() ? EditEntry{} : it->second;
}

// One byte holds both modes: the high four bits for pressure, the low four for temperature. 0x31
// therefore means pressure mode 3 and temperature mode 1.
std::uint8_t Modes(TempPresData& data) {
    const auto lock = data.Lock();
    return static_cast<std::uint8_t>(data.CollectionModes.GetInteger());
}

// Both values are copied under one lock, so a reply decoded in between cannot mix an old value
// with a new one.
void ShowPoint(TempPresData& data, const PointRow& row, TempPresOutcome& out) {
    const auto lock = data.Lock();
    out.values[row.collected] = data.Collected[RowIndex(row.sub)].GetFloat();
    out.values[row.calibration] = data.Calibration[RowIndex(row.sub)].GetFloat();
}

void ShowPressureSettings(TempPresData& data, TempPresOutcome& out) {
    const auto lock = data.Lock();
    out.modes[kTPPressureMode] = (Modes(data) >> 4) & 0x0F;
    out.values[kTPAtmosphereEdit] = data.Atmosphere.GetFloat();
    out.values[kTPCutOffEdit] = data.CutOff.GetFloat();
}

// The byte replaces both modes at once, so the caller must already have merged in the one that is
// not changing.
Request ModesWrite(std::uint8_t modes) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return Request(14).Bytes(0, guard).Byte(2, kTPModesSub).Byte(3, modes);
}

// Lays out one point: zeros at 3 to 5, the collected value at 6 to 9, a zero at 10, the
// calibration value at 11 to 14, a zero at 15 and a zero float at 16 to 19. The decoder for
// kCmdWrite expects the two values at the same offsets.
Request PointWrite(std::uint8_t sub, float collected, float calibration) {
    return ConfigWrite(sub).Zeros(3, 3).Float(6, collected).Byte(10, 0).Float(11, calibration).Byte(15, 0).Float(16, 0.0f);
}

// Bytes 10..19 are not the page's: they go as zero.
Request ValueWrite(std::uint8_t sub, float value) { return ConfigWrite(sub).Zeros(3, 3).Float(6, value); }

// Reads what is missing, then fills the whole page from the stored items. After a failure only the
// view is set, with the page hidden, and no values are handed over.
int EnterPage(TempPresData& data, page::HostLink& link, const TrimUi& ui, TempPresOutcome& out) {
    // Eight is the most that can go out: write protection, the sensor block, two single settings
    // and four points.
    BusyFrame frame(link, 8);
    if (AnyNotRead(data, {&data.WriteProtect})) frame.Send(kCmdRange, Empty());
    // Each read goes out only while one of its items is not read, so a
    // second entry reads only what is missing.
    struct Step {
        Request request;
        std::vector<const page::CHartItem*> items;
    };
    std::vector<Step> reads{{ConfigRead(kTPCutOff), {&data.CutOff}}, {ConfigRead(kTPAtmosphere), {&data.Atmosphere}}};
    for (const PointRow& row : kRows)
        reads.push_back({ConfigRead(row.sub), {&data.Collected[RowIndex(row.sub)], &data.Calibration[RowIndex(row.sub)]}});
    if (AnyNotRead(data, {&data.Marker})) frame.SendStep(kCmdSensorBlock, Empty());
    for (const Step& step : reads) {
        bool needed = false;
        {
            // The lock is released before the step is sent.
            const auto lock = data.Lock();
            for (const page::CHartItem* item : step.items) needed = needed || item->IsNotRead();
        }
        if (needed) frame.SendStep(kCmdRead, step.request);
    }
    const int result = CloseWithBox(frame, ui);
    out.view.showPage = result == 1;
    if (result != 1) return result;
    ShowPressureSettings(data, out);
    out.modes[kTPTemperatureMode] = Modes(data) & 0x0F;
    for (const PointRow& row : kRows) ShowPoint(data, row, out);
    bool writable;
    {
        const auto lock = data.Lock();
        // Controls open only when write protection is known and is 0. An unread or invalid state
        // closes them just as an active one does.
        writable = data.WriteProtect.IsValid() && data.WriteProtect.GetInteger() == 0;
    }
    for (const int id : {kTPWriteSettings, kTPPressureMode, kTPTemperatureMode, kTPCutOffEdit, kTPZeroCollected,
                         kTPZeroCalibration, kTPFullCollected, kTPAtmosphereEdit, kTPFullCalibration, kTPLowCollected,
                         kTPLowCalibration, kTPHighCollected, kTPHighCalibration, kTPWriteTempMode, kTPCollectZero,
                         kTPCollectFull, kTPWritePressurePoints, kTPCollectLow, kTPCollectHigh, kTPWriteTemperaturePoints})
        out.view.enabled[id] = writable;
    return result;
}

// Reads again whatever is already stored, unlike EnterPage. The sensor block is needed for the
// pressure mode. The page is updated only if all three reads succeed.
int ReadPressureSettings(TempPresData& data, page::HostLink& link, const TrimUi& ui, TempPresOutcome& out) {
    BusyFrame frame(link, 3);
    frame.SendStep(kCmdSensorBlock, Empty());
    frame.SendStep(kCmdRead, ConfigRead(kTPAtmosphere));
    frame.SendStep(kCmdRead, ConfigRead(kTPCutOff));
    const int result = CloseWithBox(frame, ui);
    if (result == 1) ShowPressureSettings(data, out);
    return result;
}

// Only what the user changed is written; every write goes out whatever the
// one before it brought, and the first failure is the result.
int WritePressureSettings(TempPresData& data, page::HostLink& link, const TempPresInputs& in, const TrimUi& ui) {
    const EditEntry atmosphereEdit = EditOf(in, kTPAtmosphereEdit);
    const EditEntry cutOffEdit = EditOf(in, kTPCutOffEdit);
    // Both values are checked before the first write, so a bad cut-off cannot leave the atmosphere
    // already changed in the device.
    const page::TypedValue atmosphere = ValueToSend(atmosphereEdit, kAtmosphereBounds);
    const page::TypedValue cutOff = ValueToSend(cutOffEdit);
    // An edit the user did not touch is neither refused nor written, even if its text would not
    // parse.
    if (atmosphereEdit.changed && !atmosphere) {
        // The page's own text for a value past the bounds; the other refusals name the field.
        Refuse(ui, atmosphere.error == page::ParseError::OutOfRange ? OwnText(ui, kAtmosphereRange)
                                                                     : page::RefusalText(link, atmosphere, "大气压力"));
        return 0;
    }
    if (cutOffEdit.changed && !cutOff) {
        Refuse(ui, page::RefusalText(link, cutOff, "小压力切除值"));
        return 0;
    }
    BusyFrame frame(link, 3);
    // Starts as success, so a call with nothing changed records no failure.
    int result = 1;
    // Keeps the first result other than 1. If three writes return 1, 5 and 7, the frame makes one
    // step and 5 is recorded.
    const auto send = [&](std::uint8_t command, const Request& request) {
        const int r = link.Send(command, request);
        if (r == 1) frame.Step();
        else if (result == 1) result = r;
        return r;
    };
    if (atmosphereEdit.changed) send(kCmdWrite, ValueWrite(kTPAtmosphere, static_cast<float>(*atmosphere.value)));
    // The new pressure mode is merged into the last known byte, so the temperature half goes back
    // unchanged.
    if (in.pressureMode.changed) send(kCmdModesWrite, ModesWrite(PressureModeByte(Modes(data), in.pressureMode.code)));
    if (cutOffEdit.changed) send(kCmdWrite, ValueWrite(kTPCutOff, static_cast<float>(*cutOff.value)));
    frame.Record(result);
    return CloseWithBox(frame, ui);
}

// The block brings both modes, but only the temperature half is handed to the page.
int ReadTemperatureMode(TempPresData& data, page::HostLink& link, const TrimUi& ui, TempPresOutcome& out) {
    BusyFrame frame(link, 1);
    frame.SendStep(kCmdSensorBlock, Empty());
    const int result = CloseWithBox(frame, ui);
    if (result == 1) out.modes[kTPTemperatureMode] = Modes(data) & 0x0F;
    return result;
}

int WriteTemperatureMode(TempPresData& data, page::HostLink& link, const TempPresInputs& in, const TrimUi& ui) {
    // Nothing to write counts as success: no command and no failure box.
    if (!in.temperatureMode.changed) return 1;
    const std::uint8_t modes = TemperatureModeByte(Modes(data), in.temperatureMode.code);
    BusyFrame frame(link, 1);
    frame.SendStep(kCmdModesWrite, ModesWrite(modes));
    return CloseWithBox(frame, ui);
}

// Each point is shown as soon as its own read succeeds, so the first stays on the page even if the
// second fails and the box appears.
int ReadPoints(TempPresData& data, page::HostLink& link, const PointRow& first, const PointRow& second,
               const TrimUi& ui, TempPresOutcome& out) {
    BusyFrame frame(link, 2);
    for (const PointRow* row : {&first, &second})
        if (frame.SendStep(kCmdRead, ConfigRead(row->sub))) ShowPoint(data, *row, out);
    return CloseWithBox(frame, ui);
}

// Checks all four fields, then asks the user, then writes. One request carries both values of a
// point, so a point cannot be written with only one field filled in.
int WritePoints(page::HostLink& link, const PointRow& first, const PointRow& second, const TempPresInputs& in,
                const TrimUi& ui, const char* emptyKey, const char* confirmText) {
    struct Field {
        int id;
        const char* name;
    };
    // This order decides which bad field is named first: both collected values, then both
    // calibration values.
    const Field fields[4] = {{first.collected, first.collectedName},
                             {second.collected, second.collectedName},
                             {first.calibration, first.calibrationName},
                             {second.calibration, second.calibrationName}};
    std::map<int, float> values;
    // An empty field has the group's own text, whichever field it is.
    for (const Field& f : fields)
        if (const page::TypedValue v = ValueToSend(EditOf(in, f.id)); !v && v.error == page::ParseError::Empty) {
            Refuse(ui, OwnText(ui, emptyKey));
            return 0;
        }
    // Runs after the empty check over all fields. If the first field holds letters and the last is
    // empty, the user is told about the empty one first.
    for (const Field& f : fields) {
        const page::TypedValue v = ValueToSend(EditOf(in, f.id));
        if (!v) {
            Refuse(ui, page::RefusalText(link, v, f.name));
            return 0;
        }
        values[f.id] = static_cast<float>(*v.value);
    }
    // The question carries the error caption, as this page always had it.
    if (!ui.fixedBox || ui.fixedBox(confirmText, kErrorCaption, kMbYesNo | kMbIconWarning) != kIdYes) return 0;
    BusyFrame frame(link, 2);
    // One write per point, taking the values checked above by the ids of its edits.
    for (const PointRow* row : {&first, &second})
        frame.SendStep(kCmdWrite, PointWrite(row->sub, values[row->collected], values[row->calibration]));
    return CloseWithBox(frame, ui);
}

}  // namespace tempres_steps

// The items are registered first and the decoders installed last. The casts give the list a single
// pointer type, because CollectionModes and Marker have a type of their own.
TempPresData::TempPresData() {
    for (page::CHartItem* item : {&RawPressure, &RawTemperature, static_cast<page::CHartItem*>(&CollectionModes),
                                  static_cast<page::CHartItem*>(&Marker), &CutOff, &Atmosphere})
        Register(*item);
    Register(Collected);
    Register(Calibration);
    tempres_steps::InstallDecoders(*this);
}

// A code other than zero sets bit 4 and keeps the rest; zero or no code clears the high four bits.
// The low four, the temperature mode, survive either way: from 0x01, code 1 gives 0x11 and code 0
// gives 0x01.
std::uint8_t PressureModeByte(std::uint8_t last, std::optional<int> code) {
    return code && *code != 0 ? static_cast<std::uint8_t>(last | 0x10) : static_cast<std::uint8_t>(last & 0x0F);
}

// The mirror of PressureModeByte for the low four bits: from 0x10, code 1 gives 0x11 and code 0
// gives 0x10.
std::uint8_t TemperatureModeByte(std::uint8_t last, std::optional<int> code) {
    return code && *code != 0 ? static_cast<std::uint8_t>(last | 0x01) : static_cast<std::uint8_t>(last & 0xF0);
}

// The worker's entry point for this page. Only the entry and read tasks fill out; the write tasks
// report through their result alone. An unknown task sends nothing and returns 0.
int RunTempPresTask(TempPresData& data, page::HostLink& link, int task, const TempPresInputs& in, const TrimUi& ui,
                    TempPresOutcome& out) {
    using namespace tempres_steps;
    switch (task) {
    case kTaskTPEnter: return EnterPage(data, link, ui, out);
    case kTaskReadPressureSettings: return ReadPressureSettings(data, link, ui, out);
    case kTaskWritePressureSettings: return WritePressureSettings(data, link, in, ui);
    case kTaskReadTemperatureMode: return ReadTemperatureMode(data, link, ui, out);
    case kTaskWriteTemperatureMode: return WriteTemperatureMode(data, link, in, ui);
    case kTaskReadPressurePoints: return ReadPoints(data, link, kRows[0], kRows[1], ui, out);
    case kTaskReadTemperaturePoints: return ReadPoints(data, link, kRows[2], kRows[3], ui, out);
    // Both write tasks share WritePoints and differ in their rows, the text for an empty field and
    // the question asked.
    case kTaskWritePressurePoints:
        return WritePoints(link, kRows[0], kRows[1], in, ui, kPressurePointsEmpty,
                           "提示: 确定要写入压力传感器校准值吗?");
    case kTaskWriteTemperaturePoints:
        return WritePoints(link, kRows[2], kRows[3], in, ui, kTemperaturePointsEmpty,
                           "提示: 确定要写入温度传感器校准值吗?");
    default: return 0;
    }
}

}  // namespace trim
