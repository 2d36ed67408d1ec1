/*
 * Carries a page's requests to the host program through one function pointer and passes the
 * replies on to the device table. A Request collects fields, Fill writes them into the host's
 * request buffer, and SendHartCommand sends the command and hands a good reply to the table. The
 * send lock keeps filling, sending and reading the status of one command together; it is
 * recursive, so a method that holds it can call another that takes it. Texts, progress and busy
 * state go through the same pointer, and without a host function each such call yields 0.
 */
#include "common/host_link.h"

#include "common/str_printf.h"
#include "platform/checked_format.h"
#include "common/device_data.h"
#include "common/link_errors.h"
#include "platform/ui/app.h"
#include "platform/hart_timing.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace page {

namespace {

constexpr std::size_t kKeyBufferSize = 256;    // a key is cut to 255 characters
constexpr int kTextBufferSize = 1024;          // the host writes at most 1023
constexpr int kLanguageReplySize = 64;
constexpr std::string_view kLanguageKey = "velmora";
constexpr int kFinishPauseMs = 500;
constexpr int kRawFrameAttempts = 3;
constexpr int kMaxStatusFrame = 250;

// The length is bounded by the buffer, so a text that fills it without a terminating zero is still
// read correctly.
std::string TextOf(const char* buffer, std::size_t size) { return std::string(buffer, strnlen(buffer, size)); }

}  // namespace

HostLink::HostLink(CDeviceData* table) : table_(table) {}

int HostLink::Call(int code, const void* in, int inLen, void* out, int outLen, int* result) const {
    // Loaded once, so the pointer tested for null is the one called, even if another thread
    // changes it in between.
    const plugin::ExeFunc exe = exeFunc_.load();
    if (exe == nullptr) return 0;
    // Gives the host a place to write its result when the caller does not want it.
    int local = 0;
    return exe(0, code, in, inLen, out, outLen, result != nullptr ? result : &local);
}

bool HostLink::Decode(int command, std::span<const std::uint8_t> reply) {
    // Without a table there is nothing to decode, and the reply counts as good.
    return table_ == nullptr || table_->TakeReply(command, reply);
}

int HostLink::TakeGoodReply(int command, std::span<const std::uint8_t> reply) {
    // A reply too short for what the page uses of it fails its command as
    // the link's data-length error would (the fields it carried whole are
    // stored all the same: other pages take them from it too).
    if (!Decode(command, reply)) {
        shortReply_ = true;
        return 0;
    }
    // Counts only replies that were decoded in full; a short one has already returned above.
    ++goodReplies_;
    return 1;
}

void HostLink::Sleep(int milliseconds) const {
    // A replacement sleep does not go through PagePause, so the pause is reported to the timing
    // code separately.
    if (hooks_.sleep) {
        hart::NotePause(milliseconds);
        hooks_.sleep(milliseconds);
    } else {
        hart::PagePause(milliseconds);
    }
}

Request& Request::Byte(std::uint8_t index, std::uint8_t value) {
    Field field{Kind::Byte, index};
    field.byte = value;
    fields_.push_back(std::move(field));
    return *this;
}

Request& Request::Bytes(std::uint8_t index, std::span<const std::uint8_t> values) {
    // The index is cut to eight bits, so the values must end by index 255: from index 250 there is
    // room for six.
    for (std::size_t i = 0; i < values.size(); ++i) Byte(static_cast<std::uint8_t>(index + i), values[i]);
    return *this;
}

Request& Request::Zeros(std::uint8_t index, std::uint8_t length) {
    for (int i = 0; i < length; ++i) Byte(static_cast<std::uint8_t>(index + i), 0);
    return *this;
}

// HART sends the high byte first: 0x1234 at index 3 puts 0x12 at 3 and 0x34 at 4.
Request& Request::Word(std::uint8_t index, std::uint16_t value) {
    Byte(index, static_cast<std::uint8_t>(value >> 8));
    return Byte(static_cast<std::uint8_t>(index + 1), static_cast<std::uint8_t>(value));
}

Request& Request::Float(std::uint8_t index, float value) {
    Field field{Kind::Float, index};
    field.value = value;
    fields_.push_back(std::move(field));
    return *this;
}

Request& Request::Packed(int offset, std::string_view text, int length) {
    Field field{Kind::Packed, offset};
    // The text is copied, so the caller's string may go away before the request is sent.
    field.text = std::string(text);
    field.length = length;
    fields_.push_back(std::move(field));
    return *this;
}

std::unique_lock<std::recursive_mutex> HostLink::LockSend() const {
    // Trying first settles the common cases without waiting: the lock is free, or this thread
    // already holds it.
    std::unique_lock lock(sendLock_, std::try_to_lock);
    if (lock.owns_lock()) return lock;
    // The thread holding the lock may be waiting on the UI thread (progress,
    // a control it updates), so the UI thread keeps serving while it waits.
    if (IsUiThread()) WaitWithEvents([&lock] { return lock.try_lock(); });
    else lock.lock();
    return lock;
}

// Call with the send lock held: the host has one request buffer, and another sender's fields could
// otherwise mix with these.
void HostLink::Fill(const Request& request) {
    // Bytes the request does not name go out as zero, never as whatever an
    // earlier request left in the host's buffer.
    std::array<bool, 256> named{};
    const auto name = [&named](int from, int length) {
        // Clamped to the 256 positions of the table, so an odd offset or length cannot write
        // outside it.
        for (int i = std::max(from, 0); i < std::min(from + length, 256); ++i) named[static_cast<std::size_t>(i)] = true;
    };
    for (const Request::Field& field : request.fields_) {
        switch (field.kind) {
        case Request::Kind::Byte: name(field.index, 1); break;
        case Request::Kind::Float: name(field.index, 4); break;
        // Packed ASCII puts four characters into three bytes, so 8 characters name 6 positions.
        case Request::Kind::Packed: name(field.index, field.length * 3 / 4); break;
        }
    }
    for (int i = 0; i < request.Count(); ++i)
        if (!named[static_cast<std::size_t>(i)]) SetRequestByte(static_cast<std::uint8_t>(i), 0);
    for (const Request::Field& field : request.fields_) {
        switch (field.kind) {
        case Request::Kind::Byte: SetRequestByte(static_cast<std::uint8_t>(field.index), field.byte); break;
        case Request::Kind::Float: SetRequestFloat(static_cast<std::uint8_t>(field.index), field.value); break;
        case Request::Kind::Packed: SetRequestPackedAscii(field.index, field.text, field.length); break;
        }
    }
    SetRequestCount(request.Count());
}

int HostLink::Send(std::uint8_t command, const Request& request) {
    // Held from the first request byte to the end of the exchange; SendHartCommand takes it again
    // on the same thread.
    const auto lock = LockSend();
    Fill(request);
    return SendHartCommand(command);
}

int HostLink::SendShowError(std::intptr_t owner, std::uint8_t command, const Request& request,
                            std::string_view extra) {
    return SendThenShowError(owner, command, &request, extra);
}

int HostLink::SendHartCommand(std::uint8_t command) {
    const auto lock = LockSend();
    // Reset before the call, so that GetLastStatus describes this command and not the one before.
    shortReply_ = false;
    lastCommand_ = command;
    sentSinceForget_ = true;
    std::array<std::uint8_t, plugin::kReplyBufferSize> reply{};
    const int result = Call(plugin::EFC_SEND_COMMAND, &command, 1, reply.data(), static_cast<int>(reply.size()));
    // Only a result of 1 has a reply worth decoding. It can still become 0 here if the reply
    // proves too short; other results go back unchanged.
    return result == 1 ? TakeGoodReply(command, reply) : result;
}

int HostLink::SendCommand0Short() {
    const auto lock = LockSend();
    shortReply_ = false;
    lastCommand_ = 0;
    sentSinceForget_ = true;
    // This variant takes a polling address, fixed at 0, where the ordinary send takes a command
    // number. Its reply is decoded as that of command 0.
    const std::uint8_t pollingAddress = 0;
    std::array<std::uint8_t, plugin::kReplyBufferSize> reply{};
    const int result =
        Call(plugin::EFC_SEND_COMMAND0_SHORT, &pollingAddress, 1, reply.data(), static_cast<int>(reply.size()));
    return result == 1 ? TakeGoodReply(0, reply) : result;
}

// Sends a frame the caller has built itself. The reply goes back to the caller undecoded, so
// neither the device table nor the count of good replies changes.
int HostLink::SendHartFrame(std::span<const std::uint8_t> request, std::span<std::uint8_t> replyOut) {
    const auto lock = LockSend();
    shortReply_ = false;
    // The frame's own command, where the frame is long enough to hold it.
    namespace rf = plugin::raw_frame;
    const bool shortFrame = !request.empty() && request[rf::kKind] == rf::kShortKind;
    const std::size_t at = shortFrame ? rf::kShortCommand : rf::kLongCommand;
    // The command sits at a different place in short and long frames; -1 records that the frame
    // ends before it.
    lastCommand_ = request.size() > at ? request[at] : -1;
    sentSinceForget_ = true;
    std::array<std::uint8_t, plugin::kRawReplyBufferSize> reply{};
    int answer = 0;
    // Only an answer of 0 is tried again, up to three attempts in all; any other answer ends the
    // loop.
    for (int attempt = 0; attempt < kRawFrameAttempts && answer == 0; ++attempt) {
        // Cleared each time, so bytes from a failed attempt do not show up in the next reply.
        reply.fill(0);
        answer = Call(plugin::EFC_SEND_FRAME, request.data(), static_cast<int>(request.size()), reply.data(),
                      static_cast<int>(reply.size()));
    }
    // Copied whatever the answer was, and cut to the smaller of the two buffers.
    std::copy_n(reply.begin(), std::min(reply.size(), replyOut.size()), replyOut.begin());
    return answer;
}

int HostLink::SetRequestByte(std::uint8_t index, std::uint8_t value) {
    const std::uint8_t in[2] = {index, value};
    return Call(plugin::EFC_SET_REQUEST_BYTE, in, 2, nullptr, 0);
}

int HostLink::SetRequestWord(std::uint8_t index, std::uint16_t value) {
    SetRequestByte(index, static_cast<std::uint8_t>(value >> 8));
    SetRequestByte(static_cast<std::uint8_t>(index + 1), static_cast<std::uint8_t>(value));
    // The result is 1 whatever the host answered to the two byte calls.
    return 1;
}

int HostLink::SetRequestFloat(std::uint8_t index, float value) {
    // The host takes an int32 in its own byte order and stores it most
    // significant byte first, which puts the IEEE single in HART order.
    std::uint8_t in[5] = {index};
    // Copies the float's bits behind the index byte; a pointer cast would break alignment and
    // aliasing rules.
    std::memcpy(in + 1, &value, 4);
    return Call(plugin::EFC_SET_REQUEST_INT32, in, 5, nullptr, 0);
}

int HostLink::SetRequestCount(std::uint8_t count) { return Call(plugin::EFC_SET_REQUEST_COUNT, &count, 1, nullptr, 0); }

int HostLink::SetRequestPackedAscii(int offset, std::string_view text, int length) {
    // Packing works on groups of four characters, so 8 is accepted and 6 is refused before the
    // host is called.
    if (length <= 0 || length > plugin::kMaxPackedChars || length % 4 != 0) return 0;
    // The host pads the text in place: hand it a copy it may write.
    std::array<char, plugin::kMaxPackedChars + 1> buffer{};
    // A longer text is cut to `length`; a shorter one leaves zeros behind it.
    std::copy_n(text.begin(), std::min(text.size(), static_cast<std::size_t>(length)), buffer.begin());
    plugin::PackedTextRequest request{offset, buffer.data(), length};
    Call(plugin::EFC_SET_REQUEST_PACKED_ASCII, &request, static_cast<int>(sizeof request), nullptr, 0);
    return 1;
}

int HostLink::SetLongAddress(std::uint8_t byte0, std::uint8_t byte1, std::uint32_t identifier) {
    // Only the low 24 bits of the identifier are sent, high byte first: 0x010203 goes out as 1, 2,
    // 3.
    const std::uint8_t in[5] = {byte0, byte1, static_cast<std::uint8_t>(identifier >> 16),
                                static_cast<std::uint8_t>(identifier >> 8), static_cast<std::uint8_t>(identifier)};
    return Call(plugin::EFC_SET_LONG_ADDRESS, in, 5, nullptr, 0);
}

int HostLink::SetRetryCount(std::uint8_t count) { return Call(plugin::EFC_SET_RETRIES, &count, 1, nullptr, 0); }

// Takes no lock of its own. To be sure of reading the status of its own command, a caller must
// hold the send lock from the send until this returns.
LastStatus HostLink::GetLastStatus() const {
    std::array<std::uint8_t, plugin::kStatusRecordSize> record{};
    int result = 0;
    Call(plugin::EFC_GET_LAST_STATUS, nullptr, 0, record.data(), static_cast<int>(record.size()), &result);
    namespace sr = plugin::status_record;
    LastStatus status;
    status.linkError = record[sr::kLastError];
    status.responseCode = record[sr::kResponseCode];
    status.deviceStatus = record[sr::kDeviceStatus];
    status.length = record[sr::kReceiveLength];
    // The short reply was found on this side, after the host had reported success, so the host's
    // error code is replaced to match.
    if (shortReply_) status.linkError = plugin::kDataLengthError;
    status.tooShort = shortReply_.load();
    status.command = lastCommand_.load();
    // A length outside 1 to 250 leaves the frame empty, which also keeps the copy within the range
    // expected of the record.
    if (status.length >= 1 && status.length <= kMaxStatusFrame)
        status.frame.assign(record.begin() + sr::kFrame, record.begin() + sr::kFrame + status.length);
    return status;
}

// Pair with EndBusy, which undoes both the host's busy state and the cursor change.
int HostLink::BeginBusy() {
    Call(plugin::EFC_BEGIN_BUSY, nullptr, 0, nullptr, 0);
    if (hooks_.setCursor) hooks_.setCursor(true);
    return 1;
}

int HostLink::EndBusy() {
    Call(plugin::EFC_END_BUSY, nullptr, 0, nullptr, 0);
    if (hooks_.setCursor) hooks_.setCursor(false);
    return 1;
}

int HostLink::SetProgressRange(int range) {
    const std::int32_t value = range;
    return Call(plugin::EFC_SET_PROGRESS_RANGE, &value, 4, nullptr, 0);
}

int HostLink::SetProgressPos(int position) {
    const std::int32_t value = position;
    Call(plugin::EFC_SET_PROGRESS_POS, &value, 4, nullptr, 0);
    return 1;
}

int HostLink::StepProgress() {
    Call(plugin::EFC_STEP_PROGRESS, nullptr, 0, nullptr, 0);
    return 1;
}

void HostLink::FinishProgress() {
    // Position 0 means no progress is showing, so the two pauses are skipped.
    if (GetProgressPos() == 0) return;
    Sleep(kFinishPauseMs);
    // Shows the bar full between two pauses of 500 ms before clearing it; the caller is held for
    // about a second.
    SetProgressPos(GetProgressRange());
    Sleep(kFinishPauseMs);
    SetProgressPos(0);
}

std::string HostLink::GetLangText(std::string_view key, LookupMode mode) const {
    std::array<char, kKeyBufferSize> keyBuffer{};
    std::copy_n(key.begin(), std::min(key.size(), keyBuffer.size() - 1), keyBuffer.begin());
    std::array<char, kTextBufferSize> reply{};
    int notChinese = 0;
    // The host is told of one byte less than the buffer has, so the last byte stays zero and ends
    // the text. The call's result says which language is in use.
    Call(plugin::EFC_GET_TEXT, keyBuffer.data(), 0, reply.data(), kTextBufferSize - 1, &notChinese);
    std::string text = TextOf(reply.data(), reply.size());
    // A missing text stays empty in every mode; adding a colon or prefix would hide from callers
    // that the key was not found.
    if (text.empty()) return text;
    switch (mode) {
    case LookupMode::AppendColon: text += ":"; break;
    case LookupMode::AppendFullStop: text += "."; break;
    case LookupMode::ErrorPrefix: text = (notChinese == 1 ? "Error: " : "错误: ") + text; break;
    case LookupMode::Plain: break;
    }
    return text;
}

std::string HostLink::GetLanguageCode() const {
    std::array<char, kKeyBufferSize> keyBuffer{};
    std::copy(kLanguageKey.begin(), kLanguageKey.end(), keyBuffer.begin());
    std::array<char, kLanguageReplySize> reply{};
    int notChinese = 0;
    Call(plugin::EFC_GET_TEXT, keyBuffer.data(), 0, reply.data(), kLanguageReplySize, &notChinese);
    // The text of this key is ignored; only the language flag counts. It starts at 0, so without a
    // host function the answer is "CN".
    return notChinese == 1 ? "EN" : "CN";
}

// Describes the last command's failure, so call it before anything else is sent. With response
// code 5, command 3 and no key for the link error, the reason is "<05>Error" and the fallback text
// "<05>Error <3>."; with a key whose text is missing, the fallback is "<05> <3>.". An extra text
// follows after a comma.
std::string HostLink::CommandErrorText(std::uint8_t command, std::string_view extra) const {
    const LastStatus status = GetLastStatus();
    // A key whose text the dictionary lacks leaves the reason empty: the
    // box then names the response code (format_string2).
    const std::string_view key = ErrorTextKey(status.linkError);
    const std::string reason =
        key.empty() ? StrPrintf("<%02X>Error", status.responseCode) : GetLangText(key);
    // A dictionary format that does not fit its arguments falls back to the
    // program's own fixed text.
    std::string message;
    if (!reason.empty()) {
        message = FormatOr(GetLangText("format_string1"), {std::string_view(reason), int{command}},
                           StrPrintf("%s <%d>", reason.c_str(), command));
    } else {
        message = FormatOr(GetLangText("format_string2"), {int{status.responseCode}, int{command}},
                           StrPrintf("<%02X> <%d>", status.responseCode, command));
    }
    if (!extra.empty()) return message + "," + std::string(extra) + ".";
    return message + ".";
}

int HostLink::SendCommandShowError(std::intptr_t owner, std::uint8_t command, std::string_view extra) {
    return SendThenShowError(owner, command, nullptr, extra);
}

int HostLink::SendThenShowError(std::intptr_t owner, std::uint8_t command, const Request* request,
                                std::string_view extra) {
    std::string text;
    {
        // The request's bytes and the status read belong to this command,
        // not to another sender's.
        const auto lock = LockSend();
        // Without a request, the command goes out with whatever the caller has already put into
        // the host's buffer.
        if (request != nullptr) Fill(*request);
        if (SendHartCommand(command) == 1) return 1;
        text = CommandErrorText(command, extra);
    }
    // The box waits for the user: shown with the send lock released, so the
    // page's other senders (a collection or poll thread) go on meanwhile.
    if (hooks_.messageBox) hooks_.messageBox(owner, text, GetLangText("error"), kIconError);
    return 0;
}

int HostLink::GetPollAddress() const {
    int result = 0;
    Call(plugin::EFC_GET_POLL_ADDRESS, nullptr, 0, nullptr, 0, &result);
    // Only the low byte of the host's result is the address.
    return result & 0xFF;
}

int HostLink::GetRequestData(std::span<std::uint8_t> buffer) const {
    // The buffer travels as the input argument although it receives the data. Zeroing it first
    // gives the caller zeros if the host writes nothing.
    std::fill(buffer.begin(), buffer.end(), 0);
    return Call(plugin::EFC_GET_REQUEST_DATA, buffer.data(), static_cast<int>(buffer.size()), nullptr, 0);
}

int HostLink::GetBusyState() const {
    int result = 0;
    // The state comes back through the result parameter, so the return value of Call is not
    // needed.
    Call(plugin::EFC_GET_BUSY_STATE, nullptr, 0, nullptr, 0, &result);
    return result;
}

int HostLink::GetProgressRange() const {
    // Starts at 0, which is what the caller gets if the host does not write the four bytes.
    std::int32_t value = 0;
    Call(plugin::EFC_GET_PROGRESS_RANGE, nullptr, 0, &value, 4);
    return value;
}

int HostLink::GetProgressPos() const {
    std::int32_t value = 0;
    Call(plugin::EFC_GET_PROGRESS_POS, nullptr, 0, &value, 4);
    return value;
}

int HostLink::BroadcastInvalidate() const { return Call(plugin::EFC_BROADCAST_INVALIDATE, nullptr, 0, nullptr, 0); }
int HostLink::BroadcastDeviceInfo() const { return Call(plugin::EFC_BROADCAST_DEVICE_INFO, nullptr, 0, nullptr, 0); }
int HostLink::RefreshHomePage() const { return Call(plugin::EFC_REFRESH_HOME, nullptr, 0, nullptr, 0); }

}  // namespace page
