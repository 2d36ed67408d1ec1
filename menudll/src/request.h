// The request and reply layer of the device menu library.  A page builds a
// request (HartRequest), hands it to SendCmd with the command number and
// reads the result from DeviceVars, into which the command's decoder copied
// the reply.  The host's five callbacks carry the transaction.
//
// Threads: the user-interface thread and, while their page or dialog is
// open, the library's workers send.  Handing the request to the host,
// running the command and fetching and decoding the reply are one step
// under the send lock, because the host takes request and command in two
// calls: no thread may slip its request in between.  DeviceVars has a lock
// of its own; readers take a copy.  The pages stop their worker before they
// send anything else, so the user-interface thread never waits on the send
// lock while a worker runs; SendCmd counts (and logs) every time it would.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/host_codes.h"
#include "common/link_errors.h"

namespace h7e2c {

struct DevVarSlot {
    std::uint8_t unit = 0;
    float value = 0.0f;
    bool operator==(const DevVarSlot&) const = default;
};

struct ConfigFloatPair {
    float first = 0.0f;
    float second = 0.0f;
    bool operator==(const ConfigFloatPair&) const = default;
};

struct DeviceVars {
    std::uint8_t manufacturerId = 0, universalRev = 0, deviceRev = 0, softwareRev = 0, hardwareRev = 0;
    std::array<std::uint8_t, 3> deviceId{};
    std::uint8_t pvUnit = 0;
    std::uint8_t pollAddress = 0;
    std::array<char, 33> message{};
    std::array<char, 9> tag{};
    std::array<char, 17> descriptor{};
    std::uint8_t dateDay = 0, dateMonth = 0, dateYear = 0;
    std::array<std::uint8_t, 3> sensorSerial{};
    std::uint8_t sensorLimitUnit = 0;
    float upperSensorLimit = 0, lowerSensorLimit = 0, minimumSpan = 0;
    std::uint8_t transferFunction = 0;
    float upperRangeValue = 0, lowerRangeValue = 0, damping = 0;
    std::uint8_t writeProtect = 0;
    std::array<std::uint8_t, 3> finalAssemblyNumber{};
    std::array<std::uint8_t, 32> longTag{};
    std::array<DevVarSlot, 4> devVar{};
    std::array<std::uint8_t, 4> addStatus{};
    float upperAlarmLimit = 0, lowerAlarmLimit = 0;
    std::uint8_t sensorTypeCode = 0, sensorWires = 0, cjMode = 0;
    float wireResistance = 0;
    std::array<float, 4> alarmLevel{};
    std::uint8_t outputMode = 0;
    std::array<std::uint8_t, 4> sensorSetupSel{};
    std::uint8_t configByte1 = 0, configByte2 = 0;
    float configValue1 = 0, configValue2 = 0;
    float configSub32Value = 0;
    std::array<ConfigFloatPair, 4> configPair{};
    std::uint8_t selfCheckFlags = 0;
    bool operator==(const DeviceVars&) const = default;
};

// A request's data: at most 120 bytes, zero where not set.
class HartRequest {
public:
    static constexpr std::size_t kMaxLength = 120;
    HartRequest() = default;
    explicit HartRequest(std::size_t length) { SetReqLength(length); }
    HartRequest& SetReqLength(std::size_t length);
    HartRequest& SetReqByte(std::size_t index, std::uint8_t value);
    HartRequest& SetReqFloat(std::size_t index, float value);   // big-endian
    std::size_t Length() const { return length_; }
    std::span<const std::uint8_t> Data() const { return {bytes_.data(), length_}; }

private:
    std::array<std::uint8_t, 128> bytes_{};
    std::size_t length_ = 0;
};

// The host's callbacks (GetHartHandle).
void SetHostCallbacks(menu_dll::SendCommandFn command, menu_dll::CopyReplyFn readReply,
                      menu_dll::SetRequestFn setRequest, menu_dll::AlwaysOneFn queryAddress,
                      menu_dll::ProgressFn progress);
void HartProgress(int commands);
int HartQueryAddress();

// How many of a reply's leading data bytes a page's step reads: all of the
// command's layout, unless the step names fewer.  A reply that holds what the
// step reads serves it; the fields it carries whole are stored, a field it
// cuts or lacks is left as it was.
constexpr std::size_t kWholeLayout = static_cast<std::size_t>(-1);
// Command 14 up to the minimum span: the serial number and the sensor limits
// with their unit.
constexpr std::size_t kUpToMinimumSpan = 12;
// Command 15 up to the write protection: the range, its unit, the transfer
// function and the damping.
constexpr std::size_t kUpToWriteProtection = 15;
// A read whose reply the step shows nothing of.
constexpr std::size_t kNothingUsed = 0;

// One transaction; 1 when the reply was accepted and decoded, else 0
// (DeviceVars then unchanged, and the failure kept for the box that tells it).
// `uses`: the data bytes of the reply the calling step reads; a reply that
// holds fewer fails as too short.
int SendCmd(int command, const HartRequest& request = HartRequest(), std::size_t uses = kWholeLayout);

// The host's entry point, which the host hands over through the exported
// SetExeFuncPointer.  The send callback answers only 1 or 0; through the
// entry point the library asks the host how a failed command ended and
// reads the program's texts for it.  Null: the library cannot tell, and
// every failure counts as the line's.
void SetHostEntry(plugin::ExeFunc entry);
// The text of the box after a failed command, and the failure forgotten
// (kept across threads: a worker's failure is told by the user-interface
// thread), in the program's language and naming the command: the
// instrument's refusal with its response code's text when it refused, else
// `lineFailure`, the page's own text, then on a line of its own what failed
// on the line (no answer, a garbled reply, a reply too short for the
// command's layout).
std::string FailureText(const std::string& lineFailure);
// The instrument's refusal of the last failed command in the program's
// language (its response code's text), the refusal forgotten; empty, and
// the failure kept for FailureText, when the command did not fail by a
// refusal.
std::string TakeRefusalText();

// Whether a reply with this response code is accepted for the command:
// code 0, and for command 35 also its warnings (8 set to nearest possible
// value, 14 span too small).
bool AcceptsResponse(int command, std::uint8_t responseCode);
// Decodes reply data (exactly the data bytes the reply counted) of the
// command into `vars`: each field the data hold whole, none that they cut.
// False, with `vars` untouched, when the data are shorter than the `uses`
// bytes the caller reads or than the command's layout, whichever is less; a
// command without decoder stores nothing.
bool DecodeReply(int command, std::span<const std::uint8_t> data, DeviceVars& vars, std::size_t uses = kWholeLayout);

// A copy of DeviceVars, and changes to it under its lock.
DeviceVars Vars();
void SetPollAddress(std::uint8_t address);
void ResetVarsForTesting();

// The library's workers announce themselves while they run; a send of the
// user-interface thread meanwhile is a fault in the page's order.
class WorkerScope {
public:
    WorkerScope();
    ~WorkerScope();
    WorkerScope(const WorkerScope&) = delete;
    WorkerScope& operator=(const WorkerScope&) = delete;
};
int UiSendsWhileWorkerRan();

}  // namespace h7e2c
