/*
 * Checks whether a device is genuine by sending it a challenge and testing the three parts of its
 * reply. RunDeviceAuthenticity makes sure the device id is known, since the challenge is built
 * from it, and reduces the outcome to 1 or 0. CheckDeviceAuthenticity does the exchange and names
 * the first test that failed. The shared device data is locked only around reads and updates, not
 * while a command is on the line.
 */
#include "common/genuineness.h"

#include "common/device_data.h"
#include "common/host_link.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace page {

hart::ChallengeTime LocalChallengeTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so March 2024 is held as 124 and 2 and
    // leaves here as 2024 and 3.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

int CheckDeviceAuthenticity(CDeviceData& data, HostLink& link, const korvane::ImplementationSettings& settings,
                            const ChallengeClock& clock) {
    bool send;
    std::uint32_t deviceId;
    {
        auto lock = data.Lock();
        // A reply already held is tested again without a new exchange, but only if it is complete
        // and paired with the challenge that drew it.
        send = data.GenuinenessPrefix.IsNotRead() || data.GenuinenessAnswer.IsNotRead() ||
               data.GenuinenessSignature.IsNotRead() || !data.ChallengePaired;
        deviceId = static_cast<std::uint32_t>(data.IdentityBytes[kDeviceId].GetInteger());
    }
    if (send) {
        const hart::Challenge challenge = hart::BuildChallenge(settings.guardPrefix, deviceId, clock());
        const Request request = Request(static_cast<std::uint8_t>(challenge.size())).Bytes(0, challenge);
        if (link.Send(hart::kGenuinenessCommand, request) != 1) return kChallengeFailed;
        auto lock = data.Lock();
        // A reply too short to carry every part is no valid reply.
        if (data.GenuinenessPrefix.IsNotRead() || data.GenuinenessAnswer.IsNotRead() ||
            data.GenuinenessSignature.IsNotRead())
            return kChallengeFailed;
        // Recorded only once the reply is complete: the tests below compare the answer with this
        // challenge, so the two must belong together.
        data.SentChallenge = challenge;
        data.ChallengePaired = true;
    }
    auto lock = data.Lock();
    const auto text = [](const CHartTextItem& item) {
        return std::span(reinterpret_cast<const std::uint8_t*>(item.Text().data()), item.Text().size());
    };
    const std::span<const std::uint8_t> prefix = text(data.GenuinenessPrefix).first(hart::kGenuinenessPrefixSize);
    // The device must echo the opening bytes of the challenge it was sent.
    if (!std::equal(prefix.begin(), prefix.end(), data.SentChallenge.begin())) return kPrefixDiffers;
    const std::span<const std::uint8_t> signature = text(data.GenuinenessSignature).first(hart::kSignatureSize);
    if (!std::equal(signature.begin(), signature.end(),
                    reinterpret_cast<const std::uint8_t*>(settings.genuinenessSignature.data())))
        return kSignatureDiffers;
    const int relation = hart::CheckGenuinenessAnswer(
        data.SentChallenge, text(data.GenuinenessAnswer).first<hart::kAnswerSize>());
    // Relations count from 1, so relation 1 gives kFirstRelationFailed itself and relation 2 the
    // code after it.
    return relation == 0 ? kGenuine : kFirstRelationFailed - 1 + relation;
}

int RunDeviceAuthenticity(CDeviceData& data, HostLink& link, int* elapsedMs,
                          const korvane::ImplementationSettings& settings, const ChallengeClock& clock) {
    // The time covers the identity read as well. A steady clock is used because setting the system
    // time does not disturb it.
    const auto start = std::chrono::steady_clock::now();
    bool idUnread;
    {
        auto lock = data.Lock();
        idUnread = data.IdentityBytes[kDeviceId].IsNotRead();
    }
    if (idUnread) {
        // Command 0 is HART's identity request. A successful send alone is not enough: the id item
        // must have been filled from the reply.
        if (link.Send(0, Request(0)) != 1) return 0;
        auto lock = data.Lock();
        if (data.IdentityBytes[kDeviceId].IsNotRead()) return 0;
    }
    if (CheckDeviceAuthenticity(data, link, settings, clock) != kGenuine) return 0;
    // Written only for a genuine device; after a return of 0 the caller's variable is unchanged.
    if (elapsedMs != nullptr)
        *elapsedMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    return 1;
}

}  // namespace page
