// The line trim page kind without windows: what a variant is (its template,
// texts, unit table and the places where its sequences differ), the page's
// data table with the decoders of the maker's table commands, the device
// sequences (enter read, table read, the write in its two device steps), the
// checks between them, the point file and the point extension.
//
// Threads: the sequences run on the page's worker and return what the page
// is to show (a RowView); the checks and questions run on the UI thread,
// with the page's controls snapshotted into a TableInput before a job starts.
#pragma once

#include "common/code_text.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/point_file.h"
#include "common/shared_decoders.h"
#include "common/typed_value.h"
#include "common/unit_conversion.h"
#include "trimkit/trim_kit.h"
#include "platform/ui/dialog.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace linetrim {

inline constexpr int kRows = 21;

// Tasks.
enum Task : int {
    kTaskEnter = 7,
    kTaskWriteRead = 9,    // the write's reads before its checks (15, 239)
    kTaskRead = 10,
    kTaskWriteTable = 11,  // the write itself, after the checks and the question
    kTaskInputKind = 12,   // the input kind read after a collection, where it is still unread
};

// Controls of template 19000.
enum Control : int {
    kLowerRangeEdit = 19070,
    kUpperRangeEdit = 19071,
    kEqualDistributeButton = 19072,
    kRangeCheck = 19073,
    kPointCountCombo = 19074,
    kTitle = 19075,
    kTopLine = 19076,
    kOperationsGroup = 19077,
    kCalibrationInfoGroup = 19078,
    kExtensionGroup = 19079,
    kUnitEdit = 19083,
    kCollectedGroup = 19085,
    kCalibrationGroup = 19086,
    kPointCountLabel = 19088,
    kUnitLabel = 19089,
    kLowerRangeLabel = 19091,
    kUpperRangeLabel = 19092,
    kCollectGroup = 19093,
    kCalibratedLabel = 19094,
    kStoredCountLabel = 19095,
    kSecondLine = 19098,
    kHint = 19099,
    kCalibratedEdit = 19063,
    kStoredCountEdit = 19064,
    kLoadButton = 19065,
    kSaveButton = 19066,
    kReadButton = 19067,
    kWriteButton = 19068,
    kExtendPositiveButton = 19100,
    kExtendMirroredButton = 19101,
    kEnterFailedNote = 15028,
    kReEnterButton = 15027,
    // The 15-point page's own ids: its hint, its enter-failure pair and the
    // abbreviation legend (shown only with a user interface not in Chinese).
    kHint15 = 19097,
    kEnterFailedNote15 = 19096,
    kReEnterButton15 = 19057,
    kLegendTitle = 17080,
    kLegendPressure = 17085,
    // The flow page's medium type (read-only) and its label, in the places
    // the others give the range box and the 15-point hint.
    kMediumEdit = 19073,
    kMediumLabel = 19097,
};
// The enter-failure pair of the build with fixed Chinese texts (its 19096
// is a rule).
inline constexpr int kEnterFailedNoteFixed = 4009;
inline constexpr int kReEnterButtonFixed = 4008;
inline constexpr int kLegend[] = {17080, 17076, 17084, 17077, 17083, 17085, 17086, 17078, 17079, 17082, 17081};

// The value cursor of the page.
inline constexpr unsigned kValueCursor = 19002;

// Row r (0-based) of the point table.
struct RowIds {
    int collected;
    int calibration;
    int collect;
};
inline RowIds Row(int r) {
    if (r < 15) return {19000 + r, 19021 + r, 19042 + r};
    constexpr RowIds kLater[] = {{19096, 19037, 19057}, {19017, 19038, 19058}, {19018, 19039, 19059},
                                 {19019, 19040, 19060}, {19020, 19041, 19061}, {19036, 19097, 19062}};
    return kLater[r - 15];
}
// The row of a collect button among the first `rows` (-1 when `id` is none:
// the 15-point page's re-enter button has the id of the 16th row's).
int RowOfCollectButton(int id, int rows);

// The page's data table: the framework's items and the line trim table.
class LineTrimData : public page::CDeviceData {
public:
    LineTrimData();
    page::CHartEnumItem TrimControlByte = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem TrimDirectionByte = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem TrimPointCount = page::CHartEnumItem::Unsigned(1);
    std::array<page::CHartItem, kRows> CollectedValue{};
    std::array<page::CHartItem, kRows> CalibrationValue{};
    std::array<page::CHartEnumItem, 2> IdentityCode{page::CHartEnumItem::Unsigned(1), page::CHartEnumItem::Unsigned(1)};
    // What the instrument's input is (1, 2: a resistance in ohm), sub-code 66.
    page::CHartEnumItem TrimInputKind = page::CHartEnumItem::Unsigned(1);
    // The work mode of the flow meters (0 flow, 1 differential pressure,
    // 2 pressure, 3 temperature), record 31 of 203/204.
    page::CHartEnumItem WorkMode = page::CHartEnumItem::Unsigned(1);
    // Device variable 4 of command 33.
    page::CHartItem& SensorValue() { return DeviceVariableValue[1]; }
    page::CHartEnumItem& SensorValueUnit() { return DeviceVariableUnit[1]; }
};

struct Variant;
// The decoders of 201 and 202 (the line trim table and the identification),
// with the rows, the input kind and the work mode records `v` has.
void InstallLineTrimDecoders(LineTrimData& data, const Variant& v);

// Messages: by dictionary key, or as built-in text where a variant carries
// its own.
enum class Message {
    SendFailed,
    SelectPointCount,       // no point count selected (write, save, equal distribution)
    EqualDistributeCount,   // equal distribution without a count above 2
    ReadUnitFailed,
    SpecialUnit,
    CollectedEmpty,         // %d: the 1-based point
    CalibrationEmpty,       // %d
    CalibrationNotNumber,   // %d
    UnitFactor,             // the range unit gives no usable factor
    CalibrationOrder,
    CollectedOrder,
    Overwrite,              // the question before the write
    WriteFailed,
    CollectNeedsCalibration,
    ExtendUnreasonable,
    ExtendConfirm,
    MirrorTooMany,
    MirrorFirstNotZero,
    MirrorConfirm,
    MirrorNoCount,
    SaveWithoutCount,
    ResistanceDistribute,   // equal distribution refused for a resistance input
    ResistanceDifference,   // a collected resistance far from its calibration value
};

struct MessageText {
    std::string text;      // key, or the text itself
    std::string caption;   // key, or the caption itself
    unsigned type = 0x10;  // MB_ICONERROR
    bool fixed = false;    // built-in texts
};

// A control's text from the dictionary; labels get ":".
struct ControlText {
    int id;
    const char* key;
    bool colon = false;
};

// The steps of the enter read, each sent when one of its items is unread.
enum class EnterStep { Limits, Range, UnitRecord, Flags, Count, SensorValue, InputKind, WorkMode, GasMedium, LiquidMedium };
// How command 239 is asked: behind the guard prefix, or without data.
enum class UnitRecordRequest { Guarded, Plain };
// The unit record's item whose being unread asks it on entering.
enum class UnitRecordItem { Second, Third, Factor };
// How calibration values go between the instrument's unit and the one shown.
enum class Conversion {
    None,           // as stored
    PressureBuild,  // kPa by the variant's unit factor build
    Length,         // millimetres to the range unit
    FixedPressure,  // kPa by the fixed factors of the pressure conversion
    FlowBase,       // the medium's base flow times its density correction factor
};
// Where a variant keeps its table in the maker's configuration commands:
// the sub-codes of the count, the points and the closing write, the bits of
// the control byte (table in effect) and of the direction byte (falling
// collected values), and the point request's last float.
struct TableCodes {
    std::uint8_t countSub = 2;
    std::uint8_t pointSub = 4;
    std::uint8_t doneSub = 250;
    std::uint8_t inEffectBit = 0x01;
    std::uint8_t fallingBit = 0x01;
    float pointConstant = 136.0f;
};

// What the calibration column's caption carries.
enum class CalibrationCaption { RangeUnit, NoUnit, WorkModeUnit };

struct Variant {
    const char* pageId;
    DialogTemplate dialog;
    DialogTemplate collectDialog;
    std::vector<ControlText> texts;   // empty: the template's captions stand
    page::CodeTextTable rangeUnits;
    bool builtInTexts = false;        // captions and messages compiled in
    bool handshake = true;            // the genuineness check on entering
    int enterProgress = 7;
    int rows = kRows;                 // point rows
    int firstCount = 3;               // the smallest point count of the combo
    int enterFailedNote = kEnterFailedNote;
    int reEnterButton = kReEnterButton;
    int handshakeStepAfterMs = 50;    // a handshake longer than this steps the progress
    std::vector<EnterStep> enterSteps{EnterStep::Limits, EnterStep::Range, EnterStep::SensorValue,
                                      EnterStep::Flags,  EnterStep::Count, EnterStep::UnitRecord};
    // Command 239: its layout (None: never sent or decoded), how it is asked,
    // the item that asks it on entering, and whether read and write ask it.
    page::CustomUnitFamily unitRecord = page::CustomUnitFamily::SixCharText;
    UnitRecordRequest unitRecordRequest = UnitRecordRequest::Guarded;
    UnitRecordItem unitRecordItem = UnitRecordItem::Second;
    bool unitRecordInRead = true;
    bool unitRecordInWrite = true;
    Conversion conversion = Conversion::PressureBuild;
    CalibrationCaption calibrationCaption = CalibrationCaption::RangeUnit;
    bool resistanceInput = false;     // sub-code 66: ohm captions, no distribution, a difference warning
    bool calibratedKeyAfterWrite = false;  // "calibrated" by key after a write, else the compiled "是"
    bool rangeCheck = true;           // the check box 19073 and the command 35 after a write
    bool extension = true;            // the extension group
    bool gatesRangeEdits = false;     // write protection also disables 19070, 19071 and 19073
    int readProgress = 18;
    bool readProgressFromTable = false;  // the table read's progress range by the stored count
    std::vector<int> legend;          // shown only when the user interface is not in Chinese
    // The collection dialog: its poll paced to one good reading per this
    // many milliseconds with this many tries (0: the host's), its error line,
    // and the focus put on Cancel after each poll.
    int collectPaceMs = 0;
    int collectTries = 0;
    bool collectErrorLine = true;
    bool collectFocusCancel = false;
    page::PressureFactorBuild unitBuild = page::pressure_build::kCurrentDivisor;
    std::map<Message, MessageText> messages;
    const char* calibratedText = nullptr;     // built in: shown for a table in effect ("是")
    const char* notCalibratedText = nullptr;  // built in ("否")
    TableCodes table;
    // The flow page: the medium records of 144 read with the table, its
    // medium type shown, the calibration values in flow units.
    bool flowMedium = false;
    const char* writtenKey = nullptr;          // 19063 after a write by this key (else as above)
    const char* collectCaptionKey = "line_col_title";
    std::array<std::uint8_t, 4> collectVariables{4, 0, 1, 2};   // command 33's slots while collecting
    bool sensorUnitsWithMicroseconds = false;   // the sensor unit table with 243 "us" (as built-in texts have it)

    // The 15-point build with every text fixed in Chinese (LineTrimPage09):
    // one font, the Chinese page font, on every control of the page and of
    // the collection dialog in either language; the captions of both value
    // columns and the unit edit from the units read; the later table of
    // sensor units; no dictionary text in the collection dialog.
    bool fixedChinese = false;
    // The enter goes on after a failed handshake; its result stands only
    // where no item was left to read.
    bool enterAfterFailedHandshake = false;
    // Write protection gates Read too but not the range edits and box; a
    // read input kind that is no resistance enables those and the equal
    // distribution again.
    bool readGatedRangeFree = false;
    // A collection taken while the input kind is unread reads it (as a page
    // job) before the resistance check.
    bool inputKindOnCollect = false;
    // The write-protect gate takes the code as its item holds it and sends
    // nothing of its own; the enter's command 15 is not sent for it alone.
    bool writeProtectFromItem = false;
    // Read and write step the progress after every command, whatever its
    // result (a failed one still ends the sequence).
    bool stepAfterFailure = false;
    // Equal distribution tests the input kind's value whether or not the
    // item is read (a value kept from before it was marked unread).
    bool distributionByInputKindValue = false;
    // The collection dialog's value line placed by the user interface's
    // language (the longer English label).
    bool collectPlacedByLanguage = false;
    const char* pointFileFolder = nullptr;   // the point-file dialogs open here, below the program folder
    const char* pageIdCaption = "Note";      // the caption of the page-id box
};

const Variant& LineTrimPage01();
const Variant& LineTrimPage08();
const Variant& LineTrimPage02();
const Variant& LineTrimPage04();
const Variant& LineTrimPage05();
const Variant& LineTrimPage06();
const Variant& LineTrimPage07();
const Variant& LineTrimPage03();
const Variant& LineTrimPage09();

// A resistance input (the input kind read and 1 or 2).
bool ResistanceInput(const Variant& v, LineTrimData& data);

// Calibration values between the instrument's unit and the unit shown.
struct CalibrationConversion {
    Conversion form = Conversion::None;
    int unit = 0;
    page::UnitScale scale;
    // FlowBase: the medium and its density correction factor (none where
    // it cannot be formed).
    page::FlowMedium medium;
    std::optional<double> densityFactor;
    // The value shown for a stored one; NaN (shown as "---") where the unit
    // gives no usable factor.
    double Shown(double stored) const;
    // The stored value of one shown; nothing where it cannot be formed.
    std::optional<double> Stored(double shown) const;
};
// With the range unit as it stands (the table locked by the caller).
CalibrationConversion ConversionOf(const Variant& v, LineTrimData& data);

// The text of `m` for `v` with `point` (1-based) where it has one.
std::string MessageTextOf(const Variant& v, Message m, const page::HostLink& link, int point = 0);
std::string MessageCaptionOf(const Variant& v, Message m, const page::HostLink& link);

// ----------------------------------------------------------------- views

// What a sequence leaves for the page: rows (values already in the unit
// shown; nothing: emptied), their enabling, the combo's selection (0:
// none), the calibration state texts and a message to show.
struct RowView {
    std::map<int, std::optional<double>> values;   // edit id -> value (nullopt: emptied, changed)
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    std::optional<int> comboCode;                      // 0: no selection
    std::optional<std::string> calibratedText;
    std::optional<std::string> storedCountText;
    std::optional<bool> showPage;
    bool uncheckRange = false;   // a resistance input: the range box cleared, its stored state kept
    std::optional<Message> message;
    // A table write that failed after switching the trim off: how far it got.
    std::optional<trimkit::TableProgress> tableProgress;
    bool showData = false;   // after a good enter: the page's data from the table
};

// The page data as the page shows it after entering (range values, rows,
// combo, calibration state), from the table as it stands.
RowView PageDataView(const Variant& v, LineTrimData& data, const page::HostLink& link);
// 1 when the write controls may be enabled (write protection code 0).
bool WriteAllowed(LineTrimData& data, page::HostLink& link);

// ------------------------------------------------------------- sequences

int EnterRead(const Variant& v, LineTrimData& data, page::HostLink& link, RowView& view);
int ReadTable(const Variant& v, LineTrimData& data, page::HostLink& link, RowView& view);
// The write's reads before its checks.
int WriteReads(const Variant& v, LineTrimData& data, page::HostLink& link);
// The input kind alone (sub-code 66) with one progress step.
int ReadInputKind(LineTrimData& data, page::HostLink& link);

// The page's controls as a job needs them.
struct TableInput {
    int count = 0;   // the selected point count, 0: none
    std::array<std::string, kRows> collectedText{};
    std::array<std::string, kRows> calibrationText{};
    std::array<std::optional<double>, kRows> collected{};     // CDDLEdit::GetFloat
    std::array<std::optional<double>, kRows> calibration{};
    bool rangeTicked = false;
    page::TypedValue lower;   // CDDLEdit::ReadTyped of the range edits
    page::TypedValue upper;
    std::string lowerField;   // their names as their labels show them
    std::string upperField;
};

// A checked table ready to be written.
struct CheckedTable {
    int count = 0;
    std::uint8_t unit = 0;
    std::array<float, kRows> collected{};
    std::array<float, kRows> calibrationKPa{};
    int direction = 1;   // 1 rising collected values, 2 falling
    bool writeRange = false;
    float lower = 0, upper = 0;
};

// The checks of the write after its reads; a refusal names its message and
// the point it concerns.
// A refusal: the page's own message, or (text set) the typed-value rule's
// refusal naming the field.
struct Refusal {
    Message message = Message::SendFailed;
    int point = 0;
    std::string text;
};
// What was typed, before the write's reads: an empty row value (the page's
// own text) and a value the typed-value rule refuses, in row order, then the
// range when it is to be written.  Nothing goes out for a table that cannot be
// written.
std::optional<Refusal> CheckTyped(const Variant& v, const page::HostLink& link, const TableInput& in);
std::optional<Refusal> CheckTable(const Variant& v, LineTrimData& data, const page::HostLink& link,
                                  const TableInput& in, CheckedTable& out);

int WriteTable(const Variant& v, LineTrimData& data, page::HostLink& link, const CheckedTable& table, RowView& view);

// ------------------------------------------------------------ point file

struct PointFile {
    int count = 0;
    std::vector<std::string> values;   // PRESVAL0.., as many rows as the page fills
};
// The file whole (a count of lowest .. highest and every value it promises,
// each a number or empty), or nothing with `refusal` saying what is wrong:
// the page then stays as it is.
std::optional<PointFile> LoadPointFile(const std::string& path, int lowest, int highest,
                                       page::PointFileRefusal& refusal);
// POINTS and PRESVAL0..count-1 in one atomic write; other keys stay.
bool SavePointFile(const std::string& path, int count, const std::vector<std::string>& values);
// The check box state in config.ini.
bool ReadRangeCheck(const std::string& iniPath);
bool SaveRangeCheck(const std::string& iniPath, bool ticked);

// ------------------------------------------------------------- extension

// a0..a5 of the least-squares polynomial of degree m through the points.
std::array<double, 6> FitPolynomial(const std::vector<double>& x, const std::vector<double>& y, int m);

enum class Extension { Positive = 1, Mirrored = 2 };
struct ExtendedTable {
    std::vector<double> calibration;
    std::vector<double> collected;
};
// The table of the first `n` points extended; nothing for a count without
// an extension record (positive 3..13, mirrored 3..8).
std::optional<ExtendedTable> ExtendTrimPoints(const std::vector<double>& x, const std::vector<double>& y, int n,
                                              Extension type);

}  // namespace linetrim
