// Request and reply bytes as the simulator tests build them: the guard
// prefix, concatenation, and big-endian floats.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"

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

}  // namespace sim::test_bytes
