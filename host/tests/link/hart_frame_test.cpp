/*
 * Checks the bytes put on the line for a request and the error chosen for a response code.
 * BuildRequestFrame assembles a frame from separate fields, while BuildRawFrame starts from a
 * request that already holds delimiter, address, command and count. Both write into a caller's
 * buffer, and a length of 0 means refusal. The response code cases run on their own through
 * ErrorForResponseCode.
 */
#include "link/hart_frame.h"
#include "link/hart_link_error.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace hart {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Cuts the buffer to the reported length, which must not exceed the buffer's size; the unused tail
// stays out of the comparison.
Bytes Frame(std::span<const std::uint8_t> out, std::size_t length) {
    return Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(RequestFrame, ShortCommand0) {
    std::array<std::uint8_t, kMaxFrameLength> out{};
    // Polling address 3 goes out as 0x80 | 3 = 0x83, and the check is 0x02 ^ 0x83 = 0x81; the
    // preambles are not part of it.
    const std::size_t n = BuildRequestFrame(FrameFormat::Short, 3, LongAddress{}, 0, {}, 5, out);
    EXPECT_EQ(Frame(out, n), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x83, 0x00, 0x00, 0x81}));
}

TEST(RequestFrame, LongFrameClearsTheBurstBitOnly) {
    std::array<std::uint8_t, kMaxFrameLength> out{};
    const Bytes data{0x11, 0x22};
    // 0xE6 becomes 0xA6: bit 0x40 is cleared and bit 0x80 stays.
    const std::size_t n =
        BuildRequestFrame(FrameFormat::Long, 0, LongAddress{0xE6, 0x0B, 0x00, 0x12, 0x34}, 13, data, 5, out);
    const Bytes body{0x82, 0xA6, 0x0B, 0x00, 0x12, 0x34, 0x0D, 0x02, 0x11, 0x22};
    Bytes expected(5, 0xFF);
    expected.insert(expected.end(), body.begin(), body.end());
    expected.push_back(FrameCheck(body));
    EXPECT_EQ(Frame(out, n), expected);
}

TEST(RequestFrame, RefusesWhatDoesNotFitInOneFrame) {
    std::array<std::uint8_t, 4096> out{};
    Bytes data(241, 0x00);   // 5 + 1 + 5 + 1 + 1 + 241 + 1 = 255
    EXPECT_EQ(BuildRequestFrame(FrameFormat::Long, 0, LongAddress{}, 1, data, 5, out), 255u);
    data.push_back(0);
    // One more data byte makes 256, which is refused although the buffer has 4096 bytes: the limit
    // is the frame's own.
    EXPECT_EQ(BuildRequestFrame(FrameFormat::Long, 0, LongAddress{}, 1, data, 5, out), 0u);
    std::array<std::uint8_t, 12> small{};
    EXPECT_EQ(BuildRequestFrame(FrameFormat::Short, 0, LongAddress{}, 0, {}, 5, small), 10u);
    // A long frame without data needs 5 + 1 + 5 + 1 + 1 + 1 = 14 bytes, more than the 12
    // available.
    EXPECT_EQ(BuildRequestFrame(FrameFormat::Long, 0, LongAddress{}, 0, {}, 5, small), 0u);
}

TEST(RawFrame, ShortKindSendsNoDataAndExpectsCommand0) {
    std::array<std::uint8_t, kMaxFrameLength> out{};
    // The count byte 3 is sent as given, but no data follows it.
    const Bytes request{0x02, 0x04, 0x00, 0x03, 0xAA, 0xBB};
    const RawFrame raw = BuildRawFrame(request, 5, out);
    EXPECT_TRUE(raw.shortFrame);
    EXPECT_EQ(raw.expectedCommand, 0);
    EXPECT_EQ(Frame(out, raw.length),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x84, 0x00, 0x03, 0x02 ^ 0x84 ^ 0x00 ^ 0x03}));
}

TEST(RawFrame, LongKindTakesItsDelimiterAndByteCount) {
    std::array<std::uint8_t, kMaxFrameLength> out{};
    const Bytes request{0x82, 0x6D, 0x01, 0x0A, 0x0B, 0x0C, 0xCA, 0x02, 0x12, 0x34, 0x99 /* beyond the count */};
    const RawFrame raw = BuildRawFrame(request, 5, out);
    EXPECT_FALSE(raw.shortFrame);
    EXPECT_EQ(raw.expectedCommand, 0xCA);
    const Bytes body{0x82, 0x2D, 0x01, 0x0A, 0x0B, 0x0C, 0xCA, 0x02, 0x12, 0x34};
    Bytes expected(5, 0xFF);
    expected.insert(expected.end(), body.begin(), body.end());
    expected.push_back(FrameCheck(body));
    EXPECT_EQ(Frame(out, raw.length), expected);
}

TEST(RawFrame, RefusesARequestShorterThanItsCount) {
    std::array<std::uint8_t, kMaxFrameLength> out{};
    EXPECT_EQ(BuildRawFrame(Bytes{}, 5, out).length, 0u);
    EXPECT_EQ(BuildRawFrame(Bytes{0x02, 0x00, 0x00}, 5, out).length, 0u);
    EXPECT_EQ(BuildRawFrame(Bytes{0x82, 1, 2, 3, 4, 5, 6, 3, 0xAA, 0xBB}, 5, out).length, 0u);
    Bytes big{0x82, 1, 2, 3, 4, 5, 6, 250};
    big.resize(8 + 250);
    EXPECT_EQ(BuildRawFrame(big, 5, out).length, 0u);   // 5 + 8 + 250 + 1 > 255
}

struct ResponseCase {
    std::uint8_t code;
    int error;
};

TEST(ResponseCode, MapsEveryCodeToItsError) {
    // With bit 0x80 set, the highest listed bit below it decides: 0xB8 holds 0x20, 0x10 and 0x08
    // and gives 13, as 0xA0 does. Without 0x80 the whole number is looked up, and codes with no
    // entry of their own, such as 1 or 127, give 35.
    const ResponseCase cases[] = {
        {0x00, 0},  {0x80, 9},  {0xC0, 12}, {0xC2, 12}, {0xFF, 12}, {0xA0, 13}, {0xB8, 13}, {0x90, 14},
        {0x98, 14}, {0x88, 15}, {0x84, 16}, {0x81, 16}, {0x82, 17}, {0x83, 17}, {0x86, 16}, {2, 18},
        {3, 19},    {4, 20},    {5, 21},    {6, 22},    {7, 23},    {9, 24},    {10, 25},   {11, 26},
        {12, 27},   {13, 28},   {14, 29},   {15, 30},   {16, 31},   {28, 32},   {32, 33},   {64, 34},
        {1, 35},    {8, 35},    {17, 35},   {33, 35},   {127, 35},
    };
    for (const ResponseCase& c : cases)
        EXPECT_EQ(static_cast<int>(ErrorForResponseCode(c.code)), c.error) << "response code " << int(c.code);
}

}  // namespace
}  // namespace hart
