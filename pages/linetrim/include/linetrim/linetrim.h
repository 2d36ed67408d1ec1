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
#include "common/unit_conversion.h"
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
};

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
// The row of a collect button (-1 when `id` is none).
int RowOfCollectButton(int id);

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
    // Device variable 4 of command 33.
    page::CHartItem& SensorValue() { return DeviceVariableValue[1]; }
    page::CHartEnumItem& SensorValueUnit() { return DeviceVariableUnit[1]; }
};

// The decoders of 201 and 202 (the line trim table and the identification).
void InstallLineTrimDecoders(LineTrimData& data);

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
    CollectedNotNumber,     // %d
    CalibrationNotNumber,   // %d
    UnitFactor,             // the range unit gives no usable factor
    RangeNotNumber,         // the range to write with the table is no number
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
    SaveFailed,
    SaveWithoutCount,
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

struct Variant {
    const char* pageId;
    DialogTemplate dialog;
    DialogTemplate collectDialog;
    std::vector<ControlText> texts;   // empty: the template's captions stand
    page::CodeTextTable rangeUnits;
    bool builtInTexts = false;        // captions and messages compiled in
    bool handshake = true;            // the genuineness check on entering
    int enterProgress = 7;
    bool enterReadsSensorValue = true;  // command 33 in the enter read
    bool readsUnitRecord = true;      // command 239 in the enter, read and write
    bool convertsCalibration = true;  // calibration values in the range unit, kept in kPa
    bool rangeCheck = true;           // the check box 19073 and the command 35 after a write
    bool extension = true;            // the extension group
    bool readProgressFromTable = false;  // the table read's progress range by the stored count
    page::PressureFactorBuild unitBuild = page::pressure_build::kCurrentDivisor;
    std::map<Message, MessageText> messages;
    const char* calibratedText = nullptr;     // built in: shown for a table in effect ("是")
    const char* notCalibratedText = nullptr;  // built in ("否")
};

const Variant& LineTrimPage01();
const Variant& LineTrimPage08();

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
    std::optional<Message> message;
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

// The page's controls as a job needs them.
struct TableInput {
    int count = 0;   // the selected point count, 0: none
    std::array<std::string, kRows> collectedText{};
    std::array<std::string, kRows> calibrationText{};
    std::array<std::optional<double>, kRows> collected{};     // CDDLEdit::GetFloat
    std::array<std::optional<double>, kRows> calibration{};
    bool rangeTicked = false;
    std::optional<double> lower;
    std::optional<double> upper;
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
struct Refusal {
    Message message;
    int point = 0;
};
std::optional<Refusal> CheckTable(const Variant& v, LineTrimData& data, const TableInput& in, CheckedTable& out);

int WriteTable(const Variant& v, LineTrimData& data, page::HostLink& link, const CheckedTable& table, RowView& view);

// ------------------------------------------------------------ point file

struct PointFile {
    int count = 0;
    std::vector<std::string> values;   // PRESVAL0.., as many rows as the page fills
};
// Nothing when the file has no usable count (missing, not a number, below
// 2): the page then stays as it is.  Values are the texts as stored
// ("0.000" where a key is missing).
std::optional<PointFile> LoadPointFile(const std::string& path);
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
