// The port on a real terminal device: the slave side of a pseudo-terminal
// pair stands in for the modem, the test answers on the master side.

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>

#include <cerrno>
#include <cstdio>

#include <filesystem>
#include <fstream>

#include "port_test_support.h"

namespace {

using serial_test::Bytes;
using serial_test::PtyPair;
using serial_test::RecordingPort;

const Bytes kRequest = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82};
// 0xFF preambles and a 0x00 after an 0xFF: what the parity marking must not touch.
const Bytes kAnswer = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x80, 0x00, 0x0E, 0x00, 0xFF,
                       0xFE, 0x26, 0x1B, 0x05, 0x07, 0x01, 0x05, 0x02, 0x0C, 0x08, 0x00, 0x03, 0x91};

class PtyPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.ok()) << "no pseudo-terminal";
        port_.SetTiming(hart::Timing::Fast(true));
    }
    PtyPair pty_;
    RecordingPort port_;   // destroyed before the pair
};

TEST_F(PtyPortTest, FrameGoesOutAndTheAnswerComesBackByteByByte) {
    ASSERT_TRUE(port_.OpenDevice(pty_.slave(), "COM1"));
    ASSERT_EQ(port_.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 1);
    EXPECT_EQ(pty_.Receive(kRequest.size()), kRequest);

    ASSERT_TRUE(pty_.Send(kAnswer));
    EXPECT_EQ(port_.WaitForBytes(kAnswer.size()), kAnswer);
    EXPECT_TRUE(port_.AllSingleBytesOffTestThread());
}

// Forwards to a termios line; the moment RTS rises, the far end talks and the
// bytes are known to be queued at the port before the write goes on.
class TalkWhileKeyedLine : public SerialLine {
public:
    TalkWhileKeyedLine(int master, Bytes talk) : inner_(MakeTermiosLine()), master_(master), talk_(std::move(talk)) {}
    bool Open(const std::string& path) override { return inner_->Open(path); }
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    bool Configure() override { return inner_->Configure(); }
    void SetRts(bool high) override {
        inner_->SetRts(high);
        if (!high || talk_.empty()) return;
        talked_ = ::write(master_, talk_.data(), talk_.size()) == static_cast<ssize_t>(talk_.size()) &&
                  inner_->WaitReadable(3000) == WaitResult::Ready;
        talk_.clear();
    }
    void SetDtr(bool high) override { inner_->SetDtr(high); }
    int Write(std::span<const std::uint8_t> bytes) override { return inner_->Write(bytes); }
    WaitResult WaitReadable(int timeoutMs) override { return inner_->WaitReadable(timeoutMs); }
    int ReadAvailable(std::span<std::uint8_t> buffer) override { return inner_->ReadAvailable(buffer); }
    void Interrupt() override { inner_->Interrupt(); }
    void PurgeRx() override { inner_->PurgeRx(); }
    void PurgeTx() override { inner_->PurgeTx(); }
    bool talked() const { return talked_; }

private:
    std::unique_ptr<SerialLine> inner_;
    int master_;
    Bytes talk_;
    bool talked_ = false;
};

TEST(PtyPort, BytesSentWhileRtsIsHighAreDiscarded) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto line = std::make_unique<TalkWhileKeyedLine>(pty.master(), Bytes{0xEE, 0xFF, 0xEE, 0x00});
    TalkWhileKeyedLine* talking = line.get();
    RecordingPort port(std::move(line));
    port.SetTiming(hart::Timing::Fast(true));
    ASSERT_TRUE(port.OpenDevice(pty.slave(), "COM1"));

    ASSERT_EQ(port.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 1);
    ASSERT_TRUE(talking->talked());
    EXPECT_EQ(pty.Receive(kRequest.size()), kRequest);
    ASSERT_TRUE(pty.Send(kAnswer));
    EXPECT_EQ(port.WaitForBytes(kAnswer.size()), kAnswer);
}

TEST_F(PtyPortTest, ReopenRestartsTheReader) {
    ASSERT_TRUE(port_.OpenDevice(pty_.slave(), "COM1"));
    // The second open asks the pseudo-terminal for parity alone, which it
    // refuses; that must not fail the open.
    ASSERT_TRUE(port_.OpenDevice(pty_.slave(), "COM2"));
    EXPECT_EQ(port_.PortName(), "COM2");
    ASSERT_EQ(port_.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 1);
    EXPECT_EQ(pty_.Receive(kRequest.size()), kRequest);
    ASSERT_TRUE(pty_.Send(kAnswer));
    EXPECT_EQ(port_.WaitForBytes(kAnswer.size()), kAnswer);

    port_.ClosePort();
    ASSERT_TRUE(port_.OpenDevice(pty_.slave(), "COM1"));
    ASSERT_TRUE(pty_.Send({0x42}));
    EXPECT_EQ(port_.WaitForBytes(kAnswer.size() + 1).back(), 0x42);
}

TEST_F(PtyPortTest, MissingOrNonTerminalDeviceFailsAndStaysClosed) {
    EXPECT_FALSE(port_.OpenDevice("/dev/korvane-no-such-port", "COM1"));
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_EQ(port_.PortName(), "");

    const auto file = std::filesystem::temp_directory_path() / "korvane-not-a-tty";
    std::ofstream(file) << "x";
    EXPECT_FALSE(port_.OpenDevice(file.string(), "COM1"));
    EXPECT_FALSE(port_.IsOpen());
    std::filesystem::remove(file);

    // A failed open of an open port leaves it closed.
    ASSERT_TRUE(port_.OpenDevice(pty_.slave(), "COM1"));
    EXPECT_FALSE(port_.OpenDevice("/dev/korvane-no-such-port", "COM1"));
    EXPECT_FALSE(port_.IsOpen());
}

TEST_F(PtyPortTest, WriteOnAClosedPortReturnsZero) {
    EXPECT_EQ(port_.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 0);
    ASSERT_TRUE(port_.OpenDevice(pty_.slave(), "COM1"));
    port_.ClosePort();
    EXPECT_EQ(port_.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 0);
    EXPECT_TRUE(pty_.Receive(1, 50).empty());
}

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

TEST_F(PtyPortTest, FarEndHangingUpNeitherSpinsNorBlocksClose) {
    auto far = std::make_unique<PtyPair>();
    ASSERT_TRUE(far->ok());
    serial_test::LossWatch watch(port_);
    ASSERT_TRUE(port_.OpenDevice(far->slave(), "COM1"));
    far.reset();   // the modem goes away: the slave reports a hang-up from now on
    ASSERT_TRUE(watch.WaitForLoss());
    const double cpuBefore = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A reader spinning on the hang-up would burn the whole 300 ms.
    EXPECT_LT(ProcessCpuMs() - cpuBefore, 100.0);
    // The dead descriptor is not kept: the port is closed and counts as lost.
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_TRUE(port_.WasLost());
    port_.ClosePort();
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_FALSE(port_.WasLost());
}

// The device goes away and comes back at the same path (a symlink the test
// points at a new pseudo-terminal, as udev's by-id links follow an
// adapter): the lost port is opened again as it was opened, by its device
// path or by its number through the port map.
TEST(PtyPortLoss, ALostPortOpensAgainAtTheSamePath) {
    struct Case {
        const char* name;
        int portNumber;   // 0: opened by its device path
    };
    const Case cases[] = {{"by device path", 0}, {"by port number", 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serial_test::PortLink link;
        auto first = std::make_unique<PtyPair>();
        ASSERT_TRUE(first->ok());
        ASSERT_TRUE(link.PointAt(first->slave()));
        RecordingPort port;
        port.SetTiming(hart::Timing::Fast(true));
        serial_test::LossWatch watch(port);
        if (c.portNumber > 0) SerialPortMap::Instance().Set(c.portNumber, link.Path());
        ASSERT_TRUE(c.portNumber > 0 ? port.OpenPort(c.portNumber) : port.OpenDevice(link.Path(), "COM41"));
        EXPECT_EQ(port.DevicePath(), link.Path());

        first.reset();
        ASSERT_TRUE(watch.WaitForLoss());
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.LostPortName(), "COM41");
        EXPECT_EQ(port.LostDevicePath(), link.Path());
        EXPECT_EQ(port.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 0);

        // Still gone (the link points at nothing: the dead terminal's number
        // may already be another test's): the reopen fails and the port stays
        // lost for the next try.
        ASSERT_TRUE(link.PointAt(link.Path() + "-gone"));
        EXPECT_FALSE(port.ReopenLost());
        EXPECT_TRUE(port.WasLost());

        PtyPair second;
        ASSERT_TRUE(second.ok());
        ASSERT_TRUE(link.PointAt(second.slave()));
        ASSERT_TRUE(port.ReopenLost());
        EXPECT_TRUE(port.IsOpen());
        EXPECT_FALSE(port.WasLost());
        EXPECT_EQ(port.PortName(), "COM41");
        ASSERT_EQ(port.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 1);
        EXPECT_EQ(second.Receive(kRequest.size()), kRequest);
        ASSERT_TRUE(second.Send(kAnswer));
        EXPECT_EQ(port.WaitForBytes(kAnswer.size()), kAnswer);
        port.ClosePort();
        if (c.portNumber > 0) SerialPortMap::Instance().Set(c.portNumber, "");
    }
}

// A port opened by its number that cannot be opened now: the probe and the
// open say why alike, and the port stays the one wanted, so that the next
// reopen takes it once it can be opened (the other lets go, the device's
// path is made); a port that is no serial port stays refused.
TEST(PtyPortPending, APortThatCannotBeOpenedIsTakenOnceItCan) {
    enum class Trouble { Held, Absent, NotATerminal, Folder };
    struct Case {
        const char* name;
        Trouble trouble;
        int error;
    };
    const Case cases[] = {{"held", Trouble::Held, EBUSY},
                          {"absent", Trouble::Absent, ENOENT},
                          {"not a terminal", Trouble::NotATerminal, ENOTTY},
                          {"a folder", Trouble::Folder, EISDIR}};
    constexpr int kPort = 42;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        serial_test::PortLink link;
        int holder = -1;
        switch (c.trouble) {
        case Trouble::Held:
            holder = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
            ASSERT_TRUE(link.PointAt(pty.slave()));
            break;
        case Trouble::Absent: ASSERT_TRUE(link.PointAt(link.Path() + "-nowhere")); break;
        case Trouble::NotATerminal: ASSERT_TRUE(link.PointAt("/dev/null")); break;
        case Trouble::Folder: ASSERT_TRUE(link.PointAt("/tmp")); break;
        }
        SerialPortMap::Instance().Set(kPort, link.Path());
        RecordingPort port;
        port.SetTiming(hart::Timing::Fast(true));
        EXPECT_EQ(ProbeSerialDevice(link.Path()), c.error);
        EXPECT_FALSE(port.OpenPort(kPort));
        EXPECT_EQ(port.LastOpenError(), c.error);
        EXPECT_EQ(port.PendingPort(), kPort);
        EXPECT_FALSE(port.WasLost());
        EXPECT_FALSE(port.ReopenLost());
        EXPECT_EQ(port.PendingPort(), kPort) << "still wanted";

        if (holder >= 0) ::close(holder);
        if (c.trouble == Trouble::Absent) ASSERT_TRUE(link.PointAt(pty.slave()));
        const bool canOpen = c.trouble == Trouble::Held || c.trouble == Trouble::Absent;
        EXPECT_EQ(ProbeSerialDevice(link.Path()), canOpen ? 0 : c.error);
        EXPECT_EQ(port.ReopenLost(), canOpen);
        EXPECT_EQ(port.IsOpen(), canOpen);
        EXPECT_EQ(port.PendingPort(), canOpen ? 0 : kPort);
        if (canOpen) {
            ASSERT_EQ(port.WritePort(kRequest.data(), static_cast<int>(kRequest.size())), 1);
            EXPECT_EQ(pty.Receive(kRequest.size()), kRequest);
        }
        // A close on purpose forgets the port.
        port.ClosePort();
        EXPECT_EQ(port.PendingPort(), 0);
        EXPECT_FALSE(port.ReopenLost());
        SerialPortMap::Instance().Set(kPort, "");
    }
}

// Another program holds the port: its advisory lock (which holds against a
// privileged process too) or its exclusive mode (which does not).  The open
// is refused as "in use" and nothing stays open; once the other lets go,
// the port opens, and then holds the lock against the next one.
TEST(PtyPortLock, APortHeldByAnotherProgramIsRefusedAsInUse) {
    enum class Hold { AdvisoryLock, ExclusiveMode };
    struct Case {
        const char* name;
        Hold hold;
    };
    const Case cases[] = {{"advisory lock", Hold::AdvisoryLock}, {"exclusive mode", Hold::ExclusiveMode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hold == Hold::ExclusiveMode && ::geteuid() == 0) {
            std::printf("exclusive mode not checked: it does not hold against root\n");
            continue;
        }
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        const int other = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(c.hold == Hold::AdvisoryLock ? ::flock(other, LOCK_EX | LOCK_NB) : ::ioctl(other, TIOCEXCL), 0);

        RecordingPort port;
        port.SetTiming(hart::Timing::Fast(true));
        EXPECT_FALSE(port.OpenDevice(pty.slave(), "COM1"));
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.LastOpenError(), EBUSY);
        EXPECT_EQ(port.LastOpenDevice(), pty.slave());

        if (c.hold == Hold::ExclusiveMode) ::ioctl(other, TIOCNXCL);
        ::close(other);
        ASSERT_TRUE(port.OpenDevice(pty.slave(), "COM1"));
        EXPECT_EQ(port.LastOpenError(), 0);
        const int next = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (next >= 0) {
            EXPECT_NE(::flock(next, LOCK_EX | LOCK_NB), 0) << "the open port holds the lock";
            ::close(next);
        }
        port.ClosePort();
    }
}

}  // namespace
