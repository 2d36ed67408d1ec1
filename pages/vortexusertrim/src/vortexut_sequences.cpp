// The page's device sequences, the write's checks, the page data view, the
// point file and the two modes in config.ini.
#include "vortexut/vortexut.h"

#include "common/page_settings.h"
#include "common/str_printf.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/checked_format.h"
#include "platform/implementation_settings.h"
#include "trimkit/trim_kit.h"
#include "typed_number.h"
#include "vortexut_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vortexut {

namespace {

using page::Request;

constexpr std::uint8_t kTableDoneSub = 251;
constexpr std::uint8_t kTakeOverSub = 255;
constexpr std::uint8_t kSpecialUnit = 253;
constexpr std::uint8_t kKilopascal = 12;
// Bit of the control byte that InEffect tests. WriteTable clears it before changing the table and
// sets it afterwards; CancelTrim only clears it.
constexpr std::uint8_t kInEffectBit = 0x04;
// Bit of the direction byte, set by WriteTable when the order found by CheckTable is not 1.
constexpr std::uint8_t kFallingBit = 0x02;
// Binary 1100 0011: bits 2 to 5 are cleared, kInEffectBit among them, and the other four are sent
// back as read. A control byte of 0x47 becomes 0x43.
constexpr std::uint8_t kKeptControlBits = 0xC3;
// Just holds the longest write, a point, whose last float starts at byte 16 and ends at byte 19.
constexpr std::uint8_t kWriteRequestSize = 20;
constexpr float kHighestMultiple = 20.0f;
constexpr const char* kPointSection = "UTRIM_DATA";
constexpr const char* kModeSection = "VortexUT";

const std::array<std::uint8_t, 2>& Guard() { return korvane::GetImplementationSettings().guardPrefix; }

// The maker's write: twenty bytes, those the write does not name sent as
// zeros rather than whatever an earlier request left.
Request TableWrite(std::uint8_t sub) {
    // The zeros have to be laid down first, or they would wipe the guard bytes at 0 and 1 and the
    // sub number at 2. Callers add their own fields from byte 3 on.
    return Request(kWriteRequestSize).Zeros(0, kWriteRequestSize).Bytes(0, Guard()).Byte(2, sub);
}

// Takes no lock, so the caller must hold it, and the same goes for K() below. A control byte that
// was not read counts as not in effect.
bool InEffect(const VortexTrimData& data) {
    return !data.TrimControlByte.IsNotRead() && (data.TrimControlByte.GetInteger() & kInEffectBit) != 0;
}

double K(const VortexTrimData& data) { return data.MeterFactorK.IsNotRead() ? 1.0 : data.MeterFactorK.GetFloat(); }

// A typed column's computed partner, as the page shows it.
void Frequency(View& view, int r, std::optional<double> frequency, double k, int decimals) {
    // Fills both cells of the pair, so a frequency and its flow cannot come from different
    // readings. Without a frequency both are emptied and k does not matter.
    const RowIds ids = Row(r);
    view.values[ids.frequency] = ShownValue{frequency, decimals};
    view.values[ids.flow] = ShownValue{frequency ? std::optional<double>(FlowFromFrequency(*frequency, k)) : std::nullopt};
}
// The same for the factor and its K factor: both cells are set together or emptied together.
void Factor(View& view, int r, std::optional<double> factor, double k) {
    const RowIds ids = Row(r);
    view.values[ids.factor] = ShownValue{factor};
    view.values[ids.kFactor] = ShownValue{factor ? std::optional<double>(KFactorFromFactor(*factor, k)) : std::nullopt};
}

// The read-only states of row r's four edits that the checked radios give
// (a pair with neither radio checked keeps its states).
void TypedColumns(View& view, int r, const Modes& modes) {
    // Mode 0 makes the first column of a pair editable and the second read-only, and mode 1 the
    // reverse. A mode of -1 adds no entry, so what the view already says stands.
    const RowIds ids = Row(r);
    if (modes.collect >= 0) {
        view.readOnly[ids.frequency] = modes.collect != 0;
        view.readOnly[ids.flow] = modes.collect == 0;
    }
    if (modes.trim >= 0) {
        view.readOnly[ids.factor] = modes.trim != 0;
        view.readOnly[ids.kFactor] = modes.trim == 0;
    }
}

}  // namespace

// The controls PageDataView enables or disables by write permission. The read and re-enter buttons
// are not among them, so reading stays possible on a write-protected device.
const std::array<int, 7>& WriteControls() {
    static const std::array<int, 7> ids{kPointCountCombo, kLoadButton,   kSaveButton,         kWriteButton,
                                        kCancelTrimButton, kMultipleEdit, kWriteMultipleButton};
    return ids;
}

// Builds the view from the page data alone and sends nothing, so it can hold the lock throughout.
// The write permission is passed in because finding it out needs the link.
View PageDataView(VortexTrimData& data, bool writeAllowed) {
    View view;
    const auto lock = data.Lock();
    const double k = K(data);
    if (!data.FrequencyMultiple.IsNotRead())
        view.values[kMultipleEdit] = ShownValue{data.FrequencyMultiple.GetFloat(), 3, false};
    if (!data.FlowMedium.IsNotRead()) view.texts[kMediumEdit] = page::FormatEnumValue(data.FlowMedium);
    if (!data.MeterFactorK.IsNotRead()) view.values[kMeterFactorEdit] = ShownValue{data.MeterFactorK.GetFloat(), 3, false};

    const bool inEffect = InEffect(data);
    // Works out the rows to fill and the count to select. A stored 3 in effect, with point 0 read,
    // gives three rows and selects 3. The same 3 not in effect gives all rows, emptied, and no
    // selection. A stored 9 is outside the range, so it gives all rows and no selection.
    int n = kRows;
    view.comboCode = 0;
    if (!data.TrimPointCount.IsNotRead()) {
        const int stored = data.TrimPointCount.GetInteger();
        n = (stored < kFewestPoints || stored > kRows) ? kRows : stored;
        if (inEffect && !data.PointFactor[0].IsNotRead() && !data.PointFrequency[0].IsNotRead())
            view.comboCode = (stored >= kFewestPoints && stored <= kRows) ? stored : 0;
        else n = kRows;
    }
    for (int r = 0; r < n; ++r) {
        const RowIds ids = Row(r);
        // A value is shown only if it was read and the trim is in effect; values left from an
        // earlier read are otherwise hidden.
        const bool factorShown = inEffect && !data.PointFactor[r].IsNotRead();
        const bool frequencyShown = inEffect && !data.PointFrequency[r].IsNotRead();
        Factor(view, r, factorShown ? std::optional<double>(data.PointFactor[r].GetFloat()) : std::nullopt, k);
        // These states last only where no point count is selected. With a count, the applyModes
        // set below has the dialog run SetMode afterwards, which decides by the saved mode.
        view.readOnly[ids.factor] = !factorShown;
        Frequency(view, r, frequencyShown ? std::optional<double>(data.PointFrequency[r].GetFloat()) : std::nullopt, k, -1);
        view.readOnly[ids.frequency] = !frequencyShown;
        view.enabled[ids.collect] = factorShown && frequencyShown;
    }
    if (!data.TrimControlByte.IsNotRead()) view.texts[kCalibratedEdit] = inEffect ? kCalibratedText : kNotCalibratedText;
    for (const int id : WriteControls()) view.enabled[id] = writeAllowed;
    view.applyModes = true;
    return view;
}

// Reads only the items still unread, so entering again after a partial failure asks just for what
// is missing. On success the view comes from the page data; otherwise the page's controls are
// hidden.
int EnterRead(VortexTrimData& data, page::HostLink& link, View& view) {
    int result;
    {
        // The inner scope ends the frame before the view is built, since QueryWriteProtect is
        // given the link as well.
        trimkit::BusyFrame frame(link, 4);
        // The lock covers just the one test and is free again before the next send.
        auto notRead = [&data](const page::CHartItem& item) {
            const auto lock = data.Lock();
            return item.IsNotRead();
        };
        if (notRead(data.WriteProtect)) frame.Send(15, Request(0));   // no progress step for it
        if (frame.Ok() && notRead(data.FrequencyMultiple)) frame.SendStep(202, trimkit::ConfigRead(kMultipleSub));
        if (frame.Ok() && notRead(data.FlowMedium)) frame.SendStep(150, Request(0));
        if (frame.Ok() && notRead(data.MeterFactorK)) frame.SendStep(202, trimkit::ConfigRead(kMeterFactorSub));
        result = frame.CloseQuietly();
    }
    if (result == 1) {
        // Assigns the whole view, so showPage has to be set after it.
        view = PageDataView(data, page::QueryWriteProtect(data, link) == 0);
        view.showPage = true;
    } else {
        view.showPage = false;
        // Only result 0 brings the box. Any other result that is not 1 hides the page without a
        // message.
        if (result == 0) view.message = Message::EnterFailed;
    }
    return result;
}

// Starts by emptying every row and making it read-only, then fills in what arrives, so rows not
// reached after a failed send stay empty instead of keeping old values.
int ReadTable(VortexTrimData& data, page::HostLink& link, const Modes& modes, View& view) {
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        Frequency(view, r, std::nullopt, 1.0, -1);
        Factor(view, r, std::nullopt, 1.0);
        view.readOnly[ids.frequency] = view.readOnly[ids.factor] = true;
        view.enabled[ids.collect] = false;
    }
    trimkit::BusyFrame frame(link, 7);
    // Flags and count come first, because together they decide how many points are asked for. Both
    // sends are judged by the one Ok() after them.
    frame.SendStep(202, trimkit::ConfigRead(kFlagsSub));
    frame.SendStep(202, trimkit::ConfigRead(kCountSub));
    if (frame.Ok()) {
        bool inEffect;
        // With no trim in effect all rows are read and shown, but they stay read-only with
        // collection off. In effect, the stored count is capped at kRows, so with five rows a 7
        // reads five and cannot index past the arrays.
        int n = kRows;
        {
            const auto lock = data.Lock();
            inEffect = InEffect(data);
            if (inEffect) n = std::min(data.TrimPointCount.GetInteger(), kRows);
        }
        view.texts[kCalibratedEdit] = inEffect ? kCalibratedText : kNotCalibratedText;
        // A count in effect but below the minimum selects nothing, and the radios are left as they
        // are.
        view.comboCode = inEffect && n >= kFewestPoints ? n : 0;
        if (inEffect && n >= kFewestPoints) view.radiosEnabled = true;
        for (int r = 0; r < n; ++r) {
            // Points are numbered from 0 on the device side. A failure ends the loop but keeps the
            // rows already read in the view.
            if (!frame.SendStep(202, trimkit::ConfigRead(kPointSub, static_cast<std::uint8_t>(r)))) break;
            const auto lock = data.Lock();
            const double k = K(data);
            Frequency(view, r, data.PointFrequency[r].GetFloat(), k, 3);
            Factor(view, r, data.PointFactor[r].GetFloat(), k);
            if (inEffect) {
                // Replaces the read-only states set at the top. The modes are those checked when
                // the read was started, as this view does not set applyModes.
                TypedColumns(view, r, modes);
                view.enabled[Row(r).collect] = true;
            }
        }
    }
    const int result = frame.CloseQuietly();
    if (result == 0) view.message = Message::SendFailed;
    return result;
}

// The read that precedes a write. It fills no view; its result goes through OnJobDone to
// ContinueWrite. CheckTable relies on the range unit being up to date.
int WriteReads(page::HostLink& link) {
    link.BeginBusy();
    const int result = link.Send(15, Request(0));
    link.EndBusy();
    return result;
}

// The typed-value rule's refusal of a field of point `point`, the field
// named by the dictionary's format of its point.
Refusal TypedRefusal(const page::HostLink& link, const page::TypedValue& refused, int point, const char* fieldKey) {
    Refusal r;
    r.point = point;
    r.text = page::RefusalText(link, refused, korvane::CheckedFormat(link.GetLangText(fieldKey), {point}));
    return r;
}

std::optional<Refusal> CheckTyped(VortexTrimData& data, const page::HostLink& link, const TableInput& in,
                                  CheckedTable& out) {
    // Cleared first, so nothing of an earlier table, its order included, survives a refusal.
    out = CheckedTable{};
    out.count = std::min(in.count, kRows);
    double k;
    {
        const auto lock = data.Lock();
        k = K(data);
    }
    for (int i = 0; i < out.count; ++i) {
        // Messages count points from 1, arrays and device from 0.
        const int point = i + 1;
        // A frequency the typed flow cannot give is never written as some other one.
        if (in.modes.collect > 0)
            if (const std::optional<double> flow = Number(in.flow[i]); flow && !FrequencyFromFlow(*flow, k))
                return Refusal{Message::FrequencyOutOfRange, point};
        // An empty field has the page's own text; the rest the typed-value rule's.
        const page::TypedValue frequency = page::ReadTypedValue(in.frequency[i]);
        // Both fields are parsed before either is refused, so emptiness is reported ahead of bad
        // text: with "abc" as frequency and an empty factor, the empty factor is named. Only the
        // first fault found is returned.
        const page::TypedValue factor = page::ReadTypedValue(in.factor[i]);
        if (!frequency && frequency.error == page::ParseError::Empty) return Refusal{Message::FrequencyEmpty, point};
        if (!factor && factor.error == page::ParseError::Empty) return Refusal{Message::FactorEmpty, point};
        if (!frequency) return TypedRefusal(link, frequency, point, "field_frequency_of_point");
        if (!factor) return TypedRefusal(link, factor, point, "field_factor_of_point");
        out.frequency[i] = static_cast<float>(*frequency.value);
        out.factor[i] = static_cast<float>(*factor.value);
    }
    return std::nullopt;
}

std::optional<Refusal> CheckTable(VortexTrimData& data, CheckedTable& table) {
    {
        const auto lock = data.Lock();
        // Valid only after WriteReads, which is why this test is not part of CheckTyped.
        if (data.RangeUnit.GetInteger() == kSpecialUnit) return Refusal{Message::SpecialUnit};
    }
    // The span ends at the count, as the unused places behind it would otherwise be judged as
    // points. An order of 0 is refused; any other value is kept for WriteTable's direction bit.
    table.order = page::CheckPointOrder(std::span<const float>(table.frequency.data(), table.count));
    if (table.order == 0) return Refusal{Message::FrequencyOrder};
    return std::nullopt;
}

// The order matters: take the trim out of effect, write count and points, put it back in effect,
// then send the two closing subs. The table must have passed CheckTyped and CheckTable, since
// nothing is checked again here.
int WriteTable(VortexTrimData& data, page::HostLink& link, const CheckedTable& t, View& view) {
    trimkit::BusyFrame frame(link, t.count + 9);
    auto flags = [&data] {
        const auto lock = data.Lock();
        return std::pair<std::uint8_t, std::uint8_t>{static_cast<std::uint8_t>(data.TrimControlByte.GetInteger()),
                                                      static_cast<std::uint8_t>(data.TrimDirectionByte.GetInteger())};
    };
    // The linearisation out of effect while the table changes.
    if (frame.SendStep(202, trimkit::ConfigRead(kFlagsSub))) {
        const auto [control, direction] = flags();
        // The direction byte goes back as read, because this write carries both bytes and a zero
        // would change it.
        frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control & kKeptControlBits).Byte(4, direction));
    }
    frame.SendStep(201, TableWrite(kCountSub).Byte(3, static_cast<std::uint8_t>(t.count)));
    // Each point is a frequency and a factor, each behind its own unit byte, plus a third unit and
    // float sent as 0. Checking Ok() in the condition stops at the first point that fails.
    for (int i = 0; i < t.count && frame.Ok(); ++i)
        frame.SendStep(201, TableWrite(kPointSub)
                                .Byte(3, static_cast<std::uint8_t>(i))
                                .Byte(5, kKilopascal)
                                .Float(6, t.frequency[i])
                                .Byte(10, kKilopascal)
                                .Float(11, t.factor[i])
                                .Byte(15, kKilopascal)
                                .Float(16, 0.0f));
    // The flags are read afresh, as the control byte was changed by the write above and the
    // earlier copy no longer holds.
    if (frame.SendStep(202, trimkit::ConfigRead(kFlagsSub))) {
        auto [control, direction] = flags();
        // Only the one bit moves: a direction of 0x03 becomes 0x01 for order 1, and 0x01 becomes
        // 0x03 for the other order.
        direction = t.order == 1 ? (direction & ~kFallingBit) : (direction | kFallingBit);
        frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control | kInEffectBit).Byte(4, direction));
    }
    frame.SendStep(201, TableWrite(kTableDoneSub));
    frame.SendStep(201, TableWrite(kTakeOverSub));
    const int result = frame.CloseQuietly();
    if (result == 1) {
        view.texts[kCalibratedEdit] = kCalibratedText;
    } else {
        view.message = Message::WriteFailed;
        // After a failure the device may have stopped at any step, so the page claims neither
        // state.
        view.texts[kCalibratedEdit] = "";
    }
    return result;
}

// Takes the trim out of effect by clearing flag bits. No count or point is written, so this
// sequence does not alter the table.
int CancelTrim(VortexTrimData& data, page::HostLink& link, View& view) {
    int result;
    {
        trimkit::BusyFrame frame(link, 3);
        if (frame.SendStep(202, trimkit::ConfigRead(kFlagsSub))) {
            std::uint8_t control, direction;
            {
                const auto lock = data.Lock();
                control = static_cast<std::uint8_t>(data.TrimControlByte.GetInteger());
                direction = static_cast<std::uint8_t>(data.TrimDirectionByte.GetInteger());
            }
            // The same mask as at the start of WriteTable, so both leave the other control bits
            // and the direction as they were.
            frame.SendStep(201, TableWrite(kFlagsSub).Byte(3, control & kKeptControlBits).Byte(4, direction));
        }
        frame.SendStep(201, TableWrite(kTakeOverSub));
        result = frame.CloseQuietly();
    }
    if (result == 1) {
        view = PageDataView(data, page::QueryWriteProtect(data, link) == 0);
        // Set after PageDataView, which derives this text from the control byte in the page data;
        // here the successful cancel decides.
        view.texts[kCalibratedEdit] = kNotCalibratedText;
    } else {
        view.message = Message::CancelFailed;
    }
    return result;
}

int ReadMultiple(VortexTrimData& data, page::HostLink& link, View& view) {
    trimkit::BusyFrame frame(link, 1);
    frame.SendStep(202, trimkit::ConfigRead(kMultipleSub));
    const int result = frame.CloseQuietly();
    if (result == 1) {
        const auto lock = data.Lock();
        // Three decimals and not marked as changed, since the value is the device's and not the
        // user's.
        view.values[kMultipleEdit] = ShownValue{data.FrequencyMultiple.GetFloat(), 3, false};
    } else {
        view.message = Message::SendFailed;
    }
    return result;
}

int WriteMultiple(VortexTrimData& data, page::HostLink& link, float multiple, View& view) {
    trimkit::BusyFrame frame(link, 1);
    // The float takes bytes 6 to 9; bytes 3 to 5 stay zero.
    frame.SendStep(201, TableWrite(kMultipleSub).Float(6, multiple));
    const int result = frame.CloseQuietly();
    if (result == 1) {
        const auto lock = data.Lock();
        // Shows what the page data holds after the exchange, not the number that was passed in.
        view.values[kMultipleEdit] = ShownValue{data.FrequencyMultiple.GetFloat(), 3, false};
    } else {
        view.message = Message::SendFailed;
    }
    return result;
}

std::optional<Refusal> CheckMultiple(const page::HostLink& link, const std::string& text, float& out) {
    // With bounds of 0 and 20, a typed 25 is out of range and gets the page's own text, while
    // empty or unreadable input gets the general one. `out` is written only on success.
    const page::TypedValue x = page::ReadTypedValue(text, page::ValueBounds{0.0, kHighestMultiple});
    // Past the bounds the page's own text; the rest the typed-value rule's.
    if (!x) {
        Refusal r;
        r.text = x.error == page::ParseError::OutOfRange ? link.GetLangText("err_frequency_multiple_range")
                                                         : page::RefusalText(link, x, "频率倍数");
        return r;
    }
    out = static_cast<float>(*x.value);
    return std::nullopt;
}

// ------------------------------------------------------------- point file

bool ReadPointRows(page::PointFileReader& reader, int count, PointFile& file, page::PointFileRefusal& refusal) {
    // The table holds the page's rows and no more: a count past them is
    // refused here, before a row is written past the table's end, whatever
    // range the count was read within.
    if (count < 0 || count > static_cast<int>(file.rows.size())) {
        refusal = {};
        refusal.fault = page::PointFileFault::CountOutOfRange;
        refusal.section = kPointSection;
        refusal.key = "POINTS";
        refusal.text = std::to_string(count);
        refusal.lowest = kFewestPoints;
        refusal.highest = kRows;
        return false;
    }
    // The rows the count promises, each of its four values (blank or a
    // number); the rows after it are the page's to empty.
    for (int i = 0; i < count && !reader.Refused(); ++i) {
        PointRow& row = file.rows[static_cast<std::size_t>(i)];
        // Each pair joins a field to its key's stem, and the row number from 0 completes the key:
        // row 2 reads Frequency2, Flow2, Factor2 and KFactor2. These keys must stay the same as
        // those SavePointFile writes.
        for (auto [text, name] : {std::pair{&row.frequency, "Frequency"}, std::pair{&row.flow, "Flow"},
                                  std::pair{&row.factor, "Factor"}, std::pair{&row.kFactor, "KFactor"}})
            if (std::optional<std::string> value = reader.Value(name + std::to_string(i))) *text = *value;
    }
    // Copied whether or not there was a fault. The count is set only after all rows were accepted,
    // so a refused file never carries one.
    refusal = reader.Refusal();
    if (reader.Refused()) return false;
    file.count = count;
    return true;
}

std::optional<PointFile> LoadPointFile(const std::string& path, page::PointFileRefusal& refusal) {
    page::PointFileReader reader(path, kPointSection);
    // The reader gets the page's own limits. ReadPointRows tests the count against the array once
    // more, so it does not depend on them.
    const std::optional<int> count = reader.Count("POINTS", kFewestPoints, kRows);
    PointFile file;
    if (!count) {
        refusal = reader.Refusal();
        return std::nullopt;
    }
    if (!ReadPointRows(reader, *count, file, refusal)) return std::nullopt;
    return file;
}

bool SavePointFile(const std::string& path, const PointFile& file) {
    page::IniFileSave save(path);
    save.Set(kPointSection, "POINTS", page::StrPrintf("%d", file.count));
    // Once the count is valid every row is written, not just the counted ones, so rows from an
    // earlier save to the same file are overwritten. Nothing is stored until Commit, whose false
    // result the dialog reports.
    if (file.count >= kFewestPoints)
        for (int i = 0; i < kRows; ++i) {
            const PointRow& row = file.rows[static_cast<std::size_t>(i)];
            save.Set(kPointSection, page::StrPrintf("Frequency%d", i), row.frequency)
                .Set(kPointSection, page::StrPrintf("Flow%d", i), row.flow)
                .Set(kPointSection, page::StrPrintf("Factor%d", i), row.factor)
                .Set(kPointSection, page::StrPrintf("KFactor%d", i), row.kFactor);
        }
    return save.Commit();
}

int ReadMode(const std::string& iniPath, const char* key) {
    // Text that does not begin with a number gives 0, the mode in which frequency or factor is
    // typed. Other numbers are passed on without a range check, and SetMode treats all but 0 as
    // the second choice.
    return std::atoi(page::ReadIniString(kModeSection, key, iniPath).c_str());
}

bool SaveMode(const std::string& iniPath, const char* key, int mode) {
    // False means the setting was not written, and SetMode then tells the user. The page keeps the
    // chosen mode either way.
    return page::IniFileSave(iniPath).Set(kModeSection, key, page::StrPrintf("%d", mode)).CommitSetting();
}

}  // namespace vortexut
