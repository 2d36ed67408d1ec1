#include "link/my_hart_comm.h"

#include <algorithm>
#include <chrono>
#include <thread>

using hart::FrameFormat;
using hart::HartLinkError;

namespace {

// Commands whose replies the host decodes for itself before the pages see them.
bool IsOwnReply(std::uint8_t command) {
    return command == 0 || command == 13 || command == 202;
}

// Reply positions: the byte count sits before the two status bytes.
std::size_t ResponseCodeIndex(bool longReply) {
    return longReply ? 8 : 4;
}

// Whether a complete reply's byte count (which a complete reply always
// reaches) takes in both status bytes.
bool HoldsStatusBytes(std::span<const std::uint8_t> reply, std::size_t codeAt) {
    return reply[codeAt - 1] >= 2;
}

}  // namespace

CMyHartComm::CMyHartComm() = default;

CMyHartComm::CMyHartComm(std::unique_ptr<SerialLine> line) : CMySerialPort(std::move(line)) {}

CMyHartComm::~CMyHartComm() {
    // The reader thread calls OnReceive: stop it while this object is whole.
    ClosePort();
}

void CMyHartComm::SetUniqueAddress(std::span<const std::uint8_t, 5> address) {
    const bool allZero = std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
    if (allZero) longAddress_.fill(0xFF);
    else std::copy(address.begin(), address.end(), longAddress_.begin());
}

std::span<const std::uint8_t> CMyHartComm::ReceiveBuffer() const {
    std::lock_guard lock(rxMutex_);
    return receiver_.Reply();
}

std::uint8_t CMyHartComm::ReceiveLength() const {
    std::lock_guard lock(rxMutex_);
    return static_cast<std::uint8_t>(receiver_.Reply().size());
}

void CMyHartComm::SetReplyBroadcast(ReplyBroadcast broadcast) {
    std::lock_guard lock(transactionLock_);
    broadcast_ = std::move(broadcast);
}

void CMyHartComm::SetOwnReplyDecoder(OwnReplyDecoder decoder) {
    std::lock_guard lock(transactionLock_);
    ownDecoder_ = std::move(decoder);
}

int CMyHartComm::SendCommand(int frameFormat, int command, Delivery delivery) {
    const FrameFormat format = frameFormat == kFrameLong ? FrameFormat::Long : FrameFormat::Short;
    return Send(format, static_cast<std::uint8_t>(command), std::nullopt, delivery);
}

int CMyHartComm::SendCommand0Short(std::uint8_t pollingAddress, Delivery delivery) {
    return Send(FrameFormat::Short, 0, pollingAddress, delivery);
}

int CMyHartComm::Send(FrameFormat format, std::uint8_t command, std::optional<std::uint8_t> pollingAddress,
                      Delivery delivery) {
    Exchange exchange;
    ReplyBroadcast broadcast;
    {
        std::lock_guard lock(transactionLock_);
        if (pollingAddress) pollingAddress_ = *pollingAddress;
        if (SendLocked(format, command, exchange) == 0) return 0;
        if (delivery == Delivery::ToPages) broadcast = broadcast_;
    }
    if (broadcast) {
        broadcast(std::span(exchange.reply).first(exchange.replyLength), command,
                  std::span(exchange.request).first(exchange.requestLength));
    }
    return 1;
}

int CMyHartComm::SendLocked(FrameFormat format, std::uint8_t command, Exchange& exchange) {
    if (!ReopenLost()) {
        lastError_ = ClosedPortError();
        return 0;
    }
    if (format == FrameFormat::Short && command != 0) {
        lastError_ = HartLinkError::FrameType;
        return 0;
    }
    frameLength_ = hart::BuildRequestFrame(format, pollingAddress_, longAddress_, command,
                                           std::span(requestData_).first(requestCount_), preambles_, frame_);
    if (frameLength_ == 0) {
        // More request data than one frame can carry: nothing is sent.
        lastError_ = HartLinkError::DataLength;
        return 0;
    }

    const hart::Timing& timing = GetTiming();
    const hart::ReplyExpectation expect = Expectation(command);
    // A retry count of 0 still makes one attempt: a call never ends with
    // nothing sent and no error.
    const int attempts = std::max(1, static_cast<int>(retries_));
    bool success = false;
    // The pause after the command is silence on the line after the reply:
    // when the command ends on a reply, it runs from the reply's last byte,
    // not from whenever this thread got round to noticing it.
    std::optional<std::chrono::steady_clock::time_point> quietFrom;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1) {
            std::lock_guard lock(resendMutex_);
            if (resends_.size() == kResendsKept) resends_.erase(resends_.begin());
            resends_.push_back({std::vector<std::uint8_t>(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(frameLength_)),
                                std::chrono::steady_clock::now()});
        }
        if (RunTransaction(expect)) {
            success = CheckResponse();
            if (success || lastError_ != HartLinkError::Busy) {
                std::lock_guard lock(rxMutex_);
                quietFrom = replyCompletedAt_;
                break;
            }
            Pause(timing.busyPauseMs);
        } else if (!IsOpen()) {
            // The device went away: no attempt can reach it.
            break;
        } else if (attempt < attempts) {
            Pause(timing.retryPauseMs);
        }
    }
    PauseUntil(quietFrom.value_or(std::chrono::steady_clock::now()) +
               std::chrono::milliseconds(timing.postTransactionPauseMs));
    {
        std::lock_guard lock(rxMutex_);
        receiver_.Reset();
    }
    if (!success) return 0;

    const std::span<const std::uint8_t> reply = ReceiveBuffer();
    if (IsOwnReply(command) && ownDecoder_ && !ownDecoder_(command, reply)) {
        lastError_ = HartLinkError::DataLength;
        return 0;
    }
    exchange.replyLength = std::min(reply.size(), exchange.reply.size());
    std::copy_n(reply.begin(), exchange.replyLength, exchange.reply.begin());
    exchange.requestLength = frameLength_;
    std::copy_n(frame_.begin(), frameLength_, exchange.request.begin());
    return 1;
}

std::vector<CMyHartComm::Resend> CMyHartComm::Resends() const {
    std::lock_guard lock(resendMutex_);
    return resends_;
}

int CMyHartComm::SendRawFrame(std::span<const std::uint8_t> request, std::span<std::uint8_t> out) {
    std::lock_guard lock(transactionLock_);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (!ReopenLost()) {
        lastError_ = ClosedPortError();
        return 0;
    }
    const hart::RawFrame raw = hart::BuildRawFrame(request, preambles_, frame_);
    if (raw.length == 0) {
        // The request does not hold the bytes its count announces, or would
        // not fit in one frame: nothing is sent.
        frameLength_ = 0;
        lastError_ = HartLinkError::DataLength;
        return 0;
    }
    frameLength_ = raw.length;
    const bool good = RunTransaction(Expectation(raw.expectedCommand));

    std::lock_guard rxLock(rxMutex_);
    const std::span<const std::uint8_t> reply = receiver_.Reply();
    const std::size_t n = std::min(out.size(), reply.size());
    std::copy_n(reply.begin(), n, out.begin());
    const bool longReply = receiver_.LongReply();
    receiver_.Reset();
    if (!good) return 0;
    // Only the response code decides, of a reply that holds both status bytes.
    const std::size_t codeAt = ResponseCodeIndex(longReply);
    if (!HoldsStatusBytes(reply, codeAt)) {
        lastError_ = HartLinkError::DataLength;
        return 0;
    }
    return reply[codeAt] == 0 ? 1 : 0;
}

hart::ReplyExpectation CMyHartComm::Expectation(std::uint8_t command) const {
    return hart::ReplyExpectation{pollingAddress_, longAddress_, command};
}

bool CMyHartComm::RunTransaction(const hart::ReplyExpectation& expect) {
    {
        std::lock_guard lock(rxMutex_);
        responseCode_ = 0xFF;
        deviceStatus_ = 0xFF;
        lastError_ = HartLinkError::None;
        receiver_.Begin(expect);
        replyStarted_ = false;
        replyComplete_ = false;
        farEndDeadline_.reset();
        transactionStart_ = std::chrono::steady_clock::now();
        receiving_ = true;
    }
    const hart::Timing& timing = GetTiming();
    Pause(timing.beforeWriteMs);
    const bool written = WritePort(frame_.data(), static_cast<int>(frameLength_)) == 1;
    Pause(timing.afterWriteMs);
    const bool good = written && WaitForReply();

    std::lock_guard lock(rxMutex_);
    receiving_ = false;
    lastError_ = receiver_.Error();
    // A port closed meanwhile (its device went away) is no silent instrument.
    if (!good && lastError_ == HartLinkError::None) lastError_ = IsOpen() ? HartLinkError::NoResponse : ClosedPortError();
    return good;
}

HartLinkError CMyHartComm::ClosedPortError() const {
    return WasLost() ? HartLinkError::PortLost : HartLinkError::ComHandle;
}

bool CMyHartComm::WaitForReply() {
    using Clock = std::chrono::steady_clock;
    const hart::Timing& timing = GetTiming();
    std::unique_lock lock(rxMutex_);
    // Waits for `done` until `window` has passed or the far end's deadline.
    const auto waitFor = [&](int windowMs, bool& done) {
        const Clock::time_point window = Clock::now() + std::chrono::milliseconds(windowMs);
        while (!done) {
            if (!IsOpen()) return false;
            const Clock::time_point deadline = farEndDeadline_ ? std::min(window, *farEndDeadline_) : window;
            if (Clock::now() >= deadline) return false;
            rxChanged_.wait_until(lock, deadline);
        }
        return true;
    };
    return waitFor(timing.replyStartTimeoutMs, replyStarted_) && waitFor(timing.replyCompleteTimeoutMs, replyComplete_);
}

void CMyHartComm::NoteFarEndDone(int graceMs, std::chrono::steady_clock::time_point requestSeenAt) {
    {
        std::lock_guard lock(rxMutex_);
        if (!receiving_ || farEndDeadline_ || requestSeenAt < transactionStart_) return;
        farEndDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    }
    rxChanged_.notify_all();
}

bool CMyHartComm::CheckResponse() {
    std::lock_guard lock(rxMutex_);
    const std::span<const std::uint8_t> reply = receiver_.Reply();
    const std::size_t codeAt = ResponseCodeIndex(receiver_.LongReply());
    // Every reply carries the response code and the device status: one
    // whose byte count leaves out either is garbled, whatever its command,
    // and neither status byte is taken from it.
    if (!HoldsStatusBytes(reply, codeAt)) {
        lastError_ = HartLinkError::DataLength;
        return false;
    }
    responseCode_ = reply[codeAt];
    deviceStatus_ = reply[codeAt + 1];
    lastError_ = hart::ErrorForResponseCode(responseCode_);
    return lastError_ == HartLinkError::None;
}

void CMyHartComm::OnReceive(const std::uint8_t* data, int count) {
    if (data == nullptr || count <= 0) return;
    bool wake = false;
    {
        std::lock_guard lock(rxMutex_);
        if (!receiving_) return;
        for (int i = 0; i < count; ++i) {
            const hart::ReplyReceiver::Signals s = receiver_.Feed(data[i]);
            // The start of a reply stays noticed even if the receiver starts
            // over later: a waiter released by a preamble is not called back.
            if (s.started && !replyStarted_) {
                replyStarted_ = true;
                wake = true;
            }
            if (s.completed) {
                replyComplete_ = true;
                replyCompletedAt_ = std::chrono::steady_clock::now();
                wake = true;
            }
        }
    }
    if (wake) rxChanged_.notify_all();
}

void CMyHartComm::OnLineLost() {
    // Through the mutex, so that a waiter between its check and its wait
    // cannot miss the news.
    { std::lock_guard lock(rxMutex_); }
    rxChanged_.notify_all();
}

void CMyHartComm::Pause(int milliseconds) const {
    PauseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

void CMyHartComm::PauseUntil(std::chrono::steady_clock::time_point end) const {
    // To the deadline, not a wake-up's latency past it (the steady clock is
    // the monotonic one the sleep uses).
    if (end > std::chrono::steady_clock::now())
        SleepUntilOnTime(std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count());
}
