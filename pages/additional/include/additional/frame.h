// The additional functions page kind without windows: its variants as data,
// its data table, the read and write jobs over the host link, the checks of
// typed input and what the controls show.  The dialog (additional_dlg.h)
// snapshots the controls on the UI thread, runs a job on the worker and
// shows its result on the UI thread.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"
#include "common/typed_value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace additional {

// Control ids (template 4000).
enum ControlId : int {
    kTitle = 13010, kRuleTop = 4001, kRule2 = 4002, kRule3 = 4003, kRule4 = 4004, kRule5 = 4005, kRule6 = 4006,
    kLabelLcd = 19109, kLcdDisplay = 19032, kNoteLcd = 19132,
    kLabelCorrection = 19110, kCorrection = 19011, kUnitCorrection = 19029, kNoteCorrection = 19133,
    kLabelUnitText = 19025, kUnitText = 19009, kNoteUnitText = 19137,
    kLabelFactor = 19026, kFactor = 19010, kUnitFactor = 19027, kNoteFactor = 19134,
    kLabelDensity = 19111, kDensity = 19012, kUnitDensity = 19135, kNoteDensity = 19136,
    kLabelDirection = 19112, kDirection = 4007,
    kRead = 4000, kWrite = 19040,
    kReEnter = 3015, kEnterFailedNote = 3016,
    kLevelReEnter = 4008, kLevelEnterFailedNote = 4009,
};

constexpr unsigned kEditCursor = 4002;

enum TaskId : int { kTaskRead = 2, kTaskWrite = 3, kTaskEnter = 7 };

// The four pages: the base page of the pressure transmitters, the one with
// the pressure direction, the level page (LCD character codes, factor in
// mm, command 184) and the pressure page with the output sensitivity.
enum class Form { Base, Direction, Level, Sensitivity };

struct Variant {
    Form form;
    const char* pageId;
    const char* pageIdCaption;
};

const Variant& Variant01();
const Variant& Variant02();
const Variant& Variant03();
const Variant& Variant04();

bool HasDensityRow(const Variant& v);      // the density (base, direction) or sensitivity row
bool UsesLcdCodes(const Variant& v);       // the five-character unit in LcdCharCode
bool CompiledTexts(const Variant& v);      // Chinese texts compiled in, no dictionary keys
int ReEnterButton(const Variant& v);
int EnterFailedNote(const Variant& v);

// --- the instrument's LCD character code ----------------------------------

// "A".."Z" 0..25, blank 26, "/" 27, "2" 28, "4" 29, "3" 30; nothing for any
// other character.
std::optional<std::uint8_t> LcdCharCode(char c);
// Five codes as text: codes 31 and above come back as code + 0x41, trailing
// blanks removed.
std::string DecodeLcdUnitText(std::span<const std::uint8_t> codes);
// The text padded with blanks to five characters, each coded; nothing when a
// character has no code.
std::optional<std::array<std::uint8_t, 5>> EncodeLcdUnitText(std::string_view text);

// --- the data table ---------------------------------------------------------

class AdditionalData : public page::CDeviceData {
public:
    explicit AdditionalData(const Variant& v);

    page::CHartEnumItem ConfigByte1 = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem ConfigByte2 = page::CHartEnumItem::Flags(1);
    page::CHartItem TempSlope;
    page::CHartItem TempOffset;
    page::CHartItem RawTemperature;
    page::CHartEnumItem Cmd200Flags1 = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem Cmd200Flags2 = page::CHartEnumItem::Flags(1);
    page::CHartItem Cmd200Value;
    page::CHartEnumItem Direction{1};
    page::CHartEnumItem Cmd184Value{1};
    // Decoded for the sensitivity page, not shown: sub-commands 10 and 66.
    page::CHartEnumItem Config10Code{1};
    page::CHartItem Config10Value;
    page::CHartEnumItem Config66Code{1};
};

// The unit text, the factor and the density (or unit block float, or
// sensitivity) live in the framework's custom-unit items of the table.

// --- what the user typed, taken on the UI thread when a job starts ---------

struct FieldInput {
    bool changed = false;
    std::string text;                 // as typed
    std::optional<double> value;      // the typed number when changed, else the shown value
    page::TypedValue typed;           // the same by the typed-value rule, with the reason of a refusal
};

struct Snapshot {
    bool lcdChanged = false;
    int lcdCode = 0;                  // the selected row's code
    bool directionChanged = false;
    int directionCode = 0;
    FieldInput correction;            // 19011
    FieldInput unitText;              // 19009
    FieldInput factor;                // 19010
    FieldInput density;               // 19012: density or sensitivity
};

// Why a Write is refused before anything is sent; the field to focus.
struct Refusal {
    std::string textKey;              // dictionary key (keyed pages)
    std::string compiledText;         // the compiled text (the sensitivity page)
    int control = 0;
    // A typed value refused: told by the typed-value rule naming the field
    // (keyed pages), instead of the key.
    std::optional<page::TypedValue> typed = std::nullopt;
};

// The checks of a Write on the UI thread.  Nothing when the input may go.
std::optional<Refusal> CheckInput(const Variant& v, const Snapshot& s);

// --- jobs (worker thread) ---------------------------------------------------

struct JobOutcome {
    int result = 0;
    bool writeProtected = false;      // the enabled state of the inputs after the job
    bool correctionWritten = false;   // a temperature correction went through
};

enum class ReadMode { Missing = 1, Everything = 2 };

int ReadSettings(const Variant& v, AdditionalData& data, page::HostLink& link, ReadMode mode);
// Runs the groups whose fields changed, in order; the first failing command
// ends the job.  `written` tells whether the correction group completed.
int WriteSettings(const Variant& v, AdditionalData& data, page::HostLink& link, const Snapshot& s,
                  bool* correctionWritten = nullptr);
// The job of a task, then the write protection the page's inputs follow.
JobOutcome RunJob(const Variant& v, AdditionalData& data, page::HostLink& link, int taskId, const Snapshot& s);

// --- showing ----------------------------------------------------------------

struct ShownValues {
    std::optional<int> lcdCode;
    std::optional<int> directionCode;
    std::optional<std::string> unitText;   // text shown as is
    std::optional<double> factor;          // nullopt with factorBlank: show an empty field
    bool factorBlank = false;
    std::optional<double> density;
};

ShownValues ValuesToShow(const Variant& v, const AdditionalData& data);

// The two combo tables by language.
struct ComboRow {
    int code;
    const char* text;
};
std::vector<ComboRow> LcdDisplayRows(const Variant& v, bool english);
std::vector<ComboRow> DirectionRows(bool english);

}  // namespace additional
