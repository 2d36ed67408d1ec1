// The serial line to the HART modem: 1200 baud, 8 data bits, odd parity,
// 1 stop bit, RTS keyed by hand for exactly the transmit time of each write,
// DTR high while open, and one reader thread handing each received byte to
// OnReceive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/hart_timing.h"

// What the port needs of a line: a termios device in the program, a fake that
// records RTS/DTR changes in tests.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    virtual bool Open(const std::string& devicePath) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // 1200 8O1, raw; false when the device refuses (a pseudo-terminal's
    // refusal of parity alone is not a failure).
    virtual bool Configure() = 0;
    virtual void SetRts(bool high) = 0;
    virtual void SetDtr(bool high) = 0;
    // Queues the bytes for sending; returns the count accepted or -1.
    virtual int Write(const std::uint8_t* data, int count) = 0;
    // Waits up to timeoutMs (or until Interrupt) for input; reads what is
    // queued into buf.  Returns the count read, 0 on time-out or interrupt,
    // -1 on error.
    virtual int Read(std::uint8_t* buf, int size, int timeoutMs) = 0;
    // Wakes a Read that is waiting (used to stop the reader thread).
    virtual void Interrupt() = 0;
    virtual void PurgeRx() = 0;
    virtual void PurgeTx() = 0;
};

// The termios line used by the program.
std::unique_ptr<SerialLine> MakeTermiosLine();

// A line that records what the port does, for tests.
class FakeSerialLine : public SerialLine {
public:
    struct Change {
        enum Kind { Rts, Dtr } kind;
        bool high;
        std::int64_t timeNs;   // MonotonicNanoseconds() at the change
    };
    struct WriteRecord {
        std::vector<std::uint8_t> bytes;
        std::int64_t timeNs;
    };
    FakeSerialLine();
    ~FakeSerialLine() override;
    bool Open(const std::string& devicePath) override;
    void Close() override;
    bool IsOpen() const override;
    bool Configure() override;
    void SetRts(bool high) override;
    void SetDtr(bool high) override;
    int Write(const std::uint8_t* data, int count) override;
    int Read(std::uint8_t* buf, int size, int timeoutMs) override;
    void Interrupt() override;
    void PurgeRx() override;
    void PurgeTx() override;

    // Test side.
    void Inject(const std::vector<std::uint8_t>& bytes);   // bytes for the port to read
    std::vector<Change> Changes() const;
    std::vector<WriteRecord> Writes() const;
    void FailOpen(bool fail);
    void FailConfigure(bool fail);
private:
    struct State;
    std::unique_ptr<State> state_;
};

// Port numbers ("COMn") to devices.  At start the map holds the serial
// devices found (/dev/ttyUSB*, then /dev/ttyACM*, then /dev/ttyS*, numbered
// COM1 upward in that order); entries of section [DEVICES] of com.ini
// (key COMn, value a device path) override them.
class SerialPortMap {
public:
    static SerialPortMap& Instance();
    void Scan();                                   // the devices found now
    void LoadOverrides(const std::string& comIniPath);
    void Set(int port, const std::string& devicePath);
    std::string DeviceFor(int port) const;         // "" when the port is unknown
    std::vector<int> Ports() const;                // known port numbers, ascending
private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    SerialPortMap();
};

// "COM%d" for n up to 8, "\\.\COM%d" for 9 and above; text without "COM"
// unchanged.  Kept for the names shown and logged.
std::string MakeDeviceName(const std::string& portText);

class CMySerialPort {
public:
    CMySerialPort();
    // The port owns the line; a test passes a fake one.
    explicit CMySerialPort(std::unique_ptr<SerialLine> line);
    virtual ~CMySerialPort();
    CMySerialPort(const CMySerialPort&) = delete;
    CMySerialPort& operator=(const CMySerialPort&) = delete;

    // Opens COMn through SerialPortMap; true when open and the reader runs.
    // An open port is closed first.
    bool OpenPort(int portNumber);
    // Opens a device path directly (pseudo-terminals in tests).
    bool OpenDevice(const std::string& devicePath, const std::string& portName);
    void ClosePort();
    // Sends the bytes with RTS held for (count + 2) byte times from the write
    // start; 1 when sent, 0 when the port is not open.
    int WritePort(const std::uint8_t* data, int count);
    bool IsOpen() const;
    std::string PortName() const;               // "COMn" while open, else ""

    void SetTiming(const hart::Timing& timing);
    const hart::Timing& GetTiming() const;

protected:
    // Runs on the reader thread, one byte at a time (count 1).
    virtual void OnReceive(const std::uint8_t* data, int count);
    virtual bool ConfigurePort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
