/*
 * Simulates one instrument on the bus: it turns a request frame into reply bytes and can spoil the
 * reply with an armed fault. Answer takes at most one fault, runs the command through Respond on
 * the device's own state, alters the reply's fields, builds the frame and then alters its raw
 * bytes where the fault asks for that. Faults bound to request data are kept apart from those
 * bound to a command alone and are looked up first. Answer does not test the address, so
 * IsAddressed has to be asked separately.
 */
#include "sim/sim_device.h"

#include <algorithm>
#include <optional>

namespace sim {

namespace {

constexpr std::uint8_t kCommandNotImplemented = 64;
constexpr std::size_t kReplyPreambles = 5;
constexpr std::uint8_t kAddressIdentifierMask = 0x3F;   // without master and burst bits
constexpr std::uint8_t kMasterBit = 0x80;

// Bytes of a reply that is no reply: the first one is no known delimiter.
constexpr std::uint8_t kGarbage[] = {0x55, 0xAA, 0x13, 0x37, 0x00, 0x42, 0x99};

}  // namespace

// Commands, identity and records are copied, so what a request changes stays in this device and
// does not reach the profile. A hartRevision of 0 keeps the profile's own revision.
SimDevice::SimDevice(const DeviceProfile& profile, std::uint8_t pollingAddress, std::uint8_t hartRevision)
    : commands_(profile.commands) {
    state_.identity = profile.identity;
    if (hartRevision != 0) state_.identity.hartRevision = hartRevision;
    state_.pollingAddress = pollingAddress;
    state_.tag = profile.tag;
    state_.descriptor = profile.descriptor;
    state_.date = profile.date;
    state_.records = profile.records;
}

namespace {
// Response codes that report the command as not carried out: a
// communication error, or a command-specific error.  The warnings (8, 14,
// 24 to 27, 30, 31, 96 to 111) come with the command done.
bool IsErrorCode(std::uint8_t code) {
    if (code == 0) return false;
    // The top bit marks a communication error, whatever the lower bits say: 0x88 is an error
    // although 8 alone is a warning.
    if (code & 0x80) return true;
    const bool warning = code == 8 || code == 14 || (code >= 24 && code <= 27) || code == 30 || code == 31 ||
                         (code >= 96 && code <= 111);
    return !warning;
}
}  // namespace

CommandReply SimDevice::Respond(std::uint8_t command, std::span<const std::uint8_t> data) {
    const auto it = commands_.find(command);
    if (it == commands_.end()) return CommandReply{kCommandNotImplemented, {}};
    // A handler takes precedence over the entry's fixed data, which is used only when no handler
    // is set.
    if (it->second.handler) return it->second.handler(state_, data);
    return CommandReply{0, it->second.data};
}

bool SimDevice::IsAddressed(const RequestFrame& request) const {
    if (request.address.empty()) return false;
    // A short frame carries one address byte, and the master and burst bits in it must not affect
    // the comparison.
    if (!request.longFrame) return (request.address[0] & kAddressIdentifierMask) == state_.pollingAddress;
    if (request.address.size() != 5) return false;
    const std::array<std::uint8_t, 5> own = LongAddress();
    // Only the first byte carries the two flag bits, so the other four must match exactly.
    return (request.address[0] & kAddressIdentifierMask) == (own[0] & kAddressIdentifierMask) &&
           std::equal(own.begin() + 1, own.end(), request.address.begin() + 1);
}

// Arming a command again replaces both its fault and its remaining count; 0 disarms it.
void SimDevice::SetFault(int command, const Fault& fault, int times) {
    if (times == 0) {
        faults_.erase(command);
        return;
    }
    faults_[command] = ArmedFault{fault, times};
}

void SimDevice::SetFault(int command, const RequestMatch& match, const Fault& fault, int times) {
    const auto same = std::find_if(matchedFaults_.begin(), matchedFaults_.end(), [&](const MatchedFault& f) {
        return f.command == command && f.match == match;
    });
    // The old entry is removed and the new one appended, so arming again also moves it to the end
    // of the search order. With times 0 only the removal happens.
    if (same != matchedFaults_.end()) matchedFaults_.erase(same);
    if (times != 0) matchedFaults_.push_back(MatchedFault{command, match, ArmedFault{fault, times}});
}

void SimDevice::ClearFaults() {
    faults_.clear();
    matchedFaults_.clear();
}

// Uses up one count of the fault it returns. Among matched faults the one armed first wins, even
// if it is for any command; among the others the exact command goes before kAnyCommand. When a
// matched fault fires, the counts of the others stay untouched.
std::optional<Fault> SimDevice::TakeFault(std::uint8_t command, std::span<const std::uint8_t> data) {
    const auto matched = std::find_if(matchedFaults_.begin(), matchedFaults_.end(), [&](const MatchedFault& f) {
        return (f.command == command || f.command == kAnyCommand) && f.match.Matches(data);
    });
    if (matched != matchedFaults_.end()) {
        // Copied before the erase below, which would destroy it.
        const Fault fault = matched->armed.fault;
        // With a count of 2 the first request leaves 1 and the second reaches 0 and removes the
        // entry. A kAlways entry is never counted down.
        if (matched->armed.remaining != kAlways && --matched->armed.remaining <= 0) matchedFaults_.erase(matched);
        return fault;
    }
    auto it = faults_.find(command);
    if (it == faults_.end()) it = faults_.find(kAnyCommand);
    if (it == faults_.end()) return std::nullopt;
    const Fault fault = it->second.fault;
    if (it->second.remaining != kAlways && --it->second.remaining <= 0) faults_.erase(it);
    return fault;
}

CommandReply SimDevice::Execute(const RequestFrame& request) {
    return Respond(request.command, request.data);
}

std::vector<std::uint8_t> SimDevice::ReplyAddress(const RequestFrame& request) const {
    // The single address byte goes back unchanged, flag bits included. The request must have an
    // address, as its first byte is read in both forms.
    if (!request.longFrame) return {request.address[0]};
    const std::array<std::uint8_t, 5> own = LongAddress();
    std::vector<std::uint8_t> address(own.begin(), own.end());
    // The master bit is taken from the request and the burst bit is cleared: request byte 0xE6 and
    // own byte 0x26 give 0xA6.
    address[0] = static_cast<std::uint8_t>((request.address[0] & kMasterBit) | (own[0] & kAddressIdentifierMask));
    return address;
}

std::optional<Outgoing> SimDevice::Answer(const RequestFrame& request) {
    // A device answers short frames only for its identity (command 0).
    if (!request.longFrame && request.command != 0) return std::nullopt;
    const std::optional<Fault> fault = TakeFault(request.command, request.data);
    // Returns before the command runs, so a request left unanswered changes no state, though it
    // has used up a count of the fault.
    if (fault && fault->kind == FaultKind::NoAnswer) return std::nullopt;

    // An instrument that refuses a command with an error code leaves its
    // state as it was; only a warning code comes with the command carried out.
    const bool refused = fault && fault->kind == FaultKind::ResponseCode && IsErrorCode(fault->responseCode);
    std::optional<DeviceState> before;
    // The command still runs on the live state, because the reply keeps its data under a code
    // without the top bit; the copy is put back afterwards.
    if (refused) before = state_;
    CommandReply reply = Execute(request);
    if (before) state_ = std::move(*before);
    std::vector<std::uint8_t> address = ReplyAddress(request);
    std::uint8_t command = request.command;
    std::size_t preambles = kReplyPreambles;
    Outgoing out;
    if (fault) {
        switch (fault->kind) {
        case FaultKind::ResponseCode:
            reply.responseCode = fault->responseCode;
            // A communication error is reported with the status bytes alone.
            if (reply.responseCode & 0x80) reply.data.clear();
            break;
        case FaultKind::WrongCommand:
            // Command 255 wraps to 0, which still differs from the one requested.
            command = static_cast<std::uint8_t>(command + 1);
            break;
        case FaultKind::WrongAddress:
            // XOR with a nonzero value changes the byte in every case. In a short frame this is
            // the only address byte.
            address.back() = static_cast<std::uint8_t>(address.back() ^ 0x5A);
            break;
        case FaultKind::OversizeCount:
            reply.data.resize(127);   // with the two status bytes: 129
            break;
        case FaultKind::SinglePreamble:
            preambles = 1;
            break;
        case FaultKind::Late:
            out.extraDelayMs = fault->delayMs;
            break;
        case FaultKind::ShortData:
            // Only shortens: a negative dataBytes or a reply already that short leaves the data as
            // it is.
            if (fault->dataBytes >= 0 && reply.data.size() > static_cast<std::size_t>(fault->dataBytes))
                reply.data.resize(static_cast<std::size_t>(fault->dataBytes));
            break;
        default:
            break;
        }
    }
    // A reply holds at most 255 data bytes; a handler's longer answer is cut.
    if (reply.data.size() > 253) reply.data.resize(253);
    // The device status is read after a refused command has been undone, so it is the status from
    // before the request.
    out.bytes = BuildReplyFrame(request.longFrame, address, command, reply.responseCode, state_.deviceStatus,
                                reply.data, preambles);
    if (fault) {
        switch (fault->kind) {
        case FaultKind::Garbage:
            out.bytes.resize(preambles);
            out.bytes.insert(out.bytes.end(), std::begin(kGarbage), std::end(kGarbage));
            break;
        case FaultKind::BadCheck:
            // Flips one bit of the last byte, the check, and leaves the rest of the frame intact.
            out.bytes.back() ^= 0x01;
            break;
        case FaultKind::Truncated:
            // Keeps the preambles and half of what follows: 17 bytes with 5 preambles become 5 +
            // 12 / 2 = 11.
            out.bytes.resize(preambles + (out.bytes.size() - preambles) / 2);
            break;
        case FaultKind::EmptyReply:
        case FaultKind::CodeOnlyReply: {
            // Delimiter, address, command, then the count, the response
            // code when the count keeps it, and the check.
            const std::size_t header = preambles + 1 + address.size() + 1;
            // With 5 preambles the cut falls after 5 + 1 + 5 + 1 = 12 bytes in a long frame and
            // after 8 in a short one.
            out.bytes.resize(header);
            if (fault->kind == FaultKind::EmptyReply) {
                out.bytes.push_back(0);
            } else {
                out.bytes.push_back(1);
                out.bytes.push_back(reply.responseCode);
            }
            // The check is computed anew over everything after the preambles, so the frame is
            // wrong only in its missing status bytes and not in its check.
            out.bytes.push_back(XorCheck(std::span(out.bytes).subspan(preambles)));
            break;
        }
        default:
            break;
        }
    }
    return out;
}

}  // namespace sim
