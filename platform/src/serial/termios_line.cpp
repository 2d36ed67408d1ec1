// The HART modem's line on a POSIX terminal device.  The descriptor is
// non-blocking: the reader thread waits in poll() on it together with an
// eventfd that ClosePort uses to wake it, and reads only what is queued.

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/serial.h"
#include "serial/parity_mark.h"

namespace {

// Pseudo-terminals: Unix98 slaves (136-143) and masters (128-135), the
// multiplexer /dev/ptmx (5:2) and the legacy BSD slaves (3).
bool IsPseudoTerminal(int fd, const std::string& path) {
    if (path.rfind("/dev/pts/", 0) == 0) return true;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned maj = major(st.st_rdev);
    const unsigned min = minor(st.st_rdev);
    return (maj >= 128 && maj <= 143) || maj == 3 || (maj == 5 && min == 2);
}

bool SameLineSettings(const termios& a, const termios& b) {
    constexpr tcflag_t kCflagMask = CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS;
    return (a.c_cflag & kCflagMask) == (b.c_cflag & kCflagMask) && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

class TermiosLine final : public SerialLine {
public:
    ~TermiosLine() override { Close(); }

    bool Open(const std::string& devicePath) override {
        Close();
        openError_ = 0;
        const auto refuse = [this](int fd, int error) {
            if (fd >= 0) ::close(fd);
            openError_ = error;
            return false;
        };
        // Existing devices only, never as our controlling terminal.  A
        // device another program holds exclusively answers EBUSY.
        const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return refuse(-1, errno);
        if (!isatty(fd)) return refuse(fd, ENOTTY);
        // The exclusive mode below does not hold against a privileged
        // process: serial programs on Linux also take this advisory lock,
        // and one that holds it is using the port.  A device that cannot be
        // locked at all is still usable.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return refuse(fd, EBUSY);
        const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wake < 0) return refuse(fd, errno);
        // Nobody else may open the port while we hold it (as with an
        // exclusive open); a device that cannot do this is still usable.
        (void)ioctl(fd, TIOCEXCL);
        fd_ = fd;
        wake_ = wake;
        path_ = devicePath;
        pty_ = IsPseudoTerminal(fd, devicePath);
        decoder_.Reset();
        return true;
    }

    void Close() override {
        if (fd_ >= 0) {
            (void)ioctl(fd_, TIOCNXCL);
            ::close(fd_);
        }
        if (wake_ >= 0) ::close(wake_);
        fd_ = -1;
        wake_ = -1;
        path_.clear();
        pty_ = false;
    }

    bool IsOpen() const override { return fd_ >= 0; }
    int OpenError() const override { return openError_; }

    bool Configure() override {
        if (fd_ < 0) return false;
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        // Raw bytes in and out.  Parity is checked on input; a damaged byte
        // is marked (PARMRK) so that ReadAvailable can replace it.
        t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
        t.c_iflag |= INPCK | PARMRK;
        t.c_oflag &= ~OPOST;
        t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        // 8 data bits, odd parity, 1 stop bit, no hardware flow control (RTS
        // is ours to drive), modem status lines ignored.
        t.c_cflag &= ~(CSIZE | CSTOPB | CRTSCTS);
        t.c_cflag |= CS8 | PARENB | PARODD | CREAD | CLOCAL;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (cfsetispeed(&t, B1200) != 0 || cfsetospeed(&t, B1200) != 0) return false;

        if (tcsetattr(fd_, TCSANOW, &t) != 0) {
            // A pseudo-terminal carries no parity and answers EINVAL when
            // parity is the only change asked (a second open); apply the rest.
            if (!(pty_ && errno == EINVAL)) return false;
            termios now{};
            if (tcgetattr(fd_, &now) != 0) return false;
            t.c_cflag = (t.c_cflag & ~(PARENB | PARODD)) | (now.c_cflag & (PARENB | PARODD));
            if (tcsetattr(fd_, TCSANOW, &t) != 0 && errno != EINVAL) return false;
            return true;
        }
        if (pty_) return true;
        // tcsetattr succeeds when any part was taken; a real device must
        // have taken the line settings themselves.
        termios got{};
        return tcgetattr(fd_, &got) == 0 && SameLineSettings(got, t);
    }

    void SetRts(bool high) override { SetModemBit(TIOCM_RTS, high); }
    void SetDtr(bool high) override { SetModemBit(TIOCM_DTR, high); }

    int Write(std::span<const std::uint8_t> bytes) override {
        if (fd_ < 0) return -1;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The output queue is full: wait for room, but not forever
                // (a stalled line must not hang the caller).
                pollfd p{fd_, POLLOUT, 0};
                if (poll(&p, 1, 1000) > 0 && (p.revents & POLLOUT)) continue;
            }
            return -1;
        }
        return static_cast<int>(done);
    }

    WaitResult WaitReadable(int timeoutMs) override {
        if (fd_ < 0) return WaitResult::Failed;
        pollfd p[2] = {{wake_, POLLIN, 0}, {fd_, POLLIN, 0}};
        int r;
        do {
            r = poll(p, 2, timeoutMs < 0 ? -1 : timeoutMs);
        } while (r < 0 && errno == EINTR);
        if (r < 0) return WaitResult::Failed;
        if (r == 0) return WaitResult::TimedOut;
        if (p[0].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)::read(wake_, &count, sizeof count);
            return WaitResult::Interrupted;
        }
        // A hang-up (the modem unplugged, the far end of a pseudo-terminal
        // closed) keeps the descriptor readable with nothing to read.
        if (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::Failed;
        return (p[1].revents & POLLIN) ? WaitResult::Ready : WaitResult::Failed;
    }

    int ReadAvailable(std::span<std::uint8_t> buffer) override {
        if (fd_ < 0) return -1;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
            if (n == 0) return 0;
            const std::size_t plain = decoder_.Decode(buffer.first(static_cast<std::size_t>(n)));
            // A read that held only the start of a mark yields nothing yet;
            // the rest follows in the next read.
            if (plain == 0) continue;
            return static_cast<int>(plain);
        }
    }

    void Interrupt() override {
        if (wake_ < 0) return;
        const std::uint64_t one = 1;
        (void)::write(wake_, &one, sizeof one);
    }

    void PurgeRx() override {
        if (fd_ < 0) return;
        (void)tcflush(fd_, TCIFLUSH);
        decoder_.Reset();
    }

    void PurgeTx() override {
        if (fd_ >= 0) (void)tcflush(fd_, TCOFLUSH);
    }

private:
    void SetModemBit(int bit, bool high) {
        if (fd_ < 0) return;
        // A pseudo-terminal has no modem lines and refuses; nothing to do.
        (void)ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &bit);
    }

    int fd_ = -1;
    int wake_ = -1;
    int openError_ = 0;
    bool pty_ = false;
    std::string path_;
    serial_detail::ParityMarkDecoder decoder_;
};

}  // namespace

std::unique_ptr<SerialLine> MakeTermiosLine() { return std::make_unique<TermiosLine>(); }

int ProbeSerialDevice(const std::string& devicePath) {
    TermiosLine line;
    if (!line.Open(devicePath)) return line.OpenError() != 0 ? line.OpenError() : EIO;
    line.Close();
    return 0;
}
