// The monitor page frame without windows: what a variant is (its entry read,
// its command-33 requests, the fields each stage writes, its pacing) and the
// worker side that runs it against the host.  The worker only talks to the
// instrument, decodes and hands the dialog a copy of what it read (a
// Readings event); fields and trend are written on the UI thread.
#pragma once

#include "common/code_text.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/page_job.h"
#include "common/shared_decoders.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace monitor {

// Device-variable codes a monitor page may read with command 33 (0..64).
inline constexpr std::size_t kVariableCodes = 65;
inline constexpr int kLoopCurrent = 0;
inline constexpr int kPercent = 1;
inline constexpr int kPv = 2;
inline constexpr int kTemperature = 3;
inline constexpr int kSensor = 4;
inline constexpr int kSignalStrength = 64;

inline constexpr std::uint32_t kCyclePeriodMs = 3000;
inline constexpr std::uint8_t kPollingRetries = 1;
inline constexpr std::uint8_t kNormalRetries = 3;
inline constexpr std::uint8_t kSensorTypeSubCommand = 0x42;  // 'B'

// The page data table: one value and one unit item per device-variable code
// the variant reads, the sensor type and the configuration flags.
class MonitorData : public page::CDeviceData {
public:
    MonitorData();
    std::array<page::CHartEnumItem, kVariableCodes> VariableUnit{};
    std::array<page::CHartItem, kVariableCodes> VariableValue{};
    page::CHartEnumItem SensorType = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem FirstConfigByte = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem LevelFlags = page::CHartEnumItem::Flags(1);
    // The codes of the command-33 request in flight (kNoCodeAsked between
    // requests): a slot its reply stops short of goes unread when the code
    // it would carry is one the page does not show.
    std::array<std::atomic<int>, 4> asked{};
};

// Where a request slot's code comes from: a fixed code, or the code the user
// chose in the first or second selection box.
inline constexpr int kChosen1 = -1;
inline constexpr int kChosen2 = -2;
using RequestCodes = std::array<int, 4>;
inline constexpr int kNoCodeAsked = -3;

enum class Design {
    Posted,  // one event after each cycle; the dialog shows it and stages the trend pair
    Direct,  // an event after request A and one after the cycle; the dialog pushes the trend at once
};

enum class RequestC { None, WhenSecondFloat, Always };

// What a shown field takes from the readings.
enum class Source {
    Value,            // the value of `code`
    Unit,             // the unit text of `code`
    RangeUnit,        // the range unit text
    Lower,            // lower range value
    Upper,            // upper range value
    Damping,
    SensorTypeOrTemperature,  // the sensor type's name, or the temperature (code 3)
    Integer,          // the integer part of `code`'s value, "%d"
    ChosenValue,      // the value of the code chosen in selection box `code` (0 or 1)
    ChosenUnit,       // its unit text
};

struct Field {
    int control;
    Source source;
    int code = 0;
    int decimals = 3;  // -1: automatic
};

// One row of a selection box: the code it chooses, its text (a dictionary
// key, or the Chinese text itself where the page carries its own texts), the
// decimals of its value and whether it has a unit.
struct Choice {
    int code;
    const char* text;
    int decimals;
    bool unit = true;
};

struct Chooser {
    int combo;
    int valueControl;
    int unitControl;
    std::vector<Choice> rows;
    int initialRow;
};

enum class EntryFailureBox { ByKey, Chinese, None };

struct EntryRead {
    int progressRange = 4;
    bool handshake = false;
    // Command 15 when any of damping, range unit and range values is unread.
    bool command15 = true;
    // 202 'B' when the sensor type is unread (before command 33).
    bool sensorType = false;
    enum class Variables { Never, WhenUnitsUnread, Always } variables = Variables::Always;
    // 202 sub-command 0 when the level flags are unread (after command 33).
    bool levelFlags = false;
};

// A unit item's table.
struct UnitBinding {
    std::vector<int> codes;  // -1: the range unit item
    page::CodeTextTable table;
};

struct Variant {
    const char* name;    // the deliverable (its trend graph's form follows it)
    const char* pageId;  // shown on the third right double-click
    Design design;
    EntryRead entry;
    EntryFailureBox entryBox = EntryFailureBox::ByKey;
    std::vector<int> decodedCodes;  // codes of command 33 the page keeps
    std::vector<int> unshownCodes;  // of those, the codes the page decodes but never shows
    std::vector<UnitBinding> units;
    page::SharedDecoderSet decoders{};
    bool decodesLevelFlags = false;  // 201/202 sub-command 0 into the level flags
    bool decodesSensorType = false;  // 202/201 'B' into the sensor type

    RequestCodes requestA;
    RequestCodes requestB;
    RequestCodes requestC{};
    RequestC sendsC = RequestC::None;
    bool cFailureFailsCycle = true;

    // Posted design: a failure that follows a failure is not posted again.
    bool postsRepeatedFailures = true;
    bool pacesAfterFailure = false;  // failed cycles wait out the period too
    int sleepAfterCycleMs = 0;       // a pause after every cycle
    bool setsRetries = true;

    // Fields.
    std::vector<int> blankOnEnter;       // the enter action empties them (always written)
    std::vector<int> blankAtStart;       // polling starts by emptying them
    std::vector<Field> afterRequestA;    // direct design: as soon as request A is decoded
    std::vector<Field> onSuccess;        // after a successful cycle
    std::vector<int> blankOnFailure;     // after a failed cycle
    std::vector<int> blankOnLeave;       // leaving empties them (even when no worker runs)
    std::vector<int> rangeUnitControls;  // the range unit text after the entry read
    std::vector<int> sensorUnitControls; // the code-4 unit text after the entry read
    std::vector<int> blankAfterEntry;    // after the entry read
    // The sensor-type label: the entry read sets "type" or "temperature".
    int sensorTypeLabel = 0;
    int sensorTypeUnit = 0;
    // The second-float group follows bit 6 of the level flags, the level
    // label bit 5.
    std::vector<int> secondFloatGroup;
    int levelLabel = 0;
    std::vector<Chooser> choosers;
};

// A copy of what the page shows, taken after decoding.
struct Readings {
    std::array<float, kVariableCodes> value{};
    std::array<bool, kVariableCodes> valueValid{};
    std::array<std::string, kVariableCodes> unit{};
    float lower = 0, upper = 0, damping = 0;
    std::string rangeUnit;
    int sensorType = 0;
    bool levelFlagsValid = false;
    int levelFlags = 0;
    std::array<int, 2> chosen{};
};
Readings TakeReadings(const Variant& v, MonitorData& data, std::array<int, 2> chosen);

enum class EventKind {
    EntryDone,     // result: 1 polling follows, else the failure display
    PollStart,     // empty fields, trend scale, clear the trend
    AfterA,        // direct design: request A answered
    CycleDone,     // result of the cycle; secondOwed closes the direct trend step
    PollEnd,       // the trend is emptied
};

struct Event {
    EventKind kind;
    int result = 1;
    Readings readings;
};

// The direct design's trend feeding, decided on the UI thread: after request
// A the loop current goes to the first line alone and this cycle's PV is owed
// to the second at the cycle's end; once the first line holds 101 values both
// are appended at once, with the previous cycle's PV.
struct TrendStep {
    enum class Kind { None, First, Both, Second } kind = Kind::None;
    float first = 0;
    float second = 0;
};
inline constexpr std::size_t kTrendPairLimit = 101;

class DirectTrend {
public:
    void Reset() { owed_ = false; }
    TrendStep AfterRequestA(float current, float pv, std::size_t firstHistory);
    TrendStep CycleEnd();

private:
    bool owed_ = false;
    float previous_ = 0;
};

// The worker's clock: milliseconds and a pause.  Tests pass a fake one.
struct Clock {
    std::function<std::uint32_t()> now;
    std::function<void(int)> sleep;
    static Clock Real();
    // The real clock whose pauses end as soon as `job` is asked to stop, so
    // that the pacing wait sleeps through and still ends on a stop at once.
    static Clock Real(page::PageJob& job);
};

struct WorkerContext {
    const Variant& variant;
    MonitorData& data;
    page::HostLink& link;
    Clock clock;
    std::function<bool()> running;
    std::function<void(Event)> post;
    std::function<std::array<int, 2>()> chosen;
};

// The entry read: 1 success, 0 failure.  The caller posts its result.
int ReadEntryData(const WorkerContext& c);
// Task 25: entry read, then polling until `running` turns false.
int RunMonitorTask(const WorkerContext& c);

// Installs the variant's decoders and unit tables into `data`.
void Prepare(const Variant& v, MonitorData& data);

// "-0.000" .. "-0.000000" lose their sign; other texts stay.
std::string WithoutNegativeZero(std::string text);
// A field's text from the readings; nullopt: the field is left as it is.
std::optional<std::string> FieldText(const Field& f, const Readings& r, const Variant& v,
                                     const std::function<std::string(const char*)>& text);

// The unit tables of the monitor pages.
page::CodeTextTable PvUnitTable();           // 28 rows
page::CodeTextTable PvUnitTableNoDegF();     // 27 rows
page::CodeTextTable LevelUnitTable();        // 6
page::CodeTextTable DensityUnitTable();      // 9
page::CodeTextTable FlowPvUnitTable();       // 34
page::CodeTextTable TotalFlowRateUnitTable();      // 29
page::CodeTextTable TotalFlowQuantityUnitTable();  // 12
page::CodeTextTable FlowRateUnitTable();     // 36
page::CodeTextTable TotalUnitTable();        // 10

}  // namespace monitor
