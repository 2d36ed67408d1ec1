// The high/low trim page kind without windows: what an edition is (its
// window template, texts, unit table, conversions, decoders and the few
// places where its procedures differ) and the procedures themselves, each a
// page task that returns its result and the view changes the dialog shows.
//
// Three page shapes share it: the full high/low trim page (lower, upper and
// zero trim, PV offset, trim state and cancel), the concentration trim page
// (channel-addressed trim points written directly, no trim state) and the
// zero trim page (zero trim, its state and its cancel).
#pragma once

#include "common/code_text.h"
#include "common/shared_decoders.h"
#include "common/unit_conversion.h"
#include "platform/ui/dialog.h"
#include "trim/trim_pages.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trim {

// Page tasks.
enum HighLowTask : int {
    kTaskEnterRead = 7,
    kTaskReadTrimData = 14,
    kTaskWriteOffset = 15,
    kTaskCancelTrims = 30,
    kTaskReadTrimState = 31,   // the concentration page: write trim data
    kTaskReadOffset = 32,
    kTaskLowerTrim = 33,
    kTaskUpperTrim = 34,
    kTaskZeroTrim = 35,
};

// Controls of template 26000.
enum HighLowControl : int {
    kLowerValueEdit = 26001,
    kLowerTrimButton = 26002,
    kOffsetUnit = 26003,
    kUpperStdShown = 26004,
    kUpperRawShown = 26005,
    kLowerStdShown = 26006,
    kLowerRawShown = 26007,
    kReadOffsetButton = 26008,
    kLowerStateEdit = 26009,
    kZeroTrimButton = 26010,
    kOffsetTargetEdit = 26011,
    kUpperValueEdit = 26012,
    kUpperTrimButton = 26013,
    kReadTrimButton = 26014,
    kUpperStateEdit = 26015,
    kOffsetValueUnit = 26016,
    kWriteOffsetButton = 26017,
    kOffsetShown = 26018,
    kTitle = 26025,
    kCancelLowerCheck = 26040,
    kCancelUpperCheck = 26041,
    kCancelZeroCheck = 26042,
    kTopLine = 26043,
    kCancelButton = 26044,
    kReadStateButton = 26045,
    kLowerState = 26050,
    kUpperState = 26051,
    kZeroState = 26052,
    kWritePointsButton = 26059,
    kEnterFailedNote = 3016,
    kReEnterButton = 3015,
};

// The unit labels beside the values.
inline constexpr int kUnitLabels[] = {26003, 26016, 26019, 26020, 26021, 26022, 26023, 26024};

enum class PageShape { HighLow, Concentration, ZeroTrim };

// How a value in the base unit is shown in the range unit (and a typed
// offset target taken back).
enum class Display {
    PressureWithDivisor,   // the unit factor, level units divided by the unit record's second value
    PressureRounded,       // the rounded unit factors, no divisor
    ConvertPressure,       // the pressure table, kPa to the unit
    Length,                // mm to the length unit
    AsRead,                // no conversion
};

// Command 239 in the enter read.
enum class UnitRecordRead { None, GuardedAfterRange, UnguardedLast };

// A control's text from the dictionary; labels get ":".
struct ControlText {
    int id;
    const char* key;
    bool colon = false;
};

struct Edition {
    const char* pageId;             // the page identification box's text
    PageShape shape = PageShape::HighLow;
    DialogTemplate dialog;
    std::vector<ControlText> texts;
    std::vector<int> writeControls;   // enabled exactly when not write-protected
    std::vector<int> noFont;          // controls that keep the template's font
    page::CodeTextTable units;
    Display display = Display::PressureWithDivisor;
    TrimDecoders decoders;
    // Every edition's enter read uses of command 14 the sensor limits, not
    // the minimum span.
    page::SharedDecoderSet shared{.notUsed = {page::Field<&page::CDeviceData::MinimumSpan>}};
    // Enter read.
    int enterProgress = 8;
    int handshakeStepAfterMs = 50;   // the handshake's progress step when it took longer; < 0: no handshake
    UnitRecordRead unitRecord = UnitRecordRead::None;
    // Procedures.
    bool offsetModeItem = true;      // 1 or 2 in it: the typed target is taken unconverted
    bool readsOffsetMode = true;     // 202/66 before an offset write
    bool stepAfterRangeRead = true;  // in the offset write
    bool trimRetriesOnce = false;    // the trim commands with the host's retry count 1
    const char* zeroCaption = "note";
};

// What the page's controls hold when a task starts.
struct PageInputs {
    std::map<int, EditEntry> edits;               // the value edits
    std::map<int, bool> ticked;                   // check boxes both checked and enabled
};

// Runs task `task`; `view` receives what to show.  Returns the result (1
// done; any other value a refusal or a failure, already reported).
int RunHighLowTask(const Edition& e, TrimData& data, page::HostLink& link, int task, const PageInputs& in,
                   const TrimUi& ui, ViewUpdate& view);

// What the trim display shows from the table as it stands (no command is
// sent but the write-protect read when it is not read yet).
ViewUpdate RefreshTrimDisplay(const Edition& e, TrimData& data, page::HostLink& link);

// A value of the table as the page shows it (NaN where it cannot convert).
double ShownValue(const Edition& e, TrimData& data, double base);
// A typed target taken back into the base unit; nothing when the range
// unit's scale cannot (a custom factor or a length divisor of 0).
std::optional<double> BaseValue(const Edition& e, TrimData& data, double typed);

// The unit text of an item: its table's text, else its code in hexadecimal.
std::string UnitText(const page::CHartEnumItem& item);

// The 28-entry pressure and level unit table, the 25-entry one without
// ft4H20, feet and inch, the 6-entry length table and the 9-entry density
// and concentration table.
page::CodeTextTable PressureUnits28();
page::CodeTextTable PressureUnits25();
page::CodeTextTable LengthUnits6();
page::CodeTextTable ConcentrationUnits9();

// The editions.
const Edition& HighLowTrimPage01();
const Edition& HighLowTrimPage02();
const Edition& HighLowTrimPage03();
const Edition& HighLowTrimPage04();
const Edition& HighLowTrimPage05();
const Edition& ZeroTrimPage01();

}  // namespace trim
