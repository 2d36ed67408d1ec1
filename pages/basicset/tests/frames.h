// Request frames as the simulated instrument received them, for the basic
// settings tests: the command and its data bytes, and the byte forms the
// pages send (big-endian floats, the guard prefix).
#pragma once

#include "platform/implementation_settings.h"
#include "sim/simulator.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace basicset_test {

using Bytes = std::vector<std::uint8_t>;

struct Frame {
    int command;
    Bytes data;
    bool operator==(const Frame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
    os << f.command << "[";
    for (auto b : f.data) os << int(b) << " ";
    return os << "]";
}

inline Bytes FloatBytes(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

// The guard prefix followed by `rest`.
inline Bytes Guarded(Bytes rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    Bytes b;
    b.reserve(2 + rest.size());
    b.push_back(g[0]);
    b.push_back(g[1]);
    for (const std::uint8_t x : rest) b.push_back(x);
    return b;
}

// The frames `sim` received from request `from` on; `from` moves past them.
inline std::vector<Frame> FramesSince(const sim::Simulator& sim, std::size_t& from) {
    const auto all = sim.Requests();
    std::vector<Frame> out;
    for (std::size_t i = from; i < all.size(); ++i) out.push_back({all[i].frame.command, all[i].frame.data});
    from = all.size();
    return out;
}

}  // namespace basicset_test
