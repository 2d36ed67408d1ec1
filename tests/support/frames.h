// Request frames as the simulated instrument received them, for the basic
// settings tests: the command and its data bytes, and the byte forms the
// pages send (big-endian floats, the guard prefix).
#pragma once

#include "link/my_hart_comm.h"
#include "platform/implementation_settings.h"
#include "sim/simulator.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace page_test {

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

inline Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The command numbers of `frames`, in order.
inline std::vector<int> Commands(const std::vector<Frame>& frames) {
    std::vector<int> c;
    for (const auto& f : frames) c.push_back(f.command);
    return c;
}

// The first `n` data bytes of `f` (all of them where it has fewer).
inline Bytes Head(const Frame& f, std::size_t n) {
    return Bytes(f.data.begin(), f.data.begin() + static_cast<std::ptrdiff_t>(std::min(n, f.data.size())));
}

// `b` made up to `n` bytes with zeros: a request whose tail the write names
// nothing for (the basic settings pages' configuration writes are twenty bytes).
inline Bytes Padded(Bytes b, std::size_t n = 20) {
    if (b.size() < n) b.resize(n, 0);
    return b;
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

// Whether `f` is a request of the page's own, not one of the handshake's
// (its identity read and challenge).
inline bool IsReadFrame(const Frame& f) { return f.command != 253 && f.command != 0; }

// `frames` without the handshake's.
inline std::vector<Frame> WithoutHandshake(std::vector<Frame> frames) {
    std::erase_if(frames, [](const Frame& f) { return !IsReadFrame(f); });
    return frames;
}

// The frames `sim` received from request `from` on; `from` moves past them.
inline std::vector<Frame> FramesSince(const sim::Simulator& sim, std::size_t& from) {
    const auto all = sim.Requests();
    std::vector<Frame> out;
    for (std::size_t i = from; i < all.size(); ++i) out.push_back({all[i].frame.command, all[i].frame.data});
    from = all.size();
    return out;
}

// The frames `sim` received from request `from` on, in order and repeats
// included, less the link's own resends: a request is left out only where
// `link` records that it wrote the same frame again after the one before it
// (no reply, or one that came late under load).  A caller that asks the
// same twice is seen twice.  `from` moves past them.
inline std::vector<Frame> FramesSent(const sim::Simulator& sim, const CMyHartComm& link, std::size_t& from) {
    const auto all = sim.Requests();
    const auto resends = link.Resends();
    std::vector<bool> used(resends.size(), false);
    const auto nanos = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    std::vector<Frame> out;
    for (std::size_t i = from; i < all.size(); ++i) {
        bool resent = false;
        if (i > 0 && all[i - 1].frame.raw == all[i].frame.raw) {
            for (std::size_t r = 0; r < resends.size() && !resent; ++r) {
                const std::int64_t at = nanos(resends[r].writtenAt);
                if (!used[r] && resends[r].frame == all[i].frame.raw && at > all[i - 1].firstByteNs &&
                    at <= all[i].firstByteNs)
                    used[r] = resent = true;
            }
        }
        if (!resent) out.push_back({all[i].frame.command, all[i].frame.data});
    }
    from = all.size();
    return out;
}

}  // namespace page_test
