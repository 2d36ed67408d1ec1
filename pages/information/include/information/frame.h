// The information page frame without windows: what a variant is as data
// (control ids, the records it reads and writes, its checks and texts) and
// the jobs that run it against the host: the enter read, the full read with
// its date repairs, the write of what the user changed, and the universal
// settings pages' read, write and range-unit change.  The dialog hands a job
// a snapshot of its controls taken on the UI thread and shows what the job
// left in the data table when the job's end reaches the UI thread.
#pragma once

#include "common/code_text.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/shared_decoders.h"
#include "common/typed_text.h"
#include "common/typed_value.h"
#include "common/value_format.h"
#include "information/code_tables.h"
#include "platform/text_key.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace information {

enum Job : int { kJobReadAll = 2, kJobWrite = 3, kJobRangeUnit = 4, kJobEnter = 7 };
enum class ReadMode { Enter = 1, ReadAll = 2 };

constexpr unsigned kIconError = 0x10;

// What one control held when a job started.
struct ControlState {
    bool changed = false;
    std::optional<int> code;       // combo box: the code of the selection
    std::string text;              // edit: its text
    std::optional<double> number;  // edit holding a number: CDDLEdit::GetFloat (nothing: not a number)
    std::string field;             // edit: its name as the page labels it, for refusals
};
using ControlSnapshot = std::map<int, ControlState>;

struct CalendarDate {
    int year;
    int month;
    int day;
};

// Window work a job asks for.  Boxes name their texts by key; the dialog
// looks a key up in the plug-in's own texts first, then in the dictionary.
struct PageUi {
    std::function<int(std::string_view textKey, std::string_view captionKey, unsigned type)> messageBox;
    // The box after a failed job: the text by key, then the cause of the
    // command that ended it.  Without it `messageBox` shows the text alone.
    std::function<int(std::string_view textKey, std::string_view captionKey, unsigned type)> failureBox;
    // A box whose text is already in the program's language.
    std::function<int(std::string_view text, std::string_view captionKey, unsigned type)> textBox;
    // The owner of SendCommandShowError's boxes.
    std::intptr_t owner = 0;
    // The PC's local date, for the date repairs.
    std::function<CalendarDate()> today;
};

// What a control shows after a job: a combo box's code (no row with it: no
// selection), or a text.  `clearsChanged` false leaves an edit's changed
// flag as it was (a plain window text).
struct Shown {
    std::optional<int> code;
    std::string text;
    bool clearsChanged = true;
    std::optional<double> number;  // an edit holding a number: shown with `decimals` (-1 automatic)
    int decimals = -1;
    bool textIsKey = false;  // `text` is a dictionary key
    bool operator==(const Shown&) const = default;
};
using ShownValues = std::map<int, Shown>;

// The universal fields' controls.
struct UniversalIds {
    int address = 8030;
    int tag = 8031;
    int finalAssembly = 8032;
    int year = 8033;
    int descriptor = 8034;
    int message = 8035;
    int month = 8071;
    int day = 8072;
    std::vector<int> DateEdits() const { return {year, month, day}; }
    std::vector<int> TagBlock() const { return {tag, year, month, day, descriptor}; }
};

// The universal settings page's controls besides the universal fields.
struct SettingsIds {
    int rangeUnit = 15010;
    int lowerRange = 15008;
    int upperRange = 15009;
    int damping = 12003;
    int transferFunction = 12015;
    int sensorSerial = 15004;
    int sensorUnit = 15005;
    int lowerSensorLimit = 15006;
    int upperSensorLimit = 15007;
};
inline constexpr SettingsIds kSettingsIds{};

// A date typed into three edits.
struct DateIds {
    int year = 0;
    int month = 0;
    int day = 0;
    std::vector<int> All() const { return {year, month, day}; }
};

// The inspection record's controls.
struct InspectionIds {
    int inspector = 0;
    int displacer = 0;  // 0: the layout has none
    DateIds factory;
    DateIds installation;
    std::vector<int> All() const;
};

// Message keys (dictionary keys, or keys of the plug-in's own texts).
struct Messages {
    std::string error = TEXT_KEY("error");
    std::string readFailed = TEXT_KEY("send_failed");
    std::string writeFailed = TEXT_KEY("send_failed");
    std::string year = TEXT_KEY("err_input_year");
    std::string month = TEXT_KEY("err_input_month");
    std::string day = TEXT_KEY("err_input_day");
    std::string finalAssembly = TEXT_KEY("err_final_assembly_number");
    std::string notANumber = TEXT_KEY("err_not_a_number");
    // The year of a date counted from 2000, whose bounds differ.
    std::string yearFrom2000 = TEXT_KEY("err_input_year_2000");
};

// The check and failure texts that some pages carry compiled in (keys of
// PageSpec::builtInTexts), and the messages naming them.
std::map<std::string, std::string> CompiledTexts();
Messages CompiledMessages();

// What an information page reads and writes besides the universal fields.
struct Records {
    bool handshake = false;     // the genuineness check opens the read
    bool serviceQuery = false;  // command 169 opens the read; the PIN state enables editing
    // The HART date is repaired also when its day or month is 0.
    bool repairsZeroDate = false;
    // The construction record: the combo of each byte (none: no record).
    std::vector<int> construction;
    page::InspectionLayout inspection = page::InspectionLayout::None;
    InspectionIds inspectionIds;
    // The HART date parts are shown as texts that clear the changed flags.
    bool dateShowClearsChanged = false;
};

// Why a write's input is refused: the page's own text for the case (a
// key), or what the typed-value rule found wrong with a field.
struct InputRefusal {
    std::string key;
    std::optional<page::TypedValue> typed;
    std::string field;
    // A packed text (tag, descriptor, message) the instrument cannot hold.
    std::optional<page::PackedTextRead> packed{};
    static InputRefusal Own(std::string k) { return {std::move(k), std::nullopt, {}}; }
    static InputRefusal Typed(const page::TypedValue& v, std::string f) { return {{}, v, std::move(f)}; }
    static InputRefusal Packed(const page::PackedTextRead& r, std::string f) {
        return {{}, std::nullopt, std::move(f), r};
    }
};
using InputCheck = std::optional<InputRefusal>;

// A combo box and its tables.
struct ComboSpec {
    int control;
    const CodeTables* tables;  // null: filled by the page itself
};

struct Variant;

// A job's view of the page: its variant, the data table, the host and the
// snapshot of the controls taken when it started.
struct JobContext {
    const Variant& variant;
    page::CDeviceData& data;
    page::HostLink& link;
    const ControlSnapshot& controls;
    const PageUi& ui;

    bool Changed(int control) const;
    bool AnyChanged(const std::vector<int>& controls) const;
    std::optional<int> Code(int control) const;
    std::string Text(int control) const;
    std::optional<double> Number(int control) const;
    int Box(std::string_view key) const;
    // The failure box of a failed job.
    int FailureBox(std::string_view key) const;
    // The refusal's box, in the program's language.
    int Refuse(const InputRefusal& refusal) const;
};

struct Variant {
    const char* pageId;                 // the page-id box's text
    const char* pageIdCaption = "Note";
    // Ids of the frame controls.
    int title = 8004;
    int referenceRule = 8066;
    int readButton = 8036;
    int writeButton = 8037;             // 0: a read-only page
    int enterFailedNote = 3016;
    int reEnterButton = 3015;
    int englishNote = 0;                // shown only in English (0: none)
    UniversalIds ids;
    Records records;
    Messages messages;
    std::vector<ComboSpec> combos;
    // The combos list the Chinese tables whatever the language.
    bool chineseTablesOnly = false;
    // The page's own font on every control in place of the language font
    // (null: the language font).
    const char* ownFontFace = nullptr;
    int ownFontHeight = 0;
    std::map<int, int> textLimits;
    // How the page's edits show numbers with automatic decimals (the
    // framework's rounded form unless the page has its own).
    page::FloatFormat numberForm{};
    std::vector<int> pageControls;      // shown by a good enter, hidden by a failed one
    std::vector<int> editable;          // enabled unless write-protected
    std::vector<int> enterEdits;        // Enter in one of them writes
    std::vector<int> cursorEdits;       // under the page's own cursor
    // A selection moves the focus to this button (0: the write button).
    int selectionFocus = 0;
    // The combo whose selection changes the range unit at once (0: none).
    int rangeUnitCombo = 0;
    // Control code 163 marks the items not read.
    bool invalidates = true;
    // The page's decoders besides the universal ones.
    page::SharedDecoderSet decoders{};
    // Commands the page's table does not decode.
    std::vector<int> ignoredCommands;
    // The job body by job id (the frame's information jobs by default).
    std::function<int(const JobContext&, int job)> run;
    // What the controls show (called with the table locked).
    std::function<ShownValues(const Variant&, const page::CDeviceData&, bool english)> show;
    // Whether the page may be edited: by the write-protect code (default;
    // may send command 15, so it runs on the worker) or by the PIN state.
    std::function<bool(page::CDeviceData&, page::HostLink&)> editingAllowed;
    // Sets up the table once (unit tables of enumeration items).
    std::function<void(page::CDeviceData&)> prepareData;
};

// --- the information pages' jobs ---------------------------------------------

int ReadInformation(const JobContext& c, ReadMode mode);
// 0 when the input was refused (nothing sent), else 1.
int WriteInformation(const JobContext& c);
// The first refusal of the write's input checks, nothing when accepted.
InputCheck CheckInformationInput(const Variant& v, const ControlSnapshot& controls);
int RunInformationJob(const JobContext& c, int job);
ShownValues ShowInformation(const Variant& v, const page::CDeviceData& data, bool english);
bool EditingByWriteProtect(page::CDeviceData& data, page::HostLink& link);
bool EditingByServicePin(page::CDeviceData& data, page::HostLink& link);

// Date repair: the date that replaces a stored one, or nothing when it stands.
bool DateNeedsRepair(int day, int month, bool zeroIsInvalid);

// --- the universal settings pages' jobs ----------------------------------------

int ReadSettings(const JobContext& c, ReadMode mode);
int WriteSettings(const JobContext& c);
int ChangeRangeUnit(const JobContext& c);
InputCheck CheckSettingsInput(const Variant& v, const ControlSnapshot& controls);
int RunSettingsJob(const JobContext& c, int job);
int RunNormalInformationJob(const JobContext& c, int job);
ShownValues ShowSettings(const Variant& v, const page::CDeviceData& data, bool english);
ShownValues ShowNormalInformation(const Variant& v, const page::CDeviceData& data, bool english);
// The identification text of the normal information page: the long form for
// the maker's instruments (with the two identification codes), else short.
std::string IdentificationText(const page::CDeviceData& data);

// --- shared checks and request bytes --------------------------------------------

// The first refused part of a typed date (year 1900-2155 in four
// characters, month 1-12, day 1-31), nothing when it is accepted.  A part
// that is no whole number is refused as such; one out of its range with the
// page's own text.
InputCheck CheckDate(const Messages& m, const ControlState& year, const ControlState& month,
                      const ControlState& day, int firstYear = 1900, int lastYear = 2155);
// The typed final assembly number, refused outside 0-16777215.
page::TypedValue FinalAssemblyNumber(std::string_view typed);
// A whole number typed in a checked field (0 for one that is not).
int TypedNumber(std::string_view typed);
// `text` as packed ASCII of `length` bytes (a multiple of 3); a typed text
// is checked with page::ReadPackedText first (CheckInformationInput).
std::vector<std::uint8_t> PackedBytes(std::string_view text, std::size_t length);
// `text` as `length` ASCII bytes padded with `pad`.
std::vector<std::uint8_t> AsciiBytes(std::string_view text, std::size_t length, std::uint8_t pad);

// `bytes` as a whole request: the count and every data byte.
page::Request RequestOf(std::span<const std::uint8_t> bytes);
// Sends `command` with exactly `bytes` as its request (count and data).
int SendRequest(page::HostLink& link, std::uint8_t command, std::span<const std::uint8_t> bytes);

// The texts an item shows.
std::string ItemText(const page::CHartItem& item);
std::string TwoDigits(int n);
std::string FourDigits(int n);

// Keeps a page's variant for the module's life.
const Variant& KeepVariant(Variant v);

// The page's table with every decoder the variant needs.
void InstallDecoders(const Variant& v, page::CDeviceData& data);

}  // namespace information
