// Drives a simulated device the way the line does: a long request frame to
// its address, fed byte by byte through the request assembler, and the reply
// frame taken apart again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/sim_device.h"
#include "sim/sim_frame.h"

namespace sim {

struct FrameReply {
    std::uint8_t responseCode = 0xFF;  // 0xFF: no valid reply
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> frame;   // without preambles, as the host hands it to a page
};

inline FrameReply SendThroughFrames(SimDevice& device, std::uint8_t command,
                                    const std::vector<std::uint8_t>& data = {}) {
    const auto address = device.LongAddress();
    std::vector<std::uint8_t> body{0x82, static_cast<std::uint8_t>(address[0] | 0x80), address[1], address[2],
                                   address[3], address[4], command, static_cast<std::uint8_t>(data.size())};
    body.insert(body.end(), data.begin(), data.end());
    body.push_back(XorCheck(body));
    RequestAssembler assembler;
    std::optional<RequestFrame> frame;
    for (int k = 0; k < 5; ++k) assembler.Feed(0xFF);
    for (const std::uint8_t b : body)
        if (auto f = assembler.Feed(b)) frame = std::move(f);
    if (!frame) return {};
    const std::optional<Outgoing> out = device.Answer(*frame);
    if (!out) return {};
    std::size_t at = 0;
    while (at < out->bytes.size() && out->bytes[at] == 0xFF) ++at;
    FrameReply r;
    r.frame.assign(out->bytes.begin() + static_cast<std::ptrdiff_t>(at), out->bytes.end());
    if (r.frame.size() < 11 || r.frame[6] != command) return {};
    const std::size_t count = r.frame[7];   // the two status bytes and the data
    if (count < 2 || r.frame.size() < 8 + count) return {};
    r.responseCode = r.frame[8];
    r.data.assign(r.frame.begin() + 10, r.frame.begin() + 8 + static_cast<std::ptrdiff_t>(count));
    return r;
}

}  // namespace sim
