// What every trim page shares, without windows: the busy frame around a
// device procedure (host busy, progress range, a step after each good
// command, the progress finished and the host idle whatever happens, the
// first result other than 1 ending the procedure and raising the failure
// box), the maker's read and write requests, the value a write sends for
// an edit, and the view changes a procedure hands to the dialog, which
// shows them on the user-interface thread.
#pragma once

#include "common/collect_dialog.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/typed_value.h"
#include "common/write_progress.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimkit {

using page::Request;

// Message-box styles and answers.
constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconWarning = 0x30;
constexpr int kIdYes = 6;

// Window work a procedure asks for.  `box` takes dictionary keys; `fixedBox`
// texts that stand as they are (the editions with built-in Chinese texts).
struct TrimUi {
    std::function<int(std::string_view textKey, std::string_view captionKey, unsigned type)> box;
    std::function<int(const std::string& text, const std::string& caption, unsigned type)> fixedBox;
    // The box after a failed job: the text (as shown), then the cause of
    // the command that ended it.  Without it the text is shown alone.
    std::function<int(const std::string& text, const std::string& caption, unsigned type)> failureBox;
    std::function<std::string(std::string_view key)> text;   // a dictionary text
    std::function<void(int milliseconds)> sleep;
};

// How far a table write got before it failed, once it had switched the
// instrument's trim off, and the line its box adds (common to every page
// that writes a point table).
using page::TableProgress;
using page::TableProgressText;

// The failure box, its text and caption by key (failureBox, else the text
// alone by box).
int ShowFailure(const TrimUi& ui, std::string_view textKey, std::string_view captionKey = "error");
// The same for a text a page carries itself, shown as it stands.
int ShowFixedFailure(const TrimUi& ui, const std::string& text, const std::string& caption);

// A field's name as its labels read: the dictionary texts of `keys` (a
// point's row, then its column, say) without a label's colon, one blank
// between them.
std::string FieldName(const TrimUi& ui, std::initializer_list<std::string_view> keys);

// A procedure's outcome for the window: texts by dictionary key or as they
// stand, values for the value edits (already converted), enabling, and
// whether the page is shown or hidden.
struct ViewUpdate {
    std::map<int, std::string> textKeys;
    std::map<int, std::string> texts;
    std::map<int, double> values;
    std::map<int, bool> enabled;
    std::optional<bool> showPage;

    void Merge(const ViewUpdate& later);
};

// One device procedure's busy frame.  Commands go out only while every
// earlier one returned 1; the first other result ends the procedure.
class BusyFrame {
public:
    BusyFrame(page::HostLink& link, int progressRange);
    ~BusyFrame();
    BusyFrame(const BusyFrame&) = delete;
    BusyFrame& operator=(const BusyFrame&) = delete;

    // Sends `command` with `request` when the procedure still runs; true on 1.
    bool Send(std::uint8_t command, const Request& request);
    // Records the result of a step that is not one command (the handshake).
    bool Record(int result);
    // One step of the progress bar.
    void Step();
    // Sends and takes a step on 1.
    bool SendStep(std::uint8_t command, const Request& request);
    // As SendStep; a failure is reported at once with the link's error text.
    bool SendStepShowError(std::intptr_t owner, std::uint8_t command, const Request& request);

    bool Ok() const { return result_ == 1; }
    int Result() const { return result_; }
    page::HostLink& Link() { return link_; }

    // Finishes the progress and sets the host idle (once; the destructor
    // does it otherwise), then raises the failure box when a step failed.
    int Close(const TrimUi& ui, std::string_view failureKey = "send_failed", std::string_view captionKey = "error");
    // As Close, without any box.
    int CloseQuietly();

private:
    page::HostLink& link_;
    int result_ = 1;
    bool closed_ = false;
};

// The maker's read (202): the guard prefix, the sub-command, two operand bytes.
Request ConfigRead(std::uint8_t sub, std::uint8_t operand = 0);
// The maker's write (201), twenty bytes: the guard prefix and the sub-command;
// the caller adds the operands.  Bytes it names nowhere go out as zero.
Request ConfigWrite(std::uint8_t sub);
// A command with no request data.
Request Empty();

// Whether an item of the table is not read (taken under the table's lock).
bool AnyNotRead(const page::CDeviceData& data, std::initializer_list<const page::CHartItem*> items);

// What a value edit held when a task started.
struct EditEntry {
    std::string text;              // the window text
    bool changed = false;          // typed since the program last showed a value
    std::optional<double> shown;   // the finite value the program showed last
};

// The value a write sends for an edit: the typed text when the user changed
// it, else the value the program showed there last.  Refused, before any
// frame, when empty, not a number, not finite or outside `bounds`.
page::TypedValue ValueToSend(const EditEntry& entry, std::optional<page::ValueBounds> bounds = std::nullopt);

// As ValueToSend, from an edit's text and what CDDLEdit::GetFloat gave for
// it (the typed number, or the value shown last): that value when it is a
// finite single-precision number and the text is not empty; otherwise the
// typed-value rule's refusal of the text.
page::TypedValue ValueToSend(const std::string& text, const std::optional<double>& value);

// A reading that is not a finite number (the instrument's NaN or infinity,
// its own or its second value) is no reading: it never enables OK and never
// replaces the reading taken before.
page::CollectReading FiniteOnly(page::CollectReading reading);

// A collection poll of one device variable: command 33 asks for `code` in
// all four slots; the reading is good only when the reply brought the
// variable into `item` (the page's decoder stores it by code).
page::CollectPoll DeviceVariablePoll(page::CDeviceData& data, page::CHartItem& item, std::uint8_t code);

}  // namespace trimkit
