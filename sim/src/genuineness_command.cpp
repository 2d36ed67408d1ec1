/*
 * Answers a genuineness challenge as the simulated device would, and can spoil the answer on
 * purpose. The reply is built in order from the challenge's prefix, the answer words and the
 * signature. A shared control selects at most one fault per request, so whoever holds it can
 * change the behaviour after the command is installed.
 */
#include "sim/genuineness_command.h"

#include "platform/implementation_settings.h"
#include "protocol/genuineness.h"

#include <algorithm>

namespace sim {

namespace {
constexpr std::uint8_t kTooFewDataBytes = 5;

// The challenge as this instrument reads it: its own identifier in the
// places the page put the one it believes in.
hart::Challenge AsOwn(std::span<const std::uint8_t, hart::kChallengeSize> challenge, std::uint32_t deviceId) {
    hart::Challenge own{};
    std::copy(challenge.begin(), challenge.end(), own.begin());
    // Spreads the low 24 bits over alternate bytes: id 0x123456 puts 0x12 at 3, 0x34 at 5 and 0x56
    // at 7.
    own[3] = static_cast<std::uint8_t>(deviceId >> 16);
    own[5] = static_cast<std::uint8_t>(deviceId >> 8);
    own[7] = static_cast<std::uint8_t>(deviceId);
    return own;
}
}  // namespace

CommandEntry GenuinenessCommand(std::shared_ptr<GenuinenessControl> control) {
    if (!control) control = std::make_shared<GenuinenessControl>();
    CommandEntry entry;
    entry.handler = [control](DeviceState& state, std::span<const std::uint8_t> request) {
        if (request.size() != hart::kChallengeSize) return CommandReply{kTooFewDataBytes, {}};
        const auto challenge = request.first<hart::kChallengeSize>();
        // Loaded once, so a change made meanwhile cannot mix two faults in one reply.
        const GenuinenessFault fault = control->fault.load();

        std::vector<std::uint8_t> data(challenge.begin(), challenge.begin() + hart::kGenuinenessPrefixSize);
        if (fault == GenuinenessFault::WrongPrefix) data[0] ^= 0xFF;

        hart::Answer answer = hart::GenuinenessAnswer(AsOwn(challenge, state.identity.deviceId));
        if (fault == GenuinenessFault::WrongAnswer) {
            // Relations count from 1; the clamp keeps the index inside the answer.
            const int relation = std::clamp(control->relation.load(), 1, static_cast<int>(hart::kAnswerWords));
            answer[static_cast<std::size_t>(relation - 1)] += 1;
        }
        // Words are sent high byte first.
        for (const std::uint16_t word : answer) {
            data.push_back(static_cast<std::uint8_t>(word >> 8));
            data.push_back(static_cast<std::uint8_t>(word));
        }
        if (fault == GenuinenessFault::ShortReply) return CommandReply{0, data};

        const auto& signature = korvane::GetImplementationSettings().genuinenessSignature;
        data.insert(data.end(), signature.begin(), signature.end());
        if (fault == GenuinenessFault::WrongSignature) data.back() ^= 0x20;
        return CommandReply{0, data};
    };
    return entry;
}

}  // namespace sim
