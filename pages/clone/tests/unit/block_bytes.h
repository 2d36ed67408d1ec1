// The bytes the clone block tests feed a page's data table: floats as an
// instrument sends them (big-endian) and as a block keeps them (host order,
// little-endian here), long reply frames, and the selector replies of the
// maker's configuration read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace block_bytes {

using Bytes = std::vector<std::uint8_t>;

// The guard prefix a configuration write's echo (201) starts with.
inline const Bytes kGuard{0x4B, 0x56};

inline Bytes Float(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return {std::uint8_t(b >> 24), std::uint8_t(b >> 16), std::uint8_t(b >> 8), std::uint8_t(b)};
}

inline Bytes Le(float f) {
    Bytes b = Float(f);
    std::reverse(b.begin(), b.end());
    return b;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A long reply frame with these data bytes.
inline Bytes Reply(std::uint8_t command, const Bytes& data) {
    Bytes r{0x86, 0x80, 0, 0, 0, 0, command, static_cast<std::uint8_t>(data.size() + 2), 0, 0};
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

// A selector's reply: the selector, bytes 1..3, then floats after a unit byte each.
inline Bytes Values(std::uint8_t selector, Bytes head, std::vector<float> values) {
    Bytes d{selector};
    d.insert(d.end(), head.begin(), head.end());
    d.resize(3, 0);
    for (const float v : values) {
        d.push_back(12);
        const Bytes f = Float(v);
        d.insert(d.end(), f.begin(), f.end());
    }
    return d;
}

// The echo of a configuration write: the guard prefix, then the same fields.
inline Bytes EchoOf(const Bytes& data) { return Join({kGuard, data}); }

}  // namespace block_bytes
