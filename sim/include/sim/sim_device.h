// One simulated instrument on the line: a profile brought to life with its
// state, its address and the faults it has been told to make.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim/device_profile.h"
#include "sim/fault.h"
#include "sim/sim_frame.h"

namespace sim {

struct Outgoing {
    std::vector<std::uint8_t> bytes;   // the reply as it goes on the line
    int extraDelayMs = 0;              // beyond the usual turnaround
};

class SimDevice {
public:
    // hartRevision 0 keeps the profile's revision.
    SimDevice(const DeviceProfile& profile, std::uint8_t pollingAddress, std::uint8_t hartRevision = 0);

    // Short frames select by polling address, long frames by unique address.
    bool IsAddressed(const RequestFrame& request) const;
    // The answer to a request addressed to this device; nullopt when silent.
    std::optional<Outgoing> Answer(const RequestFrame& request);

    // `times` answers to `command` (or kAnyCommand) carry the fault; kAlways
    // keeps it.  A later fault for the same command replaces the earlier one.
    void SetFault(int command, const Fault& fault, int times = kAlways);
    // The same for the requests of `command` that `match` picks; these come
    // before the faults of the command alone.  A later fault for the same
    // command and match replaces the earlier one.
    void SetFault(int command, const RequestMatch& match, const Fault& fault, int times = kAlways);
    void ClearFaults();

    // Runs a command of the profile against the state, with no frame, address
    // or fault: what the device answers to that request data.
    CommandReply Respond(std::uint8_t command, std::span<const std::uint8_t> data);

    DeviceState& State() { return state_; }
    const DeviceState& State() const { return state_; }
    std::array<std::uint8_t, 5> LongAddress() const { return UniqueAddress(state_.identity); }

private:
    struct ArmedFault {
        Fault fault;
        int remaining;
    };
    struct MatchedFault {
        int command;
        RequestMatch match;
        ArmedFault armed;
    };
    std::optional<Fault> TakeFault(std::uint8_t command, std::span<const std::uint8_t> data);
    CommandReply Execute(const RequestFrame& request);
    std::vector<std::uint8_t> ReplyAddress(const RequestFrame& request) const;

    DeviceState state_;
    CommandTable commands_;
    std::map<int, ArmedFault> faults_;
    std::vector<MatchedFault> matchedFaults_;   // in the order they were set
};

}  // namespace sim
