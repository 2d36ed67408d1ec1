// The user trim page kind without windows: what a variant is (its rows,
// template, texts, unit table, unit conversion and the places where its
// sequences differ), the page's data table with the decoders of the maker's
// user trim commands, the device sequences (enter read, table read, the
// write in its two device steps, the cancel), the checks between them and
// the point file.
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
#include "common/unit_conversion.h"
#include "trimkit/trim_kit.h"
#include "platform/ui/dialog.h"
#include "usertrim/collect_poll.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace usertrim {

inline constexpr int kMostRows = 15;
// The fewest points a table, a point file and the count combo hold.
inline constexpr int kFewestPoints = 2;

enum Task : int {
    kTaskEnter = 7,
    kTaskWriteRead = 11,   // the write's read of the range unit, before its checks
    kTaskWrite = 12,       // the table itself, after the checks and the question
    kTaskRead = 13,
    kTaskCancel = 30,
};

// Controls of template 17000 (every variant).
enum Control : int {
    kPointCountCombo = 17013,
    kReadButton = 17046,
    kWriteButton = 17047,
    kCancelTrimButton = 17048,
    kCalibratedEdit = 17051,
    kStoredCountEdit = 17052,
    kLoadButton = 17053,
    kSaveButton = 17054,
    kEqualDistributeButton = 17055,
    kUnitEdit = 17056,
    kLowerRangeEdit = 17057,
    kUpperRangeEdit = 17058,
    kCollectedGroup = 17059,
    kCalibrationGroup = 17060,
    kTitle = 17061,
    kSettingGroup = 17062,
    kCollectGroup = 17063,
    kPointCountLabel = 17064,
    kUnitLabel = 17065,
    kLowerRangeLabel = 17066,
    kUpperRangeLabel = 17067,
    kCalibrationInfoGroup = 17068,
    kCalibratedLabel = 17069,
    kStoredCountLabel = 17070,
};

// The collection dialog's controls (template 17001).
enum CollectControl : int {
    kCollectValueGroup = 17065,
    kCollectValueLabel = 17064,
    kCollectValue = 17071,
    kCollectUnit = 17072,
    kCollectOk = 17031,
    kCollectCancel = 17032,
};

// The value cursor of the page.
inline constexpr unsigned kValueCursor = 17002;

// Row r (0-based) of the point table.
struct RowIds {
    int collected;
    int calibration;
    int collect;
};
inline RowIds Row(int r) { return {r < 13 ? 17000 + r : 17001 + r, 17016 + r, 17031 + r}; }
// The row of a collect button among `rows` (-1 when `id` is none).
int RowOfCollectButton(int id, int rows);

// The page's data table: the framework's items and the user trim table.
class UserTrimData : public page::CDeviceData {
public:
    UserTrimData();
    page::CHartEnumItem ControlByte = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem DirectionByte = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem PointCount = page::CHartEnumItem::Unsigned(1);
    std::array<page::CHartItem, kMostRows> CollectedValue{};
    std::array<page::CHartItem, kMostRows> CalibrationValue{};
    page::CHartEnumItem CollectionValueUnit{1};
    page::CHartItem CollectionValue;
    std::array<page::CHartEnumItem, 2> IdentityCode{page::CHartEnumItem::Unsigned(1), page::CHartEnumItem::Unsigned(1)};
};

// The decoders of 200, 201 and 202; a point beyond `rows` changes nothing.
void InstallUserTrimDecoders(UserTrimData& data, int rows);

enum class Message {
    SendFailed,
    SelectPointCount,       // write, save, equal distribution without a count
    ReadUnitFailed,
    SpecialUnit,
    CollectedEmpty,
    CalibrationEmpty,
    UnitFactor,             // the range unit gives no usable factor
    CalibrationOrder,
    CollectedOrder,
    Overwrite,              // the question before the write
    CancelQuestion,         // the question before the cancel
    CollectNeedsCalibration,
};

struct MessageText {
    const char* key;
    const char* caption = "error";
    unsigned type = 0x10;   // MB_ICONERROR
};
// Nothing for a message the table lacks (a fault the page reports).
const MessageText* MessageOf(Message m);

struct ControlText {
    int id;
    const char* key;
    bool colon = false;
};

// How a variant converts between the kPa the instrument keeps and the unit
// the page shows.
enum class Conversion {
    Factor,           // factor and offset of the variant's pressure factor build
    FixedPressure,    // the fixed pressure factors, no offset
    None,             // values stand as they are (density)
};

// Which unit record (command 239) a variant reads, and how.
enum class UnitRecord {
    None,
    Guarded,   // two request bytes: the guard prefix
    Bare,      // no request data
};

struct Variant {
    const char* pageId;
    int rows;
    DialogTemplate dialog;
    DialogTemplate collectDialog;
    int topLine;            // the anchor of the enter-failure note
    int enterFailedNote;
    int reEnterButton;
    std::vector<ControlText> texts;
    page::CodeTextTable rangeUnits;
    Conversion conversion = Conversion::Factor;
    page::PressureFactorBuild unitBuild = page::pressure_build::kCurrentDivisor;
    UnitRecord unitRecord = UnitRecord::Guarded;
    page::CustomUnitFamily unitRecordLayout = page::CustomUnitFamily::SixCharText;
    bool handshake = true;
    int enterProgress = 6;
    bool enterReadsCount = true;        // 202/3 on entering
    bool unitRecordBeforeFlags = true;  // the table read: 239 first (no step), or after 202/0 (a step)
    int readProgress = 18;
    bool writeReadsUnitRecord = true;   // 239 opens the table write
    bool writeSaysCalibratedByKey = true;   // else the built-in "是"
    bool cancelSaysNotCalibrated = false;   // "否" before the page is filled again
    bool saveChecksCountFirst = true;   // the save's count check before the file dialog
    int collectPaceMs = 600;            // 0: the next poll at once
    const char* fixedUnitText = nullptr;       // shown in place of the range unit (density)
    const char* fixedCollectedCaption = nullptr;
    const char* fixedCalibrationCaption = nullptr;
    bool largeRowFont = false;          // the row edits in the 16-point font
};

const Variant& UserTrimPage01();
const Variant& UserTrimPage03();
const Variant& UserTrimPage04();
const Variant& UserTrimPage05();
const Variant& UserTrimPage06();
const Variant& UserTrimPage07();

// ------------------------------------------------------------ conversion

// The variant's conversion for the range unit `unit`, taken from the table
// as it stands.  An invalid scale (no usable factor) refuses a write.
page::UnitScale ScaleOf(const Variant& v, UserTrimData& data, int unit);
// kPa as kept to the value shown (float32), and back to kPa; nothing when
// the result would not be a finite float.
float Shown(const Variant& v, const page::UnitScale& scale, int unit, double kPa);
std::optional<float> ToKPa(const Variant& v, const page::UnitScale& scale, int unit, double shown);

// ----------------------------------------------------------------- views

// What a sequence leaves for the page.
struct RowView {
    std::map<int, std::optional<double>> values;   // edit id -> value (nullopt: emptied, changed)
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    std::optional<int> comboCode;                  // 0: no selection
    std::optional<std::string> calibratedText;
    std::optional<std::string> storedCountText;
    std::optional<bool> showPage;
    std::optional<Message> message;
    // A table write that failed after switching the trim off: how far it got.
    std::optional<trimkit::TableProgress> tableProgress;
};

RowView PageDataView(const Variant& v, UserTrimData& data, page::HostLink& link);

// ------------------------------------------------------------- sequences

int EnterRead(const Variant& v, UserTrimData& data, page::HostLink& link, RowView& view);
int ReadTable(const Variant& v, UserTrimData& data, page::HostLink& link, RowView& view);
// The write's read of the range unit before its checks.
int WriteRead(UserTrimData& data, page::HostLink& link);
int CancelTrim(const Variant& v, UserTrimData& data, page::HostLink& link, RowView& view);

// The page's controls as the write needs them.
struct TableInput {
    int count = 0;   // the selected point count, 0: none
    std::array<std::string, kMostRows> collectedText{};
    std::array<std::string, kMostRows> calibrationText{};
    std::array<std::optional<double>, kMostRows> collected{};
    std::array<std::optional<double>, kMostRows> calibration{};
};

// A checked table in kPa, ready to be written.
struct CheckedTable {
    int count = 0;
    std::array<float, kMostRows> collectedKPa{};
    std::array<float, kMostRows> calibrationKPa{};
    int direction = 1;   // 1 rising collected values, 2 falling
};

// A refusal: the page's own message, or (text set) the typed-value rule's
// refusal naming the field.
struct Refusal {
    Message message = Message::SendFailed;
    int point = 0;
    std::string text;
};
// What was typed, before the write's read: an empty row value (the page's
// own text) and a value the typed-value rule refuses, in row order.  Nothing
// goes out for a table that cannot be written.
std::optional<Refusal> CheckTyped(const Variant& v, const page::HostLink& link, const TableInput& in);
std::optional<Refusal> CheckTable(const Variant& v, UserTrimData& data, const page::HostLink& link,
                                  const TableInput& in, CheckedTable& out);

int WriteTable(const Variant& v, UserTrimData& data, page::HostLink& link, const CheckedTable& table, RowView& view);

// ------------------------------------------------------------ point file

struct PointFile {
    int count = 0;
    std::vector<std::string> values;   // PRESVAL0.., the texts as stored, one for each point
};
// The file whole (a count of 2 .. rows and every value it promises, each a
// number or empty), or nothing with `refusal` saying what is wrong: the
// page then stays as it is.
std::optional<PointFile> LoadPointFile(const std::string& path, int rows, page::PointFileRefusal& refusal);
// POINTS and PRESVAL0..count-1 in one atomic write; other keys stay.
bool SavePointFile(const std::string& path, int count, const std::vector<std::string>& values);

}  // namespace usertrim
