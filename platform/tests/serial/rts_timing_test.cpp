// RTS against the real byte time of 1200 baud, on the fake line: high from
// before the write until (n + 2) x 9.167 ms after it started, within 1 ms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/serial.h"

namespace {

using Change = FakeSerialLine::Change;

struct Hold {
    double fromWriteMs;   // RTS drop after the write start
    double highMs;        // RTS drop after RTS rose
};

Hold MeasureWrite(CMySerialPort& port, FakeSerialLine& line, int count) {
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count), 0x5A);
    EXPECT_EQ(port.WritePort(bytes.data(), count), 1);
    const auto writes = line.Writes();
    std::vector<Change> rts;
    for (const auto& c : line.Changes())
        if (c.kind == Change::Rts) rts.push_back(c);
    const Change& high = rts[rts.size() - 2];
    const Change& low = rts.back();
    EXPECT_TRUE(high.high);
    EXPECT_FALSE(low.high);
    return {(low.timeNs - writes.back().timeNs) / 1e6, (low.timeNs - high.timeNs) / 1e6};
}

TEST(RtsHold, DropsWithinOneMillisecondOfTheTarget) {
    auto owned = std::make_unique<FakeSerialLine>();
    FakeSerialLine& line = *owned;
    CMySerialPort port(std::move(owned));
    hart::Timing timing = hart::Timing::Real();
    timing.openSettleMs = 0;
    port.SetTiming(timing);
    ASSERT_TRUE(port.OpenDevice("/dev/fake0", "COM1"));

    // RTS may never drop early.  Late is scheduler noise on a busy machine
    // (the test runs beside others, under sanitizers): judge the best of a
    // few tries, which on an idle machine is the first.
    constexpr int kTries = 5;
    for (const int n : {0, 10, 20}) {
        const double target = (n + 2) * 9.167;
        double bestLate = 1e9;
        for (int i = 0; i < kTries && bestLate > 1.0; ++i) {
            const Hold h = MeasureWrite(port, line, n);
            EXPECT_GE(h.fromWriteMs, target - 1.0) << "n=" << n;
            EXPECT_GE(h.highMs, target - 1.0) << "n=" << n;
            bestLate = std::min(bestLate, std::max(std::abs(h.fromWriteMs - target), std::abs(h.highMs - target)));
            std::printf("n=%2d target %.3f ms: RTS low %.3f ms after the write start, high for %.3f ms\n", n, target,
                        h.fromWriteMs, h.highMs);
        }
        EXPECT_LE(bestLate, 1.0) << "n=" << n;
    }
}

}  // namespace
