/*
 * Serves the calls that plug-ins and menu libraries make back into the host, turning them into
 * work on the instrument link, the frame window, the pages and the dictionary. HostExeFunc
 * dispatches numeric codes through CExeFuncHost::Call, while five plain functions serve menu
 * libraries. Both ways pass through WithHost, which finds the registered host and stops
 * exceptions, so RegisterExeFuncHost must come first. A typical exchange fills the link's request
 * data, sets its count, sends a command and then reads the receive buffer; these buffers are
 * shared by all callers.
 */
#include "exefunc/exe_func.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "dictionary/dictionary_files.h"
#include "exefunc/packed_text.h"
#include "pagehost/entry_tracker.h"
#include "pagehost/progress_bar.h"
#include "platform/fault_log.h"

namespace korvane {

namespace {

// Plug-ins receive plain function pointers without a context argument, so the host is found
// through this global. It does not own the host, and being atomic covers the pointer alone: the
// host must outlive the calls running on it.
std::atomic<CExeFuncHost*> registeredHost{nullptr};

constexpr int kMaxPollingAddress = 63;
constexpr int kLongAddressBytes = 5;
constexpr int kStatusHeader = 4;
constexpr std::size_t kRequestIndexMask = 0xFF;
constexpr int kMenuReplyFrom = 7;  // the byte count of a long reply
// Commands a menu library may poll while the host stays usable.
constexpr bool RunsWithoutBusy(int command) { return command == 33 || command == 200 || command == 244; }
constexpr int kProgressHoldMs = 700;

const std::uint8_t* Bytes(const void* in) { return static_cast<const std::uint8_t*>(in); }

// Room for `need` bytes of input.
bool HasInput(const void* in, int inLen, int need) { return in != nullptr && inLen >= need; }
// An output buffer that is absent (and then of length 0) or as long as said.
bool ValidOutput(const void* out, int outLen) { return outLen >= 0 && (out != nullptr || outLen == 0); }

// Copied with memcpy because the input may be unaligned, as when the value follows an index byte.
// The value is in the machine's own byte order.
std::int32_t ReadInt32(const void* in) {
    std::int32_t value = 0;
    std::memcpy(&value, in, sizeof value);
    return value;
}

void SetResult(int* result, int value) {
    if (result != nullptr) *result = value;
}

// Copies a UTF-8 text into out (at most outLen - 1 bytes, never splitting a
// character) with its NUL.
void CopyCut(const std::string& text, char* out, int outLen) {
    // Needs outLen of at least 1. With outLen 5 and a text of three letters and one two-byte
    // character, the limit of 4 falls inside that character, so the length steps back to 3.
    std::size_t length = std::min(text.size(), static_cast<std::size_t>(outLen) - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    text.copy(out, length);
    out[length] = '\0';
}

}  // namespace

// Keeps references without owning them; the four objects must outlive this host.
CExeFuncHost::CExeFuncHost(CMyHartComm& comm, HostShell& shell, HostBusyState& busy, CPageHost& pages)
    : comm_(comm), shell_(shell), busy_(busy), pages_(pages) {}

CExeFuncHost::~CExeFuncHost() {
    CExeFuncHost* self = this;
    // Withdraws the registration only while it still names this host, so a host registered later
    // stays in place. The exchange writes to its first argument on failure, which is why a local
    // copy of `this` is passed.
    registeredHost.compare_exchange_strong(self, nullptr);
}

// Returns 0 for an unknown code or refused input. Most codes return 1 when carried out, but the
// sending codes return the link's own answer.
int CExeFuncHost::Call(int code, const void* in, int inLen, void* out, int outLen, int* result) {
    switch (code) {
    case plugin::EFC_SEND_COMMAND: return SendCommand(in, inLen, out, outLen, result, false);
    case plugin::EFC_SEND_COMMAND0_SHORT: return SendCommand(in, inLen, out, outLen, result, true);
    case plugin::EFC_SET_REQUEST_BYTE:
        if (!HasInput(in, inLen, 2)) return 0;
        comm_.RequestData()[Bytes(in)[0]] = Bytes(in)[1];
        return 1;
    case plugin::EFC_SET_REQUEST_INT32: {
        if (!HasInput(in, inLen, 5)) return 0;
        // The value arrives in machine order and is stored with its high byte first: 0x01020304
        // goes in as 01 02 03 04.
        const std::uint32_t value = static_cast<std::uint32_t>(ReadInt32(Bytes(in) + 1));
        const std::size_t index = Bytes(in)[0];
        for (std::size_t k = 0; k < 4; ++k)
            comm_.RequestData()[index + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
        return 1;
    }
    case plugin::EFC_SET_REQUEST_COUNT:
        if (!HasInput(in, inLen, 1)) return 0;
        comm_.SetRequestCount(Bytes(in)[0]);
        return 1;
    case plugin::EFC_POST_FRAME_1126:
        if (!HasInput(in, inLen, 4)) return 0;
        shell_.SendFrameMessage(kMsgFrame1126, ReadInt32(in));
        return 1;
    case plugin::EFC_BEGIN_BUSY: busy_.PageBegan(); return 1;
    case plugin::EFC_END_BUSY: busy_.PageEnded(); return 1;
    case plugin::EFC_GET_BUSY_STATE:
        if (result == nullptr) return 0;
        *result = busy_.State();
        return 1;
    case plugin::EFC_GET_POLL_ADDRESS:
        if (result == nullptr) return 0;
        *result = comm_.PollingAddress();
        return 1;
    case plugin::EFC_SET_REQUEST_PACKED_ASCII: return SetPackedText(in, inLen);
    case plugin::EFC_POST_FRAME_1124: shell_.SendFrameMessage(kMsgFrame1124); return 1;
    case plugin::EFC_SET_PROGRESS_RANGE:
        if (!HasInput(in, inLen, 4)) return 0;
        shell_.SendFrameMessage(kMsgSetProgressRange, ReadInt32(in));
        return 1;
    case plugin::EFC_GET_PROGRESS_RANGE:
    case plugin::EFC_GET_PROGRESS_POS: {
        // These two codes answer through `out`, not `result`, with a 32-bit value in machine
        // order.
        if (out == nullptr || outLen < 4) return 0;
        const int message = code == plugin::EFC_GET_PROGRESS_RANGE ? kMsgGetProgressRange : kMsgGetProgressPos;
        const std::int32_t value = static_cast<std::int32_t>(shell_.SendFrameMessage(message));
        std::memcpy(out, &value, sizeof value);
        return 1;
    }
    case plugin::EFC_SET_PROGRESS_POS:
        // A null input is accepted and means position 0; a buffer that is present but too short is
        // refused.
        if (in != nullptr && inLen < 4) return 0;
        shell_.SendFrameMessage(kMsgSetProgressPos, in != nullptr ? ReadInt32(in) : 0);
        return 1;
    case plugin::EFC_STEP_PROGRESS: shell_.SendFrameMessage(kMsgStepProgress); return 1;
    case plugin::EFC_SET_LONG_ADDRESS:
        if (!HasInput(in, inLen, kLongAddressBytes)) return 0;
        comm_.SetUniqueAddress(std::span<const std::uint8_t, 5>(Bytes(in), 5));
        return 1;
    case plugin::EFC_SET_RETRIES:
        if (!HasInput(in, inLen, 1)) return 0;
        comm_.SetRetries(Bytes(in)[0]);
        return 1;
    case plugin::EFC_GET_REQUEST_DATA: {
        // The one code that fills the buffer it is given as input.
        if (inLen < 0 || (in == nullptr && inLen > 0)) return 0;
        // The shorter of buffer and request decides: with 10 bytes of room and a count of 4, four
        // bytes are written and the rest is left alone. The caller must pass writable memory
        // despite the const parameter.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(inLen), comm_.RequestCount());
        std::copy_n(comm_.RequestData().begin(), n, static_cast<std::uint8_t*>(const_cast<void*>(in)));
        return 1;
    }
    case plugin::EFC_SEND_FRAME: {
        if (!HasInput(in, inLen, 1) || !ValidOutput(out, outLen)) return 0;
        const int answer = comm_.SendRawFrame(std::span(Bytes(in), static_cast<std::size_t>(inLen)),
                                              std::span(static_cast<std::uint8_t*>(out), static_cast<std::size_t>(outLen)));
        SetResult(result, answer);
        return answer;
    }
    case plugin::EFC_BROADCAST_INVALIDATE: pages_.BroadcastInvalidate(); return 1;
    case plugin::EFC_GET_LAST_STATUS: return LastStatus(out, outLen, result);
    case plugin::EFC_GET_TEXT:
    case plugin::EFC_TRANSLATE_TEXT: return CopyText(code, in, inLen, out, outLen, result);
    case plugin::EFC_BROADCAST_DEVICE_INFO:
        pages_.BroadcastDeviceInfo();
        shell_.SendFrameMessage(kMsgTreeRefreshRoot);
        SetResult(result, 1);
        return 1;
    case plugin::EFC_REFRESH_HOME: shell_.SendViewMessage(kMsgViewCommand, kViewRefreshHome); return 0;
    default: return 0;
    }
}

// The first input byte is the command number for a long frame, or the polling address for the
// short command 0.
int CExeFuncHost::SendCommand(const void* in, int inLen, void* out, int outLen, int* result, bool shortFrame) {
    if (!HasInput(in, inLen, 1) || !ValidOutput(out, outLen)) return 0;
    // Read before the output is zeroed, so the call still works when both point to the same
    // buffer.
    const std::uint8_t value = Bytes(in)[0];
    if (shortFrame && value > kMaxPollingAddress) return 0;
    // Clearing the whole buffer first means a short reply is followed by zeros, not by leftovers
    // of the caller's.
    if (out != nullptr) std::memset(out, 0, static_cast<std::size_t>(outLen));
    int answer = 0;
    if (shortFrame) {
        // The short command 0 goes out with a count of zero; a count set earlier is lost and must
        // be set again for the next command.
        comm_.SetRequestCount(0);
        answer = comm_.SendCommand0Short(value);
    } else {
        answer = comm_.SendCommand(CMyHartComm::kFrameLong, value);
    }
    // Runs whatever the answer was, so after a failure the caller gets what the receive buffer
    // then holds and must judge by the answer.
    CopyReply(out, outLen);
    SetResult(result, answer);
    return answer;
}

void CExeFuncHost::CopyReply(void* out, int outLen) const {
    if (out == nullptr || outLen <= 0) return;
    const std::span<const std::uint8_t> reply = comm_.ReceiveBuffer();
    const std::size_t n = std::min<std::size_t>(reply.size(), static_cast<std::size_t>(outLen));
    std::copy_n(reply.begin(), n, static_cast<std::uint8_t*>(out));
}

int CExeFuncHost::SetPackedText(const void* in, int inLen) {
    if (!HasInput(in, inLen, static_cast<int>(sizeof(plugin::PackedTextRequest)))) return 0;
    plugin::PackedTextRequest request{};
    // The structure is copied to avoid relying on its alignment, but its text pointer still refers
    // to the caller's memory.
    std::memcpy(&request, in, sizeof request);
    // Checked while still signed; a negative length would become a huge one in the cast below.
    if (request.length < 0 || request.length > plugin::kMaxPackedChars) return 0;
    if (request.text == nullptr && request.length > 0) return 0;
    // A copy of the text, padded with blanks: the caller's text stays as it is.
    const std::size_t length = static_cast<std::size_t>(request.length);
    // Stops at a NUL or at `length`, whichever comes first, so a text shorter than announced is
    // not read past its end. Length 8 with "AB" gives "AB" and six blanks after the resize.
    std::string text = length > 0 ? std::string(request.text, strnlen(request.text, length)) : std::string();
    text.resize(length, ' ');
    const std::vector<std::uint8_t> packed = PackAsciiText(text);
    const std::size_t offset = static_cast<std::size_t>(request.offset) & kRequestIndexMask;
    // Positions wrap within 0 to 255: four packed bytes at offset 254 land at 254, 255, 0 and 1.
    for (std::size_t k = 0; k < packed.size(); ++k) comm_.RequestData()[(offset + k) & kRequestIndexMask] = packed[k];
    return 1;
}

int CExeFuncHost::LastStatus(void* out, int outLen, int* result) const {
    if (out == nullptr || outLen < kStatusHeader) return 0;
    auto* record = static_cast<std::uint8_t*>(out);
    const std::uint8_t error = comm_.LastError();
    const std::span<const std::uint8_t> reply = comm_.ReceiveBuffer();
    record[plugin::status_record::kLastError] = error;
    record[plugin::status_record::kResponseCode] = comm_.ResponseCode();
    record[plugin::status_record::kDeviceStatus] = comm_.DeviceStatus();
    record[plugin::status_record::kReceiveLength] = static_cast<std::uint8_t>(reply.size());
    // Without a response just the four header bytes are written; the rest of the caller's buffer
    // keeps its old content, as nothing clears it here.
    if (error != plugin::kNoResponse) {
        const std::size_t n = std::min<std::size_t>(reply.size(), static_cast<std::size_t>(outLen - kStatusHeader));
        std::copy_n(reply.begin(), n, record + kStatusHeader);
    }
    // The link error goes to `result`, while the return value 1 says only that the record was
    // filled.
    SetResult(result, error);
    return 1;
}

int CExeFuncHost::CopyText(int code, const void* in, int inLen, void* out, int outLen, int* result) const {
    if (in == nullptr || inLen < 0 || out == nullptr || outLen < 1) return 0;
    const char* text = static_cast<const char*>(in);
    // A length of 0 means a NUL-terminated text; a positive length bounds the read, and then no
    // terminator is needed. The key is a copy, so writing the output cannot disturb it.
    const std::string key = inLen > 0 ? std::string(text, strnlen(text, static_cast<std::size_t>(inLen)))
                                      : std::string(text);
    if (code == plugin::EFC_GET_TEXT) {
        int english = 0;
        CopyTextForPage(key.c_str(), static_cast<char*>(out), outLen, &english);
        SetResult(result, english);
        return 1;
    }
    const TextDictionary& dictionary = HostDictionary();
    CopyCut(dictionary.TranslateText(key), static_cast<char*>(out), outLen);
    // Reports 0 for Chinese and 1 for any other language.
    SetResult(result, dictionary.Language() == kLanguageChinese ? 0 : 1);
    return 1;
}

// --- the menu library's callbacks -------------------------------------------

int CExeFuncHost::MenuDllSendCommand(int command) {
    // Within a stretch that already holds the host busy (the library reads
    // the page being entered) the command leaves the state alone: the
    // library's whole sequence is busy, not each command of it.
    const bool setBusy = !RunsWithoutBusy(command) && !busy_.IsBusy();
    if (setBusy) busy_.SetBusy();
    // The link runs one transaction at a time whichever thread asks, so a
    // command the library polls without the busy state cannot interleave
    // with a page's.
    const int answer = comm_.SendCommand(CMyHartComm::kFrameLong, command);
    // The step is sent before range and position are read, so the comparison takes in the command
    // just finished. With a range of 5, a position of 5 starts the hold.
    if (answer == 1) {
        shell_.SendFrameMessage(kMsgStepProgress);
        const std::intptr_t range = shell_.SendFrameMessage(kMsgGetProgressRange);
        const std::intptr_t position = shell_.SendFrameMessage(kMsgGetProgressPos);
        // The hold ends a sequence the library announced: once its range is
        // reached the bar is reset to range 0, and the polls and single
        // commands that follow must not each wait again.
        if (range > 0 && position >= range) {
            // The pause comes before the reset, so the full bar stays visible for that time.
            shell_.Pause(kProgressHoldMs);
            shell_.SendFrameMessage(kMsgSetProgressPos, 0);
            shell_.SendFrameMessage(kMsgSetProgressRange, 0);
        }
    } else {
        // A failed command resets the bar at once, without the hold.
        shell_.SendFrameMessage(kMsgSetProgressPos, 0);
        shell_.SendFrameMessage(kMsgSetProgressRange, 0);
    }
    // Undone only if this call set it; otherwise the stretch that was busy before would end too
    // early.
    if (setBusy) busy_.SetIdle();
    return answer;
}

// The destination must have room for menu_dll::kReplyCopySize bytes, since all of them are cleared
// before copying.
void CExeFuncHost::MenuDllCopyReply(void* destination) const {
    if (destination == nullptr) return;
    auto* out = static_cast<std::uint8_t*>(destination);
    std::memset(out, 0, menu_dll::kReplyCopySize);
    const std::span<const std::uint8_t> reply = comm_.ReceiveBuffer();
    // A reply of seven bytes or fewer leaves only zeros, and this test keeps the subtraction below
    // from wrapping. A 12-byte reply has five bytes to give.
    if (reply.size() <= kMenuReplyFrom) return;
    const std::size_t n = std::min<std::size_t>(reply.size() - kMenuReplyFrom, menu_dll::kReplyCopySize);
    std::copy_n(reply.begin() + kMenuReplyFrom, n, out);
}

// `data` is taken as `count` raw bytes, not as a string, so a NUL does not end it. Null data
// changes nothing and returns 0.
int CExeFuncHost::MenuDllSetRequest(unsigned count, const char* data) {
    if (data == nullptr) return 0;
    comm_.SetRequestCount(static_cast<std::uint8_t>(count));
    for (unsigned i = 0; i < count; ++i)
        comm_.RequestData()[i & kRequestIndexMask] = static_cast<std::uint8_t>(data[i]);
    return static_cast<int>(count);
}

int CExeFuncHost::MenuDllPollingAddress() const { return comm_.PollingAddress(); }

// FinishProgress runs first for any value; -1 stops there, while other values are then sent as the
// range of a new sequence.
int CExeFuncHost::MenuDllProgress(int value) {
    FinishProgress(shell_);
    if (value != -1) shell_.SendFrameMessage(kMsgSetProgressRange, value);
    return 1;
}

// --- plain entry points -------------------------------------------------------

void RegisterExeFuncHost(CExeFuncHost* host) { registeredHost = host; }

namespace {

// `entryPoint` and `value` (the code or command it was given) name the call
// in the log when something was caught.
template <class F>
auto WithHost(const char* entryPoint, int value, F&& call, decltype(call(std::declval<CExeFuncHost&>())) fallback) {
    // Constructed before the host is looked up and destroyed on return, so the scope spans the
    // call and the logging of a caught exception.
    const HostEntryScope entry;
    // Loaded once, so the null test and the call use the same pointer even if the registration
    // changes in between.
    CExeFuncHost* host = registeredHost.load();
    if (host == nullptr) return fallback;
    try {
        return call(*host);
    } catch (...) {
        // Nothing may unwind into a plug-in; what was stopped is logged.
        LogFault(std::string(entryPoint) + " " + std::to_string(value), CurrentExceptionText());
        return fallback;
    }
}

int MenuDllSendCommandEntry(int command) {
    return WithHost("host menu-library send command", command,
                    [=](CExeFuncHost& h) { return h.MenuDllSendCommand(command); }, 0);
}

void MenuDllCopyReplyEntry(void* destination) {
    // The callback itself returns nothing, but WithHost needs a value for its fallback, so the
    // lambda returns a 0 that is dropped.
    WithHost("host menu-library copy reply", 0, [=](CExeFuncHost& h) {
        h.MenuDllCopyReply(destination);
        return 0;
    }, 0);
}

int MenuDllSetRequestEntry(unsigned count, const char* data) {
    // The cast serves the log text alone; the host receives the unsigned count.
    return WithHost("host menu-library set request of length", static_cast<int>(count),
                    [=](CExeFuncHost& h) { return h.MenuDllSetRequest(count, data); }, 0);
}

// The fourth callback: the polling address of the connected instrument,
// which the library's poll-address page starts with.
int MenuDllQueryAddress() {
    return WithHost("host menu-library query address", 0, [](CExeFuncHost& h) { return h.MenuDllPollingAddress(); },
                    0);
}

int MenuDllProgressEntry(int value) {
    return WithHost("host menu-library progress", value, [=](CExeFuncHost& h) { return h.MenuDllProgress(value); },
                    0);
}

}  // namespace

PluginLinks HostPluginLinks() {
    // The links are filled by position, so this order must match the field order of PluginLinks.
    return PluginLinks{&HostExeFunc, &MenuDllSendCommandEntry, &MenuDllCopyReplyEntry, &MenuDllSetRequestEntry,
                       &MenuDllQueryAddress, &MenuDllProgressEntry};
}

}  // namespace korvane

// The result 0 has several causes: no registered host, a caught exception, an unknown code or
// refused input. Capturing by reference is fine here because the lambda finishes before this
// function returns.
extern "C" int HostExeFunc(int reserved, int code, const void* in, int inLen, void* out, int outLen, int* result) {
    return korvane::WithHost("host ExeFunc code", code,
                             [&](korvane::CExeFuncHost& h) { return h.Call(code, in, inLen, out, outLen, result); }, 0);
}
