// The vortex parameter page kind without windows: its two forms as data,
// the data table and its decoders, the read and write jobs over the host
// link, the checks of typed input, the pulse frequencies, the totaliser
// reset, and the configuration sets with their file.  The dialog
// (vortex_dlg.h) snapshots the controls on the UI thread, runs a job on the
// worker and shows its result on the UI thread.
#pragma once

#include "common/code_text.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/typed_value.h"
#include "common/write_progress.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vortex {

// Control ids (template 12000 and the set dialog's 12002).
enum ControlId : int {
    kMedium = 12000, kLowerFlow = 12001, kUpperFlow = 12002, kMaxGain = 12003, kMeterFactor = 12004,
    kCaliber = 12005, kWorkMode = 12006, kPulseUnit = 12007, kPulseFactor = 12008, kPulseCoefficient = 12009,
    kStdDensity = 12010, kPressure = 12011, kRead = 12012, kWrite = 12013, kTemperature = 12014,
    kFlowMode = 12015, kResetTotal = 12016, kEditSets = 12017, kAutoGain = 12018, kTitle = 12019,
    kLabelTemperature = 12020, kStartSuppression = 12021, kLabelFlowCoefficient = 12022,
    kLabelPressure = 12023, kFlowCoefficient = 12024, kGroupWork = 12025, kGroupPulse = 12026,
    kLabelStdDensity = 12027, kLabelLowerFlow = 12028, kLabelUpperFlow = 12029, kLabelMaxGain = 12030,
    kLabelMeterFactor = 12031, kLabelMedium = 12032, kLabelCaliber = 12033, kLabelWorkMode = 12034,
    kLabelChannels = 12035, kLabelPulseUnit = 12036, kLabelPulseFactor = 12037, kLabelPulseCoefficient = 12038,
    kLabelLiquidDensity = 12039, kLabelFlowMode = 12040, kLabelAutoGain = 12041, kLabelStartSuppression = 12042,
    kUnitStdDensity = 12043, kModeText = 12044, kGroupFlowCoefficient = 12045, kUnitLowerFlow = 12047,
    kUnitUpperFlow = 12048, kRuleTop = 12049, kUnitMeterFactor = 12050, kPulseFactorNote = 12051,
    kPulseCoefficientNote = 12052, kUnitLowerFrequency = 12053, kUnitUpperFrequency = 12054,
    kUnitLiquidDensity = 12055, kRule2 = 12056, kRule3 = 12057, kRule4 = 12058, kLiquidDensity = 12059,
    kChannelX1 = 12060, kChannelX2 = 12061, kChannelX3 = 12062, kUnitPressure = 12063,
    kUnitTemperature = 12064, kRule5 = 12065, kRule6 = 12066, kLowerFrequency = 12067, kUpperFrequency = 12068,
    kUnitCustomCaliber = 12069, kCustomCaliber = 12070, kRule7 = 12071, kFlowCoefficientRange = 12072,
    kReEnter = 4008, kEnterFailedNote = 4009,
};

constexpr unsigned kEditCursor = 12001;

enum TaskId : int { kTaskRead = 2, kTaskWrite = 3, kTaskEnter = 7 };

// VortexParameterPage01 (the full instrument) and VortexParameterPage02
// (the early firmware without automatic gain, start suppression, custom
// caliber and flow coefficient).
enum class Form { Full, V1 };

struct Variant {
    Form form;
};

const Variant& Variant01();
const Variant& Variant02();

// Both pages name themselves alike in the page-id box.
constexpr const char* kPageId = "VortexParameterPage02";
constexpr const char* kPageIdCaption = "提示";
constexpr int kCustomCaliberCode = 19;
constexpr int kSetCount = 19;

// --- tables -----------------------------------------------------------------

page::CodeTextTable FlowModeTable();
page::CodeTextTable WorkModeTable();
page::CodeTextTable PulseUnitTable();
page::CodeTextTable MediumTable();
page::CodeTextTable AutoGainTable();
page::CodeTextTable StartSuppressionTable();
// "(Liquid QV)" .. "(SAT Steam P)", "(Unknown)" for any other code.
const char* ModeText(int flowMode);
bool IsLiquidMode(int flowMode);

// --- the data table -----------------------------------------------------------

class VortexData : public page::CDeviceData {
public:
    explicit VortexData(const Variant& v);

    // Command 144 has the value-set layout other flow pages read too: byte 1
    // (the flow mode here), selector 0 a code and two floats, selector 1
    // three code-and-float pairs.
    page::CHartEnumItem& FlowMode = ValueSetSelector;
    page::CHartItem& LiquidDensity = ValueSet0Value[0];
    page::CHartItem& StdDensity = ValueSet1Value[0];
    page::CHartItem& Pressure = ValueSet1Value[1];
    page::CHartItem& Temperature = ValueSet1Value[2];
    page::CHartEnumItem Channels = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem MaxGain = page::CHartEnumItem::Unsigned(2);
    page::CHartEnumItem StartSuppression{1};
    page::CHartEnumItem WorkMode{1};
    page::CHartEnumItem AutoGain{1};
    page::CHartEnumItem CaliberCode{1};
    page::CHartEnumItem Medium{1};
    page::CHartItem PulseCoefficient;
    page::CHartEnumItem PulseUnit{1};
    page::CHartEnumItem CustomCaliber = page::CHartEnumItem::Unsigned(2);
    page::CHartItem MeterFactor;
    page::CHartItem LowerFlow;
    page::CHartItem UpperFlow;
    page::CHartItem FlowCoefficient;
    // Kept, not shown.
    page::CHartEnumItem Block3 = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem Block5 = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem Block9{1};
    page::CHartEnumItem Block18{1};
    page::CHartEnumItem Block23 = page::CHartEnumItem::Flags(1);
    // 201/202 sub-code 0 land in the table's ConfigFlags, 202 sub-code 255
    // in its ConfigCodes.
    page::CHartItem Config48;
};

// --- what the user typed, taken on the UI thread when a job starts ---------

struct FieldInput {
    bool changed = false;
    std::string text;                  // as typed
    std::optional<double> value;       // the typed number when changed, else the shown value
    std::string field;                 // the field's name as its label reads, for refusals
};

struct ComboInput {
    bool changed = false;
    int code = 0;                      // 0 when nothing is selected
    std::string field;                 // the field's name as its label reads
};

struct Snapshot {
    ComboInput medium, caliber, workMode, autoGain, startSuppression, pulseUnit, flowMode;
    bool channelsChanged = false;      // a channel check box was clicked (or a set applied)
    std::uint8_t channels = 0;         // X1 4, X2 2, X3 1
    std::string channelsField;         // the channels' name as their label reads
    FieldInput maxGain, lowerFlow, upperFlow, meterFactor, pulseFactor, pulseCoefficient;
    FieldInput stdDensity, pressure, temperature, liquidDensity, customCaliber, flowCoefficient;
};

// Why a Write is refused before anything is sent; the field to focus.
// Either the page's own text or what the typed-value rule found wrong.
struct Refusal {
    // The dictionary key of the page's own text for the case, when it has one.
    std::string key;
    int control = 0;
    std::optional<page::TypedValue> typed;
    std::string field;
};

// The page's own texts for a custom caliber or a flow coefficient past its
// bounds, in the program's language.
constexpr const char* kCustomCaliberRefusal = "err_custom_caliber_range";
constexpr const char* kFlowCoefficientRefusal = "err_flow_coefficient_range";
constexpr const char* kReadFailed = "错误: 读取命令发送失败!";
constexpr const char* kWriteFailed = "错误: 命令发送失败!";
constexpr const char* kErrorCaption = "错误";
constexpr const char* kNoteCaption = "提示";

// The largest gain the amplifier block carries (16 bits).
constexpr std::int64_t kLargestGain = 65535;

// The checks of a Write on the UI thread; nothing when the input may go.
std::optional<Refusal> CheckInput(const Variant& v, const Snapshot& s);

// --- jobs (worker thread) ---------------------------------------------------

enum class ReadMode { Missing = 1, Everything = 2 };

// The commands in order; the first that fails ends the job (its result).
int ReadVortexParameters(const Variant& v, VortexData& data, page::HostLink& link, ReadMode mode);
struct JobOutcome;
// The steps whose fields changed; 1 when nothing was to be sent.  How far a
// failed write got goes to `progress` (its taken and notWritten).
int WriteVortexParameters(const Variant& v, VortexData& data, page::HostLink& link, const Snapshot& s,
                          JobOutcome* progress = nullptr);

struct JobOutcome {
    int result = 0;
    bool writeProtected = false;
    // A write that failed: the steps the instrument took and those it did
    // not (the failed one and every later one), by their fields' names.
    std::vector<page::StepNames> taken, notWritten;
};
// The job of a task; after a good job the write protection (which may send
// 15) for the page's inputs.
JobOutcome RunJob(const Variant& v, VortexData& data, page::HostLink& link, int taskId, const Snapshot& s);

// The totaliser reset (143): 1 when the instrument took it.
int ResetTotal(page::HostLink& link);

// --- showing ----------------------------------------------------------------

// The vortex frequencies at the lower and upper flow, in Hz.
std::pair<std::uint16_t, std::uint16_t> ComputePulseFrequencies(double k, double lowerFlow, double upperFlow);
// A float as a 16-bit unsigned number: the whole part, 0 below, 65535 above
// (NaN gives 0); in-range values unchanged.
std::uint16_t ClampToUInt16(double value);
// 1/x for the pulse factor and coefficient fields: 0 when x is 0 or the
// quotient is not finite.
double Reciprocal(double x);

// --- configuration sets -------------------------------------------------------

struct SetHalf {
    std::array<int, 3> channels{};     // X1, X2, X3: 1 on
    float lowerFlow = 0.0f;
    int gain = 0;
    float k = 0.0f;
};

struct VortexSet {
    int caliber = 0;
    SetHalf gas;
    SetHalf liquid;
};

using VortexSets = std::array<VortexSet, kSetCount>;

const VortexSets& DefaultVortexSets();

// The set file beside the program.
std::string VortexSetsPath();

struct SetFileState {
    bool userSets = false;             // the flag: use the user's sets
    VortexSets user{};                 // the user's sets (as last read)
};

// A value of the set file that is not a number.
struct SetFileProblem {
    std::string path;
    std::string section;
    std::string key;
    std::string text;
    page::TypedValue read;
};

// Reads the flag and, when it is 1, the user's sets; a missing file leaves
// `state` as it is, and so does a file with a value that is not a number
// (the problem is returned; a missing key reads 0).
std::optional<SetFileProblem> LoadVortexSets(const std::string& path, SetFileState& state);
// The problem told to the user, in the program's language.
std::string SetFileProblemText(const page::HostLink& link, const SetFileProblem& problem);
// The flag alone (atoi of its text is 1).
bool ReadUserSetFlag(const std::string& path);
// The 19 sections and the flag "1" in one replace of the file; false when
// the file could not be written (it is then unchanged).
bool SaveVortexSets(const std::string& path, const VortexSets& sets);
// The flag "0" only.
bool RestoreDefaultSets(const std::string& path);

// What choosing a caliber and medium puts into the page's fields.
struct SetFields {
    double meterFactor;
    double pulseCoefficient;
    double pulseFactor;
    int maxGain;
    double lowerFlow;
    double upperFlow;
    std::uint8_t channels;             // X1 4, X2 2, X3 1
};
SetFields FieldsOfSet(const VortexSet& set, bool gas);

}  // namespace vortex
