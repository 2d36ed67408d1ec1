// Request and reply bytes as the simulator tests build them: the guard
// prefix, concatenation, big-endian floats, a write padded to its 20 bytes
// and a short-frame request.  One home for what several test files use, so
// that a unity build (several test files in one translation unit) sees each
// helper once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "sim/sim_frame.h"

namespace sim::test_bytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Guard() {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    return {g[0], g[1]};
}

inline Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Float(float v) {
    Bytes b(4);
    hart::PutFloatBE(std::span(b).first<4>(), v);
    return b;
}

// A 20-byte write's data (commands 201/203): the head, zero-padded.
inline Bytes Write20(Bytes head) {
    head.resize(20, 0);
    return head;
}

// A short-frame request from the primary master to `polling`, five preamble
// bytes, no data.
inline Bytes ShortRequest(std::uint8_t polling, std::uint8_t command = 0) {
    Bytes body{0x02, static_cast<std::uint8_t>(0x80 | polling), command, 0x00};
    body.push_back(XorCheck(body));
    Bytes frame(5, 0xFF);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

}  // namespace sim::test_bytes
