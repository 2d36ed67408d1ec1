// The serial line to the HART modem: 1200 baud, 8 data bits, odd parity,
// 1 stop bit, RTS keyed by hand for exactly the transmit time of each write,
// DTR high while open, and one reader thread handing each received byte to
// OnReceive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core.h"
#include "platform/hart_timing.h"

// What the port needs of a line: a termios device in the program, a fake that
// records RTS/DTR changes in tests.  The port calls Open, Configure, Close,
// the purges, the modem lines and Write under its port lock; WaitReadable runs
// on the reader thread without the lock; Interrupt may come from any thread.
class SerialLine {
public:
    enum class WaitResult { Ready, Interrupted, TimedOut, Failed };

    virtual ~SerialLine() = default;
    virtual bool Open(const std::string& devicePath) = 0;
    // Why the last Open failed, as an errno value: EBUSY when another
    // program holds the device; 0 when the line cannot tell.
    virtual int OpenError() const { return 0; }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // 1200 8O1, raw; false when the device refuses (a pseudo-terminal's
    // refusal of parity alone is not a failure).
    virtual bool Configure() = 0;
    // Modem lines; a line that has none (a pseudo-terminal) ignores them.
    virtual void SetRts(bool high) = 0;
    virtual void SetDtr(bool high) = 0;
    // Queues the bytes for sending; returns the count accepted or -1.
    virtual int Write(std::span<const std::uint8_t> bytes) = 0;
    // Waits until input is queued, Interrupt is called, or timeoutMs passes
    // (timeoutMs < 0: no limit).  An Interrupt that came while nobody waited
    // is kept for the next wait.  Failed: the line reports an error or
    // hang-up: the device is gone (a modem unplugged, the far end of a
    // pseudo-terminal closed).
    virtual WaitResult WaitReadable(int timeoutMs) = 0;
    // Reads what is queued without waiting: the count read, 0 when nothing is
    // queued, -1 on error (the device is gone).
    virtual int ReadAvailable(std::span<std::uint8_t> buffer) = 0;
    // Wakes a WaitReadable (used to stop the reader thread).
    virtual void Interrupt() = 0;
    virtual void PurgeRx() = 0;
    virtual void PurgeTx() = 0;
};

// The termios line used by the program.
std::unique_ptr<SerialLine> MakeTermiosLine();

// Opens the device as the port opens it (the same checks: a terminal
// device, nobody's lock on it) and lets it go at once: 0 when the port could
// be opened now, else why, as an errno value: EBUSY another program holds it,
// ENOENT no such device, ENOTTY or EISDIR not a serial port.
int ProbeSerialDevice(const std::string& devicePath);

// A line that records what the port does, for tests.  Times are
// MonotonicNanoseconds() values (steady clock, nanoseconds since its epoch).
class FakeSerialLine : public SerialLine {
public:
    struct Change {
        enum Kind { Rts, Dtr } kind;
        bool high;
        std::int64_t timeNs;
    };
    struct WriteRecord {
        std::vector<std::uint8_t> bytes;
        std::int64_t timeNs;   // when Write was called
    };
    FakeSerialLine();
    ~FakeSerialLine() override;
    bool Open(const std::string& devicePath) override;
    void Close() override;
    bool IsOpen() const override;
    bool Configure() override;
    void SetRts(bool high) override;
    void SetDtr(bool high) override;
    int Write(std::span<const std::uint8_t> bytes) override;
    WaitResult WaitReadable(int timeoutMs) override;
    int ReadAvailable(std::span<std::uint8_t> buffer) override;
    void Interrupt() override;
    void PurgeRx() override;
    void PurgeTx() override;

    // Test side.
    void Inject(const std::vector<std::uint8_t>& bytes);   // bytes for the port to read
    // Bytes that arrive the moment RTS is next raised (the modem's echo, or a
    // device talking while we send).
    void InjectOnNextRtsHigh(const std::vector<std::uint8_t>& bytes);
    // Makes each Write take this long, as a line whose output queue is full.
    void DelayWrites(int milliseconds);
    std::vector<Change> Changes() const;
    std::vector<WriteRecord> Writes() const;
    std::string OpenedPath() const;
    int OpenCount() const;
    void FailOpen(bool fail);
    void FailConfigure(bool fail);
private:
    struct State;
    std::unique_ptr<State> state_;
};

// Port numbers ("COMn") to devices.  Scan() fills the map with the serial
// devices found (/dev/ttyUSB*, then /dev/ttyACM*, then /dev/ttyS*, each group
// in numeric order, numbered COM1 upward); entries of section [DEVICES] of
// com.ini (key COMn, value a device path) override them.
class SerialPortMap {
public:
    SerialPortMap();                                // empty
    ~SerialPortMap();
    SerialPortMap(const SerialPortMap&) = delete;
    SerialPortMap& operator=(const SerialPortMap&) = delete;

    // The process's map: scanned, then overridden from com.ini in the program
    // folder, on first use.
    static SerialPortMap& Instance();
    // Replaces the map with the devices found under devFolder now.
    void Scan(const std::string& devFolder = "/dev");
    // Applies [DEVICES] of the file; a missing file, a key that is not COMn
    // (n >= 1) or an empty value changes nothing.
    void LoadOverrides(const std::string& comIniPath);
    void Set(int port, const std::string& devicePath);   // "" forgets the port
    std::string DeviceFor(int port) const;         // "" when the port is unknown
    std::vector<int> Ports() const;                // known port numbers, ascending
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "COM%d" for n up to 8, "\\.\COM%d" for 9 and above; the text is upper-cased
// and the number is the decimal after "COM"; text without "COM" is returned
// unchanged.  Kept for the names shown and logged.
std::string MakeDeviceName(const std::string& portText);

// How long RTS stays high after the write starts, in ms: (count + 2) byte
// times, 10 ms more when the write start already lies more than 10 ms back
// when the hold begins (the modem gets that much slack when we were late).
double RtsHoldTargetMs(int byteCount, double byteTimeMs, double elapsedAtHoldStartMs);

class CMySerialPort {
public:
    CMySerialPort();
    // The port owns the line; a test passes a fake one.
    explicit CMySerialPort(std::unique_ptr<SerialLine> line);
    // Closes the port.  A class that overrides OnReceive must call ClosePort
    // in its own destructor, so that the reader never calls into a half-
    // destroyed object.
    virtual ~CMySerialPort();
    CMySerialPort(const CMySerialPort&) = delete;
    CMySerialPort& operator=(const CMySerialPort&) = delete;

    // Opens COMn through SerialPortMap; true when open and the reader runs.
    // An open port is closed first.  False, and closed, when the port is
    // unknown or its device cannot be opened or configured.
    bool OpenPort(int portNumber);
    // Starts OpenPort(portNumber) on a thread of its own, so that the open's
    // settle pause passes while the caller goes on with other work.  The
    // next OpenPort of the same number waits for that open and returns its
    // result instead of opening again; any other open or close waits for it
    // first.
    void OpenPortAhead(int portNumber);
    // Opens a device path directly (pseudo-terminals in tests); portName is
    // what PortName() reports.
    bool OpenDevice(const std::string& devicePath, const std::string& portName);
    // Stops the reader (waiting for it to leave) and releases the line;
    // harmless when closed.  Not to be called from OnReceive.  Forgets a
    // lost port.
    void ClosePort();
    // Sends the bytes with RTS held for RtsHoldTargetMs from the write start,
    // then drops what was received meanwhile (our echo) and RTS.  Blocks for
    // the whole transmission.  1 when sent; 0 when the port is not open or
    // the line refused the bytes.
    int WritePort(const std::uint8_t* data, int count);
    bool IsOpen() const;
    std::string PortName() const;               // "COMn" while open, else ""
    std::string DevicePath() const;             // the open device, else ""

    // Why the last OpenPort or OpenDevice failed, as an errno value: EBUSY
    // when another program holds the device (its exclusive mode or its
    // lock), ENODEV when the port number names no device, 0 when the open
    // succeeded or the line could not tell.
    int LastOpenError() const;
    // The device the last open tried ("" when the number named none).
    std::string LastOpenDevice() const;

    // The device went away under the open port (an adapter unplugged, the
    // far end of a pseudo-terminal closed): the reader has closed the port,
    // so that the dead descriptor is not kept.  True from then until the
    // port is opened or closed again.
    bool WasLost() const;
    std::string LostPortName() const;           // "COMn" of the lost port
    std::string LostDevicePath() const;         // its device path
    // True once for each loss while the port is still lost: whoever tells
    // the user first takes the news, so that it is told once.
    bool TakeLostNews();
    // The port number whose last open by number failed (another program
    // held it, its device was absent or no serial port), 0 when none: it is
    // still wanted, and ReopenLost opens it once it can be opened.  Cleared
    // by a good open and by ClosePort.
    int PendingPort() const;
    // Makes `portNumber` the port still wanted (after an open of another
    // port failed, the one the settings name stays the one to open).
    void SetPendingPort(int portNumber);
    // Opens again what was lost, as it was opened (the port number through
    // SerialPortMap, or the device path), or the pending port.  True when
    // the port is open; with nothing lost or pending it only says whether
    // the port is open.  A reopen that fails keeps the port lost (or
    // pending) for the next try.
    bool ReopenLost();
    // Told on the reader thread once a lost port has been closed.  It must
    // not open or close the port (post the news to another thread).
    using LostListener = std::function<void()>;
    void SetLostListener(LostListener listener);

    // Set while no write runs (normally before opening).
    void SetTiming(const hart::Timing& timing);
    const hart::Timing& GetTiming() const;

    // Told after each write, once the echo is dropped and RTS is low: from
    // then on what arrives is the reply.  `writeStartNs` is when the write
    // began, on the monotonic clock.  A simulated instrument in the same
    // process answers only after this, as a real one answers only after the
    // host's carrier has dropped; a reply sent before it would be dropped as
    // echo when this thread is woken late.
    using ListeningListener = std::function<void(std::int64_t writeStartNs)>;
    void SetListeningListener(ListeningListener listener);

protected:
    // Runs on the reader thread, one byte at a time (count 1), outside the
    // port lock.
    virtual void OnReceive(const std::uint8_t* data, int count);
    // Sets the line state (1200 8O1, raw); runs under the port lock while
    // opening.  False fails the open.
    virtual bool ConfigurePort();
    // Runs on the reader thread once the port has been closed because its
    // device went away, before the lost listener.
    virtual void OnLineLost();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    void ReaderLoop();
    bool ReadAvailable();   // false when the line failed
    // Closes the line whose device went away, unless a close is under way;
    // true when it did.
    bool CloseLostLine();
    void ForgetLost();
    // The open started by OpenPortAhead, when one is under way or unclaimed:
    // its port number and result.
    std::optional<std::pair<int, bool>> TakeOpenAhead();
    bool OpenPortNow(int portNumber);
    // `portNumber` is the number it was opened by, 0 for a device path.
    bool OpenDeviceNow(const std::string& devicePath, const std::string& portName, int portNumber = 0);
    void ClosePortNow();
};
