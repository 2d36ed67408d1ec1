/*
 * Checks by table how port text becomes a device name and how long RTS is to be held for a write,
 * given byte count, byte time and elapsed time.
 */
#include <gtest/gtest.h>

#include "platform/serial.h"

namespace {

struct NameCase {
    const char* text;
    const char* expected;
};

// The last plain number is 8. Case and text before COM do not matter, and text without COM passes
// through unchanged.
TEST(MakeDeviceName, PlainUpToEightPrefixedFromNine) {
    const NameCase cases[] = {
        {"COM1", "COM1"},
        {"COM8", "COM8"},
        {"COM9", "\\\\.\\COM9"},
        {"COM12", "\\\\.\\COM12"},
        {"com12", "\\\\.\\COM12"},
        {"com3", "COM3"},
        {"port COM10", "\\\\.\\COM10"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeDeviceName(c.text), c.expected) << c.text;
}

struct HoldCase {
    int count;
    double elapsedMs;
    double expectedMs;
};

TEST(RtsHoldTargetMs, ByteTimesPlusTwoAndLateStartSlack) {
    const double b = 9.167;
    // The target is (count + 2) byte times, so 10 bytes give 12 x 9.167 = 110.004 ms. Above 10 ms
    // elapsed, 10 ms are added: 201.674 becomes 211.674.
    const HoldCase cases[] = {
        {0, 0.0, 2 * b},
        {10, 0.0, 12 * b},
        {20, 3.0, 22 * b},
        {20, 10.0, 22 * b},           // exactly 10 ms late: no slack yet
        {20, 10.5, 22 * b + 10.0},
        {-5, 0.0, 2 * b},             // a negative count is no bytes
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RtsHoldTargetMs(c.count, b, c.elapsedMs), c.expectedMs) << c.count << " " << c.elapsedMs;
}

}  // namespace
