// The guided configurations of a sensor front end: each selects the sensor
// kind and, where the sensor needs it, measures through the instrument to
// choose the excitation current and the amplification, then sets the
// primary variable's unit when the sensor kind changed.  They run on the
// page's worker; their boxes go through `box` (which the page routes to the
// user-interface thread) and their waits through `sleep`.
#pragma once

#include "common/link_errors.h"
#include "sensorcfg/sensor_config.h"

#include <array>
#include <functional>
#include <span>
#include <string_view>

namespace sensorcfg {

constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconWarning = 0x30;
constexpr int kIdYes = 6;

// Everything a sequence reaches: the link, the page's table with its
// setting items (command 33 stores device variables 4 and 5 in the table's
// full form), the boxes and the waits.
struct SequenceContext {
    page::HostLink& link;
    page::CDeviceData& data;
    SensorItems& items;
    std::function<int(std::string_view textKey, std::string_view captionKey, unsigned type)> box;
    std::function<void(int milliseconds)> sleep;
    // The box after a failed run: the text by key, then how `outcome` (the
    // command that ended the run) failed: no answer, a garbled reply, a
    // refusal and its code.  Unset: `box` shows the text alone.
    std::function<int(std::string_view textKey, const page::CommandOutcome& outcome, unsigned type)> failureBox = {};

    int WorkMode() const;
    int ExcitationCode() const;
    float DeviceVariable(int code) const;   // 4 the sensor signal, 5 the converter count
};

// The wait before a measurement that follows a change of current or gain.
constexpr int kSettleMs = 1000;

// One constant-current run's working values.
struct ConstantCurrentRun {
    double chosenCurrent = 0;
    double firstCurrent = 0;
    double secondCurrent = 0;
    double ratio = 0;
    double offsetSignal = 0;
    double firstSignal = 0;
    double secondSignal = 0;
    int state = 0;        // 8 current chosen, 9 / 12 both points saturated in pass 1 / 2
    int fullScale = 0;
    std::int64_t converterCount = 0;
    int firstCode = 0;
    int secondCode = 0;
    int previousWorkMode = 0;
};

enum RunState { kCurrentChosen = 8, kSaturatedPass1 = 9, kSaturatedPass2 = 12 };

// The constant-current searches' editions, each with its own passes.
enum class SearchEdition { Base, T4, Gc4917 };

// How one pass judges its measured pair by the ratio k of the two points'
// signals to their currents' ratio: 0.98 .. 1.02 is linear (the chosen
// current `linearShare` of the first point's); inside [saturatedLow,
// saturatedHigh] both points saturated (on the `last` pass an error, which
// no later pair mends); between the two partly saturated; anything else
// `errorKey`.  A first difference of 0, or a difference below
// `leastFirst` / `leastSecond`, is no signal (`zeroKey`).
struct PairBands {
    double saturatedLow, saturatedHigh;
    const char* zeroKey;
    const char* errorKey;
    bool last;
    double linearShare;
    double leastFirst, leastSecond;
    bool secondAgainWhenSaturated;   // the second point's current set again before the last pass's error
};
std::span<const PairBands> PassesOf(SearchEdition edition);

// Evaluates the measured pair of `pass` (1 .. the edition's passes); 0
// after an error box.
int EvaluatePair(ConstantCurrentRun& run, SearchEdition edition, int pass, const SequenceContext& c);
// Command 44 with kPa and the refresh reads, unless the sensor was a bridge
// or ceramic sensor already; the last outcome.
int SetPressureUnit(const ConstantCurrentRun& run, const SequenceContext& c);

// The currents a constant-current search measures at, by front end: the
// gain it starts with, the first point and the second point of each pass,
// and the code of the current it chooses.
struct MeasuringPoint {
    double milliamps;
    std::uint8_t code;
};
struct CurrentSearchPlan {
    std::uint8_t firstGain;
    MeasuringPoint first;
    std::array<MeasuringPoint, 3> second;
    std::uint8_t (*codeForCurrent)(float milliamps);
};
const CurrentSearchPlan& BaseSearchPlan();
const CurrentSearchPlan& Tr4917SearchPlan();   // the 3.3 mA scale

int ConfigureConstantCurrent(ConstantCurrentRun& run, const SequenceContext& c,
                             const CurrentSearchPlan& plan = BaseSearchPlan());
// The 4917GC: one measuring pair (1.0 and 0.5 mA), codes by 0.1 mA bands,
// gain codes 0 .. 4.
int ConfigureConstantCurrentGc4917(ConstantCurrentRun& run, const SequenceContext& c);
// The T4: currents of 0.66, 0.427 and 0.323 mA on the 3.3 mA scale, each
// read back, gain codes 0 .. 2 at the end.
int ConfigureConstantCurrentT4(ConstantCurrentRun& run, const SequenceContext& c);
int ConfigureConstantVoltage(const SequenceContext& c);
// The T4: the unit first, a wider first window, gain codes up to 5.
int ConfigureConstantVoltageT4(const SequenceContext& c);
// The 4917GC: from gain 1 to at most 16, the excitation code left alone.
int ConfigureConstantVoltageGc4917(const SequenceContext& c);
int ConfigureCeramicCapacitance(const SequenceContext& c);
// `workMode` kPt100FourWire or kPt1000FourWire.
int ConfigureFourWireRtd(const SequenceContext& c, std::uint8_t workMode);
int ConfigureMagneticFlap(ConstantCurrentRun& run, const SequenceContext& c, float totalOhms);

// The sequences that only set the sensor kind: a confirmation, a chain of
// setting writes and reads, and, when the instrument had another kind
// before, the unit change with its refresh reads; then the final box.
struct SettingStep {
    bool read;             // a 202 read of `letter`, else a 201 write of `value`
    std::uint8_t letter;
    std::uint8_t value;
    // 0: `value` as it stands; n: the n-th value the caller supplies (what
    // the user chose on the page), `value` unused.
    std::uint8_t slot = 0;
};
struct SettingChain {
    const char* confirmKey;
    std::span<const SettingStep> steps;
    std::span<const std::uint8_t> sameKinds;   // previous work modes that skip the unit change
    int rangeSame, rangeChanged;
    std::uint8_t unit;
    bool displaySetup;      // command 165 first (the temperature display)
    bool commandOne;        // command 1 after the unit change
    // The final boxes' texts; no success key: no box on success.
    const char* successKey = "note_snsr_config_succeed";
    const char* failureKey = "note_snsr_config_failed";
    // The commands after a change of kind, in order, in place of the unit
    // change above when given: 44 takes `unit`, 165 the display set-up, 33
    // the signal read; any other goes without data.
    std::span<const std::uint8_t> refresh = {};
    // The writes name their bytes 5 to 19 as zero.
    bool zeroTail = false;
};
// `confirmKey` null: no question.  A 'D' write carries the code's
// complement.  `values`: what the steps' slots take.
int RunSettingChain(const SequenceContext& c, const SettingChain& chain, std::span<const std::uint8_t> values = {});

// The read of the sensor settings behind the enter and read buttons: host
// busy, the device check, the write protection where the page shows it
// before anything else, then each letter's 202 read (in mode 1 only those
// not read yet), a progress step after each.  The last outcome; the
// failure box is the caller's.
struct SettingsRead {
    int progressRange = 6;
    int stepAfterCheckMs = 50;   // the device check takes a step when slower
    bool writeProtectFirst = true;
    std::span<const std::uint8_t> letters;
};
// '@', 'A', 'B', 'D'; and with 'C' before 'D'.
std::span<const std::uint8_t> BaseLetters();
std::span<const std::uint8_t> LettersWithRate();
int ReadSensorSettings(page::HostLink& link, page::CDeviceData& data, SensorItems& items, Edition edition,
                       const SettingsRead& plan, int mode);
// The 4917 transmitters' Pt100 and magnetic-flap chains.
const SettingChain& Tr4917Pt100Chain();
const SettingChain& Tr4917FlapChain();
// The T4's: the settings read back after the kind is written.
const SettingChain& T4Pt100Chain();
const SettingChain& T4FlapChain();
// The Chinese-text transmitters': a bridge on constant current set up from
// gain 2 without a current search or a unit change; a constant-voltage
// bridge that always sets the unit; RTDs with the display set-up and
// command 1 every time and no success box; the chain always setting the unit.
int ConfigureConstantCurrentFixedGain(const SequenceContext& c);
int ConfigureConstantVoltageAlwaysUnit(const SequenceContext& c);
int ConfigureFourWireRtdAlwaysUnit(const SequenceContext& c, std::uint8_t workMode);
int ConfigureMagneticFlapAlwaysUnit(ConstantCurrentRun& run, const SequenceContext& c, float totalOhms);
// The key of the RTD runs' failure box there.
constexpr const char* kRtdFailedKey = "rtd_auto_config_failed";

// The T4's resistor chain of 50 .. 10000 ohm, checked before anything is sent.
int ConfigureMagneticFlapT4(const SequenceContext& c, float totalOhms);

// The step-class transmitters: a bridge on constant current measured for
// its resistance and its converter headroom (only the gain is chosen), the
// voltage-fed kinds with their own progress and excitation-code rules, the
// RTD without the display set-up and the resistor chain of 150 .. 10000
// ohm.  `responseTime`: the later front end with the response-time setting
// (written to normal before the kind changes), the bridge measured in its
// own work mode and switched to 1 mA when its resistance is low.
struct StepFrontEnd {
    bool responseTime;
};
constexpr std::uint8_t kNormalResponse = 0x55;
constexpr std::uint8_t kBridgeResistanceMode = 5;
int ConfigureBridgeStepped(const SequenceContext& c, const StepFrontEnd& e);
int ConfigureConstantVoltageStepped(const SequenceContext& c, const StepFrontEnd& e);
int ConfigureCeramicStepped(const SequenceContext& c, const StepFrontEnd& e);
int ConfigureFourWireRtdStepped(const SequenceContext& c, const StepFrontEnd& e, std::uint8_t workMode);
int ConfigureMagneticFlapStepped(const SequenceContext& c, const StepFrontEnd& e, float totalOhms);
// The gain code a chain of `totalOhms` gets there.
std::uint8_t FlapGainForResistance(float totalOhms);
// The gain the bridge's headroom allows: powers of two 0 .. 7 from
// 8388607 / (1.2 x distance) truncated to a whole number.
std::uint8_t HeadroomGain(std::int64_t count);
// The code the bridge's voltage headroom allows (resistance 1000 .. 2500
// ohm): (R x 0.5 - 400) / |signal| truncated, codes 2 .. 7.
std::uint8_t BridgeVoltageGain(double bridgeOhms, double signal);

// The accepted total resistance of a resistor chain, in ohm.
constexpr float kMinChainOhms = 150.0f;
constexpr float kMaxChainOhms = 15000.0f;
// The step-class transmitters measure a chain of at most this.
constexpr float kMaxSteppedChainOhms = 10000.0f;

}  // namespace sensorcfg
