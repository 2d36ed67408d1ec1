// The HART master of the host: builds request frames, sends them through the
// serial port, assembles the reply on the reader thread, waits for it with two
// time-outs, retries, and turns the reply's response code into one error
// code.  One instance serves the whole process.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "link/hart_frame.h"
#include "link/hart_link_error.h"
#include "link/reply_receiver.h"
#include "platform/serial.h"

class CMyHartComm : public CMySerialPort {
public:
    static constexpr int kFrameLong = 1;
    static constexpr int kFrameShort = 2;
    static constexpr std::size_t kRequestDataSize = 4096;
    static constexpr std::uint8_t kDefaultPreambles = 5;
    static constexpr std::uint8_t kDefaultRetries = 3;

    // Hands a good reply to every page: the reply from its delimiter, the
    // command asked, and the request frame as sent (with preambles).  Called
    // on the thread that sent the command, after the link is free again.
    using ReplyBroadcast = std::function<void(std::span<const std::uint8_t> reply, int command,
                                              std::span<const std::uint8_t> requestFrame)>;
    // The host's own decoding of the replies it keeps (commands 0, 13, 202),
    // run before the broadcast while the link is still held.  False refuses
    // the reply (it lacks bytes the host must read): the command then fails
    // with DataLength and no page sees the reply.
    using OwnReplyDecoder = std::function<bool(std::uint8_t command, std::span<const std::uint8_t> reply)>;

    // Whether a good reply goes to the pages.  The poll dialog asks other
    // addresses than the instrument the pages talk to: their replies are the
    // host's alone, or the pages would take another instrument's identity.
    enum class Delivery { ToPages, HostOnly };

    CMyHartComm();
    explicit CMyHartComm(std::unique_ptr<SerialLine> line);
    ~CMyHartComm() override;

    // 1 on a good reply with response code 0, else 0 with LastError() set.
    // Sends the request data and count as they stand.  A port whose device
    // went away is opened again first (see ReopenLost); PortLost when that
    // fails or the device goes away during the command, ComHandle when no
    // port was open.
    int SendCommand(int frameFormat, int command, Delivery delivery = Delivery::ToPages);
    // Command 0 in a short frame to `pollingAddress` (stored first).
    int SendCommand0Short(std::uint8_t pollingAddress, Delivery delivery = Delivery::ToPages);
    // One transaction with a frame the caller laid out (see BuildRawFrame):
    // no retry, no pause, no broadcast.  `out` is cleared and receives the
    // reply from its delimiter, as much as came and as fits.  1 when a reply
    // came with response code 0.
    int SendRawFrame(std::span<const std::uint8_t> request, std::span<std::uint8_t> out);

    // Stores the long address; five zero bytes are stored as five 0xFF.
    void SetUniqueAddress(std::span<const std::uint8_t, 5> address);

    std::uint8_t PollingAddress() const { return pollingAddress_; }
    void SetPollingAddress(std::uint8_t address) { pollingAddress_ = address; }
    const hart::LongAddress& LongAddress() const { return longAddress_; }
    std::uint8_t Retries() const { return retries_; }
    void SetRetries(std::uint8_t retries) { retries_ = retries; }
    std::span<std::uint8_t, kRequestDataSize> RequestData() { return requestData_; }
    std::span<const std::uint8_t, kRequestDataSize> RequestData() const { return requestData_; }
    std::uint8_t RequestCount() const { return requestCount_; }
    void SetRequestCount(std::uint8_t count) { requestCount_ = count; }
    std::uint8_t ResponseCode() const { return responseCode_; }
    std::uint8_t DeviceStatus() const { return deviceStatus_; }
    // The last reply from its delimiter (as far as it came).
    std::span<const std::uint8_t> ReceiveBuffer() const;
    std::uint8_t ReceiveLength() const;
    std::uint8_t LastError() const { return static_cast<std::uint8_t>(lastError_.load()); }
    // The last request frame as sent, with preambles.
    std::span<const std::uint8_t> LastRequestFrame() const { return std::span(frame_).first(frameLength_); }

    // For tests whose simulated instrument runs in the same process: it has
    // done all it will for the request on the line (stayed silent, or sent
    // its reply, whole or not).  The wait for the reply then ends `graceMs`
    // later at the latest, so that tests can give replies long windows (a
    // slow machine never makes a late reply into a retry) and still learn
    // of silence at once.  `requestSeenAt` is when the far end began to read
    // the request it speaks of: news of one from before this transaction
    // began (late news of the last) is ignored, as it is outside one.
    void NoteFarEndDone(int graceMs, std::chrono::steady_clock::time_point requestSeenAt);

    // A request the link sent again on its own (no reply, a late or bad
    // one, or a busy instrument), as it went on the line: the frame with
    // preambles and when it began to be written.  Lets the line's record be
    // told apart from a caller that asks the same twice.
    struct Resend {
        std::vector<std::uint8_t> frame;
        std::chrono::steady_clock::time_point writtenAt;
    };
    // The last kResendsKept resends, oldest first.
    static constexpr std::size_t kResendsKept = 256;
    std::vector<Resend> Resends() const;

    void SetReplyBroadcast(ReplyBroadcast broadcast);
    void SetOwnReplyDecoder(OwnReplyDecoder decoder);

protected:
    void OnReceive(const std::uint8_t* data, int count) override;
    // Ends the wait of a transaction under way: no reply can come.
    void OnLineLost() override;

private:
    // A good reply and its request, kept for the broadcast after the link
    // is free again.
    struct Exchange {
        std::array<std::uint8_t, hart::kMaxFrameLength> reply{};
        std::size_t replyLength = 0;
        std::array<std::uint8_t, hart::kMaxFrameLength> request{};
        std::size_t requestLength = 0;
    };
    int Send(hart::FrameFormat format, std::uint8_t command, std::optional<std::uint8_t> pollingAddress,
             Delivery delivery);
    int SendLocked(hart::FrameFormat format, std::uint8_t command, Exchange& exchange);
    bool RunTransaction(const hart::ReplyExpectation& expect);
    bool WaitForReply();
    // The error of a command that found the port closed: lost or never open.
    hart::HartLinkError ClosedPortError() const;
    bool CheckResponse();
    void Pause(int milliseconds) const;
    void PauseUntil(std::chrono::steady_clock::time_point end) const;
    hart::ReplyExpectation Expectation(std::uint8_t command) const;

    // One transaction at a time on the link, whichever thread asks.  The
    // broadcast runs after it is released, on copies: a page handling the
    // reply may wait for the UI thread, which may itself be waiting here.
    std::recursive_mutex transactionLock_;

    std::uint8_t pollingAddress_ = 0;
    hart::LongAddress longAddress_{};
    std::uint8_t preambles_ = kDefaultPreambles;
    std::uint8_t retries_ = kDefaultRetries;
    // Outcome of the last transaction; read by whichever thread asks next.
    std::atomic<std::uint8_t> responseCode_{0xFF};
    std::atomic<std::uint8_t> deviceStatus_{0xFF};
    std::atomic<hart::HartLinkError> lastError_{hart::HartLinkError::None};
    std::array<std::uint8_t, kRequestDataSize> requestData_{};
    std::uint8_t requestCount_ = 0;
    std::array<std::uint8_t, hart::kMaxFrameLength> frame_{};
    std::size_t frameLength_ = 0;

    // Shared with the reader thread.
    mutable std::mutex rxMutex_;
    std::condition_variable rxChanged_;
    hart::ReplyReceiver receiver_;
    bool receiving_ = false;
    bool replyStarted_ = false;    // a preamble came since the transaction began
    bool replyComplete_ = false;
    std::chrono::steady_clock::time_point replyCompletedAt_{};   // when replyComplete_ was set
    // Set by NoteFarEndDone: when the wait for this reply ends at the latest.
    std::optional<std::chrono::steady_clock::time_point> farEndDeadline_;
    // When the transaction under way began, before its request was written.
    std::chrono::steady_clock::time_point transactionStart_{};

    ReplyBroadcast broadcast_;
    OwnReplyDecoder ownDecoder_;

    mutable std::mutex resendMutex_;
    std::vector<Resend> resends_;
};
