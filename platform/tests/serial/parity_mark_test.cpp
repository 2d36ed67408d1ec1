/*
 * Checks the decoder that turns the marks a serial driver puts into its input, each starting with
 * 0xFF, back into data bytes, including marks cut apart between reads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "serial/parity_mark.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using serial_detail::ParityMarkDecoder;

// The decoder rewrites the buffer in place and returns the new length; the resize cuts off what is
// left behind it.
Bytes Decode(ParityMarkDecoder& decoder, Bytes in) {
    in.resize(decoder.Decode(in));
    return in;
}

struct MarkCase {
    const char* what;
    Bytes in;
    Bytes out;
};

TEST(ParityMarkDecoder, TurnsMarksIntoBytes) {
    const MarkCase cases[] = {
        {"plain bytes", {0x02, 0x80, 0x00, 0x82}, {0x02, 0x80, 0x00, 0x82}},
        {"doubled 0xFF is one data byte", {0xFF, 0xFF, 0xFF, 0xFF, 0x02}, {0xFF, 0xFF, 0x02}},
        {"parity error becomes F", {0x01, 0xFF, 0x00, 0x37, 0x02}, {0x01, 0x46, 0x02}},
        {"break becomes F", {0xFF, 0x00, 0x00}, {0x46}},
        {"unknown mark kept", {0xFF, 0x12}, {0xFF, 0x12}},
    };
    for (const auto& c : cases) {
        ParityMarkDecoder decoder;
        EXPECT_EQ(Decode(decoder, c.in), c.out) << c.what;
    }
}

TEST(ParityMarkDecoder, MarkSplitBetweenReads) {
    ParityMarkDecoder decoder;
    // A trailing 0xFF is held back, because the next byte decides what it means.
    EXPECT_EQ(Decode(decoder, {0x05, 0xFF}), (Bytes{0x05}));
    EXPECT_EQ(Decode(decoder, {0xFF, 0x06}), (Bytes{0xFF, 0x06}));
    EXPECT_EQ(Decode(decoder, {0xFF}), Bytes{});
    EXPECT_EQ(Decode(decoder, {0x00}), Bytes{});
    // Third read of one mark: 0xFF, 0x00 and 0x99 together give a single 0x46, and 0x07 follows as
    // data.
    EXPECT_EQ(Decode(decoder, {0x99, 0x07}), (Bytes{0x46, 0x07}));
}

TEST(ParityMarkDecoder, ResetForgetsAHalfMark) {
    ParityMarkDecoder decoder;
    EXPECT_EQ(Decode(decoder, {0xFF}), Bytes{});
    // Without the reset, the held 0xFF would join 0x00 0x01 into a mark and yield 0x46.
    decoder.Reset();
    EXPECT_EQ(Decode(decoder, {0x00, 0x01}), (Bytes{0x00, 0x01}));
}

}  // namespace
