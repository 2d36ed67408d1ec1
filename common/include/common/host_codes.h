// The plug-in boundary shared by the host and every page plug-in: the entry
// point shape, the host entry-point codes, the control codes a page answers,
// the link error codes and the records that travel with those calls.
// Both sides include this header; nothing here depends on either side.
//
// Host codes (128..176), control codes (132..163) and HART command numbers
// (0..255) overlap in value: each call carries exactly one of the three, so
// they are kept in separate enumerations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plugin {

// int(int reserved, int code, const void* in, int inLen, void* out, int outLen, int* result):
// the host entry point handed to plug-ins, and the shape of DLLFuncControl.
using ExeFunc = int (*)(int reserved, int code, const void* in, int inLen, void* out, int outLen,
                        int* result);
using DllFuncControl = ExeFunc;
using SetExeFuncPointerFn = int (*)(ExeFunc);

// Codes of the host entry point.  Codes not listed do nothing and return 0.
enum HostCode : int {
    EFC_SEND_COMMAND = 128,              // in[0] command; out reply from the delimiter
    EFC_SET_REQUEST_BYTE = 129,          // in[0] index, in[1] value
    EFC_SET_REQUEST_INT32 = 130,         // in[0] index, in[1..4] int32 in host order
    EFC_SET_REQUEST_COUNT = 131,         // in[0] count
    EFC_POST_FRAME_1126 = 138,           // int32 at in
    EFC_BEGIN_BUSY = 139,
    EFC_END_BUSY = 140,
    EFC_GET_BUSY_STATE = 141,            // *result := BusyState
    EFC_GET_POLL_ADDRESS = 143,          // *result := polling address
    EFC_SET_REQUEST_PACKED_ASCII = 144,  // in = PackedTextRequest
    EFC_POST_FRAME_1124 = 148,
    EFC_SET_PROGRESS_RANGE = 149,        // int32 at in
    EFC_GET_PROGRESS_RANGE = 150,        // int32 at out
    EFC_GET_PROGRESS_POS = 151,          // int32 at out
    EFC_SET_PROGRESS_POS = 152,          // int32 at in, or null for 0
    EFC_STEP_PROGRESS = 153,
    EFC_SET_LONG_ADDRESS = 154,          // 5 bytes at in
    EFC_SEND_COMMAND0_SHORT = 155,       // in[0] polling address; out reply
    EFC_SET_RETRIES = 158,               // in[0]
    EFC_GET_REQUEST_DATA = 161,          // in = buffer of inLen bytes, filled by the host
    EFC_SEND_FRAME = 162,                // in = RawFrameRequest; out reply
    EFC_BROADCAST_INVALIDATE = 163,
    EFC_GET_LAST_STATUS = 164,           // out = StatusRecord; *result := last error
    EFC_GET_TEXT = 165,                  // in = NUL-terminated key; out text; *result 0 CN, 1 other
    EFC_BROADCAST_DEVICE_INFO = 166,
    EFC_REFRESH_HOME = 167,              // returns 0
    EFC_TRANSLATE_TEXT = 176,            // in = NUL-terminated text; out text
};

// Control codes the host sends to a page's DLLFuncControl.
enum ControlCode : int {
    DFC_CREATE_PAGE = 132,           // in = PageCreateInfo, 5; out = title
    DFC_HIDE_PAGE = 133,
    DFC_SHOW_PAGE = 134,
    DFC_DESTROY_PAGE = 135,
    DFC_ENTER_PAGE = 142,
    DFC_DEVICE_INFO = 145,           // out = DeviceInfo
    DFC_REPLY_RECEIVED = 147,        // in = reply from its delimiter, inLen = command; out = request frame
    DFC_IS_PAGE_VISIBLE = 156,
    DFC_PRETRANSLATE_MESSAGE = 157,  // in = MSG
    DFC_LEAVE_PAGE = 159,
    DFC_DEVICE_IDENTITY = 160,       // in = polling address (int32), out = DeviceIdentity
    DFC_INVALIDATE_DATA = 163,
};

// Error of the last transaction, read back with EFC_GET_LAST_STATUS.
// 1 and 2 are never set by the link; they exist only as text keys.
enum HartLinkError : std::uint8_t {
    kLinkOk = 0,
    kLongAddressIs00 = 1,
    kLongAddressIsFF = 2,
    kFrameLimitError = 3,
    kFrameAddressError = 4,
    kCommandNumberError = 5,
    kDataLengthError = 6,
    kChecksumError = 7,
    kNoResponse = 8,
    kReplyStatusError = 9,
    kFrameTypeError = 10,
    kComHandleError = 11,
    kParityError = 12,
    kUartOverwrite = 13,
    kFramingError = 14,
    kLongitudinalParityError = 15,
    kReservedCommError = 16,
    kBufferOverflow = 17,
    kInvalidSelection = 18,
    kParameterTooLarge = 19,
    kParameterTooSmall = 20,
    kTooFewDataBytes = 21,
    kDeviceSpecificCommandError = 22,
    kInWriteProtectMode = 23,
    kAppliedTooHigh = 24,
    kAppliedTooLow = 25,
    kExcessCorrection = 26,
    kUpperEndTooLow = 27,
    kUpperLowerOver = 28,
    kSpanTooSmall = 29,
    kInvalidData = 30,
    kCommandDisabled = 31,
    kAnalogOutputOver = 32,
    kDeviceBusy = 33,
    kCommandNotImplemented = 34,
    kUndefinedError = 35,
    // The port's device went away (under the command, or before it and it
    // could not be opened again): the line, not the instrument.
    kPortLost = 36,
};
constexpr int kLastLinkError = 36;

// The host's busy state (EFC_GET_BUSY_STATE).
enum BusyState : std::int32_t { kIdle = 1, kBusy = 2 };

// Out record of EFC_GET_LAST_STATUS: byte 0 last error, 1 response code,
// 2 device status, 3 receive length, from byte 4 the received frame from its
// delimiter.  Pages pass a record of kStatusRecordSize bytes.
namespace status_record {
constexpr int kLastError = 0;
constexpr int kResponseCode = 1;
constexpr int kDeviceStatus = 2;
constexpr int kReceiveLength = 3;
constexpr int kFrame = 4;
}  // namespace status_record
constexpr int kStatusRecordSize = 512;

// In record of EFC_SEND_FRAME: byte 0 kind (2 short frame; any other value is
// the delimiter of a long frame).  Short: 1 polling address, 2 command,
// 3 byte count.  Long: 1..5 address, 6 command, 7 data count n, 8.. data.
namespace raw_frame {
constexpr std::uint8_t kShortKind = 2;
constexpr int kKind = 0;
constexpr int kShortAddress = 1;
constexpr int kShortCommand = 2;
constexpr int kShortByteCount = 3;
constexpr int kLongAddress = 1;
constexpr int kLongCommand = 6;
constexpr int kLongCount = 7;
constexpr int kLongData = 8;
}  // namespace raw_frame

// In record of EFC_SET_REQUEST_PACKED_ASCII.  The host reads the text up to
// `length` characters or its NUL, pads a copy of it with blanks to `length`
// and packs that; the caller's text is never written.
struct PackedTextRequest {
    std::int32_t offset;  // index into the request data (taken modulo 256)
    char* text;
    std::int32_t length;  // characters, 0 to 32
};
constexpr int kMaxPackedChars = 32;

// In record of DFC_CREATE_PAGE.  The parent window travels in a
// pointer-sized field; the other fields keep their 32-bit size and order.
struct PageCreateInfo {
    std::intptr_t parent;  // the host's view window object
    std::int32_t x;        // 10
    std::int32_t y;        // 2
    std::int32_t cx;       // -1
    std::int32_t cy;       // -1
};
constexpr int kPageCreateInfoCount = 5;

// Out record of DFC_DEVICE_INFO: nine int32.
struct DeviceInfo {
    std::int32_t manufacturer;      // 16-bit value
    std::int32_t deviceType;        // 16-bit value
    std::int32_t uniqueId[5];       // unique identifier bytes 0..4
    std::int32_t identification1;   // identification byte 1
    std::int32_t identification3;   // identification byte 3
};
static_assert(sizeof(DeviceInfo) == 9 * 4);

// Out record of DFC_DEVICE_IDENTITY: 15 bytes for HART 5 (and any revision
// but 7), 24 bytes for HART 7.  Byte 0 is 0xFE, byte 4 the revision.
namespace device_identity {
constexpr std::uint8_t kMarker = 0xFE;
constexpr int kRevision = 4;
constexpr int kHart5Size = 15;
constexpr int kHart7Size = 24;
constexpr int kHart5Identification = 12;
constexpr int kHart7Identification = 21;
}  // namespace device_identity

// Request data and frame limits of the host's HART link.
constexpr int kRequestDataSize = 4096;
constexpr int kReplyBufferSize = 256;
constexpr int kRawReplyBufferSize = 128;

}  // namespace plugin

// ---------------------------------------------------------------------------
// The device menu library: a driver that draws a whole instrument user
// interface itself.  The host binds these exports by name after loading it.
// A window travels as a pointer-sized value, as in PageCreateInfo.
namespace menu_dll {

// The five callbacks handed over with GetHartHandle, in this order.
using SendCommandFn = int (*)(int command);              // long frame; 1 or 0
using CopyReplyFn = void (*)(void* destination);          // 128 bytes from the reply's byte count
using SetRequestFn = int (*)(unsigned count, const char* data);  // returns count
using AlwaysOneFn = int (*)();
using ProgressFn = int (*)(int value);                    // -1 finishes the progress display
constexpr int kReplyCopySize = 128;

using GetListButtonNumberFn = int (*)();
using GetBtnNameFn = void (*)(int group0, char* name64);
using GetSubBtnStateFn = int (*)(int group1);
using GetSubBtnNameFn = void (*)(int group1, int item1, char* name64);
using GetMainDlgPointFn = void (*)(std::intptr_t parent);
using GetHartHandleFn = void (*)(SendCommandFn, CopyReplyFn, SetRequestFn, AlwaysOneFn, ProgressFn);
using SetBtnDownFn = int (*)(int group1, int item1);
using TerminalDllFn = void (*)();
using GetLanguageFn = void (*)(int language);
using HostBusyFn = void (*)();
using SetCursorStatusFuncFn = void (*)(HostBusyFn busyOn, HostBusyFn busyOff);
constexpr int kNameBufferSize = 64;

}  // namespace menu_dll

// The data-exchange driver: one export, DataExchangeEx, of the ExeFunc shape.
namespace data_exchange {
enum Code : int {
    kSetExeFunc = 175,   // in = the ExeFunc pointer itself, inLen 0
    kCreate = 168,       // in = PageCreateInfo, inLen 0
    kReadMenu = 1024,    // in (and out) = a zeroed 1024-byte buffer the library fills, 1024
    kLeavePage = 170,    // tree item chosen
    kSelectPage = 169,   // in = {group, item} as two int32 (0-based), 2
    kEnterPage = 173,    // in = {group, item}, 2
    kDestroy = 135,      // unload
};
constexpr int kMenuBufferSize = 1024;
}  // namespace data_exchange
