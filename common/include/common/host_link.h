// The page's side of the host entry point: every call a page makes to the
// host goes through these wrappers.  They fill the request data, send
// commands (decoding good replies into the page data table), drive the busy
// state and the progress bar, fetch dictionary texts and report a failed
// command by the link's error code.
//
// Window work (wait cursor, message box) goes through hooks that the
// windowed part of the framework sets; without them the wrappers only talk
// to the host.
#pragma once

#include "common/host_codes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace page {

class CDeviceData;

// Decoration of a dictionary text.
enum class LookupMode : int { Plain = 0, AppendColon = 1, ErrorPrefix = 2, AppendFullStop = 3 };

// What EFC_GET_LAST_STATUS reported.
struct LastStatus {
    int linkError = 0;
    std::uint8_t responseCode = 0;
    std::uint8_t deviceStatus = 0;
    std::uint8_t length = 0;
    std::vector<std::uint8_t> frame;  // copied only when length is 1..250
    // The command this link last sent (its number, a raw frame's own; -1
    // before any): the host's status is of that command's transaction.
    int command = -1;
    // The reply came whole but stopped short of a field the page uses of
    // it (the link error is then the data-length error).
    bool tooShort = false;
};

// What one request sets in the host's request buffer before its command goes
// out: bytes at their positions and the request count.  Bytes below the
// count that a request does not name go out as zero (the host never clears
// its buffer, so they would otherwise carry what an earlier request left); a
// step that keeps what an earlier step set names those bytes itself.
class Request {
public:
    explicit Request(std::uint8_t count) : count_(count) {}

    Request& Byte(std::uint8_t index, std::uint8_t value);
    Request& Bytes(std::uint8_t index, std::span<const std::uint8_t> values);
    Request& Zeros(std::uint8_t index, std::uint8_t length);
    Request& Word(std::uint8_t index, std::uint16_t value);   // most significant byte first
    Request& Float(std::uint8_t index, float value);          // IEEE single, HART order
    // `length` characters (a multiple of 4, at most 32) packed at `offset`.
    Request& Packed(int offset, std::string_view text, int length);

    std::uint8_t Count() const { return count_; }

private:
    friend class HostLink;
    enum class Kind { Byte, Float, Packed };
    struct Field {
        Field(Kind k, int i) : kind(k), index(i) {}
        Kind kind;
        int index;
        std::uint8_t byte = 0;
        float value = 0.0f;
        std::string text;
        int length = 0;
    };
    std::uint8_t count_;
    std::vector<Field> fields_;
};

// Message-box style bits the error report uses.
constexpr unsigned kIconError = 0x10;

struct HostLinkHooks {
    // Busy (true) shows the wait cursor, idle (false) the arrow.
    std::function<void(bool busy)> setCursor;
    // Shows a message box; returns the button pressed.
    std::function<int(std::intptr_t owner, const std::string& text, const std::string& caption, unsigned type)>
        messageBox;
    // Sleeps; tests pass one that records instead.
    std::function<void(int milliseconds)> sleep;
};

class HostLink {
public:
    explicit HostLink(CDeviceData* table = nullptr);

    void SetExeFunc(plugin::ExeFunc exeFunc) { exeFunc_.store(exeFunc); }
    plugin::ExeFunc GetExeFunc() const { return exeFunc_.load(); }
    void SetDeviceData(CDeviceData* table) { table_ = table; }
    void SetHooks(HostLinkHooks hooks) { hooks_ = std::move(hooks); }

    // One host call with reserved 0 and a local result; 0 when no entry
    // point was given.
    int Call(int code, const void* in, int inLen, void* out, int outLen, int* result = nullptr) const;

    // Commands.  A reply is decoded only when the host reported success
    // (each field it carries whole stored, see ReplyData); one that stops
    // short of a field the page uses (every field its decoder reads but
    // those the page's table names as not used) fails the command (0) with
    // the data-length error as the last status's link error.
    int SendHartCommand(std::uint8_t command);
    int SendCommand0Short();
    // Fills the request and sends `command` in one step under the page's send
    // lock, so a second thread of the same page (a job beside a collection or
    // monitor thread) cannot put its bytes between this request's bytes and
    // its command.  Returns what SendHartCommand returns.
    int Send(std::uint8_t command, const Request& request);
    // The same, reporting a failure as SendCommandShowError does.
    int SendShowError(std::intptr_t owner, std::uint8_t command, const Request& request, std::string_view extra = {});

    // Sends a raw frame (RawFrameRequest bytes), repeated while the host
    // answers 0, at most three times; the last reply is copied to `reply`.
    int SendHartFrame(std::span<const std::uint8_t> request, std::span<std::uint8_t> reply = {});

    // Request data.  Indices are one byte, as the host takes them.
    int SetRequestByte(std::uint8_t index, std::uint8_t value);
    int SetRequestWord(std::uint8_t index, std::uint16_t value);
    int SetRequestFloat(std::uint8_t index, float value);
    int SetRequestCount(std::uint8_t count);
    // `length` characters (a multiple of 4, at most 32) of `text`, padded with
    // blanks, packed at `offset`.  Returns 0 for a length the host cannot
    // take; the host never sees the caller's buffer.
    int SetRequestPackedAscii(int offset, std::string_view text, int length);
    int SetLongAddress(std::uint8_t byte0, std::uint8_t byte1, std::uint32_t identifier);
    int SetRetryCount(std::uint8_t count);

    // The host's status of the last transaction; the link error is the
    // data-length error when this link refused that transaction's reply as
    // too short.
    LastStatus GetLastStatus() const;
    // How many commands have succeeded through this link (their replies
    // decoded into the page's table): a page tells a run that read from
    // one refused before anything came back.
    unsigned GoodReplies() const { return goodReplies_.load(); }
    // A job begins: the commands before it are not what its failure box
    // tells.  Until the next command, SentSinceForget is false.
    void ForgetLastCommand() { sentSinceForget_ = false; }
    bool SentSinceForget() const { return sentSinceForget_.load(); }

    // Busy state and progress.
    int BeginBusy();
    int EndBusy();
    int SetProgressRange(int range);
    int SetProgressPos(int position);
    int StepProgress();
    void FinishProgress();

    // Dictionary texts.
    std::string GetLangText(std::string_view key, LookupMode mode = LookupMode::Plain) const;
    std::string GetLanguageCode() const;

    // Sends `command`; on failure reports it with the text of the link's
    // error and returns 0.
    int SendCommandShowError(std::intptr_t owner, std::uint8_t command, std::string_view extra = {});
    // The text that report shows (window-free, for tests and for callers that
    // report elsewhere).
    std::string CommandErrorText(std::uint8_t command, std::string_view extra) const;

    // Further host calls of the 73K5 family's link.
    int GetPollAddress() const;
    int GetRequestData(std::span<std::uint8_t> buffer) const;
    int GetBusyState() const;
    int GetProgressRange() const;
    int GetProgressPos() const;
    int BroadcastInvalidate() const;
    int BroadcastDeviceInfo() const;
    int RefreshHomePage() const;

private:
    bool Decode(int command, std::span<const std::uint8_t> reply);
    // A reply the host reported good: decoded, or refused as too short.
    // Returns the command's result.
    int TakeGoodReply(int command, std::span<const std::uint8_t> reply);
    void Sleep(int milliseconds) const;
    void Fill(const Request& request);
    // SendShowError and SendCommandShowError: fills the request (when given)
    // and sends under the send lock; a failure's box is shown after the lock
    // is released.
    int SendThenShowError(std::intptr_t owner, std::uint8_t command, const Request* request, std::string_view extra);
    std::unique_lock<std::recursive_mutex> LockSend() const;

    std::atomic<plugin::ExeFunc> exeFunc_{nullptr};
    CDeviceData* table_;
    HostLinkHooks hooks_;
    // Held from a request's first byte to its reply.
    mutable std::recursive_mutex sendLock_;
    std::atomic<unsigned> goodReplies_{0};
    // The last command's reply was refused as too short for the page.
    std::atomic<bool> shortReply_{false};
    // The number of the last command sent, for the status that tells its end.
    std::atomic<int> lastCommand_{-1};
    std::atomic<bool> sentSinceForget_{true};
};

}  // namespace page
