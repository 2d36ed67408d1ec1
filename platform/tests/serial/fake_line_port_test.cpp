/*
 * Drives a serial port over a fake line and checks what the port does to that line. Calls such as
 * OpenDevice, WritePort and ClosePort go in at the top, and the fake keeps a timed record of DTR
 * and RTS changes and of writes for the tests to read back. In the other direction, bytes injected
 * into the line pass through the port's reader thread to the recording port, where WaitForBytes
 * collects them. The tests for opening by number also go through a port map shared by the whole
 * process, so they replace their entries at the end.
 */
#include <gtest/gtest.h>

#include "port_test_support.h"

namespace {

using serial_test::Bytes;
using serial_test::RecordingPort;
using Change = FakeSerialLine::Change;

class FakeLinePortTest : public ::testing::Test {
protected:
    FakeLinePortTest() {
        auto line = std::make_unique<FakeSerialLine>();
        // Taken before the move, which empties the local pointer. The port owns the line from then
        // on, so line_ is valid only as long as port_ lives.
        line_ = line.get();
        port_ = std::make_unique<RecordingPort>(std::move(line));
        port_->SetTiming(hart::Timing::Fast(true));
    }
    // Keeps the recorded order, so back() is the latest level of that signal.
    std::vector<Change> ChangesOf(Change::Kind kind) const {
        std::vector<Change> out;
        for (const auto& c : line_->Changes())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    FakeSerialLine* line_;
    std::unique_ptr<RecordingPort> port_;
};

TEST_F(FakeLinePortTest, DtrHighWhileOpenRtsLowOutsideWrites) {
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM3"));
    EXPECT_TRUE(port_->IsOpen());
    EXPECT_EQ(port_->PortName(), "COM3");
    EXPECT_EQ(line_->OpenedPath(), "/dev/fake0");
    auto dtr = ChangesOf(Change::Dtr);
    ASSERT_EQ(dtr.size(), 1u);
    EXPECT_TRUE(dtr[0].high);
    auto rts = ChangesOf(Change::Rts);
    ASSERT_FALSE(rts.empty());
    // Opening may touch RTS more than once, so only the level it ends on is checked, whereas DTR
    // must change exactly once.
    EXPECT_FALSE(rts.back().high);

    port_->ClosePort();
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_EQ(port_->PortName(), "");
    EXPECT_FALSE(line_->IsOpen());
    dtr = ChangesOf(Change::Dtr);
    ASSERT_EQ(dtr.size(), 2u);
    EXPECT_FALSE(dtr[1].high);
    EXPECT_FALSE(ChangesOf(Change::Rts).back().high);
    port_->ClosePort();   // harmless when closed
}

TEST_F(FakeLinePortTest, ClosedPortWritesNothingAndLeavesTheLinesAlone) {
    const std::uint8_t frame[] = {0x02, 0x80, 0x00, 0x00, 0x82};
    EXPECT_EQ(port_->WritePort(frame, 5), 0);
    EXPECT_TRUE(line_->Changes().empty());
    EXPECT_TRUE(line_->Writes().empty());

    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    port_->ClosePort();
    // Opening and closing record changes of their own, so the count is taken after both; the
    // refused write must add none.
    const auto before = line_->Changes().size();
    EXPECT_EQ(port_->WritePort(frame, 5), 0);
    EXPECT_EQ(line_->Changes().size(), before);
    EXPECT_TRUE(line_->Writes().empty());
}

TEST_F(FakeLinePortTest, WriteKeysRtsAroundTheBytes) {
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    const Bytes frame = {0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82};
    // Opening has already left RTS changes behind. The write's own pair therefore sits at before
    // and before + 1: with one earlier change, high is at index 1 and low at index 2.
    const auto before = ChangesOf(Change::Rts).size();
    EXPECT_EQ(port_->WritePort(frame.data(), static_cast<int>(frame.size())), 1);
    const auto writes = line_->Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].bytes, frame);
    const auto rts = ChangesOf(Change::Rts);
    ASSERT_EQ(rts.size(), before + 2);
    EXPECT_TRUE(rts[before].high);
    EXPECT_FALSE(rts[before + 1].high);
    // RTS must be up by the time the bytes are written and may not drop until they are; equal time
    // stamps pass.
    EXPECT_LE(rts[before].timeNs, writes[0].timeNs);
    EXPECT_GE(rts[before + 1].timeNs, writes[0].timeNs);
}

TEST_F(FakeLinePortTest, EmptyWriteStillKeysRtsForTwoByteTimes) {
    hart::Timing timing = hart::Timing::Fast();
    timing.byteTimeMs = 3.0;
    port_->SetTiming(timing);
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    EXPECT_EQ(port_->WritePort(nullptr, 0), 1);
    const auto rts = ChangesOf(Change::Rts);
    ASSERT_GE(rts.size(), 2u);
    const auto& high = rts[rts.size() - 2];
    const auto& low = rts.back();
    ASSERT_TRUE(high.high);
    ASSERT_FALSE(low.high);
    // No bytes plus two byte times of 3 ms make 6 ms, or 6,000,000 ns. Only the lower bound is
    // checked, since a busy machine can stretch the hold.
    EXPECT_GE(low.timeNs - high.timeNs, 6'000'000);
}

TEST_F(FakeLinePortTest, LateWriteStartAddsTenMillisecondsToTheHold) {
    hart::Timing timing = hart::Timing::Fast();
    timing.byteTimeMs = 5.0;
    port_->SetTiming(timing);
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    // 12 ms is past the 10 ms limit after which RtsHoldTargetMs adds its slack; without that the
    // target would be just 4 x 5 = 20 ms.
    line_->DelayWrites(12);   // the hold starts 12 ms after the write start
    const Bytes two = {0x01, 0x02};
    EXPECT_EQ(port_->WritePort(two.data(), 2), 1);
    const auto rts = ChangesOf(Change::Rts);
    const auto& high = rts[rts.size() - 2];
    const auto& low = rts.back();
    // (2 + 2) x 5 ms + 10 ms from the write start.
    EXPECT_GE(low.timeNs - high.timeNs, 30'000'000);
}

TEST_F(FakeLinePortTest, ReaderHandsEachByteToOnReceive) {
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    const Bytes reply = {0xFF, 0xFF, 0x06, 0x80, 0x00, 0x02, 0x00, 0x00, 0x84};
    line_->Inject(reply);
    // Returns early once all nine bytes are in, or after the time-out with what came, so a lost
    // byte shows up as a mismatch rather than a hang.
    EXPECT_EQ(port_->WaitForBytes(reply.size()), reply);
    EXPECT_TRUE(port_->AllSingleBytesOffTestThread());
}

TEST_F(FakeLinePortTest, BytesArrivingWhileRtsIsHighAreDropped) {
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    // Armed before the write so that the bytes arrive while RTS is high. The reply is injected
    // after WritePort has returned, and must be all that is received; a leaked 0xEE would stand in
    // front of it.
    line_->InjectOnNextRtsHigh({0xEE, 0xEE, 0xEE});
    const Bytes frame = {0x02, 0x80, 0x00, 0x00, 0x82};
    ASSERT_EQ(port_->WritePort(frame.data(), 5), 1);
    const Bytes reply = {0x06, 0x80, 0x00, 0x00, 0x86};
    line_->Inject(reply);
    EXPECT_EQ(port_->WaitForBytes(reply.size()), reply);
}

TEST_F(FakeLinePortTest, FailedOpenOrConfigureLeavesThePortClosed) {
    line_->FailOpen(true);
    EXPECT_FALSE(port_->OpenDevice("/dev/fake0", "COM1"));
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_EQ(port_->PortName(), "");

    line_->FailOpen(false);
    // Now the line opens but cannot be configured, so the port has to close it again, and must do
    // so before touching DTR or RTS.
    line_->FailConfigure(true);
    EXPECT_FALSE(port_->OpenDevice("/dev/fake0", "COM1"));
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_FALSE(line_->IsOpen());
    EXPECT_TRUE(line_->Changes().empty());

    // A failed reopen also leaves the port closed, not on the old line.
    line_->FailConfigure(false);
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    line_->FailOpen(true);
    EXPECT_FALSE(port_->OpenDevice("/dev/fake1", "COM2"));
    EXPECT_FALSE(port_->IsOpen());
    const std::uint8_t b = 0;
    EXPECT_EQ(port_->WritePort(&b, 1), 0);
}

TEST_F(FakeLinePortTest, ReopenRestartsTheReader) {
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM1"));
    ASSERT_TRUE(port_->OpenDevice("/dev/fake0", "COM4"));
    // The second open does not reuse the first, even for the same device path; the reply below
    // shows that a reader is running on the reopened line.
    EXPECT_EQ(line_->OpenCount(), 2);
    EXPECT_EQ(port_->PortName(), "COM4");
    const Bytes reply = {0x01, 0x02, 0x03};
    line_->Inject(reply);
    EXPECT_EQ(port_->WaitForBytes(reply.size()), reply);
}

TEST_F(FakeLinePortTest, UnknownPortNumberFails) {
    EXPECT_FALSE(port_->OpenPort(987654));
    EXPECT_FALSE(port_->IsOpen());
    // The number has no device, so the open fails before the line is asked to open anything.
    EXPECT_EQ(line_->OpenCount(), 0);
}

// An open started ahead stands for the next open of the same port; any other
// open waits for it and then opens as always.
TEST_F(FakeLinePortTest, OpenAheadServesTheNextOpenOfThatPort) {
    constexpr int kAhead = 241, kOther = 242, kUnknown = 987653;
    SerialPortMap::Instance().Set(kAhead, "/dev/fake0");
    SerialPortMap::Instance().Set(kOther, "/dev/fake1");
    struct Case {
        int ahead, asked;
        bool opened;
        int opens;
        const char* name;
    };
    // The opens column tells the paths apart. Asking for the port opened ahead costs one open in
    // total; asking for another costs two, the one ahead and the one asked for. An unknown number
    // never reaches the line, so it adds none.
    const Case cases[] = {
        {kAhead, kAhead, true, 1, "COM241"},
        {kAhead, kOther, true, 2, "COM242"},
        {kUnknown, kUnknown, false, 0, ""},
        {kUnknown, kAhead, true, 1, "COM241"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ahead) + " then " + std::to_string(c.asked));
        // Each case gets a fresh line and port, so the open count starts from zero.
        auto line = std::make_unique<FakeSerialLine>();
        FakeSerialLine* fake = line.get();
        RecordingPort port(std::move(line));
        port.SetTiming(hart::Timing::Fast(true));
        port.OpenPortAhead(c.ahead);
        EXPECT_EQ(port.OpenPort(c.asked), c.opened);
        EXPECT_EQ(port.IsOpen(), c.opened);
        EXPECT_EQ(fake->OpenCount(), c.opens);
        EXPECT_EQ(port.PortName(), c.name);
        if (c.opened) {
            // The reader runs: what the line brings arrives.
            const Bytes reply = {0x06, 0x80};
            fake->Inject(reply);
            EXPECT_EQ(port.WaitForBytes(reply.size()), reply);
        }
    }
    // The map outlives this test, so the fake paths are taken out before other tests use it.
    SerialPortMap::Instance().Set(kAhead, "");
    SerialPortMap::Instance().Set(kOther, "");
}

TEST_F(FakeLinePortTest, CloseAfterAnOpenAheadLeavesThePortClosed) {
    constexpr int kAhead = 243;
    SerialPortMap::Instance().Set(kAhead, "/dev/fake0");
    port_->OpenPortAhead(kAhead);
    port_->ClosePort();
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_EQ(port_->PortName(), "");
    // The open started ahead did take place, and the close then undid it, as the final low DTR
    // shows.
    EXPECT_EQ(line_->OpenCount(), 1);
    const auto dtr = ChangesOf(Change::Dtr);
    ASSERT_FALSE(dtr.empty());
    EXPECT_FALSE(dtr.back().high);
    // The open was used up by the close: the next open opens again.
    EXPECT_TRUE(port_->OpenPort(kAhead));
    EXPECT_EQ(line_->OpenCount(), 2);
    SerialPortMap::Instance().Set(kAhead, "");
}

}  // namespace
