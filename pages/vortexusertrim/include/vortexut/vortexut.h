// The vortex flowmeter's user linearisation page without windows: the page
// data table with its decoders, the paired columns (frequency and flow
// before correction, correction factor and corrected K factor), the device
// sequences (enter, table read, table write, cancel, frequency multiple),
// the write's checks and the point file.
//
// Threads: the sequences run on the page's worker and return what the page
// is to show (a View); the checks and questions run on the user-interface
// thread, with the page's controls snapshotted before a job starts.
#pragma once

#include "common/point_file.h"
#include "common/typed_value.h"

#include "common/device_data.h"
#include "common/host_link.h"
#include "platform/ui/dialog.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vortexut {

inline constexpr int kRows = 5;
inline constexpr int kFewestPoints = 2;

enum Task : int {
    kTaskEnter = 7,
    kTaskWriteRead = 11,   // the write's read of the range unit, before its checks
    kTaskWrite = 12,
    kTaskRead = 13,
    kTaskCancel = 30,
    kTaskReadMultiple = 31,
    kTaskWriteMultiple = 32,
};

// Controls of template 17000.
enum Control : int {
    kTitle = 17061,
    kSettingsGroup = 17062,
    kCalibratedLabel = 17069,
    kCalibratedEdit = 17051,
    kPointCountLabel = 17064,
    kPointCountCombo = 17013,
    kFileGroup = 17089,
    kLoadButton = 17053,
    kSaveButton = 17054,
    kFileNote = 17073,
    kMultipleGroup = 17071,
    kMultipleLabel = 17072,
    kMultipleEdit = 17076,
    kMultipleNote = 17077,
    kReadMultipleButton = 17049,
    kWriteMultipleButton = 17050,
    kMediumGroup = 17078,
    kMediumLabel = 17087,
    kMediumEdit = 17088,
    kMeterFactorLabel = 17079,
    kMeterFactorEdit = 17080,
    kCollectedGroup = 17059,
    kFrequencyRadio = 17083,
    kFlowRadio = 17084,
    kFactorGroup = 17060,
    kFactorRadio = 17085,
    kKFactorRadio = 17086,
    kCollectGroup = 17063,
    kReadButton = 17046,
    kWriteButton = 17047,
    kCancelTrimButton = 17048,
    kTopLine = 17074,
    kSecondLine = 17091,
    kThirdLine = 17093,
    kEnterFailedNote = 4009,
    kReEnterButton = 4008,
};

// The page's value cursor.
inline constexpr unsigned kValueCursor = 17002;

// Row r (0-based) of the point table.
struct RowIds {
    int frequency;
    int flow;
    int factor;
    int kFactor;
    int collect;
};
inline RowIds Row(int r) { return {17000 + r, 17021 + r, 17016 + r, 17026 + r, 17031 + r}; }

// Controls of the collection dialog (template 17001).
enum CollectControl : int {
    kCollectOk = 17031,
    kCollectCancel = 17032,
    kCollectFrequency = 17071,
    kCollectFlow = 17074,
    kCollectError = 17063,
    kCollectGroupBox = 17064,
    kCollectFrequencyUnit = 17065,
};

const DialogTemplate& PageTemplate();
const DialogTemplate& CollectTemplate();

// The page's data table.
class VortexTrimData : public page::CDeviceData {
public:
    VortexTrimData();
    page::CHartEnumItem TrimControlByte = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem TrimDirectionByte = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem TrimPointCount = page::CHartEnumItem::Unsigned(1);
    std::array<page::CHartItem, kRows> PointFrequency{};
    std::array<page::CHartItem, kRows> PointFactor{};
    page::CHartItem MeterFactorK;
    page::CHartItem FrequencyMultiple;
    page::CHartEnumItem FlowMedium{1};
    // Device variable 4 of command 33: the sensor frequency.
    page::CHartItem& SensorValue() { return DeviceVariableValue[1]; }
};

// The decoders of 201, 202, 150 and 149 for this page.
void InstallVortexTrimDecoders(VortexTrimData& data);

// ------------------------------------------------------------ the columns

// The meter factor as the divisions use it: 1 where it is 0.
double UsableK(double k);
// Flow before correction in m3/h from a frequency in Hz; never negative.
double FlowFromFrequency(double frequency, double k);
// The frequency a flow gives; nothing where it falls outside 1 .. 10000 Hz
// (or the flow is no finite number).
std::optional<double> FrequencyFromFlow(double flow, double k);
inline constexpr double kLowestFrequency = 1.0;
inline constexpr double kHighestFrequency = 10000.0;
// K / c and its reverse K / k (a divisor of 0 counts as 1).
double KFactorFromFactor(double factor, double k);
double FactorFromKFactor(double kFactor, double k);

// --------------------------------------------------------------- messages

enum class Message {
    EnterFailed,
    SendFailed,
    SelectPointCount,
    ReadUnitFailed,
    SpecialUnit,
    FrequencyEmpty,         // %d: the 1-based point
    FactorEmpty,            // %d
    FrequencyOutOfRange,    // %d: the flow gives no frequency of 1 .. 10000 Hz
    FrequencyOrder,
    Overwrite,              // the question before the write
    WriteFailed,
    CancelQuestion,
    CancelFailed,
    CollectNeedsFactor,
    SaveWithoutCount,
};

struct MessageText {
    const char* text;
    const char* caption;
    unsigned type;
};
MessageText TextOf(Message m);
// The text with the point or the file put in.
std::string FormatMessage(Message m, int point = 0, const std::string& file = {});

inline constexpr const char* kCalibratedText = "是";
inline constexpr const char* kNotCalibratedText = "否";

// ------------------------------------------------------------------ views

// What a sequence leaves for the page.  Value edits: a number shown with
// `decimals` (-1 automatic) or, without one, emptied; all marked changed
// unless `keepChanged` is false.
struct ShownValue {
    std::optional<double> value;
    int decimals = -1;
    bool changed = true;
};
struct View {
    std::map<int, ShownValue> values;
    std::map<int, std::string> texts;
    std::map<int, bool> readOnly;
    std::map<int, bool> enabled;
    std::optional<int> comboCode;   // 0: no selection
    std::optional<bool> radiosEnabled;
    std::optional<bool> showPage;
    std::optional<Message> message;
    bool applyModes = false;        // the two modes from config.ini afterwards
};

// Which radio of each pair is checked (-1: neither).
struct Modes {
    int collect = 0;   // 0 frequency typed, 1 flow typed
    int trim = 0;      // 0 correction factor typed, 1 K factor typed
};

// The page data from the table as it stands (after entering, after a cancel).
View PageDataView(VortexTrimData& data, bool writeAllowed);
// The write controls of the page.
const std::array<int, 7>& WriteControls();

// -------------------------------------------------------------- sequences

int EnterRead(VortexTrimData& data, page::HostLink& link, View& view);
int ReadTable(VortexTrimData& data, page::HostLink& link, const Modes& modes, View& view);
int WriteReads(page::HostLink& link);

// The page's table as the write's checks need it.
struct TableInput {
    int count = 0;
    Modes modes;
    std::array<std::string, kRows> frequency{};
    std::array<std::string, kRows> flow{};
    std::array<std::string, kRows> factor{};
};
struct CheckedTable {
    int count = 0;
    std::array<float, kRows> frequency{};
    std::array<float, kRows> factor{};
    int order = 1;   // 1 rising frequencies, 2 falling
};
// A refusal: the page's own message, or (text set) the typed-value rule's
// refusal naming the field, with the error caption.
struct Refusal {
    Message message = Message::SendFailed;
    int point = 0;
    std::string text;
};
// The checks of what was typed, before the write's read: no frame for a
// table that cannot go out.  Fills the table's count and values.
std::optional<Refusal> CheckTyped(VortexTrimData& data, const page::HostLink& link, const TableInput& in,
                                  CheckedTable& out);
// The checks after the range unit was read: the unit, and the order of the
// frequencies (set in the table).
std::optional<Refusal> CheckTable(VortexTrimData& data, CheckedTable& table);
int WriteTable(VortexTrimData& data, page::HostLink& link, const CheckedTable& table, View& view);
int CancelTrim(VortexTrimData& data, page::HostLink& link, View& view);
int ReadMultiple(VortexTrimData& data, page::HostLink& link, View& view);
int WriteMultiple(VortexTrimData& data, page::HostLink& link, float multiple, View& view);
// The typed multiple: a refusal, or the value to write (0 .. 20).
std::optional<Refusal> CheckMultiple(const page::HostLink& link, const std::string& text, float& out);

// ------------------------------------------------------------- point file

struct PointRow {
    std::string frequency, flow, factor, kFactor;
};
struct PointFile {
    int count = 0;
    std::array<PointRow, kRows> rows{};
};
// The file whole (a count of 2 .. 5 and the four texts of every row it
// promises), or nothing with `refusal` saying what is wrong.
std::optional<PointFile> LoadPointFile(const std::string& path, page::PointFileRefusal& refusal);
// The `count` rows a count read from `reader` promises, into `file`'s table
// (and `count` into its count); false with `refusal` for a row missing from
// the file or a count the table has no rows for.
bool ReadPointRows(page::PointFileReader& reader, int count, PointFile& file, page::PointFileRefusal& refusal);
// POINTS, and for a count of 2 or more all five rows; other keys stay.
bool SavePointFile(const std::string& path, const PointFile& file);

// The two modes in config.ini (section VortexUT); a missing key gives 0.
int ReadMode(const std::string& iniPath, const char* key);
bool SaveMode(const std::string& iniPath, const char* key, int mode);
inline constexpr const char* kCollectModeKey = "COLType";
inline constexpr const char* kTrimModeKey = "TrimType";

}  // namespace vortexut
