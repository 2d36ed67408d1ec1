// A stand-in for the host entry point: records every call and answers from
// programmable state, as the host's ExeFunc would.
#pragma once

#include "common/host_codes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// One call as Handle saw it; both lengths are those the caller passed, even where fewer bytes were
// copied.
struct RecordedCall {
    int code;
    std::vector<std::uint8_t> in;  // copied for byte inputs; empty for records
    int inLen;
    int outLen;
};

// Tests set the public fields, hand Entry to the link and read the fields back afterwards.
// Requests, progress, busy state and retries change as calls arrive, while replies, dictionary and
// status stay as the test left them.
struct FakeHost {
    // Request data as the host keeps it.
    std::array<std::uint8_t, plugin::kRequestDataSize> request{};
    int requestCount = 0;
    std::array<std::uint8_t, 5> longAddress{};
    int retries = 3;
    int busy = plugin::kIdle;
    int progressRange = 0;
    int progressPos = 0;
    int pollAddress = 0;

    // Replies by command: the frame copied to out and the result returned.
    struct Reply {
        std::vector<std::uint8_t> frame;
        int result = 1;
    };
    std::map<int, Reply> replies;
    // Consulted before `replies`: fills the reply of a command from the
    // request data (an instrument that computes its answer).
    std::function<bool(int command, Reply& reply)> onCommand;
    // The position counts all raw frames since this host was made, so {0, 1} fails the first frame
    // and accepts every later one.
    std::vector<int> rawFrameAnswers;  // answers of EFC_SEND_FRAME in order (then 1)
    // Sending a command does not update this record. A test that wants a failure with a cause
    // fills it in before the command goes out.
    std::array<std::uint8_t, plugin::kStatusRecordSize> status{};

    std::map<std::string, std::string> dictionary;
    bool english = true;

    // The packed-text request of the last 144 call.
    plugin::PackedTextRequest lastPacked{};
    std::string lastPackedText;
    // Kept even when the dictionary has no such key.
    std::string lastTextKey;

    std::vector<RecordedCall> calls;

    // Entry is a plain function with no argument for an object, so the host in use is found
    // through this one pointer. The host made last receives the calls, and one must be alive
    // whenever Entry runs.
    static FakeHost*& Current() {
        static FakeHost* current = nullptr;
        return current;
    }
    FakeHost() { Current() = this; }
    ~FakeHost() { Current() = nullptr; }

    static int Entry(int reserved, int code, const void* in, int inLen, void* out, int outLen, int* result) {
        return Current()->Handle(reserved, code, in, inLen, out, outLen, result);
    }

    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& c : calls) codes.push_back(c.code);
        return codes;
    }

    int Handle(int, int code, const void* in, int inLen, void* out, int outLen, int* result) {
        const auto* bytes = static_cast<const std::uint8_t*>(in);
        RecordedCall call{code, {}, inLen, outLen};
        // Copies the first n input bytes into the record; a null input leaves it empty.
        auto keep = [&](int n) {
            if (bytes != nullptr) call.in.assign(bytes, bytes + n);
        };
        int answer = 1;
        switch (code) {
        case plugin::EFC_SEND_COMMAND:
        case plugin::EFC_SEND_COMMAND0_SHORT: {
            keep(1);
            // The short form carries no command number to read, so it stands for command 0.
            const int command = code == plugin::EFC_SEND_COMMAND ? bytes[0] : 0;
            // Cleared first, so a frame shorter than the buffer is followed by zeros and an
            // unanswered command leaves no old bytes.
            std::memset(out, 0, static_cast<std::size_t>(outLen));
            Reply computed;
            // A hook that returns false passes the command on to `replies`, and anything it put
            // into `computed` is dropped. It can therefore watch every command and answer only
            // some.
            if (onCommand && onCommand(command, computed)) {
                std::memcpy(out, computed.frame.data(),
                            std::min<std::size_t>(computed.frame.size(), static_cast<std::size_t>(outLen)));
                answer = computed.result;
                *result = answer;
                break;
            }
            auto it = replies.find(command);
            // A command without an entry fails with 0, which is how a test plays a silent
            // instrument: erase the reply.
            if (it == replies.end()) {
                answer = 0;
            } else {
                const auto& f = it->second.frame;
                std::memcpy(out, f.data(), std::min<std::size_t>(f.size(), static_cast<std::size_t>(outLen)));
                answer = it->second.result;
            }
            *result = answer;
            break;
        }
        case plugin::EFC_SET_REQUEST_BYTE: keep(2); request[bytes[0]] = bytes[1]; break;
        case plugin::EFC_SET_REQUEST_INT32: {
            keep(5);
            std::int32_t v;
            // The value starts at an odd offset behind the index byte, so it is copied out rather
            // than read through a cast pointer.
            std::memcpy(&v, bytes + 1, 4);
            // Stored most significant byte first whatever the machine's own order: 0x01020304 at
            // index 5 puts 01 02 03 04 into bytes 5 to 8.
            for (int i = 0; i < 4; ++i)
                request[static_cast<std::size_t>(bytes[0] + i)] = static_cast<std::uint8_t>(std::uint32_t(v) >> (24 - 8 * i));
            break;
        }
        case plugin::EFC_SET_REQUEST_COUNT: keep(1); requestCount = bytes[0]; break;
        case plugin::EFC_SET_REQUEST_PACKED_ASCII: {
            std::memcpy(&lastPacked, in, sizeof lastPacked);
            // The host pads in place: prove the buffer it was given is writable.
            for (int i = static_cast<int>(std::strlen(lastPacked.text)); i < lastPacked.length; ++i) lastPacked.text[i] = ' ';
            // Takes exactly `length` characters with the padding included, so "AB" with length 4
            // is kept as "AB" and two spaces.
            lastPackedText.assign(lastPacked.text, static_cast<std::size_t>(lastPacked.length));
            break;
        }
        case plugin::EFC_BEGIN_BUSY: busy = plugin::kBusy; break;
        case plugin::EFC_END_BUSY: busy = plugin::kIdle; break;
        case plugin::EFC_GET_BUSY_STATE: *result = busy; break;
        case plugin::EFC_GET_POLL_ADDRESS: *result = pollAddress; break;
        // A new range also restarts the position.
        case plugin::EFC_SET_PROGRESS_RANGE: std::memcpy(&progressRange, in, 4); progressPos = 0; break;
        case plugin::EFC_GET_PROGRESS_RANGE: std::memcpy(out, &progressRange, 4); break;
        case plugin::EFC_GET_PROGRESS_POS: std::memcpy(out, &progressPos, 4); break;
        case plugin::EFC_SET_PROGRESS_POS:
            // A null input means back to zero.
            if (in == nullptr) progressPos = 0;
            else std::memcpy(&progressPos, in, 4);
            // Records the resulting position, not the input, so a reset by null also shows up in
            // the call list as four zero bytes.
            call.in.assign(reinterpret_cast<const std::uint8_t*>(&progressPos),
                           reinterpret_cast<const std::uint8_t*>(&progressPos) + 4);
            break;
        case plugin::EFC_STEP_PROGRESS: ++progressPos; break;
        case plugin::EFC_SET_LONG_ADDRESS: keep(5); std::memcpy(longAddress.data(), in, 5); break;
        case plugin::EFC_SET_RETRIES: keep(1); retries = bytes[0]; break;
        case plugin::EFC_GET_REQUEST_DATA:
            // This call uses its input pointer as the destination, hence the cast. Only the
            // counted bytes are copied: a 256-byte buffer with a count of 15 gets 15 bytes and
            // keeps the rest as it was.
            std::memcpy(const_cast<void*>(in), request.data(),
                        static_cast<std::size_t>(std::min(inLen, requestCount)));
            break;
        case plugin::EFC_SEND_FRAME: {
            keep(inLen);
            // The buffer is filled with non-zero bytes whatever the answer, so a caller sees a
            // written buffer even when the frame fails.
            std::memset(out, 0xAB, static_cast<std::size_t>(outLen));
            std::size_t sent = 0;
            // The current call is not in the list yet, so this is the number of earlier frames and
            // serves as a zero-based index.
            for (const auto& c : calls) sent += c.code == plugin::EFC_SEND_FRAME;
            answer = sent < rawFrameAnswers.size() ? rawFrameAnswers[sent] : 1;
            *result = answer;
            break;
        }
        case plugin::EFC_GET_LAST_STATUS:
            std::memcpy(out, status.data(), std::min<std::size_t>(status.size(), static_cast<std::size_t>(outLen)));
            *result = status[0];
            break;
        case plugin::EFC_GET_TEXT: {
            lastTextKey = static_cast<const char*>(in);
            // An unknown key gives an empty text, because the buffer is cleared before the lookup.
            // The copy stops one byte short of the end, which keeps a terminating zero behind a
            // text that is too long.
            std::memset(out, 0, static_cast<std::size_t>(outLen));
            auto it = dictionary.find(lastTextKey);
            if (it != dictionary.end())
                std::memcpy(out, it->second.data(), std::min<std::size_t>(it->second.size(), static_cast<std::size_t>(outLen - 1)));
            *result = english ? 1 : 0;
            break;
        }
        case plugin::EFC_REFRESH_HOME: answer = 0; break;
        case plugin::EFC_BROADCAST_INVALIDATE:
        case plugin::EFC_BROADCAST_DEVICE_INFO: break;
        // Codes not handled above fail, but are still recorded below; `result` is left untouched.
        default: answer = 0; break;
        }
        // Recorded last, so a hook that looks at the list while answering does not find its own
        // command there.
        calls.push_back(std::move(call));
        return answer;
    }
};

// A long-frame reply: delimiter, five address bytes, command, byte count
// (data + 2 unless given), response code, device status, data; padded to the
// host's 256-byte buffer.
inline std::vector<std::uint8_t> LongReply(int command, std::vector<std::uint8_t> data, std::uint8_t responseCode = 0,
                                           int byteCount = -1) {
    // Data too long for the host's buffer makes the frame longer instead of being cut.
    std::vector<std::uint8_t> f(std::max<std::size_t>(plugin::kReplyBufferSize, 10 + data.size()), 0);
    // The count includes the response code and device status, so 12 data bytes give 14. Passing
    // byteCount sets a count that disagrees with the data, for tests of damaged replies. The field
    // is one byte and wraps to 0 at 254 data bytes.
    const std::uint8_t head[10] = {0x86, 0x9A, 0x11, 0x22, 0x33, 0x44, static_cast<std::uint8_t>(command),
                                   static_cast<std::uint8_t>(byteCount < 0 ? data.size() + 2 : byteCount),
                                   responseCode, 0x00};
    std::copy(std::begin(head), std::end(head), f.begin());
    std::copy(data.begin(), data.end(), f.begin() + 10);
    return f;
}

// A short-frame reply.
inline std::vector<std::uint8_t> ShortReply(int command, std::vector<std::uint8_t> data, std::uint8_t responseCode = 0) {
    // One address byte in place of five puts the data at offset 6 instead of 10.
    std::vector<std::uint8_t> f(std::max<std::size_t>(plugin::kReplyBufferSize, 6 + data.size()), 0);
    const std::uint8_t head[6] = {0x06, 0x80, static_cast<std::uint8_t>(command),
                                  static_cast<std::uint8_t>(data.size() + 2), responseCode, 0x00};
    std::copy(std::begin(head), std::end(head), f.begin());
    std::copy(data.begin(), data.end(), f.begin() + 6);
    return f;
}

// Big-endian bytes of a float.
inline std::vector<std::uint8_t> FloatBytes(float v) {
    // Shifting the copied bits gives the same order on any machine: 1.0f becomes 3F 80 00 00.
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u)};
}

// Joins the parts in the order given; empty parts add nothing.
inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace testing_support
