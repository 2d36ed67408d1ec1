#include "request.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "common/host_link.h"
#include "common/page_module.h"
#include "platform/fault_log.h"
#include "platform/ui/app.h"
#include "tables.h"

namespace h7e2c {

namespace request {

using Data = std::span<const std::uint8_t>;

struct Callbacks {
    std::atomic<menu_dll::SendCommandFn> command{nullptr};
    std::atomic<menu_dll::CopyReplyFn> readReply{nullptr};
    std::atomic<menu_dll::SetRequestFn> setRequest{nullptr};
    std::atomic<menu_dll::AlwaysOneFn> queryAddress{nullptr};
    std::atomic<menu_dll::ProgressFn> progress{nullptr};
};
Callbacks host;

std::mutex sendLock;
std::mutex varsLock;
DeviceVars vars;
std::atomic<int> workersRunning{0};
std::atomic<int> uiSendsWhileWorker{0};

// The host's entry point, for the status of a failed command and the texts
// that tell it: the framework's link, which the framework's
// SetExeFuncPointer (exported by the library too) sets.  The library
// decodes its own replies; the link's data table stays unused.
page::HostLink& Link() { return page::PageModule::Instance().Link(); }
std::mutex failureLock;
page::CommandOutcome lastFailure;

void NoteFailure(const page::CommandOutcome& outcome) {
    std::lock_guard hold(failureLock);
    lastFailure = outcome;
}

page::CommandOutcome LineFailure(int command, int linkError) {
    return {page::CommandOutcome::Kind::LineFailed, linkError, 0, command};
}

// A whole reply that holds less than the command's layout reads: told as too
// short, as the pages tell it, not as garbled (its check byte was sound).
page::CommandOutcome ShortReply(int command) {
    page::CommandOutcome outcome = LineFailure(command, plugin::kDataLengthError);
    outcome.tooShort = true;
    return outcome;
}

// How the command the host just answered 0 ended, from the host's status of
// it; read under the send lock, before another command can end.
page::CommandOutcome HostFailure(int command) {
    if (Link().GetExeFunc() == nullptr) return LineFailure(command, 0);
    page::CommandOutcome outcome = page::OutcomeOf(0, Link().GetLastStatus());
    if (outcome.kind == page::CommandOutcome::Kind::Done) outcome.kind = page::CommandOutcome::Kind::LineFailed;
    // The library sends through its own callback, not the link: the command
    // is the one it asked for.
    outcome.command = command;
    return outcome;
}

float FloatAt(Data d, std::size_t at) { return FloatFromBE(d.subspan(at, 4)); }

template <std::size_t N>
void CopyBytes(std::array<std::uint8_t, N>& to, Data d, std::size_t at) {
    std::memcpy(to.data(), d.data() + at, N);
}

template <std::size_t N>
void Unpacked(std::array<char, N>& to, Data d, std::size_t at, std::size_t bytes) {
    to.fill('\0');
    UnpackAscii(d.subspan(at, bytes), to.data(), N - 1);
}

// The layout of 202's reply from `base` on (201 echoes the guard prefix
// first, so its fields lie two bytes later).
void DecodeConfig(Data d, std::size_t base, DeviceVars& v) {
    const std::uint8_t sub = d[base];
    const auto has = [&](std::size_t at, std::size_t n) { return base + at + n <= d.size(); };
    const auto floatAt = [&](std::size_t at) { return FloatAt(d, base + at); };
    // Sub-command 100's progress is the second flag byte (non-zero: busy),
    // in the general layout below.
    if (sub == 14) return;
    if (sub == 32) {
        if (has(4, 4)) v.configSub32Value = floatAt(4);
        return;
    }
    if (sub >= 64 && sub <= 67) {
        ConfigFloatPair& pair = v.configPair[static_cast<std::size_t>(sub - 64)];
        if (has(4, 4)) pair.first = floatAt(4);
        if (has(9, 4)) pair.second = floatAt(9);
        return;
    }
    // The identification reply is only four bytes long: each field is
    // taken only where the reply holds it.
    if (has(1, 1)) v.configByte1 = d[base + 1];
    if (has(2, 1)) v.configByte2 = d[base + 2];
    if (has(4, 4)) v.configValue1 = floatAt(4);
    if (has(9, 4)) v.configValue2 = floatAt(9);
}

// Whether 202's reply (201's from `base` on) holds whole every field of its
// sub-command's layout that it reaches: the shift and the calibration pairs
// have fixed layouts; a general-layout reply may end before its first value
// (the identification, flags, count and busy records do), but one that ends
// inside a value is cut short.
bool ConfigComplete(Data d, std::size_t base) {
    const std::size_t size = d.size() - base;   // from the sub-command on
    const std::uint8_t sub = d[base];
    if (sub == 14) return true;
    if (sub == 32) return size >= 8;
    if (sub >= 64 && sub <= 67) return size >= 13;
    const auto endsInside = [&](std::size_t at, std::size_t n) { return size > at && size < at + n; };
    return !endsInside(4, 4) && !endsInside(9, 4);
}

// The reply's fields as a decoder stores them: each only where the reply
// holds it whole, so a reply cut short stores what it carries and nothing
// of a field it cuts.
class Fields {
public:
    Fields(Data d, DeviceVars& v) : d_(d), v_(v) {}
    DeviceVars& vars() { return v_; }
    Data data() const { return d_; }
    bool Has(std::size_t at, std::size_t n) const { return at + n <= d_.size(); }
    void Byte(std::uint8_t& to, std::size_t at) {
        if (Has(at, 1)) to = d_[at];
    }
    void Float(float& to, std::size_t at) {
        if (Has(at, 4)) to = FloatAt(d_, at);
    }
    template <std::size_t N>
    void Bytes(std::array<std::uint8_t, N>& to, std::size_t at) {
        if (Has(at, N)) CopyBytes(to, d_, at);
    }
    template <std::size_t N>
    void Packed(std::array<char, N>& to, std::size_t at, std::size_t bytes) {
        if (Has(at, bytes)) Unpacked(to, d_, at, bytes);
    }

private:
    Data d_;
    DeviceVars& v_;
};

struct Decoder {
    std::initializer_list<int> commands;
    std::size_t minimum;   // data bytes the layout needs
    void (*decode)(Fields& f);
    bool (*complete)(Data d) = nullptr;   // a layout that varies: whether the data hold it
};

const Decoder kDecoders[] = {
    {{0}, 12, [](Fields& f) {
         DeviceVars& v = f.vars();
         f.Byte(v.manufacturerId, 1);
         f.Byte(v.universalRev, 4);
         f.Byte(v.deviceRev, 5);
         f.Byte(v.softwareRev, 6);
         f.Byte(v.hardwareRev, 7);
         f.Bytes(v.deviceId, 9);
     }},
    {{1}, 1, [](Fields& f) { f.Byte(f.vars().pvUnit, 0); }},
    {{6}, 1, [](Fields& f) { f.Byte(f.vars().pollAddress, 0); }},
    {{12, 17}, 24, [](Fields& f) { f.Packed(f.vars().message, 0, 24); }},
    {{13, 18}, 21, [](Fields& f) {
         DeviceVars& v = f.vars();
         f.Packed(v.tag, 0, 6);
         f.Packed(v.descriptor, 6, 12);
         f.Byte(v.dateDay, 18);
         f.Byte(v.dateMonth, 19);
         f.Byte(v.dateYear, 20);
     }},
    {{14}, 16, [](Fields& f) {
         DeviceVars& v = f.vars();
         f.Bytes(v.sensorSerial, 0);
         f.Byte(v.sensorLimitUnit, 3);
         f.Float(v.upperSensorLimit, 4);
         f.Float(v.lowerSensorLimit, 8);
         f.Float(v.minimumSpan, 12);
     }},
    {{49}, 3, [](Fields& f) { f.Bytes(f.vars().sensorSerial, 0); }},
    {{15}, 16, [](Fields& f) {
         DeviceVars& v = f.vars();
         f.Byte(v.transferFunction, 1);
         f.Byte(v.pvUnit, 2);
         f.Float(v.upperRangeValue, 3);
         f.Float(v.lowerRangeValue, 7);
         f.Float(v.damping, 11);
         f.Byte(v.writeProtect, 15);
     }},
    {{16, 19}, 3, [](Fields& f) { f.Bytes(f.vars().finalAssemblyNumber, 0); }},
    {{20, 22}, 32, [](Fields& f) { f.Bytes(f.vars().longTag, 0); }},
    {{33}, 24, [](Fields& f) {
         DeviceVars& v = f.vars();
         for (std::size_t i = 0; i < 4; ++i) {
             f.Byte(v.devVar[i].unit, 6 * i + 1);
             f.Float(v.devVar[i].value, 6 * i + 2);
         }
     }},
    {{34}, 4, [](Fields& f) { f.Float(f.vars().damping, 0); }},
    {{35}, 9, [](Fields& f) {
         DeviceVars& v = f.vars();
         f.Byte(v.pvUnit, 0);
         f.Float(v.upperRangeValue, 1);
         f.Float(v.lowerRangeValue, 5);
     }},
    {{44}, 1, [](Fields& f) { f.Byte(f.vars().pvUnit, 0); }},
    {{47}, 1, [](Fields& f) { f.Byte(f.vars().transferFunction, 0); }},
    {{48}, 4, [](Fields& f) { f.Bytes(f.vars().addStatus, 0); }},
    {{138}, 10, [](Fields& f) {
         f.Float(f.vars().upperAlarmLimit, 1);
         f.Float(f.vars().lowerAlarmLimit, 6);
     }},
    {{144}, 7, [](Fields& f) {
         DeviceVars& v = f.vars();
         f.Byte(v.sensorTypeCode, 0);
         f.Byte(v.sensorWires, 1);
         f.Byte(v.cjMode, 2);
         f.Float(v.wireResistance, 3);
     }},
    {{145}, 17, [](Fields& f) {
         DeviceVars& v = f.vars();
         f.Byte(v.sensorTypeCode, 2);
         f.Byte(v.sensorWires, 3);
         f.Byte(v.cjMode, 4);
         f.Float(v.wireResistance, 5);
         f.Float(v.upperSensorLimit, 9);
         f.Float(v.lowerSensorLimit, 13);
     }},
    {{155, 189}, 16, [](Fields& f) {
         for (std::size_t i = 0; i < 4; ++i) f.Float(f.vars().alarmLevel[i], 4 * i);
     }},
    {{162, 163}, 1, [](Fields& f) { f.Byte(f.vars().outputMode, 0); }},
    {{164, 165}, 4, [](Fields& f) { f.Bytes(f.vars().sensorSetupSel, 0); }},
    {{169}, 1, [](Fields& f) { f.Byte(f.vars().writeProtect, 0); }},
    {{202}, 1, [](Fields& f) { DecodeConfig(f.data(), 0, f.vars()); }, [](Data d) { return ConfigComplete(d, 0); }},
    {{201}, 3, [](Fields& f) { DecodeConfig(f.data(), 2, f.vars()); }, [](Data d) { return ConfigComplete(d, 2); }},
    {{244}, 1, [](Fields& f) { f.Byte(f.vars().selfCheckFlags, 0); }},
};

const Decoder* FindDecoder(int command) {
    for (const Decoder& d : kDecoders)
        for (int c : d.commands)
            if (c == command) return &d;
    return nullptr;
}

}  // namespace request

HartRequest& HartRequest::SetReqLength(std::size_t length) {
    length_ = std::min(length, kMaxLength);
    return *this;
}

HartRequest& HartRequest::SetReqByte(std::size_t index, std::uint8_t value) {
    if (index < kMaxLength) bytes_[index] = value;
    return *this;
}

HartRequest& HartRequest::SetReqFloat(std::size_t index, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t k = 0; k < 4; ++k)
        SetReqByte(index + k, static_cast<std::uint8_t>(bits >> (24 - 8 * k)));
    return *this;
}

void SetHostCallbacks(menu_dll::SendCommandFn command, menu_dll::CopyReplyFn readReply,
                      menu_dll::SetRequestFn setRequest, menu_dll::AlwaysOneFn queryAddress,
                      menu_dll::ProgressFn progress) {
    request::host.command = command;
    request::host.readReply = readReply;
    request::host.setRequest = setRequest;
    request::host.queryAddress = queryAddress;
    request::host.progress = progress;
}

void HartProgress(int commands) {
    // A new sequence begins: a failure before it is not what its box will tell.
    request::NoteFailure({});
    if (const auto progress = request::host.progress.load()) progress(commands);
}

int HartQueryAddress() {
    const auto query = request::host.queryAddress.load();
    return query != nullptr ? query() : 0;
}

bool AcceptsResponse(int command, std::uint8_t responseCode) {
    if (responseCode == 0) return true;
    return command == 35 && (responseCode == 8 || responseCode == 14);
}

bool DecodeReply(int command, std::span<const std::uint8_t> data, DeviceVars& vars, std::size_t uses) {
    const request::Decoder* decoder = request::FindDecoder(command);
    if (decoder == nullptr) return true;
    if (data.size() < std::min(uses, decoder->minimum)) return false;
    if (decoder->complete != nullptr && !decoder->complete(data)) return false;
    DeviceVars decoded = vars;
    request::Fields fields(data, decoded);
    decoder->decode(fields);
    vars = decoded;
    return true;
}

int SendCmd(int command, const HartRequest& request, std::size_t uses) {
    const auto send = request::host.command.load();
    const auto read = request::host.readReply.load();
    const auto set = request::host.setRequest.load();
    if (send == nullptr || read == nullptr || set == nullptr) return 0;
    if (request::workersRunning.load() > 0 && HasUiThread() && IsUiThread()) {
        // The page should have stopped its worker first (HideAllPages, the
        // dialog's own stop): the user-interface thread would wait on the line.
        ++request::uiSendsWhileWorker;
        korvane::LogFault("H7E2C", "command " + std::to_string(command) + " sent while a worker of the library runs");
    }
    std::array<std::uint8_t, menu_dll::kReplyCopySize> reply{};
    {
        std::lock_guard hold(request::sendLock);
        std::array<char, HartRequest::kMaxLength> data{};
        std::memcpy(data.data(), request.Data().data(), request.Length());
        set(static_cast<unsigned>(request.Length()), data.data());
        if (send(command & 0xFF) == 0) {
            request::NoteFailure(request::HostFailure(command & 0xFF));
            return 0;
        }
        read(reply.data());
    }
    const std::uint8_t count = reply[0];
    const std::uint8_t responseCode = reply[1];
    // The byte count includes the two status bytes; the data never reach
    // past what the reply counted nor past the copy the host gave.
    if (count < 2) {
        request::NoteFailure(request::LineFailure(command & 0xFF, plugin::kDataLengthError));
        return 0;
    }
    if (!AcceptsResponse(command, responseCode)) {
        request::NoteFailure({page::CommandOutcome::Kind::Refused, plugin::kUndefinedError, responseCode, command & 0xFF});
        return 0;
    }
    const std::size_t length = std::min<std::size_t>(count - 2u, reply.size() - 3);
    std::lock_guard hold(request::varsLock);
    if (DecodeReply(command, std::span<const std::uint8_t>(reply.data() + 3, length), request::vars, uses)) return 1;
    request::NoteFailure(request::ShortReply(command & 0xFF));
    return 0;
}

void SetHostEntry(plugin::ExeFunc entry) { request::Link().SetExeFunc(entry); }

namespace {
// The failure the last command noted, taken: a box tells it once.
page::CommandOutcome TakeFailure() {
    std::lock_guard hold(request::failureLock);
    return std::exchange(request::lastFailure, page::CommandOutcome{});
}
}  // namespace

std::string FailureText(const std::string& lineFailure) {
    const page::CommandOutcome outcome = TakeFailure();
    // Without a host to ask the library cannot tell.  A refusal is no
    // failure of the line: the page's text (which tells one) gives way to
    // the refusal; a line failure keeps it, with what failed after it.
    if (request::Link().GetExeFunc() == nullptr) return lineFailure;
    if (outcome.kind == page::CommandOutcome::Kind::Refused) return page::FailureCause(request::Link(), outcome);
    return page::FailureBoxText(request::Link(), lineFailure, outcome);
}

std::string TakeRefusalText() {
    page::CommandOutcome outcome;
    {
        // A failure of the line stays for the box that tells it (FailureText).
        std::lock_guard hold(request::failureLock);
        if (request::lastFailure.kind != page::CommandOutcome::Kind::Refused) return {};
        outcome = std::exchange(request::lastFailure, page::CommandOutcome{});
    }
    return page::FailureCause(request::Link(), outcome);
}

DeviceVars Vars() {
    std::lock_guard hold(request::varsLock);
    return request::vars;
}

void SetPollAddress(std::uint8_t address) {
    std::lock_guard hold(request::varsLock);
    request::vars.pollAddress = address;
}

void ResetVarsForTesting() {
    std::lock_guard hold(request::varsLock);
    request::vars = DeviceVars{};
}

WorkerScope::WorkerScope() { ++request::workersRunning; }
WorkerScope::~WorkerScope() { --request::workersRunning; }
int UiSendsWhileWorkerRan() { return request::uiSendsWhileWorker.load(); }

}  // namespace h7e2c
