/*
 * Runs the jobs that read and write an instrument's information and settings, and turns the device
 * data into values for the controls. A job works from a JobContext: the link, the shared device
 * data, the variant's ids and a snapshot of the controls. A write first checks the snapshot and
 * sends nothing if it is refused; then it sends just the records with a changed control and stops
 * at the first command whose result is not 1. An entering read asks for what has not been read
 * yet, a full read asks again. The Show functions afterwards fill a map from control id to value
 * out of the device data.
 */
#include "information/frame.h"

#include "common/ddl_text.h"
#include "common/genuineness.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "protocol/packed_ascii.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace information {

namespace {

// A genuineness check slower than this counts as a progress step of its own.
constexpr int kSlowHandshakeMs = 50;
// The largest number that fits the three bytes FinalAssemblyRequest sends, 16777215.
constexpr std::uint32_t kLargestFinalAssembly = 0xFFFFFF;
// One step each for a slow handshake and for commands 15, 128, 12, 13, 16 and 172. The service
// query and the date repairs are sent without a step, so they are not counted.
constexpr int kInformationReadSteps = 7;
constexpr int kInformationWriteSteps = 5;
// One step for each command listed in UniversalReads; adding a read there means raising this too.
constexpr int kSettingsReadSteps = 6;
// Commands 6, 18, 19 and 17 from WriteUniversal, then 35, 34 and 47.
constexpr int kSettingsWriteSteps = 7;
// Command 44 and the three reads that follow it.
constexpr int kUnitChangeSteps = 4;
// Command 129 goes out at this length even when the variant has fewer construction controls; the
// remaining bytes stay 0.
constexpr std::size_t kConstructionRequest = 11;
// The body of command 173: 8 bytes of inspector, two dates of 3 bytes and 8 more bytes, which hold
// the displacer number or zeros depending on the layout.
constexpr std::size_t kInspectionRequest = 22;

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Takes pointers to items of different types. A braced list at the call selects this overload,
// because the template below cannot deduce its type from braces. Neither overload locks the device
// data; the caller holds the lock.
bool AnyNotRead(std::initializer_list<const page::CHartItem*> items) {
    return std::any_of(items.begin(), items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
}

// For containers that hold the items themselves, such as the inspection date bytes.
template <typename Items>
bool AnyNotRead(const Items& items) {
    return std::any_of(items.begin(), items.end(), [](const page::CHartItem& i) { return i.IsNotRead(); });
}

// Stores a date part as its distance from an offset: year 2024 from 1900 gives 124, month 3 from 1
// gives 2. A value below the offset wraps, so 0 from 1 gives 255.
std::uint8_t DateByte(int value, int offset) { return static_cast<std::uint8_t>((value - offset) & 0xFF); }

// The packed fields' sizes in bytes (four characters to three bytes).
constexpr std::size_t kTagBytes = 6;
// Room for 16 characters.
constexpr std::size_t kDescriptorBytes = 12;
// Room for 32 characters.
constexpr std::size_t kMessageBytes = 24;

// The tag, descriptor and date block of command 18 as typed.
Bytes TagBlockRequest(const JobContext& c) {
    // The three fields share one command, so a change to any of them sends the other two as the
    // snapshot holds them: 6 + 12 + 3 = 21 bytes, the date in the order day, month, year.
    const UniversalIds& ids = c.variant.ids;
    Bytes bytes = PackedBytes(c.Text(ids.tag), kTagBytes);
    Append(bytes, PackedBytes(c.Text(ids.descriptor), kDescriptorBytes));
    bytes.push_back(static_cast<std::uint8_t>(TypedNumber(c.Text(ids.day))));
    bytes.push_back(static_cast<std::uint8_t>(TypedNumber(c.Text(ids.month))));
    bytes.push_back(DateByte(TypedNumber(c.Text(ids.year)), 1900));
    return bytes;
}

// Most significant byte first: 0x012345 becomes 01 23 45. Bits above the 24th are dropped, which
// is why FinalAssemblyNumber refuses larger numbers beforehand.
Bytes FinalAssemblyRequest(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
}

// The universal writes every information and settings page makes, in order:
// polling address, tag block, final assembly number, message.
template <typename Send>
int WriteUniversal(const JobContext& c, Send send) {
    // Each later command goes out only while the result is still 1, so a failure leaves the rest
    // unsent and its result goes to the caller.
    const UniversalIds& ids = c.variant.ids;
    // Starts as success, so a write with nothing changed here lets the caller go on to its own
    // records.
    int result = 1;
    if (c.Changed(ids.address))
        result = send(6, Bytes{static_cast<std::uint8_t>(c.Code(ids.address).value_or(0))});
    if (result == 1 && c.AnyChanged(ids.TagBlock())) result = send(18, TagBlockRequest(c));
    // Both writes have refused a changed number that does not parse before they get here, so the
    // fallback to 0 is not reached.
    if (result == 1 && c.Changed(ids.finalAssembly))
        result = send(19, FinalAssemblyRequest(static_cast<std::uint32_t>(FinalAssemblyNumber(c.Text(ids.finalAssembly)).value.value_or(0))));
    if (result == 1 && c.Changed(ids.message)) result = send(17, PackedBytes(c.Text(ids.message), kMessageBytes));
    return result;
}

// Both layouts give 22 bytes but encode a date differently. For 15 March 2024 the one counted from
// 2000 sends year, month and day as 24, 2, 14; the other sends day, month and year as 15, 3, 124.
// Both dates always go, in the order factory, installation.
Bytes InspectionRequest(const JobContext& c) {
    const Records& r = c.variant.records;
    const InspectionIds& ids = r.inspectionIds;
    Bytes bytes;
    if (r.inspection == page::InspectionLayout::CountedFrom2000) {
        // This layout pads its texts with blanks, the other one with zeros.
        bytes = AsciiBytes(c.Text(ids.inspector), 8, ' ');
        for (const DateIds& date : {ids.factory, ids.installation}) {
            bytes.push_back(DateByte(TypedNumber(c.Text(date.year)), 2000));
            bytes.push_back(DateByte(TypedNumber(c.Text(date.month)), 1));
            bytes.push_back(DateByte(TypedNumber(c.Text(date.day)), 1));
        }
        Append(bytes, AsciiBytes(c.Text(ids.displacer), 8, ' '));
    } else {
        bytes = AsciiBytes(c.Text(ids.inspector), 8, 0);
        for (const DateIds& date : {ids.factory, ids.installation}) {
            bytes.push_back(static_cast<std::uint8_t>(TypedNumber(c.Text(date.day))));
            bytes.push_back(static_cast<std::uint8_t>(TypedNumber(c.Text(date.month))));
            bytes.push_back(DateByte(TypedNumber(c.Text(date.year)), 1900));
        }
        // Fills from 8 + 6 = 14 bytes up to the length of the record.
        bytes.resize(kInspectionRequest, 0);
    }
    return bytes;
}

// Sends with the request count and bytes given; a success steps the progress.
struct Stepper {
    page::HostLink& link;
    int operator()(std::uint8_t command, const Bytes& bytes) const {
        const int result = SendRequest(link, command, bytes);
        if (result == 1) link.StepProgress();
        return result;
    }
};

// As Stepper, with a failure reported by SendCommandShowError.
struct ShowingStepper {
    page::HostLink& link;
    std::intptr_t owner;
    int operator()(std::uint8_t command, const Bytes& bytes) const {
        // The user has been told of a failure by the time this returns, so the settings jobs show
        // no box of their own after it.
        const int result = link.SendShowError(owner, command, RequestOf(bytes));
        if (result == 1) link.StepProgress();
        return result;
    }
};

// The HART date repair: command 18 with the tag and descriptor as the
// instrument sent them and today's date.
int RepairHartDate(const JobContext& c) {
    // Command 18 cannot carry the date alone. The tag and descriptor are sent back from their raw
    // bytes rather than from decoded text, so the repair cannot alter them.
    Bytes bytes;
    {
        // Held just for the copy; the block ends before the command is sent, so the lock is not
        // kept during the exchange.
        const auto lock = c.data.Lock();
        const auto tag = c.data.Tag.Raw().first(6);
        const auto descriptor = c.data.Descriptor.Raw().first(12);
        bytes.assign(tag.begin(), tag.end());
        bytes.insert(bytes.end(), descriptor.begin(), descriptor.end());
    }
    // Called without a test for being set, unlike the message boxes, so a context whose job may
    // repair dates must supply it.
    const CalendarDate today = c.ui.today();
    bytes.push_back(static_cast<std::uint8_t>(today.day));
    bytes.push_back(static_cast<std::uint8_t>(today.month));
    bytes.push_back(DateByte(today.year, 1900));
    return SendRequest(c.link, 18, bytes);
}

// The inspection dates of the day-month-year layout that cannot stand are
// replaced by today's; nothing is sent when both stand.
int RepairInspectionDates(const JobContext& c) {
    // Command 173 replaces the whole record, so the inspector's raw bytes and a date that can
    // stand are sent back along with the repaired one.
    const CalendarDate today = c.ui.today();
    Bytes bytes;
    bool repaired = false;
    {
        const auto lock = c.data.Lock();
        const auto inspector = c.data.Inspector.Raw().first(8);
        bytes.assign(inspector.begin(), inspector.end());
        for (const page::CHartDateItem* date : {&c.data.FactoryDate, &c.data.InstallationDate}) {
            // A zero day or month counts as bad here, whatever the variant says about zeros in the
            // HART date. With today 15 March 2024, a factory date of day 0 goes out as 15, 3, 124.
            if (DateNeedsRepair(date->GetDay(), date->GetMonth(), true)) {
                repaired = true;
                Append(bytes, {static_cast<std::uint8_t>(today.day), static_cast<std::uint8_t>(today.month),
                               DateByte(today.year, 1900)});
            } else {
                Append(bytes, {static_cast<std::uint8_t>(date->GetDay()), static_cast<std::uint8_t>(date->GetMonth()),
                               DateByte(date->GetYear(), 1900)});
            }
        }
    }
    // Reported as success, so the read that called this goes on as if the record had come in good
    // order.
    if (!repaired) return 1;
    bytes.resize(kInspectionRequest, 0);
    return SendRequest(c.link, 173, bytes);
}

// The dates live in different items for each layout: as separate bytes when counted from 2000, as
// whole date items otherwise. The caller holds the lock.
bool InspectionNotRead(const page::CDeviceData& d, page::InspectionLayout layout) {
    if (layout == page::InspectionLayout::CountedFrom2000)
        return AnyNotRead({&d.Inspector, &d.DisplacerNumber}) || AnyNotRead(d.InspectionDateBytes);
    return AnyNotRead({&d.Inspector, &d.FactoryDate, &d.InstallationDate});
}

// Tests the first `count` items, one for each construction control of the variant. The count must
// not exceed the items in Cmd129Bytes, since the range is not checked here.
bool ConstructionNotRead(const page::CDeviceData& d, std::size_t count) {
    return std::any_of(d.Cmd129Bytes.begin(), d.Cmd129Bytes.begin() + static_cast<std::ptrdiff_t>(count),
                       [](const page::CHartItem& i) { return i.IsNotRead(); });
}

Shown Text(std::string text, bool clears = true) {
    Shown s;
    s.text = std::move(text);
    s.clearsChanged = clears;
    return s;
}
Shown Code(const page::CHartItem& item) {
    Shown s;
    s.code = item.GetInteger();
    return s;
}
Shown Number(double value, int decimals) {
    Shown s;
    s.number = value;
    s.decimals = decimals;
    return s;
}

// The flag comes from the variant and goes to all three parts alike, so year, month and day are
// treated as one field.
void ShowHartDate(ShownValues& shown, const UniversalIds& ids, const page::CHartDateItem& date, bool clears) {
    shown[ids.year] = Text(FourDigits(date.GetYear()), clears);
    shown[ids.month] = Text(TwoDigits(date.GetMonth()), clears);
    shown[ids.day] = Text(TwoDigits(date.GetDay()), clears);
}

// The part ShowInformation and ShowSettings have in common. The polling address goes as a code for
// a combo box, the other fields as text.
void ShowUniversal(ShownValues& shown, const Variant& v, const page::CDeviceData& d) {
    const UniversalIds& ids = v.ids;
    shown[ids.address] = Code(d.PollingAddress);
    shown[ids.tag] = Text(ItemText(d.Tag));
    shown[ids.finalAssembly] = Text(ItemText(d.FinalAssemblyNumber));
    shown[ids.descriptor] = Text(ItemText(d.Descriptor));
    shown[ids.message] = Text(ItemText(d.Message));
    ShowHartDate(shown, ids, d.Date, v.records.dateShowClearsChanged);
}

// The identity items command 0 fills, and the items of the other universal
// reads, by command.
struct UniversalRead {
    // The items are pointers into the device data, so the list is good only while that data lives.
    std::uint8_t command;
    std::vector<const page::CHartItem*> items;
};

// Gives both the sending order and the reason to send: on entering, one unread item is enough to
// repeat its whole command. If only the damping is unread, command 15 still goes out and brings
// the range values again. Only addresses are taken here; nothing is read from the items.
std::vector<UniversalRead> UniversalReads(const page::CDeviceData& d) {
    return {
        {0,
         {&d.ManufacturerId, &d.DeviceType, &d.IdentityBytes[page::kUniversalRevision],
          &d.IdentityBytes[page::kDeviceRevision], &d.IdentityBytes[page::kSoftwareRevision],
          &d.IdentityBytes[page::kHardwareRevision], &d.IdentityBytes[page::kDeviceId]}},
        {12, {&d.Message}},
        {13, {&d.Tag, &d.Descriptor, &d.Date}},
        {14, {&d.SensorSerial, &d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit, &d.MinimumSpan}},
        {15,
         {&d.AlarmSelection, &d.TransferFunction, &d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue, &d.Damping,
          &d.WriteProtect}},
        {16, {&d.FinalAssemblyNumber}},
    };
}

}  // namespace

// --- the job's view ------------------------------------------------------------

std::vector<int> InspectionIds::All() const {
    // The ids whose change makes the record go out. A displacer id of 0 means the variant has no
    // such control.
    std::vector<int> all{inspector};
    if (displacer != 0) all.push_back(displacer);
    for (const DateIds& d : {factory, installation})
        for (const int id : d.All()) all.push_back(id);
    return all;
}

// A control that is not in the snapshot counts as unchanged, so ids a page does not have never
// cause a write.
bool JobContext::Changed(int control) const {
    const auto it = controls.find(control);
    return it != controls.end() && it->second.changed;
}

bool JobContext::AnyChanged(const std::vector<int>& ids) const {
    return std::any_of(ids.begin(), ids.end(), [this](int id) { return Changed(id); });
}

// Empty both when the control is missing and when it has no code; callers choose the fallback, 0
// for a sent byte or the instrument's own unit for a range.
std::optional<int> JobContext::Code(int control) const {
    const auto it = controls.find(control);
    return it == controls.end() ? std::nullopt : it->second.code;
}

std::string JobContext::Text(int control) const {
    const auto it = controls.find(control);
    return it == controls.end() ? std::string() : it->second.text;
}

std::optional<double> JobContext::Number(int control) const {
    const auto it = controls.find(control);
    return it == controls.end() ? std::nullopt : it->second.number;
}

// The variant's error text serves as the caption. Without a box function it returns 0 and shows
// nothing, so a job can run without a window.
int JobContext::Box(std::string_view key) const {
    return ui.messageBox ? ui.messageBox(key, variant.messages.error, kIconError) : 0;
}

// Uses the page's own way of showing a failed exchange if there is one, else the ordinary box.
int JobContext::FailureBox(std::string_view key) const {
    if (ui.failureBox) return ui.failureBox(key, variant.messages.error, kIconError);
    return Box(key);
}

// A refusal has one of three forms. The page's own text goes by key to Box; a packed or typed
// refusal is first composed into a full sentence with the field's name, so it needs textBox, which
// takes finished text instead of a key. Packed is looked at first.
int JobContext::Refuse(const InputRefusal& refusal) const {
    if (!refusal.typed && !refusal.packed) return Box(refusal.key);
    const std::string text = refusal.packed ? page::PackedTextRefusal(link, *refusal.packed, refusal.field)
                                            : page::RefusalText(link, *refusal.typed, refusal.field);
    return ui.textBox ? ui.textBox(text, variant.messages.error, kIconError) : 0;
}

// --- request bytes and checks ---------------------------------------------------

page::Request RequestOf(std::span<const std::uint8_t> bytes) {
    // The count is a single byte, so the body must stay below 256 bytes; the longest one built
    // here is the 24-byte message.
    page::Request request(static_cast<std::uint8_t>(bytes.size()));
    if (!bytes.empty()) request.Bytes(0, bytes);
    return request;
}

int SendRequest(page::HostLink& link, std::uint8_t command, std::span<const std::uint8_t> bytes) {
    return link.Send(command, RequestOf(bytes));
}

// Text that is no whole number, an empty one included, gives 0 just like a typed 0. The caller
// cannot tell them apart, so ranges have to be checked on the text before.
int TypedNumber(std::string_view typed) {
    const page::TypedValue read = page::ReadTypedInteger(typed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return read ? static_cast<int>(*read.value) : 0;
}

page::TypedValue FinalAssemblyNumber(std::string_view typed) {
    // A sign or a number past the 24 bits is refused, not cut.
    return page::ReadTypedInteger(typed, 0, kLargestFinalAssembly);
}

// Four characters take three bytes, so a length of 6 packs 8 characters and 24 packs 32. The
// length should be a multiple of 3, since the division drops a remainder. The final resize holds
// the field to its exact size, whatever the packing returned.
std::vector<std::uint8_t> PackedBytes(std::string_view text, std::size_t length) {
    const std::string packed = hart::PackAsciiString(std::string(text), static_cast<int>(length / 3 * 4));
    Bytes bytes(packed.begin(), packed.end());
    bytes.resize(length, 0);
    return bytes;
}

// Always gives exactly `length` bytes: "ABC" at length 8 with blanks gets five of them, and a
// longer text is cut without notice.
std::vector<std::uint8_t> AsciiBytes(std::string_view text, std::size_t length, std::uint8_t pad) {
    Bytes bytes(length, pad);
    std::copy_n(text.begin(), std::min(length, text.size()), bytes.begin());
    return bytes;
}

namespace {

// A whole number in [low, high]; out of range it is refused with the page's
// own text `ownKey`, anything else by the typed-value rule.
InputCheck CheckWhole(const ControlState& s, std::int64_t low, std::int64_t high, const std::string& ownKey) {
    // For the final assembly number, 16777216 is out of range and gets the page's text, while
    // "12a" gets the general refusal naming the field.
    const page::TypedValue read = page::ReadTypedInteger(s.text, low, high);
    if (!read && read.error != page::ParseError::OutOfRange) return InputRefusal::Typed(read, s.field);
    if (!read) return InputRefusal::Own(ownKey);
    return std::nullopt;
}

// A part of a date that is not a whole number in [low, high] (an emptied
// part too: it is no year of four digits, no month, no day) is refused with
// that part's own text, which says what the part must be.
InputCheck CheckDatePart(const ControlState& s, std::int64_t low, std::int64_t high, const std::string& ownKey,
                         bool fourDigits = false) {
    const page::TypedValue read = page::ReadTypedInteger(s.text, low, high);
    // The length test catches what the range lets through: "02024" reads as 2024 but has five
    // characters.
    if (!read || (fourDigits && s.text.size() != 4)) return InputRefusal::Own(ownKey);
    return std::nullopt;
}

}  // namespace

InputCheck CheckDate(const Messages& m, const ControlState& year, const ControlState& month, const ControlState& day,
                     int firstYear, int lastYear) {
    // Year, month and day are tested in that order and the first bad part is reported, so the user
    // sees one message at a time.
    if (InputCheck refused = CheckDatePart(year, firstYear, lastYear, m.year, true)) return refused;
    if (InputCheck refused = CheckDatePart(month, 1, 12, m.month)) return refused;
    return CheckDatePart(day, 1, 31, m.day);
}

// Judges day and month only, not the year. Day 0 in May passes when zeros are allowed and needs
// repair when they are not; day 32 or month 13 needs it either way.
bool DateNeedsRepair(int day, int month, bool zeroIsInvalid) {
    if (day > 31 || month > 12) return true;
    return zeroIsInvalid && (day == 0 || month == 0);
}

namespace {

// Gives a default state for a control the page does not have, so the checks need no test of their
// own for it.
ControlState StateOf(const ControlSnapshot& s, int id) {
    const auto it = s.find(id);
    return it == s.end() ? ControlState{} : it->second;
}

bool AnyChangedIn(const ControlSnapshot& s, const std::vector<int>& ids) {
    return std::any_of(ids.begin(), ids.end(), [&s](int id) { return StateOf(s, id).changed; });
}

InputCheck CheckTypedDate(const Messages& m, const ControlSnapshot& s, const DateIds& ids, int first, int last) {
    return CheckDate(m, StateOf(s, ids.year), StateOf(s, ids.month), StateOf(s, ids.day), first, last);
}

// Uses the same conversion from bytes to characters as PackedBytes, so the limit checked is the
// one sent: 12 bytes allow 16 characters.
InputCheck CheckPackedText(const ControlState& s, std::size_t bytes) {
    const page::PackedTextRead read = page::ReadPackedText(s.text, bytes / 3 * 4);
    if (!read) return InputRefusal::Packed(read, s.field);
    return std::nullopt;
}

// The packed texts the write sends, as the universal writes send them: the
// tag and the descriptor with any change of the tag block, the message when
// it changed.  A character the instrument cannot hold would come back as
// another one, so it is refused before anything goes out.
InputCheck CheckPackedTexts(const UniversalIds& ids, const ControlSnapshot& s) {
    // A change to the date alone also checks the tag and descriptor, because command 18 sends them
    // along.
    if (AnyChangedIn(s, ids.TagBlock())) {
        if (InputCheck refused = CheckPackedText(StateOf(s, ids.tag), kTagBytes)) return refused;
        if (InputCheck refused = CheckPackedText(StateOf(s, ids.descriptor), kDescriptorBytes)) return refused;
    }
    if (StateOf(s, ids.message).changed) return CheckPackedText(StateOf(s, ids.message), kMessageBytes);
    return std::nullopt;
}

}  // namespace

namespace {

InputCheck CheckFinalAssembly(const Messages& m, const ControlState& s) {
    return CheckWhole(s, 0, kLargestFinalAssembly, m.finalAssembly);
}

}  // namespace

// Returns the first refusal, or nothing when the write may start. Apart from the record counted
// from 2000, only what has changed is tested, so a value the user left alone does not block an
// unrelated edit.
InputCheck CheckInformationInput(const Variant& v, const ControlSnapshot& s) {
    const UniversalIds& ids = v.ids;
    const Messages& m = v.messages;
    const DateIds hart{ids.year, ids.month, ids.day};
    // The last year is what one byte can hold when counted from 1900: 1900 + 255 = 2155.
    if (AnyChangedIn(s, hart.All()))
        if (InputCheck refused = CheckTypedDate(m, s, hart, 1900, 2155)) return refused;
    if (InputCheck refused = CheckPackedTexts(ids, s)) return refused;
    if (StateOf(s, ids.finalAssembly).changed)
        if (InputCheck refused = CheckFinalAssembly(m, StateOf(s, ids.finalAssembly))) return refused;
    const Records& r = v.records;
    const InspectionIds& in = r.inspectionIds;
    if (r.inspection == page::InspectionLayout::CountedFrom2000 && AnyChangedIn(s, in.All())) {
        // Both dates travel with every write of the record, counted from 2000.
        Messages from2000 = m;
        // Only the year's text differs, since the allowed years here are 2000 to 2255; the month
        // and day keep theirs.
        from2000.year = m.yearFrom2000;
        for (const DateIds& date : {in.factory, in.installation})
            if (InputCheck refused = CheckTypedDate(from2000, s, date, 2000, 2255)) return refused;
    } else if (r.inspection == page::InspectionLayout::DayMonthYear) {
        // Each date is tested only when one of its own parts changed, even though the write sends
        // both.
        for (const DateIds& date : {in.factory, in.installation})
            if (AnyChangedIn(s, date.All()))
                if (InputCheck refused = CheckTypedDate(m, s, date, 1900, 2155)) return refused;
    }
    return std::nullopt;
}

// Stricter than the information check: the date and the final assembly number must be good on
// every write, even when only the damping was edited.
InputCheck CheckSettingsInput(const Variant& v, const ControlSnapshot& s) {
    const UniversalIds& ids = v.ids;
    const Messages& m = v.messages;
    // The date is checked on every write, changed or not.
    if (InputCheck refused = CheckTypedDate(m, s, DateIds{ids.year, ids.month, ids.day}, 1900, 2155)) return refused;
    if (InputCheck refused = CheckPackedTexts(ids, s)) return refused;
    if (InputCheck refused = CheckFinalAssembly(m, StateOf(s, ids.finalAssembly))) return refused;
    // A changed range value or damping goes as typed.
    for (const int id : {kSettingsIds.lowerRange, kSettingsIds.upperRange, kSettingsIds.damping}) {
        // Tests that the text reads as a number at all; unchanged values are left out, as the
        // instrument's own need not.
        const ControlState state = StateOf(s, id);
        if (!state.changed) continue;
        if (const page::TypedValue read = page::ReadTypedValue(state.text); !read)
            return InputRefusal::Typed(read, state.field);
    }
    // The range goes as a pair: with one value changed, the other as shown
    // (an instrument's NaN as it came) must be a number too, never sent as 0.
    const int range[] = {kSettingsIds.lowerRange, kSettingsIds.upperRange};
    if (StateOf(s, range[0]).changed || StateOf(s, range[1]).changed)
        for (const int id : range) {
            const std::optional<double> value = StateOf(s, id).number;
            // Tests the float that command 35 would send, not the double behind it. With only the
            // upper value edited and the lower one shown as NaN, the write is refused under the
            // lower field's name.
            if (!value || !std::isfinite(static_cast<float>(*value))) {
                page::TypedValue notNumber;
                notNumber.error = page::ParseError::NotANumber;
                return InputRefusal::Typed(notNumber, StateOf(s, id).field);
            }
        }
    return std::nullopt;
}

// The keys must match those CompiledMessages names, as the two are joined only by these strings.
std::map<std::string, std::string> CompiledTexts() {
    return {{"compiled_error", "错误"},
            {"compiled_read_failed", "错误: 读取命令发送失败!"},
            {"compiled_write_failed", "错误: 写入命令发送失败!"},
            {"compiled_year", "错误: 年份数据输入不合理!"},
            {"compiled_month", "错误: 月份数据输入不合理!"},
            {"compiled_day", "错误: 日期数据输入不合理!"},
            {"compiled_final_assembly", "错误: 装配代码超限!"}};
}

// The keys fill Messages by position, so a change in the order of its members has to be made here
// as well.
Messages CompiledMessages() {
    return {"compiled_error", "compiled_read_failed", "compiled_write_failed", "compiled_year", "compiled_month",
            "compiled_day", "compiled_final_assembly", "err_not_a_number"};
}

// --- texts ------------------------------------------------------------------------

std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string FourDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
}

// An item with nothing to display gives an empty text. A float is formatted here with the decimals
// its display carries; other items come with their text ready.
std::string ItemText(const page::CHartItem& item) {
    const std::optional<page::ItemDisplay> shown = page::DisplayOfItem(item);
    if (!shown) return {};
    return shown->isFloat ? page::FormatFloat(shown->decimals, shown->value) : shown->text;
}

// --- the information jobs -----------------------------------------------------------

int ReadInformation(const JobContext& c, ReadMode mode) {
    // Failures do not return early: each step is skipped once the result is not 1, so control
    // always reaches the lines that end the progress and the busy state.
    const Records& r = c.variant.records;
    page::HostLink& link = c.link;
    page::CDeviceData& d = c.data;
    const bool all = mode == ReadMode::ReadAll;
    const Stepper step{link};
    // Locks only while the test runs and lets go before the command is sent. A full read skips the
    // test altogether.
    const auto needed = [&](auto&& notRead) {
        const auto lock = d.Lock();
        return all || notRead();
    };
    link.BeginBusy();
    link.SetProgressRange(kInformationReadSteps);
    int result = 1;
    // A variant opens with a handshake or a service query, never both, and with a failed opening
    // nothing else is read.
    if (r.handshake) {
        int elapsed = 0;
        result = page::RunDeviceAuthenticity(d, link, &elapsed);
        if (result == 1 && elapsed > kSlowHandshakeMs) link.StepProgress();
    } else if (r.serviceQuery) {
        result = SendRequest(link, 169, Bytes{0, 0});
    }
    // Tested apart from `needed`, so even a full read asks for command 15 only while the write
    // protection is unknown.
    if (result == 1 && [&] { const auto lock = d.Lock(); return d.WriteProtect.IsNotRead(); }())
        result = step(15, {});
    // An empty construction list means the page has no such record, and command 128 is left out.
    if (result == 1 && !r.construction.empty() &&
        needed([&] { return ConstructionNotRead(d, r.construction.size()); }))
        result = step(128, {});
    if (result == 1 && needed([&] { return d.Message.IsNotRead(); })) result = step(12, {});
    if (result == 1 && needed([&] { return AnyNotRead({&d.Tag, &d.Descriptor, &d.Date}); })) result = step(13, {});
    // Comes after command 13 because the repair sends back the tag and descriptor. It also runs
    // when that read was skipped, so a bad date left from earlier is still mended on entering.
    if (result == 1 && [&] {
            const auto lock = d.Lock();
            return d.Date.IsValid() && DateNeedsRepair(d.Date.GetDay(), d.Date.GetMonth(), r.repairsZeroDate);
        }())
        result = RepairHartDate(c);
    if (result == 1 && needed([&] { return d.FinalAssemblyNumber.IsNotRead(); })) result = step(16, {});
    if (result == 1 && r.inspection != page::InspectionLayout::None &&
        needed([&] { return InspectionNotRead(d, r.inspection); })) {
        // The dates are repaired only straight after a fresh read of the record, and only in the
        // layout that sends day, month and year.
        result = step(172, {});
        if (result == 1 && r.inspection == page::InspectionLayout::DayMonthYear) result = RepairInspectionDates(c);
    }
    link.FinishProgress();
    link.EndBusy();
    // Shown after the busy state has ended, so the page is not held busy while the box is open.
    if (result != 1) c.FailureBox(c.variant.messages.readFailed);
    return result == 1 ? 1 : 0;
}

int WriteInformation(const JobContext& c) {
    // Comes before anything is sent. A refusal is the only case in which this returns 0.
    if (const InputCheck refused = CheckInformationInput(c.variant, c.controls)) {
        c.Refuse(*refused);
        return 0;
    }
    const Records& r = c.variant.records;
    page::HostLink& link = c.link;
    const Stepper step{link};
    link.BeginBusy();
    link.SetProgressRange(kInformationWriteSteps);
    int result = WriteUniversal(c, step);
    if (result == 1 && !r.construction.empty() && c.AnyChanged(r.construction)) {
        // One command holds all the construction codes, so a change to one sends the rest as
        // selected. A control without a code goes as 0, as do the bytes past the variant's list.
        Bytes bytes(kConstructionRequest, 0);
        for (std::size_t k = 0; k < r.construction.size() && k < bytes.size(); ++k)
            bytes[k] = static_cast<std::uint8_t>(c.Code(r.construction[k]).value_or(0));
        result = step(129, bytes);
    }
    if (result == 1 && r.inspection != page::InspectionLayout::None && c.AnyChanged(r.inspectionIds.All()))
        result = step(173, InspectionRequest(c));
    link.FinishProgress();
    link.EndBusy();
    if (result != 1) c.FailureBox(c.variant.messages.writeFailed);
    // Shown again after a failed write too: the instrument may hold part of it.
    return 1;
}

// A job code not handled here gives 0, the same result as a failed read.
int RunInformationJob(const JobContext& c, int job) {
    switch (job) {
    case kJobReadAll: return ReadInformation(c, ReadMode::ReadAll);
    case kJobWrite: return WriteInformation(c);
    case kJobEnter: return ReadInformation(c, ReadMode::Enter);
    default: return 0;
    }
}

// Takes no lock itself, unlike the jobs, so keeping the data still in the meantime is up to the
// caller.
ShownValues ShowInformation(const Variant& v, const page::CDeviceData& d, bool) {
    ShownValues shown;
    ShowUniversal(shown, v, d);
    const Records& r = v.records;
    // Control k shows byte k, the same order in which WriteInformation fills command 129; the two
    // have to stay in step.
    for (std::size_t k = 0; k < r.construction.size() && k < d.Cmd129Bytes.size(); ++k)
        shown[r.construction[k]] = Code(d.Cmd129Bytes[k]);
    const InspectionIds& in = r.inspectionIds;
    if (r.inspection == page::InspectionLayout::CountedFrom2000) {
        shown[in.inspector] = Text(ItemText(d.Inspector));
        shown[in.displacer] = Text(ItemText(d.DisplacerNumber));
        // Undoes the encoding in InspectionRequest: each date takes three bytes, year first, so
        // 24, 2, 14 shows as 2024, 03, 15. The factory date starts at index 0, the installation
        // date at 3.
        const auto& b = d.InspectionDateBytes;
        for (std::size_t k = 0; k < 2; ++k) {
            const DateIds& date = k == 0 ? in.factory : in.installation;
            shown[date.year] = Text(FourDigits(b[3 * k].GetInteger() + 2000));
            shown[date.month] = Text(TwoDigits(b[3 * k + 1].GetInteger() + 1));
            shown[date.day] = Text(TwoDigits(b[3 * k + 2].GetInteger() + 1));
        }
    } else if (r.inspection == page::InspectionLayout::DayMonthYear) {
        shown[in.inspector] = Text(ItemText(d.Inspector));
        for (const auto& [date, item] : {std::pair{in.factory, &d.FactoryDate}, std::pair{in.installation, &d.InstallationDate}}) {
            shown[date.year] = Text(FourDigits(item->GetYear()));
            shown[date.month] = Text(TwoDigits(item->GetMonth()));
            shown[date.day] = Text(TwoDigits(item->GetDay()));
        }
    }
    return shown;
}

// Editing is allowed only on an answer of exactly 0; any other result keeps the page locked.
bool EditingByWriteProtect(page::CDeviceData& data, page::HostLink& link) {
    return page::QueryWriteProtect(data, link) == 0;
}

// Goes by the state already held and sends no command. A state not yet read keeps editing off,
// whatever number the item holds.
bool EditingByServicePin(page::CDeviceData& data, page::HostLink&) {
    const auto lock = data.Lock();
    return data.ServicePinState.IsValid() &&
           data.ServicePinState.GetInteger() == korvane::GetImplementationSettings().servicePinAcceptedState;
}

// --- the universal settings pages ------------------------------------------------------

int ReadSettings(const JobContext& c, ReadMode mode) {
    // Shows no failure box at the end, because the stepper has already reported the command that
    // failed.
    page::HostLink& link = c.link;
    const ShowingStepper step{link, c.ui.owner};
    link.BeginBusy();
    link.SetProgressRange(kSettingsReadSteps);
    int result = 1;
    for (const UniversalRead& read : UniversalReads(c.data)) {
        bool needed = mode == ReadMode::ReadAll;
        if (!needed) {
            // Held for the test of one command's items and released before the next command is
            // sent.
            const auto lock = c.data.Lock();
            needed = std::any_of(read.items.begin(), read.items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
        }
        if (!needed) continue;
        result = step(read.command, {});
        if (result != 1) break;
    }
    link.FinishProgress();
    link.EndBusy();
    return result == 1 ? 1 : 0;
}

int WriteSettings(const JobContext& c) {
    if (const InputCheck refused = CheckSettingsInput(c.variant, c.controls)) {
        c.Refuse(*refused);
        return 0;
    }
    page::HostLink& link = c.link;
    const ShowingStepper step{link, c.ui.owner};
    const SettingsIds& s = kSettingsIds;
    link.BeginBusy();
    link.SetProgressRange(kSettingsWriteSteps);
    int result = WriteUniversal(c, step);
    // Command 35 sets both ends at once, so a change to either sends the pair. The check has
    // already made sure that both are finite numbers.
    if (result == 1 && (c.Changed(s.lowerRange) || c.Changed(s.upperRange))) {
        // The range is sent in the unit selected on the page; without a selection the instrument's
        // own unit stands in.
        int unit = 0;
        if (const std::optional<int> code = c.Code(s.rangeUnit)) unit = *code;
        else {
            const auto lock = c.data.Lock();
            unit = c.data.RangeUnit.GetInteger();
        }
        Bytes bytes{static_cast<std::uint8_t>(unit)};
        // One unit byte and two floats, most significant byte first, with the upper value ahead of
        // the lower: unit at 0, upper at 1 to 4, lower at 5 to 8. An upper value of 10 goes as 41
        // 20 00 00.
        bytes.resize(9);
        hart::PutFloatBE(std::span(bytes).subspan(1).first<4>(), static_cast<float>(c.Number(s.upperRange).value_or(0)));
        hart::PutFloatBE(std::span(bytes).subspan(5).first<4>(), static_cast<float>(c.Number(s.lowerRange).value_or(0)));
        result = step(35, bytes);
    }
    if (result == 1 && c.Changed(s.damping)) {
        Bytes bytes(4);
        hart::PutFloatBE(std::span(bytes).first<4>(), static_cast<float>(c.Number(s.damping).value_or(0)));
        result = step(34, bytes);
    }
    if (result == 1 && c.Changed(s.transferFunction))
        result = step(47, Bytes{static_cast<std::uint8_t>(c.Code(s.transferFunction).value_or(0))});
    link.FinishProgress();
    link.EndBusy();
    // A failed command also ends in 1, as in WriteInformation; only refused input gives 0.
    return 1;
}

int ChangeRangeUnit(const JobContext& c) {
    page::HostLink& link = c.link;
    const ShowingStepper step{link, c.ui.owner};
    const SettingsIds& s = kSettingsIds;
    link.BeginBusy();
    link.SetProgressRange(kUnitChangeSteps);
    // The unit goes first because the reads after it bring back values that depend on it: command
    // 14 the sensor limits, command 15 the range. Without them the page would pair the new unit
    // with old numbers.
    int result = step(44, Bytes{static_cast<std::uint8_t>(c.Code(s.rangeUnit).value_or(0))});
    // The test inside the loop means no read follows a refused unit, nor a read that failed.
    for (const std::uint8_t command : {1, 14, 15})
        if (result == 1) result = step(command, {});
    link.FinishProgress();
    link.EndBusy();
    return result == 1 ? 1 : 0;
}

int RunSettingsJob(const JobContext& c, int job) {
    switch (job) {
    case kJobReadAll: return ReadSettings(c, ReadMode::ReadAll);
    case kJobWrite: return WriteSettings(c);
    case kJobRangeUnit: return ChangeRangeUnit(c);
    case kJobEnter: return ReadSettings(c, ReadMode::Enter);
    default: return 0;
    }
}

// This page only shows values, so the write and unit jobs fall to the default and send nothing.
int RunNormalInformationJob(const JobContext& c, int job) {
    switch (job) {
    case kJobReadAll: return ReadSettings(c, ReadMode::ReadAll);
    case kJobEnter: return ReadSettings(c, ReadMode::Enter);
    default: return 0;
    }
}

ShownValues ShowSettings(const Variant& v, const page::CDeviceData& d, bool) {
    const SettingsIds& s = kSettingsIds;
    ShownValues shown;
    ShowUniversal(shown, v, d);
    shown[s.sensorSerial] = Text(ItemText(d.SensorSerial));
    shown[s.sensorUnit] = Text(ItemText(d.SensorLimitUnit));
    shown[s.lowerSensorLimit] = Number(d.LowerSensorLimit.GetFloat(), -1);
    shown[s.upperSensorLimit] = Number(d.UpperSensorLimit.GetFloat(), -1);
    shown[s.lowerRange] = Number(d.LowerRangeValue.GetFloat(), -1);
    shown[s.upperRange] = Number(d.UpperRangeValue.GetFloat(), -1);
    shown[s.damping] = Number(d.Damping.GetFloat(), 3);
    shown[s.rangeUnit] = Code(d.RangeUnit);
    shown[s.transferFunction] = Code(d.TransferFunction);
    return shown;
}

namespace {

// Only the low byte is shown: 5 gives "0x05" and 0x1FF gives "0xFF".
std::string Hex2(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", n & 0xFF);
    return text;
}

// A unit's text, or its code in hexadecimal when the table lacks it.
std::string UnitText(const page::CHartEnumItem& unit) {
    // An item may have no table. A negative count is raised to 0 first, because as an unsigned
    // size it would become a huge length.
    if (unit.Table() != nullptr) {
        const std::string_view text =
            page::CodeTextOf(page::CodeTextTable(unit.Table(), static_cast<std::size_t>(std::max(unit.Count(), 0))),
                             unit.GetInteger());
        if (!text.empty()) return std::string(text);
    }
    return Hex2(unit.GetInteger());
}

// Limits of 0 and 10 give "0.000 ~ 10.000 " with the unit right after the last blank. The buffer
// holds even the largest finite floats: 44 characters each with sign and decimals, 4 between and
// after them, and the end mark make 93.
std::string RangeText(float lower, float upper, const page::CHartEnumItem& unit) {
    char text[96];
    std::snprintf(text, sizeof text, "%.03f ~ %.03f ", static_cast<double>(lower), static_cast<double>(upper));
    return text + UnitText(unit);
}

}  // namespace

// Two maker codes get a longer form that puts the software revision between two configuration
// codes. Maker 0x6D, type 0x10, codes 4 and 2, software 3 and id 0x1234 give
// "006D-0010-020304-001234"; with maker 1 the same data gives "0001-0010-03-001234". The masks
// keep the revision, code and id groups at a fixed width.
std::string IdentificationText(const page::CDeviceData& d) {
    constexpr int kMakerExpanded = 0x5C3D;
    constexpr int kMakerShort = 0x6D;
    const int maker = d.ManufacturerId.GetInteger();
    const int type = d.DeviceType.GetInteger();
    const int software = d.IdentityBytes[page::kSoftwareRevision].GetInteger();
    const int id = d.IdentityBytes[page::kDeviceId].GetInteger();
    char text[64];
    if (maker == kMakerExpanded || maker == kMakerShort)
        std::snprintf(text, sizeof text, "%04X-%04X-%02X%02X%02X-%06X", maker, type, d.ConfigCodes[1].GetInteger() & 0xFF,
                      software & 0xFF, d.ConfigCodes[0].GetInteger() & 0xFF, id & 0xFFFFFF);
    else
        std::snprintf(text, sizeof text, "%04X-%04X-%02X-%06X", maker, type, software & 0xFF, id & 0xFFFFFF);
    return text;
}

// Builds every field as text for display, so it uses its own control ids instead of going through
// ShowUniversal.
ShownValues ShowNormalInformation(const Variant&, const page::CDeviceData& d, bool) {
    ShownValues shown;
    shown[21003] = Text(IdentificationText(d));
    shown[21005] = Text(Hex2(d.IdentityBytes[page::kUniversalRevision].GetInteger()));
    shown[21006] = Text(Hex2(d.IdentityBytes[page::kDeviceRevision].GetInteger()));
    shown[21007] = Text(Hex2(d.IdentityBytes[page::kHardwareRevision].GetInteger()));
    shown[21008] = Text(ItemText(d.Message));
    shown[21009] = Text(ItemText(d.Tag));
    shown[21010] = Text(ItemText(d.Descriptor));
    shown[21011] = Text(std::to_string(d.FinalAssemblyNumber.GetInteger()));
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.Date.GetYear(), d.Date.GetMonth(), d.Date.GetDay());
    shown[21012] = Text(date);
    shown[21013] = Text(std::to_string(d.SensorSerial.GetInteger()));
    shown[21014] = Text(RangeText(d.LowerSensorLimit.GetFloat(), d.UpperSensorLimit.GetFloat(), d.SensorLimitUnit));
    shown[21015] = Text(RangeText(d.LowerRangeValue.GetFloat(), d.UpperRangeValue.GetFloat(), d.RangeUnit));
    char damping[48];
    std::snprintf(damping, sizeof damping, "%.03f s", static_cast<double>(d.Damping.GetFloat()));
    shown[21016] = Text(damping);
    // These are keys, not the words to show, hence the flag set next. Any value other than 1 gives
    // "off".
    Shown protect = Text(d.WriteProtect.GetInteger() == 1 ? "on" : "off");
    protect.textIsKey = true;
    shown[21017] = protect;
    return shown;
}

// --- decoders ------------------------------------------------------------------------------

const Variant& KeepVariant(Variant v) {
    // Each variant is allocated on its own, so its address stays the same when the vector grows;
    // references returned earlier, and specs that point to a variant, remain good. Nothing is ever
    // removed, and no lock guards the list.
    static std::vector<std::unique_ptr<Variant>> kept;
    kept.push_back(std::make_unique<Variant>(std::move(v)));
    return *kept.back();
}

void InstallDecoders(const Variant& v, page::CDeviceData& data) {
    // The order matters: the shared decoders go in first, the ignored commands then have theirs
    // replaced by an empty one, and the variant's own preparation comes last so that it can
    // override both.
    page::InstallSharedDecoders(data, v.decoders);
    for (const int command : v.ignoredCommands) data.SetDecoder(command, {});
    if (v.prepareData) v.prepareData(data);
}

}  // namespace information
