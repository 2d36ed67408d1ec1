/*
 * Lays out request frames in a caller's buffer, either from separate fields or from a request the
 * caller arranged. Both builders write through FrameWriter, which counts positions and remembers
 * an overflow, so they check the room only once, in Finish. The start position is taken after the
 * preambles, which keeps those out of the check byte.
 */
#include "link/hart_frame.h"

#include <algorithm>

namespace hart {

namespace {

// Appends bytes to a frame while keeping inside the frame limit.
class FrameWriter {
public:
    // Capping the span here makes the frame limit and a smaller buffer one and the same test in
    // Put.
    explicit FrameWriter(std::span<std::uint8_t> out)
        : out_(out.first(std::min(out.size(), kMaxFrameLength))) {}
    void Put(std::uint8_t b) {
        if (pos_ < out_.size()) out_[pos_] = b;
        else overflow_ = true;
        ++pos_;
    }
    void Put(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) Put(b);
    }
    void Preambles(int count) {
        for (int i = 0; i < count; ++i) Put(kPreambleByte);
    }
    // Closes the frame with the check over everything from `from`.
    std::size_t Finish(std::size_t from) {
        // A buffer that is exactly full has not overflowed yet but has no room for the check byte;
        // with the 255 limit, at most 254 bytes may come before it.
        if (overflow_ || pos_ >= out_.size()) return 0;
        Put(FrameCheck(out_.subspan(from, pos_ - from)));
        return pos_;
    }
    std::size_t Position() const { return pos_; }

private:
    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
    bool overflow_ = false;
};

}  // namespace

// The bytes 02 80 00 00 give 82. An empty span gives 0.
std::uint8_t FrameCheck(std::span<const std::uint8_t> bytes) {
    std::uint8_t check = 0;
    for (std::uint8_t b : bytes) check ^= b;
    return check;
}

std::size_t BuildRequestFrame(FrameFormat format, std::uint8_t pollingAddress, const LongAddress& longAddress,
                              std::uint8_t command, std::span<const std::uint8_t> data, int preambles,
                              std::span<std::uint8_t> out) {
    // The count goes out as one byte; 256 would be sent as 0.
    if (data.size() > 0xFF) return 0;
    FrameWriter w(out);
    w.Preambles(preambles);
    const std::size_t start = w.Position();
    if (format == FrameFormat::Long) {
        w.Put(kLongRequestDelimiter);
        // Clears only bit 6: 0xE6 goes out as 0xA6.
        w.Put(static_cast<std::uint8_t>(longAddress[0] & ~kBurstBit));
        w.Put(std::span(longAddress).subspan(1));
    } else {
        w.Put(kShortRequestDelimiter);
        // Polling address 5 becomes 0x85. The addition equals setting the bit only for addresses
        // below 0x80.
        w.Put(static_cast<std::uint8_t>(pollingAddress + kPrimaryMasterBit));
    }
    w.Put(command);
    w.Put(static_cast<std::uint8_t>(data.size()));
    w.Put(data);
    return w.Finish(start);
}

// Each early return leaves length at 0, which tells the caller that nothing may be sent. The size
// tests come before the bytes they cover are read.
RawFrame BuildRawFrame(std::span<const std::uint8_t> request, int preambles, std::span<std::uint8_t> out) {
    RawFrame raw;
    if (request.empty()) return raw;
    FrameWriter w(out);
    w.Preambles(preambles);
    const std::size_t start = w.Position();
    if (request[0] == kShortRequestDelimiter) {
        if (request.size() < 4) return raw;
        w.Put(kShortRequestDelimiter);
        w.Put(static_cast<std::uint8_t>(request[1] + kPrimaryMasterBit));
        w.Put(request[2]);
        w.Put(request[3]);
        raw.shortFrame = true;
        raw.expectedCommand = 0;
    } else {
        if (request.size() < 8) return raw;
        const std::size_t count = request[7];
        // A count of 3 needs 8 + 3 = 11 bytes; bytes beyond those are ignored.
        if (request.size() < 8 + count) return raw;
        w.Put(request[0]);
        w.Put(static_cast<std::uint8_t>(request[1] & ~kBurstBit));
        w.Put(request.subspan(2, 4));
        w.Put(request[6]);
        w.Put(request[7]);
        w.Put(request.subspan(8, count));
        raw.expectedCommand = request[6];
    }
    raw.length = w.Finish(start);
    return raw;
}

}  // namespace hart
