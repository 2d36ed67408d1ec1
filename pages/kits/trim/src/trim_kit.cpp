/*
 * Holds what trim sequences share: a busy frame that sends commands until one fails, failure boxes
 * reached through callbacks, request builders, and the rules for the number a write sends. A
 * sequence opens a BusyFrame, sends through it and closes it, and the frame's result tells how it
 * went. Changes meant for the page travel in a ViewUpdate, where a later one overrides an earlier
 * one. The item checks and the poll take the data's lock around the items, not around an exchange.
 */
#include "trimkit/trim_kit.h"

#include "common/ddl_controls.h"
#include "common/value_format.h"
#include "common/str_printf.h"
#include "platform/checked_format.h"
#include "platform/implementation_settings.h"

#include <cmath>

namespace trimkit {

// For one id either a key or a text survives, whichever came later. Without the erase an older
// text would beat a newer key, because ApplyView writes texts after keys. If one update holds both
// for an id, its text wins.
void ViewUpdate::Merge(const ViewUpdate& later) {
    for (const auto& [id, key] : later.textKeys) {
        textKeys[id] = key;
        texts.erase(id);
    }
    for (const auto& [id, text] : later.texts) {
        texts[id] = text;
        textKeys.erase(id);
    }
    for (const auto& [id, v] : later.values) values[id] = v;
    for (const auto& [id, on] : later.enabled) enabled[id] = on;
    if (later.showPage) showPage = later.showPage;
}

BusyFrame::BusyFrame(page::HostLink& link, int progressRange) : link_(link) {
    link_.BeginBusy();
    link_.SetProgressRange(progressRange);
}

BusyFrame::~BusyFrame() { CloseQuietly(); }

// Once a result has failed, later ones are no longer stored, so the frame reports the first
// failure.
bool BusyFrame::Record(int result) {
    if (Ok()) result_ = result;
    return Ok();
}

bool BusyFrame::Send(std::uint8_t command, const Request& request) {
    if (!Ok()) return false;
    return Record(link_.Send(command, request));
}

void BusyFrame::Step() { link_.StepProgress(); }

bool BusyFrame::SendStep(std::uint8_t command, const Request& request) {
    if (!Send(command, request)) return false;
    Step();
    return true;
}

bool BusyFrame::SendStepShowError(std::intptr_t owner, std::uint8_t command, const Request& request) {
    if (!Ok() || !Record(link_.SendShowError(owner, command, request))) return false;
    Step();
    return true;
}

// The body runs once, so an explicit close followed by the destructor ends the busy state a single
// time.
int BusyFrame::CloseQuietly() {
    if (!closed_) {
        closed_ = true;
        link_.FinishProgress();
        link_.EndBusy();
    }
    return result_;
}

// The busy state ends before the box opens, so it does not last while the user reads.
int BusyFrame::Close(const TrimUi& ui, std::string_view failureKey, std::string_view captionKey) {
    CloseQuietly();
    if (!Ok()) ShowFailure(ui, failureKey, captionKey);
    return result_;
}

// failureBox takes finished text and so needs the text lookup as well. Otherwise box gets the bare
// keys, and with no box at all the answer is 0.
int ShowFailure(const TrimUi& ui, std::string_view textKey, std::string_view captionKey) {
    if (ui.failureBox && ui.text) return ui.failureBox(ui.text(textKey), ui.text(captionKey), kMbIconError);
    return ui.box ? ui.box(textKey, captionKey, kMbIconError) : 0;
}

int ShowFixedFailure(const TrimUi& ui, const std::string& text, const std::string& caption) {
    if (ui.failureBox) return ui.failureBox(text, caption, kMbIconError);
    return ui.fixedBox ? ui.fixedBox(text, caption, kMbIconError) : 0;
}

Request ConfigRead(std::uint8_t sub, std::uint8_t operand) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return Request(5).Bytes(0, guard).Byte(2, sub).Byte(3, operand).Byte(4, 0);
}

// Names bytes 0 to 2 only; bytes 3 to 19 are the caller's to fill.
Request ConfigWrite(std::uint8_t sub) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    return Request(20).Bytes(0, guard).Byte(2, sub);
}

Request Empty() { return Request(0); }

bool AnyNotRead(const page::CDeviceData& data, std::initializer_list<const page::CHartItem*> items) {
    const auto lock = data.Lock();
    for (const page::CHartItem* item : items)
        if (item->IsNotRead()) return true;
    return false;
}

page::TypedValue ValueToSend(const EditEntry& entry, std::optional<page::ValueBounds> bounds) {
    const bool blank = entry.text.find_first_not_of(" \t") == std::string::npos;
    // Blank text goes to the parser even when unchanged, so a shown value never stands in for an
    // empty edit.
    if (entry.changed || !entry.shown || blank) return page::ReadTypedValue(entry.text, bounds);
    // Unchanged: what the program showed, exactly, not its rounded text.
    page::TypedValue result;
    result.bounds = bounds;
    if (!std::isfinite(*entry.shown)) return result;
    // The bounds themselves are accepted; only a value beyond them is refused.
    if (bounds && (*entry.shown < bounds->low || *entry.shown > bounds->high)) {
        result.error = page::ParseError::OutOfRange;
        return result;
    }
    result.value = *entry.shown;
    return result;
}

// An accepted value is narrowed to float and back, so 0.1 returns as about 0.100000001.
page::TypedValue ValueToSend(const std::string& text, const std::optional<double>& value) {
    if (value && std::isfinite(static_cast<float>(*value)) && text.find_first_not_of(" \t") != std::string::npos) {
        page::TypedValue accepted;
        accepted.value = static_cast<double>(static_cast<float>(*value));
        return accepted;
    }
    page::TypedValue refused = page::ReadTypedValue(text);
    if (refused) {   // a text that reads, behind a value that did not
        refused.value.reset();
        refused.error = page::ParseError::NotANumber;
    }
    return refused;
}

page::CollectReading FiniteOnly(page::CollectReading reading) {
    if (!std::isfinite(reading.value) || (reading.second && !std::isfinite(*reading.second))) reading.ok = false;
    return reading;
}

page::CollectPoll DeviceVariablePoll(page::CDeviceData& data, page::CHartItem& item, std::uint8_t code) {
    // The lambda holds references, so data and item must outlive the poll.
    return [&data, &item, code](page::HostLink& link) {
        page::CollectReading r;
        {
            // Marking the item first keeps a value from an earlier pass from counting as this
            // one's.
            const auto lock = data.Lock();
            item.MarkNotRead();
        }
        r.ok = link.Send(33, page::Request(4).Byte(0, code).Byte(1, code).Byte(2, code).Byte(3, code)) == 1;
        const auto lock = data.Lock();
        // A reply without the variable's slot is no reading.
        r.ok = r.ok && item.IsValid();
        r.value = item.GetFloat();
        return FiniteOnly(r);
    };
}

std::string FieldName(const TrimUi& ui, std::initializer_list<std::string_view> keys) {
    std::string name;
    for (const std::string_view key : keys) {
        const std::string part = page::FieldNameOfLabel(ui.text ? ui.text(key) : std::string(key));
        name += (name.empty() ? "" : " ") + part;
    }
    return name;
}

}  // namespace trimkit
