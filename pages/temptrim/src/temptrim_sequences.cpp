// The device sequences of the temperature trim page.  Each runs on the
// page's worker inside one busy frame: the first command that does not
// answer 1 ends it, the progress is finished and the host set idle
// whatever happens.  What the page is to show comes back as a PageView.
#include "temptrim/temptrim.h"

#include "common/file_failure.h"
#include "common/genuineness.h"
#include "common/str_printf.h"
#include "common/value_format.h"
#include "platform/implementation_settings.h"
#include "common/unit_conversion.h"
#include "platform/checked_format.h"

#include <cmath>

namespace temptrim {

namespace {

using page::Request;
using trimkit::BusyFrame;
using trimkit::ConfigRead;
using trimkit::ConfigWrite;
using trimkit::Empty;

constexpr std::uint8_t kCmdIdentity = 0;
constexpr std::uint8_t kCmdPv = 1;
constexpr std::uint8_t kCmdSensor = 14;
constexpr std::uint8_t kCmdRange = 15;
constexpr int kSpecialUnit = 253;
// Used as an AND mask, so bits 0, 6 and 7 keep what the transmitter last reported. Flags of 0x43
// go out as 0x41.
constexpr std::uint8_t kClearedFlags = 0xC1;   // bits 1..5 cleared
// ORed onto the flags just read back, so the bits outside it survive. 0x41 becomes 0x43.
constexpr std::uint8_t kWrittenFlags = 0x42;
constexpr std::uint8_t kPressureFallsBit = 0x08;
constexpr std::uint8_t kTemperatureFallsBit = 0x04;
constexpr int kCommitPauseMs = 300;
constexpr int kAutoDecimals = -1;
constexpr std::uint8_t kPointMark = 0x20;
constexpr std::uint8_t kPressureMark = 12;
// Milliseconds the authenticity check has to exceed before EnterRead gives it a progress step of
// its own.
constexpr int kHandshakeStepAfterMs = 50;

// Pressures travel three to a request, so the count is rounded up: 3 points give (3 + 2) / 3 = 1
// chunk, 4 or 5 points give 2.
int Chunks(int pres) { return (pres + 2) / 3; }

// An id has either a value or a text in the update. The text is erased here and the value in
// Clear, so a cell cleared earlier in the same view can be filled without both entries remaining.
void Show(PageView& v, int id, double value, int decimals, bool enabled) {
    v.update.texts.erase(id);
    v.update.values[id] = value;
    v.decimals[id] = decimals;
    v.update.enabled[id] = enabled;
}

// Counterpart of Show: the value entry is dropped, since an empty text beside a leftover value
// would leave two entries for one cell.
void Clear(PageView& v, int id) {
    v.update.values.erase(id);
    v.update.texts[id] = "";
    v.update.enabled[id] = false;
}

// Without a text callback the key itself serves as the format string.
std::string Format(Context& c, const char* key, std::initializer_list<korvane::FormatArg> args) {
    return korvane::CheckedFormat(c.ui.text ? c.ui.text(key) : std::string(key), args);
}

// Sets the state field either as finished text or as a text key and erases the other, so a view
// reused from an earlier call cannot carry both. The counts are used only in the compensated case.
void StateText(Context& c, PageView& v, bool compensated, int temps, int pres) {
    if (compensated) {
        v.update.texts[kStateEdit] = Format(c, "format_temp_trim", {temps, pres});
        v.update.textKeys.erase(kStateEdit);
    } else {
        v.update.textKeys[kStateEdit] = "not_calibrated";
        v.update.texts.erase(kStateEdit);
    }
}

// Flags that are not valid count as not compensated. The lock is not taken here, so the caller
// must hold it.
bool Compensated(const TempTrimData& d) {
    return d.CompensationFlags.IsValid() && (d.CompensationFlags.GetInteger() & kCompensatedBit) != 0;
}

int RangeUnit(const TempTrimData& d) { return d.RangeUnit.GetInteger(); }

// Takes the lock for this one read, so the loops in ReadTable can send the next command between
// cells without holding it.
float ItemFloat(TempTrimData& d, const page::CHartItem& item) {
    const auto lock = d.Lock();
    return item.GetFloat();
}

// Floats of a pressure chunk into a 201 request at bytes 6, 11 and 16.
Request& ChunkFloats(Request& r, const std::array<float, 3>& values) {
    // Each slot is five bytes, a mark followed by a four-byte float. Slot 1 has its mark at 10 and
    // its float at 11 to 14.
    for (int slot = 0; slot < 3; ++slot)
        r.Byte(static_cast<std::uint8_t>(5 + 5 * slot), kPressureMark)
            .Float(static_cast<std::uint8_t>(6 + 5 * slot), values[static_cast<std::size_t>(slot)]);
    return r;
}

}  // namespace

// Only shows the message; whether to go on is the caller's choice. WriteTable carries on to the
// transmitter, while LoadRecordView gives up with result 0.
void ShowDatabaseError(Context& c, const DbResult& db) {
    const std::string text = page::DatabaseFailedText(
        [&c](std::string_view key) { return c.ui.text ? c.ui.text(key) : std::string(key); }, c.databasePath, db.inUse,
        db.error);
    c.ui.fixedBox(text, c.ui.text("error"), trimkit::kMbIconError);
}

// Runs over the whole grid and not just the rows in use, so a smaller table filled in afterwards
// leaves no cells of a larger one around it. Callers set the counts and state text after this
// call, which resets them.
void ClearTable(PageView& v) {
    v.update.texts[kStateEdit] = "";
    v.comboCodes[kTempCountCombo] = 0;
    v.comboCodes[kPresCountCombo] = 0;
    for (int i = 0; i < kTempPoints; ++i) {
        Clear(v, StdTempEdit(i));
        Clear(v, SnsrTempEdit(i));
        for (int j = 0; j < kPresPoints; ++j) {
            Clear(v, GridEdit(i, j));
            v.update.enabled[CollectButton(i, j)] = false;
        }
    }
    for (int j = 0; j < kPresPoints; ++j) Clear(v, StdPresEdit(j));
}

// Sends nothing: the view is built from the values already held in c.data. The lock is kept to the
// end so that flags, counts and cells belong together.
PageView TrimStateView(Context& c) {
    PageView v;
    TempTrimData& d = c.data;
    const auto lock = d.Lock();
    const bool compensated = Compensated(d);
    // The rows and columns filled: the transmitter's counts where they are
    // read and in range, the whole grid otherwise (a count is chosen only
    // for a table in effect).
    int rows = kTempPoints, columns = kPresPoints;
    int tempCode = 0, presCode = 0;
    if (!d.CompTempPointCount.IsNotRead()) {
        const int n = d.CompTempPointCount.GetInteger();
        // A count is taken over only if a table is in effect and its first point has been read. A
        // count of 4 then gives 4 rows and code 4; a count of 1 leaves rows at the full grid and
        // code 0, and the tests per cell below decide what is filled.
        if (n >= 2 && n <= kTempPoints && compensated && !d.CompStdTemp[0].IsNotRead() && !d.CompSensorTemp[0].IsNotRead()) {
            rows = n;
            tempCode = n;
        }
    }
    if (!d.CompPresPointCount.IsNotRead()) {
        const int n = d.CompPresPointCount.GetInteger();
        if (n >= 1 && n <= kPresPoints && compensated && !d.CompStdPres[0].IsNotRead()) {
            columns = n;
            presCode = n;
        }
    }
    v.comboCodes[kTempCountCombo] = tempCode;
    v.comboCodes[kPresCountCombo] = presCode;
    const int unit = RangeUnit(d);
    for (int i = 0; i < kTempPoints; ++i) {
        const bool filled = i < rows && compensated && !d.CompStdTemp[i].IsNotRead();
        if (filled) {
            Show(v, StdTempEdit(i), d.CompStdTemp[i].GetFloat(), 2, true);
            Show(v, SnsrTempEdit(i), d.CompSensorTemp[i].GetFloat(), 3, true);
        } else {
            Clear(v, StdTempEdit(i));
            Clear(v, SnsrTempEdit(i));
        }
        for (int j = 0; j < kPresPoints; ++j) {
            const page::CHartItem& item = d.CompSensorPres[i][j];
            if (i < rows && j < columns && compensated && !item.IsNotRead()) {
                // WriteTable sends pressures in kPa, so what the transmitter holds is converted to
                // its range unit before it is shown.
                Show(v, GridEdit(i, j), page::ConvertPressure(unit, item.GetFloat()), kAutoDecimals, true);
                v.update.enabled[CollectButton(i, j)] = true;
            } else {
                Clear(v, GridEdit(i, j));
                v.update.enabled[CollectButton(i, j)] = false;
            }
        }
    }
    for (int j = 0; j < kPresPoints; ++j) {
        if (j < columns && compensated && !d.CompStdPres[j].IsNotRead())
            Show(v, StdPresEdit(j), page::ConvertPressure(unit, d.CompStdPres[j].GetFloat()), kAutoDecimals, true);
        else Clear(v, StdPresEdit(j));
    }
    // With the flags unread the state field is left out of the view altogether. With the flags
    // read but a count missing it says not calibrated, because the text for a trimmed transmitter
    // needs both numbers.
    if (!d.CompensationFlags.IsNotRead()) {
        const bool counts = !d.CompTempPointCount.IsNotRead() && !d.CompPresPointCount.IsNotRead();
        StateText(c, v, compensated && counts, d.CompTempPointCount.GetInteger(), d.CompPresPointCount.GetInteger());
    }
    v.showTrimState = true;
    // Codes of 0 mean that no count was accepted above, so the collect combos are refilled only
    // when both dimensions are known.
    if (tempCode != 0 && presCode != 0) v.refillCollectCombos = true;
    return v;
}

// --------------------------------------------------------------- enter

int EnterRead(Context& c, PageView& view) {
    TempTrimData& d = c.data;
    // The four steps are the four reads further down, which are skipped for values already held.
    // The identity command takes no step.
    BusyFrame frame(c.link, 4);
    bool needIdentity;
    {
        const auto lock = d.Lock();
        needIdentity = d.IdentityBytes[page::kDeviceId].IsNotRead();
    }
    // The identity has to be in before the authenticity check below, which works on the same data
    // object.
    if (needIdentity) frame.Send(kCmdIdentity, Empty());
    if (frame.Ok()) {
        int elapsed = 0;
        // The order of the two tests matters: the call fills elapsed before it is compared, and a
        // failed check takes no step. A check of 50 ms or less also passes without one.
        if (frame.Record(page::RunDeviceAuthenticity(d, c.link, &elapsed)) && elapsed > kHandshakeStepAfterMs)
            frame.Step();
    }
    // One unread item is enough to repeat the whole command. The lock is released on return, so it
    // is not held while the command is sent.
    const auto needed = [&d](std::initializer_list<const page::CHartItem*> items) {
        const auto lock = d.Lock();
        for (const page::CHartItem* item : items)
            if (item->IsNotRead()) return true;
        return false;
    };
    if (needed({&d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit})) frame.SendStep(kCmdSensor, Empty());
    if (needed({&d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue})) frame.SendStep(kCmdRange, Empty());
    if (needed({&d.CompensationFlags, &d.CompensationOrder})) frame.SendStep(kCmdRead, ConfigRead(kSubFlags));
    if (needed({&d.CompTempPointCount, &d.CompPresPointCount})) frame.SendStep(kCmdRead, ConfigRead(kSubCounts));
    const int result = frame.Close(c.ui);
    view.update.showPage = result == 1;
    // The view is replaced as a whole, which would lose the showPage set above, so it is set again
    // in the new one. After a failure the view carries showPage as false and no table.
    if (result == 1) view = [&] {
        PageView shown = TrimStateView(c);
        shown.update.showPage = true;
        return shown;
    }();
    return result;
}

// ---------------------------------------------------------------- read

int ReadTable(Context& c, PageView& view) {
    TempTrimData& d = c.data;
    bool flagsRead;
    {
        const auto lock = d.Lock();
        flagsRead = !d.CompensationFlags.IsNotRead();
    }
    // The question below depends on the flags, so they are fetched first if unread. This frame is
    // closed before the question appears, so the host is not left busy while the user decides.
    if (!flagsRead) {
        BusyFrame flags(c.link, 1);
        flags.Send(kCmdRead, ConfigRead(kSubFlags));
        if (flags.Close(c.ui) != 1) return 0;
    }
    bool compensated;
    {
        const auto lock = d.Lock();
        compensated = Compensated(d);
    }
    // Without a table in effect the full grid is read: 7 temperature points, 2 chunks of standard
    // pressures and 7 * 2 chunks of sensor pressures, 23 reads in all. Declining returns before
    // ClearTable, so the view is untouched.
    if (!compensated && c.ui.box("note_temp_read_long_tim", "note", trimkit::kMbYesNo | trimkit::kMbIconWarning) != trimkit::kIdYes)
        return 0;
    BusyFrame frame(c.link, 27);
    ClearTable(view);
    frame.Send(kCmdRead, ConfigRead(kSubFlags));
    frame.SendStep(kCmdRange, Empty());
    frame.SendStep(kCmdRead, ConfigRead(kSubCounts));
    // The flags, unit and counts decide how everything after this is read and shown, so a failure
    // stops here. The view already holds the cleared table by then.
    if (!frame.Ok()) return frame.Close(c.ui);
    int temps, pres, unit;
    {
        const auto lock = d.Lock();
        compensated = Compensated(d);
        temps = d.CompTempPointCount.GetInteger();
        pres = d.CompPresPointCount.GetInteger();
        unit = RangeUnit(d);
    }
    // A count is used only for a table in effect and within the grid. Otherwise temps becomes the
    // full row count and the combo stays at the 0 that ClearTable set; pres is treated the same
    // way.
    if (compensated && temps <= kTempPoints) view.comboCodes[kTempCountCombo] = temps;
    else temps = kTempPoints;
    if (compensated && pres <= kPresPoints) view.comboCodes[kPresCountCombo] = pres;
    else pres = kPresPoints;
    StateText(c, view, compensated, temps, pres);
    for (int k = 0; k < temps && frame.Ok(); ++k) {
        if (!frame.SendStep(kCmdRead, ConfigRead(kSubTempPoint, static_cast<std::uint8_t>(k)))) break;
        // The cells are enabled only if a table is in effect. Values read from an uncompensated
        // transmitter are shown but stay disabled.
        Show(view, StdTempEdit(k), ItemFloat(d, d.CompStdTemp[k]), 2, compensated);
        Show(view, SnsrTempEdit(k), ItemFloat(d, d.CompSensorTemp[k]), 3, compensated);
    }
    // The last chunk may be partly used. With pres = 4, chunk 0 fills columns 0 to 2 and chunk 1
    // only column 3, where the test j < pres stops it.
    for (int ch = 0; 3 * ch < pres && frame.Ok(); ++ch) {
        if (!frame.SendStep(kCmdRead, ConfigRead(kSubStdPres, static_cast<std::uint8_t>(ch)))) break;
        for (int j = 3 * ch; j < 3 * ch + 3 && j < pres; ++j)
            Show(view, StdPresEdit(j), page::ConvertPressure(unit, ItemFloat(d, d.CompStdPres[j])), kAutoDecimals,
                 compensated);
    }
    for (int k = 0; k < temps && frame.Ok(); ++k)
        for (int ch = 0; 3 * ch < pres && frame.Ok(); ++ch) {
            // The break leaves only the inner loop; the outer one ends through frame.Ok(). The
            // temperature index goes in first and the chunk index at byte 4, the same pair
            // WriteTable sends at bytes 3 and 4.
            if (!frame.SendStep(kCmdRead, ConfigRead(kSubSnsrPres, static_cast<std::uint8_t>(k)).Byte(4, static_cast<std::uint8_t>(ch))))
                break;
            for (int j = 3 * ch; j < 3 * ch + 3 && j < pres; ++j) {
                Show(view, GridEdit(k, j), page::ConvertPressure(unit, ItemFloat(d, d.CompSensorPres[k][j])),
                     kAutoDecimals, compensated);
                view.update.enabled[CollectButton(k, j)] = compensated;
            }
        }
    const int result = frame.Close(c.ui);
    // A read that stops halfway leaves the cells shown so far in the view, but the collect combos
    // are not refilled from a partial table.
    if (result == 1) view.refillCollectCombos = true;
    return result;
}

// --------------------------------------------------------------- write

std::optional<Refusal> CheckWrite(const PointTable& t, int& tempOrder, int& presOrder) {
    // Negative counts are refused before they are used as loop bounds, and the caps below keep the
    // loops inside the fixed arrays.
    if (t.temps < 0 || t.pres < 0) return Refusal{"err_sel_trim_pts", {}};
    const int temps = std::min(t.temps, kTempPoints), pres = std::min(t.pres, kPresPoints);
    // Empty cells are looked for over the whole table before any text is judged, so a missing
    // value is reported ahead of a malformed one wherever the two stand.
    for (int i = 0; i < temps; ++i)
        if (t.stdTemp[i].Empty()) return Refusal{"err_temp_val_empty", {}};
    for (int j = 0; j < pres; ++j)
        if (t.stdPres[j].Empty()) return Refusal{"err_pres_val_empty", {}};
    for (int i = 0; i < temps; ++i)
        if (t.snsrTemp[i].Empty()) return Refusal{"err_temp_snsr_val_empty", {}};
    for (int i = 0; i < temps; ++i)
        for (int j = 0; j < pres; ++j)
            if (t.grid[i][j].Empty()) return Refusal{"err_pres_snsr_empty", {}};
    // Text that is no number is refused here, before anything is stored or sent.
    const auto refused = [](const Cell& cell, CellRef where) -> std::optional<Refusal> {
        // NaN and infinity are refused as well as text without a value. Once the loops below have
        // passed, the value of any cell in the used rows and columns may be dereferenced; the code
        // after them and WriteTable rely on that.
        if (cell.value && std::isfinite(*cell.value)) return std::nullopt;
        Refusal r;
        r.typed = cell.typed;
        if (*r.typed) r.typed = page::TypedValue{};   // a value shown that is no finite single
        r.cell = where;
        return r;
    };
    for (int i = 0; i < temps; ++i) {
        if (auto r = refused(t.stdTemp[i], {CellKind::StdTemp, i, 0})) return r;
        if (auto r = refused(t.snsrTemp[i], {CellKind::SnsrTemp, i, 0})) return r;
    }
    for (int j = 0; j < pres; ++j)
        if (auto r = refused(t.stdPres[j], {CellKind::StdPres, 0, j})) return r;
    for (int i = 0; i < temps; ++i)
        for (int j = 0; j < pres; ++j)
            if (auto r = refused(t.grid[i][j], {CellKind::Grid, i, j})) return r;

    // The result is 0 for values out of order and otherwise a direction. WriteTable treats 1 as
    // rising and any other direction as falling.
    const auto order = [](auto values) { return page::CheckPointOrder(values); };
    std::vector<float> stdTemp, snsrTemp, stdPres;
    for (int i = 0; i < temps; ++i) {
        stdTemp.push_back(*t.stdTemp[i].value);
        snsrTemp.push_back(*t.snsrTemp[i].value);
    }
    for (int j = 0; j < pres; ++j) stdPres.push_back(*t.stdPres[j].value);
    // The standard temperatures must be in order, but their direction is not kept. Only the
    // directions of the sensor values are handed to the caller.
    if (order(stdTemp) == 0) return Refusal{"err_temp_trim_value_sort", {}};
    tempOrder = order(snsrTemp);
    if (tempOrder == 0) return Refusal{"err_temp_snsr_value_sort", {}};
    if (order(stdPres) == 0) return Refusal{"err_pres_trim_value_sort", {}};
    // Every row must be ordered and run the same way as row 0, because one flag bit describes the
    // pressure direction of the whole table. Both refusals carry the row's standard temperature so
    // that the message can name the row.
    int first = 0;
    for (int i = 0; i < temps; ++i) {
        std::vector<float> row;
        for (int j = 0; j < pres; ++j) row.push_back(*t.grid[i][j].value);
        const int o = order(row);
        if (o == 0) return Refusal{"format_err_temp_pres_snsr", *t.stdTemp[i].value};
        if (i == 0) first = o;
        else if (o != first) return Refusal{"format_err_pres_snsr", *t.stdTemp[i].value};
        presOrder = o;
    }
    return std::nullopt;
}

// Lays a straight line through the first and last points; those between play no part. Standard 0
// and 50 with sensor 10 and 110 give a gain of 50 / 100 = 0.5 and an offset of 0 - 10 * 0.5 = -5,
// and 110 * 0.5 - 5 gives 50 again.
std::pair<float, float> GainAndOffset(const PointTable& t) {
    const int last = std::clamp(t.temps, 1, kTempPoints) - 1;
    const float std0 = t.stdTemp[0].value.value_or(0.0f), stdN = t.stdTemp[last].value.value_or(0.0f);
    const float snsr0 = t.snsrTemp[0].value.value_or(0.0f), snsrN = t.snsrTemp[last].value.value_or(0.0f);
    const float gain = (stdN - std0) / (snsrN - snsr0);
    return {gain, std0 - snsr0 * gain};
}

// The table must have passed CheckWrite, which also supplies the two orders: the cell values are
// dereferenced below without a test.
int WriteTable(Context& c, const PointTable& t, int tempOrder, int presOrder, PageView& view) {
    TempTrimData& d = c.data;
    // The record is stored before anything is sent, so a table whose write breaks off can still be
    // fetched by LoadRecordView. A database failure is shown but does not stop the write.
    if (const DbResult db = UpdateRecord(c.databasePath, IdentityOf(d), t); !db.Ok())
        ShowDatabaseError(c, db);
    // The unit check: a special unit cannot take the table; a failed read goes on.
    if (c.link.Send(kCmdPv, Empty()) == 1) {
        int pvUnit;
        {
            const auto lock = d.Lock();
            pvUnit = d.PvUnit.GetInteger();
        }
        if (pvUnit == kSpecialUnit) {
            c.ui.box("err_trim_unit_not_be_spcl", "error", trimkit::kMbIconError);
            return 0;
        }
    }
    const int temps = t.temps, pres = t.pres;
    // Fetched again outside the check because the conversion to kPa below needs it even when that
    // read failed; the unit is then the one already held.
    int pvUnit;
    {
        const auto lock = d.Lock();
        pvUnit = d.PvUnit.GetInteger();
    }
    // The product covers one row of chunks for the standard pressures and one for each
    // temperature; temps adds the temperature points and 11 allows for the fixed steps. With 3
    // temperatures and 5 pressures this is 2 * 4 + 3 + 11 = 22.
    BusyFrame frame(c.link, static_cast<std::uint8_t>(Chunks(pres) * (temps + 1) + temps + 11));
    view.update.texts[kStateEdit] = "";
    frame.SendStep(kCmdRange, Empty());
    frame.SendStep(kCmdRead, ConfigRead(kSubFlags));
    // Returns copies, so the lock is released before the bytes are used in a request.
    const auto flags = [&d] {
        const auto lock = d.Lock();
        return std::make_pair(static_cast<std::uint8_t>(d.CompensationFlags.GetInteger()),
                              static_cast<std::uint8_t>(d.CompensationOrder.GetInteger()));
    };
    // Once the flags are cleared the transmitter holds no table in effect
    // until the write completes: a write stopped in between says so.
    bool cleared = false;
    // Without a good read the flags would be old ones, so nothing is built from them. Both bytes
    // go out together, hence the order byte is sent back unchanged. The variable becomes true only
    // if the transmitter accepted the clearing.
    if (frame.Ok()) {
        const auto [f, o] = flags();
        cleared = frame.SendStep(kCmdWrite, ConfigWrite(kSubFlags).Byte(3, f & kClearedFlags).Byte(4, o));
    }
    frame.SendStep(kCmdWrite, ConfigWrite(kSubCounts).Byte(3, static_cast<std::uint8_t>(temps)).Byte(4, static_cast<std::uint8_t>(pres)));
    for (int k = 0; k < temps && frame.Ok(); ++k)
        frame.SendStep(kCmdWrite, ConfigWrite(kSubTempPoint)
                                      .Byte(3, static_cast<std::uint8_t>(k))
                                      .Byte(4, 0)
                                      .Byte(5, kPointMark)
                                      .Float(6, *t.snsrTemp[k].value)
                                      .Byte(10, kPointMark)
                                      .Float(11, *t.stdTemp[k].value));
    const auto kPa = [&](const std::array<Cell, kPresPoints>& cells, int ch) {
        std::array<float, 3> v{};
        for (int slot = 0; slot < 3; ++slot) {
            const int j = 3 * ch + slot;
            // The test against pres comes before the dereference because cells beyond the chosen
            // count may be empty. With pres = 4, chunk 1 takes column 3 in slot 0 and sends 0 in
            // slots 1 and 2.
            if (j < pres && j < kPresPoints) v[slot] = page::ConvertPressureToKPa(pvUnit, *cells[j].value);
        }
        return v;
    };
    for (int ch = 0; 3 * ch < pres && frame.Ok(); ++ch) {
        Request r = ConfigWrite(kSubStdPres).Byte(3, static_cast<std::uint8_t>(ch)).Byte(4, 0);
        frame.SendStep(kCmdWrite, ChunkFloats(r, kPa(t.stdPres, ch)));
    }
    for (int k = 0; k < temps && frame.Ok(); ++k)
        for (int ch = 0; 3 * ch < pres && frame.Ok(); ++ch) {
            Request r = ConfigWrite(kSubSnsrPres).Byte(3, static_cast<std::uint8_t>(k)).Byte(4, static_cast<std::uint8_t>(ch));
            frame.SendStep(kCmdWrite, ChunkFloats(r, kPa(t.grid[k], ch)));
        }
    const auto [gain, offset] = GainAndOffset(t);
    frame.SendStep(kCmdWrite, ConfigWrite(kSubGain).Byte(3, 0).Byte(4, 0).Byte(5, 0).Float(6, gain).Byte(10, 0).Float(11, offset));
    // Read again so that the final flags build on what the transmitter reports now, after the
    // clearing, and not on the copy taken before it.
    frame.SendStep(kCmdRead, ConfigRead(kSubFlags));
    // The flags are set only after the points, pressures and gain have gone out, so a write that
    // stops earlier does not mark an incomplete table as in effect.
    if (frame.Ok()) {
        auto [f, o] = flags();
        // Only the two direction bits change. For rising pressures and falling temperatures an
        // order byte of 0x08 becomes 0x00 here and 0x04 on the next line.
        o = static_cast<std::uint8_t>(presOrder == 1 ? o & ~kPressureFallsBit : o | kPressureFallsBit);
        o = static_cast<std::uint8_t>(tempOrder == 1 ? o & ~kTemperatureFallsBit : o | kTemperatureFallsBit);
        frame.SendStep(kCmdWrite, ConfigWrite(kSubFlags).Byte(3, f | kWrittenFlags).Byte(4, o));
    }
    // The commit steps carry the guard prefix the steps before them set and
    // their sub-command; the rest of the request goes out as zero.
    frame.SendStep(kCmdWrite, ConfigWrite(kSubStore));
    frame.SendStep(kCmdWrite, ConfigWrite(kSubCommit));
    // The pause separates the commit from the next command. It is skipped after a failure or when
    // the host supplies no sleep.
    if (frame.Ok() && c.ui.sleep) c.ui.sleep(kCommitPauseMs);
    frame.SendStep(kCmdWrite, ConfigWrite(kSubIdentification));
    // After success the counts just written are shown. If the write failed before the flags were
    // cleared, neither branch runs and the state field stays blank, as set at the start.
    if (frame.Ok()) StateText(c, view, true, temps, pres);
    else if (cleared) {
        // The flags as the transmitter echoed them last: cleared, or set
        // again when only the closing steps failed.
        const auto lock = d.Lock();
        StateText(c, view, Compensated(d), d.CompTempPointCount.GetInteger(), d.CompPresPointCount.GetInteger());
    }
    return frame.Close(c.ui);
}

// -------------------------------------------------------------- cancel

int CancelCompensation(Context& c, PageView& view) {
    if (c.ui.box("note_cancel_temp_trim", "note", trimkit::kMbYesNo | trimkit::kMbIconWarning) != trimkit::kIdYes) return 0;
    TempTrimData& d = c.data;
    // Three steps: read the flags, write them back cleared, write the identification. The stored
    // points are not overwritten; only the flags that put them in effect are changed.
    BusyFrame frame(c.link, 3);
    frame.SendStep(kCmdRead, ConfigRead(kSubFlags));
    // The new flags are derived from the ones just read, so a failed read must not lead to a write
    // of old values. The order byte is returned as it was.
    if (frame.Ok()) {
        std::uint8_t f, o;
        {
            const auto lock = d.Lock();
            f = static_cast<std::uint8_t>(d.CompensationFlags.GetInteger());
            o = static_cast<std::uint8_t>(d.CompensationOrder.GetInteger());
        }
        frame.SendStep(kCmdWrite, ConfigWrite(kSubFlags).Byte(3, f & kClearedFlags).Byte(4, o));
    }
    frame.SendStep(kCmdWrite, ConfigWrite(kSubIdentification));
    const int result = frame.Close(c.ui);
    // The question was answered Yes: the trim state is shown again whatever came of it.
    view = TrimStateView(c);
    return result;
}

}  // namespace temptrim

namespace temptrim {

namespace {

// The highest byte taken from this reply is r1[24], so 25 bytes are needed.
constexpr std::size_t kCommand0Need = 25;     // the short reply up to the manufacturer code
// The highest byte taken from this reply is r2[13], so 14 bytes are needed.
constexpr std::size_t kIdentificationNeed = 14;   // the long reply up to identification byte 3

// The frame's byte count reaches `need` bytes from the delimiter on.
bool Reaches(std::span<const std::uint8_t> reply, std::size_t countAt, std::size_t need) {
    // The count byte does not include itself or what stands before it, hence the + 1. With the
    // count at 3 and a need of 25, it must be at least 21; at 7 with a need of 14, at least 6.
    return countAt < reply.size() && countAt + 1 + reply[countAt] >= need;
}

}  // namespace

std::string PressureUnitText(int code) {
    static constexpr std::pair<int, const char*> kUnits[] = {
        {1, "inH20"},   {2, "inHg"},     {3, "ftH20"},    {4, "mmH20"}, {5, "mmHg"},  {6, "psi"},
        {7, "bar"},     {8, "mbar"},     {9, "g/cm2"},    {10, "kg/cm2"}, {11, "Pa"}, {12, "kPa"},
        {13, "torr"},   {14, "atm"},     {237, "MPa"},    {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"},
        {241, "mHg"},   {49, "mm"},      {48, "cm"},      {45, "m"},    {253, "Special"}};
    for (const auto& [c, text] : kUnits)
        if (c == code) return text;
    // A code outside the table is shown in hexadecimal, so 50 gives 0x32.
    return korvane::CheckedFormat("0x%02X", {code});
}

// Builds the view from the stored record of the transmitter identified in c.data. On a failure the
// message has already been shown, result is 0 and the returned view has no entries.
PageView LoadRecordView(Context& c, int& result) {
    PageView v;
    const Identity id = IdentityOf(c.data);
    int number = -1;
    if (const DbResult db = FindRecord(c.databasePath, id, number); !db.Ok()) {
        ShowDatabaseError(c, db);
        result = 0;
        return v;
    }
    // A number still negative after a successful search means there is no record, which gets a
    // message of its own, apart from database errors.
    if (number < 0) {
        c.ui.fixedBox(Format(c, "format_no_find_transmitter_record", {id.manufacturer, id.deviceType, id.deviceNumber}),
                      c.ui.text("error"), trimkit::kMbIconError);
        result = 0;
        return v;
    }
    StoredTable stored;
    if (const DbResult db = LoadRecord(c.databasePath, number, stored); !db.Ok()) {
        ShowDatabaseError(c, db);
        result = 0;
        return v;
    }
    // Cleared only once the record is loaded, so the failure exits above do not return a view that
    // wipes the table.
    ClearTable(v);
    // Counts out of the page's room are clamped to its 7 rows and 5 columns.
    const int temps = std::clamp(stored.temps, 0, kTempPoints), pres = std::clamp(stored.pres, 0, kPresPoints);
    // Tests the stored count, not the clamped one. A stored 9 fills 7 rows but leaves the combo at
    // 0.
    if (stored.temps >= 2 && stored.temps <= kTempPoints) v.comboCodes[kTempCountCombo] = stored.temps;
    if (stored.pres >= 1 && stored.pres <= kPresPoints) v.comboCodes[kPresCountCombo] = stored.pres;
    // Erases the empty text left by ClearTable and enables the cell even if the record has no
    // value for it, so a gap in a stored table can be filled in by hand. Negative decimals select
    // automatic formatting.
    const auto typed = [&v](int id, const std::optional<double>& value, int decimals) {
        v.update.texts.erase(id);
        v.update.enabled[id] = true;
        if (value) v.valueTexts[id] = decimals < 0 ? page::FormatFloatAuto(*value) : page::FormatFloat(decimals, *value);
    };
    for (int j = 0; j < pres; ++j) typed(StdPresEdit(j), stored.stdPres[j], -1);
    for (int k = 0; k < temps; ++k) {
        typed(StdTempEdit(k), stored.stdTemp[k], 2);
        typed(SnsrTempEdit(k), stored.snsrTemp[k], 3);
        for (int m = 0; m < pres; ++m) {
            typed(GridEdit(k, m), stored.grid[k][m], -1);
            v.update.enabled[CollectButton(k, m)] = true;
        }
    }
    v.refillCollectCombos = true;
    result = 1;
    return v;
}

int ContinueCalibration(Context& c, PageView& view) {
    TempTrimData& d = c.data;
    BusyFrame frame(c.link, 9);
    std::array<std::uint8_t, plugin::kRawReplyBufferSize> r1{}, r2{};
    bool quiet = false;   // a raw frame that answered neither 0 nor 1
    bool switched = false;
    // Returns true only for a reply that is complete enough to index. Any other outcome is
    // recorded as a failure in the frame, so the single frame.Ok() test further down covers both
    // raw exchanges.
    const auto raw = [&](std::span<const std::uint8_t> request, std::span<std::uint8_t> reply, std::size_t countAt,
                         std::size_t need) {
        const int answer = c.link.SendHartFrame(request, reply);
        if (answer != 0 && answer != 1) {
            quiet = true;
            return frame.Record(0);
        }
        // A reply too short for what the page reads from it is a failure.
        if (answer == 1 && !Reaches(reply, countAt, need)) return frame.Record(0);
        if (!frame.Record(answer)) return false;
        frame.Step();
        return true;
    };
    static constexpr std::uint8_t kCommand0[] = {0x02, 0x00, 0x00, 0x00};
    bool mismatch = false;
    // The connected transmitter is asked through raw frames and its reply kept in r1, so that it
    // can be compared with the identity still held in d.
    if (raw(kCommand0, r1, 3, kCommand0Need)) {
        // Three bytes, high byte first: 0x01, 0x02, 0x03 give 0x010203.
        const std::uint32_t deviceId = static_cast<std::uint32_t>(r1[15] << 16 | r1[16] << 8 | r1[17]);
        c.link.SetLongAddress(r1[7], r1[8], deviceId);
        const auto& guard = korvane::GetImplementationSettings().guardPrefix;
        // Laid out as delimiter, five address bytes, command, byte count and five data bytes. The
        // count stands at index 7, the same position that is passed for checking the reply.
        const std::array<std::uint8_t, 13> identification{0x82, r1[7], r1[8], r1[15], r1[16], r1[17], kCmdRead, 5,
                                                          guard[0], guard[1], kSubIdentification, 0, 0};
        if (raw(identification, r2, 7, kIdentificationNeed)) {
            const int maker = r1[23] << 8 | r1[24], type = r1[7] << 8 | r1[8], sub = r2[13], software = r1[12];
            int ownMaker, ownType, ownSub, ownSoftware;
            std::uint32_t ownId;
            {
                const auto lock = d.Lock();
                ownMaker = d.ManufacturerId.GetInteger();
                ownType = d.DeviceType.GetInteger();
                ownSub = d.SubVersion().GetInteger();
                ownSoftware = d.IdentityBytes[page::kSoftwareRevision].GetInteger();
                ownId = d.Identity.deviceId;
            }
            // A transmitter that differs in maker, type or either version is refused. One that
            // differs only in its device id is accepted as a replacement, and with the same id the
            // data held are used as they are.
            if (maker != ownMaker || type != ownType || sub != ownSub || software != ownSoftware) {
                mismatch = true;
                c.ui.fixedBox(Format(c, "format_device_not_match",
                                     {ownMaker, ownType, ownSub, ownSoftware, maker, type, sub, software}),
                              c.ui.text("error"), trimkit::kMbIconError);
                // Marks the frame as failed, which leads to the failure branch below; the user
                // sees the read failure after the mismatch message.
                frame.Record(0);
            } else if (deviceId != ownId) {
                // The record lookup and the state text below work from c.data, so the new
                // transmitter's identity, limits, range, flags and counts must be read in before
                // them.
                switched = true;
                c.link.BroadcastInvalidate();
                frame.Record(c.link.SendCommand0Short());
                if (frame.Ok()) frame.Step();
                c.link.BroadcastDeviceInfo();
                frame.SendStep(kCmdRead, ConfigRead(kSubIdentification));
                frame.SendStep(kCmdSensor, Empty());
                frame.SendStep(kCmdRange, Empty());
                frame.SendStep(kCmdRead, ConfigRead(kSubFlags));
                frame.SendStep(kCmdRead, ConfigRead(kSubCounts));
            }
        }
    }
    if (!frame.Ok()) {
        frame.CloseQuietly();
        // An answer other than 0 or 1 ends the run without a message and leaves the view as it
        // was.
        if (quiet && !mismatch) return 0;
        view = TrimStateView(c);
        // TrimStateView may have set a text key for the state field; it has to go, or it would
        // stand beside the blank text.
        view.update.textKeys.erase(kStateEdit);
        view.update.texts[kStateEdit] = "";
        trimkit::ShowFailure(c.ui, "err_read_temp_comp");
        return 0;
    }
    int result = 1;
    view = LoadRecordView(c, result);
    {
        const auto lock = d.Lock();
        // The cells come from the record but the state comes from the transmitter's flags. It is
        // set after LoadRecordView because ClearTable blanks the field there.
        if (!d.CompensationFlags.IsNotRead()) {
            const bool counts = !d.CompTempPointCount.IsNotRead() && !d.CompPresPointCount.IsNotRead();
            StateText(c, view, Compensated(d) && counts, d.CompTempPointCount.GetInteger(),
                      d.CompPresPointCount.GetInteger());
        }
    }
    // The unit label and the write controls are refreshed only after a change of transmitter,
    // since both depend on values of the new one.
    if (switched) {
        int unit;
        bool protectRead;
        {
            const auto lock = d.Lock();
            unit = RangeUnit(d);
            protectRead = !d.WriteProtect.IsNotRead();
        }
        // The view points into a temporary string, which lives until the end of this statement;
        // the formatting has to finish within it.
        view.update.texts[kStdTempUnit] = korvane::CheckedFormat("degC / %s", {std::string_view(PressureUnitText(unit))});
        // The range command is sent only if the write protection is still unread, and before the
        // lock is taken. If the state cannot be obtained, or is not 0, the write controls stay
        // off.
        const bool read = protectRead || c.link.Send(kCmdRange, Empty()) == 1;
        const auto lock = d.Lock();
        view.writeControls = read && d.WriteProtect.GetInteger() == 0;
    }
    frame.CloseQuietly();
    return result;
}

}  // namespace temptrim
