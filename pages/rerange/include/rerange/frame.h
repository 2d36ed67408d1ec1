// The range page kind without windows: what a variant is (data), the page's
// data table, the checks of typed input, and the read, write
// and unit change jobs over the host link.  The dialog (rerange_dlg.h) takes
// a snapshot of its controls on the UI thread, runs a job on the worker and
// shows what came back on the UI thread.
#pragma once

#include "common/code_text.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/shared_decoders.h"
#include "common/typed_value.h"
#include "common/unit_conversion.h"
#include "common/unit_lists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rerange {

// Control ids (template 15001).
enum ControlId : int {
    kRead = 15002, kWrite = 15003,
    kSerial = 15004, kSensorUnit = 15005, kLowerLimit = 15006, kUpperLimit = 15007,
    kLowerRange = 15008, kUpperRange = 15009, kUnit = 15010,
    kTitle = 15011, kRuleTop = 15012, kRuleMiddle = 15013, kHeadSensor = 15014, kHeadRange = 15015,
    kRuleBottom = 15016, kLabelSerial = 15017, kLabelSensorUnit = 15018, kLabelLowerLimit = 15019,
    kLabelUpperLimit = 15020, kLabelUnit = 15021, kLabelLowerRange = 15022, kLabelUpperRange = 15023,
    kNote4mA = 15024, kNote20mA = 15025, kNoteSerial = 15026, kReEnter = 15027, kEnterFailedNote = 15028,
};

// The cursor over the value edits (a resource of the plug-in).
constexpr unsigned kEditCursor = 15012;

enum TaskId : int { kTaskReadLine04 = 1, kTaskRead = 2, kTaskWrite = 3, kTaskUnit = 4, kTaskEnter = 7 };

// The highest sensor serial number (24 bits).
constexpr std::uint32_t kHighestSerial = 16777215;

// Record 31 of the maker's configuration commands (read by 204) holds the
// kind of the primary variable.
constexpr std::uint8_t kPvKindRecord = 31;

// How the variant's dialog is drawn and where its controls sit.
enum class Layout { Base, Base07, Tall, Tall11, Mid, Line06 };

// The read job's step after commands 14 and 15.
enum class ExtraRead {
    None,
    CustomUnitGuarded,  // 239 with the guard prefix when the factor or the divisor is unread
    CustomUnitPlain,    // 239 without data when the unit text is unread, and on every Read
    PvKind,             // 204 sub-code 31 when the mode is unread, and on every Read
    FlowKind,           // 144 selector 0 when its items are unread, and on every Read
};

// How the sensor limits reach the instrument (command 132).
enum class LimitWrite {
    None,        // the limits are not written from this page
    KiloPascal,  // converted from the shown unit to kPa by the variant's factor build
    Millimetre,  // converted from the shown length unit to mm
};

// Where the unit combo's list comes from.
enum class UnitList {
    Fixed,      // the variant's list, filled once
    ByPvKind,   // chosen by the mode of 204 sub-code 31 on each successful enter
    ByFlowKind, // chosen by the flow kind of 144 each time the values are shown
};

// What a failed unit change does to the combo.
enum class UnitFailure { KeepSelection, ClearThenBox, BoxThenClear };

// When a failed write says so.
enum class BoxTiming {
    AfterEndBusy,   // once, after the host is idle again
    BeforeEndBusy,  // once, before the progress bar is finished
    AtOnce,         // right after the failing step, with that step's own text
};

// A message box: a dictionary key shown with the caption "error", or, where
// the variant has its Chinese texts compiled in, that text with "错误".
struct Message {
    const char* key = "send_failed";
    const char* compiled = nullptr;
};

struct Variant {
    const char* pageId;                  // text of the page-id box
    const char* pageIdCaption;           // its caption, as is ...
    const char* pageIdCaptionKey = nullptr;  // ... or the text of this key (nullptr: as is)
    Layout layout;
    bool workerShows;                    // the Read button is task 1 (the line where the worker showed)
    UnitList unitList;
    page::CodeTextTable units;           // the fixed list, or the code table of the unit items
    bool limitsEditable = false;
    LimitWrite limitWrite = LimitWrite::None;
    page::PressureFactorBuild factor{};  // the conversion of the limits to kPa
    page::CustomUnitFamily customUnit = page::CustomUnitFamily::None;  // the 238/239 decoders
    ExtraRead extraRead = ExtraRead::None;
    int readProgress, writeProgress, unitProgress;
    bool refreshSensorAfterRange = false;  // the range write reads 14 before 15
    bool unitSends128 = false;
    UnitFailure unitFailure;
    bool serialCheckedAlways = false;    // also an unchanged serial number is checked
    bool queryWriteProtect = false;      // enables by QueryWriteProtect, which may read 15
    bool rangeLineEnables = false;       // enables 15003-15005, 15008-15010 (the limits stay)
    BoxTiming writeBoxTiming;
    Message readFailed{};
    Message serialFailed{};              // a failing 49
    Message limitsFailed{};              // a failing 132 or its read-back
    Message rangeFailed{};               // a failing 35 or its read-back
    Message unitFailed{};
    Message serialOutOfRange{"err_snsr_sn_out_range", nullptr};
    bool compiledTexts = false;          // the template's Chinese captions stay
    bool ownFonts = false;               // 宋体 14 px on the page's controls
    bool dialogBrush = false;            // the dialog background from WM_CTLCOLOR
};

// --- unit lists (shared with the review and record pages) -------------------

namespace units = page::units;
using page::ListByPvKind;
using page::ListByFlowKind;
using page::UnitName;

// --- the data table -----------------------------------------------------------

class RerangeData : public page::CDeviceData {
public:
    explicit RerangeData(const Variant& v);

    // The mode that chooses the unit list (204 sub-code 31, or 144).
    page::CHartEnumItem Mode{1};
    // Command 144 selector 0: a byte and two floats that the read job reads.
    page::CHartEnumItem FlowByte{1};
    std::array<page::CHartItem, 2> FlowFloats{};

    // The custom unit's items under the names the range page uses them by.
    page::CHartTextItem& SpecialUnitText() { return CustomUnitText; }
    page::CHartItem& SpecialUnitFactor() { return CustomUnitFactor; }
    page::CHartItem& LengthUnitDivisor() { return divisorIsThird_ ? CustomUnitThirdValue : CustomUnitSecondValue; }

private:
    bool divisorIsThird_;
};

// --- what the user typed, taken on the UI thread ------------------------------

struct Field {
    bool changed = false;
    std::string text;
    std::optional<double> value;  // the typed number when changed, else the shown one; nothing when not a number
    page::TypedValue typed;       // the same by the typed-value rule, with its reason when refused
};

struct Snapshot {
    Field serial, lowerLimit, upperLimit, lowerRange, upperRange;
    std::optional<int> selectedUnit;  // the combo's code; nothing when nothing is selected
};

// A refusal before anything is sent.
struct Refusal {
    Message message;
    int control = 0;  // the field to focus
    // A typed value refused: told by the typed-value rule, naming the field,
    // instead of `message`.
    std::optional<page::TypedValue> typed = std::nullopt;
};

// The serial number a text stands for, by the typed-value rule: a whole
// number from 0 to kHighestSerial.
page::TypedValue ReadSerial(std::string_view text);

// The checks of a Write on the UI thread; nothing when the input may go.
std::optional<Refusal> CheckWrite(const Variant& v, RerangeData& data, const Snapshot& s);

// --- jobs (worker thread) ----------------------------------------------------

// What a job needs of the page around it: message boxes (shown from the
// worker, owned by the page) and the combo's selection cleared.
struct JobUi {
    std::function<void(const Message&)> showBox;
    std::function<void()> clearUnit;
};

enum class ReadMode { Enter = 1, Button = 2 };

int ReadRange(const Variant& v, RerangeData& data, page::HostLink& link, ReadMode mode, const JobUi& ui);
int WriteRange(const Variant& v, RerangeData& data, page::HostLink& link, const Snapshot& s, const JobUi& ui);
int ChangeUnit(const Variant& v, RerangeData& data, page::HostLink& link, int unit, const JobUi& ui);

// The sensor limits, shown in `unit`, as the instrument takes them (kPa or
// mm); nothing when they cannot be converted.  `readFailed` tells a failed
// divisor read from an unusable factor.
struct LimitValues {
    float upper = 0;
    float lower = 0;
};
std::optional<LimitValues> LimitsToInstrument(const Variant& v, RerangeData& data, page::HostLink& link, int unit,
                                              double lower, double upper, bool* readFailed);

// The message shown when input is not a number, and when the unit factor is unusable.
Message NotANumber(const Variant& v);
Message UnusableFactor(const Variant& v);
Message RangeUnitUnread(const Variant& v);

}  // namespace rerange
