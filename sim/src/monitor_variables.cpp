/*
 * Answers command 33 with simulated device variables that swing around a rest value, so that a
 * monitoring host sees moving readings. AddMonitorCommands picks a variable list by profile name,
 * and the handler made by VariablesCommand turns the requested codes into six-byte slots. A step
 * counter kept in the device state drives the values, and pinned units or values, also state
 * records, override what the list gives. For some profiles command 202 also gains a sensor type
 * sub-code in front of its earlier handler.
 */
#include "sim/monitor_variables.h"

#include "record_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sim::monitor {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kNoUnit = 250;
constexpr std::uint8_t kLoopCurrentCode = 0;
constexpr std::uint8_t kSensorTypeSub = 0x42;
constexpr float kStepsPerTurn = 12.0f;

// Units (HART codes).
constexpr std::uint8_t mA = 39, percent = 57, kPa = 12, degC = 32, mm = 49, hz = 38, m3h = 19, m3 = 43,
                       gcm3 = 91, none = 251;

std::vector<Variable> LevelVariables() {
    return {{0, mA, 10.0f, 3.0f},   {1, percent, 37.5f, 18.0f}, {2, mm, 1500.0f, 700.0f},
            {4, mm, 1510.0f, 700.0f}, {7, mA, 14.0f, 2.0f},     {8, percent, 62.5f, 12.0f},
            {9, mm, 2500.0f, 500.0f}, {11, mm, 2510.0f, 500.0f}, {64, none, 87.6f, 4.0f}};
}

std::vector<Variable> DensityVariables() {
    return {{0, mA, 12.0f, 2.0f},   {1, percent, 50.0f, 12.0f}, {2, gcm3, 1.05f, 0.05f},
            {3, degC, 21.0f, 2.0f}, {4, hz, 1234.5f, 20.0f},   {8, mA, 9.0f, 1.0f},
            {9, percent, 31.0f, 6.0f}, {10, degC, 20.0f, 1.0f}, {12, gcm3, 1.05f, 0.05f},
            {14, 105, 12.5f, 2.0f}};
}

std::vector<Variable> TotalFlowVariables() {
    return {{0, mA, 12.0f, 3.0f}, {1, percent, 50.0f, 18.0f}, {2, m3h, 40.0f, 15.0f},
            {4, hz, 180.0f, 60.0f}, {5, m3, 12345.6f, 10.0f}, {6, m3, 0.0f, 0.0f}, {7, m3, 12345.6f, 10.0f}};
}

}  // namespace

// At rest 12 mA is 50 percent of a 4..20 mA loop, and at the peak 16 mA is 75 percent, so current
// and percentage agree at each step. Change them together.
std::vector<Variable> PressureVariables() {
    return {{0, mA, 12.0f, 4.0f}, {1, percent, 50.0f, 25.0f}, {2, kPa, 50.0f, 25.0f},
            {3, degC, 24.5f, 1.5f}, {4, kPa, 50.2f, 25.0f}, {5, degC, 25.0f, 0.5f}};
}

std::string PinnedValueRecord(std::uint8_t code) { return "monitor/pin/value/" + std::to_string(code); }
std::string PinnedUnitRecord(std::uint8_t code) { return "monitor/pin/unit/" + std::to_string(code); }

void PinValue(DeviceState& state, std::uint8_t code, float value) {
    Bytes& record = MutableRecord(state, PinnedValueRecord(code), 4);
    PutFloat(record, 0, value);
}

void PinUnit(DeviceState& state, std::uint8_t code, std::uint8_t unit) {
    MutableRecord(state, PinnedUnitRecord(code), 1)[0] = unit;
}

// Step 0 gives the rest value, step 3 (a quarter turn) rest plus swing and step 9 rest minus
// swing: 50 with swing 25 runs from 25 to 75.
float ValueAt(const Variable& v, std::uint8_t step) {
    constexpr float kTurn = 6.2831853f;
    return v.rest + v.swing * std::sin(kTurn * static_cast<float>(step) / kStepsPerTurn);
}

CommandEntry VariablesCommand(std::vector<Variable> variables) {
    CommandEntry entry;
    entry.handler = [variables](DeviceState& s, std::span<const std::uint8_t> request) {
        if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
        Bytes& stepRecord = MutableRecord(s, kStepRecord, 1);
        // Only a request that starts with the loop current code moves the step on, so requests for
        // other codes that follow it are answered from the same step.
        if (request[0] == kLoopCurrentCode) ++stepRecord[0];
        const std::uint8_t step = stepRecord[0];
        Bytes reply;
        // Two codes give 12 reply bytes; codes after the fourth are ignored.
        for (std::size_t k = 0; k < request.size() && k < 4; ++k) {
            const std::uint8_t code = request[k];
            Bytes slot{code, kNoUnit};
            slot.resize(6, 0);
            for (const Variable& v : variables)
                if (v.code == code) {
                    slot[1] = v.unit;
                    PutFloat(slot, 2, ValueAt(v, step));
                }
            // Pins are applied last so that they win over the list, and unit and value can be
            // pinned separately, even for a code the list lacks.
            if (const auto unit = Record(s, PinnedUnitRecord(code)); unit.size() == 1) slot[1] = unit[0];
            if (const auto value = Record(s, PinnedValueRecord(code)); value.size() == 4)
                std::copy(value.begin(), value.end(), slot.begin() + 2);
            reply.insert(reply.end(), slot.begin(), slot.end());
        }
        return CommandReply{kOk, reply};
    };
    return entry;
}

void AddSensorType(DeviceProfile& profile) {
    // Copied out before it is replaced, else the new handler would end up calling itself. Indexing
    // creates command 202 if the profile has none; base is then empty and other sub-codes get
    // kInvalidSelection.
    const CommandHandler base = profile.commands[202].handler;
    profile.commands[202].handler = [base](DeviceState& s, std::span<const std::uint8_t> request) {
        if (request.size() >= 3 && GuardOk(request) && request[2] == kSensorTypeSub)
            return CommandReply{kOk, {kSensorTypeSub, ByteAt(Record(s, kSensorTypeRecord), 0)}};
        return base ? base(s, request) : CommandReply{kInvalidSelection, {}};
    };
}

void AddMonitorCommands(std::vector<DeviceProfile>& profiles) {
    for (DeviceProfile& p : profiles) {
        if (p.name == "b711" || p.name.rfind("b711r", 0) == 0) {
            p.commands[33] = VariablesCommand(PressureVariables());
            AddSensorType(p);
        } else if (p.name == "b713" || p.name == "73k5") {
            p.commands[33] = VariablesCommand(LevelVariables());
        } else if (p.name == "density") {
            p.commands[33] = VariablesCommand(DensityVariables());
        } else if (p.name == "b712t") {
            p.commands[33] = VariablesCommand(TotalFlowVariables());
        }
    }
}

}  // namespace sim::monitor
