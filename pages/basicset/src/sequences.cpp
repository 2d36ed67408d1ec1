// The frame's sequences: reads, writes, the unit change, backup and restore.
#include "basicset/frame.h"

#include "common/genuineness.h"
#include "common/link_errors.h"
#include "common/page_dlg.h"
#include "common/write_protect.h"
#include "platform/implementation_settings.h"

#include <algorithm>

namespace basicset {
namespace {

// The damping command has two uses: WriteDamping sends it for the edit field, and SendRestore
// sends it with a special value that starts the restore.
constexpr std::uint8_t kCmdWriteDamping = 34;
constexpr std::uint8_t kCmdWriteRange = 35;
constexpr std::uint8_t kCmdWriteUnit = 44;
constexpr std::uint8_t kCmdWriteProtect = 169;
constexpr std::uint8_t kCmdBackup = 240;
constexpr int kRestorePauseMs = 300;

void Box(const PageUi& ui, std::string_view text, std::string_view caption, unsigned type) {
    if (ui.messageBox && !text.empty()) ui.messageBox(text, caption, type);
}
// An empty text means no box, which is how a variant leaves a failure unreported at this point.
void Failed(const PageUi& ui, const FrameTexts& t, const std::string& text) {
    if (!text.empty()) ShowFailure(ui, text, t.error, kMbIconHand);
}

// A control missing from the snapshot counts as unchanged, so a block whose controls are not on
// the page does not run.
bool AnyChanged(const ControlSnapshot& c, const std::vector<int>& ids) {
    return std::any_of(ids.begin(), ids.end(), [&](int id) {
        const auto it = c.find(id);
        return it != c.end() && it->second.changed;
    });
}

const std::string& NoteOf(const FrameTexts& t, SpecialDamping role) {
    switch (role) {
    case SpecialDamping::RestoreBackup: return t.restoredByDamping;
    case SpecialDamping::SwitchToHart7: return t.hart7ByDamping;
    case SpecialDamping::SwitchToHart5: return t.hart5ByDamping;
    }
    return t.restoredByDamping;
}

// A frame block's own failure text, where the variant gives one.
int Reported(WriteContext& c, int result, const std::string& text) {
    if (result != 1) Failed(c.ui, c.variant.texts, text);
    return result;
}

int WriteProtectOff(WriteContext& c) {
    c.link.SetRequestCount(1);
    c.link.SetRequestByte(0, 0);
    return Reported(c, c.Send(kCmdWriteProtect), c.variant.texts.protectOffFailed);
}
int WriteProtectOn(WriteContext& c) {
    c.link.SetRequestCount(1);
    c.link.SetRequestByte(0, 1);
    return Reported(c, c.Send(kCmdWriteProtect), c.variant.texts.protectOnFailed);
}

// Sends both limits and the unit together even if only one limit was edited. The request is 9
// bytes: unit at 0, upper limit at 1 to 4, lower limit at 5 to 8, so the upper one goes first
// although the page shows it second.
int WriteRange(WriteContext& c) {
    const Variant& v = c.variant;
    // With no unit selected the instrument's own unit is sent back, never 0.
    const int unit = c.Code(v.rangeUnitCombo).value_or(c.data.RangeUnit.GetInteger());
    c.link.SetRequestCount(9);
    c.link.SetRequestByte(0, static_cast<std::uint8_t>(unit));
    c.link.SetRequestFloat(1, c.Value(v.upperRangeEdit));
    c.link.SetRequestFloat(5, c.Value(v.lowerRangeEdit));
    int result = c.Send(kCmdWriteRange);
    // The read-backs run only after a successful write and stop at the first failure. A failed
    // read-back makes the whole block count as failed.
    for (const std::uint8_t command : v.rangeReadBack) {
        if (result != 1) break;
        c.link.SetRequestCount(0);
        result = c.Send(command);
    }
    return Reported(c, result, v.texts.rangeFailed);
}

// Certain damping values are orders to the instrument rather than a time. ClassifyDamping tells
// them apart, and a value without a role takes the ordinary path with the usual retries.
int WriteDamping(WriteContext& c) {
    const float damping = c.Value(c.variant.dampingEdit);
    c.link.SetRequestCount(4);
    c.link.SetRequestFloat(0, damping);
    const auto role = ClassifyDamping(damping);
    const FrameTexts& t = c.variant.texts;
    if (!role) return Reported(c, c.Send(kCmdWriteDamping), t.dampingFailed);
    // The instrument acts on these at once and may not answer: one attempt,
    // and silence counts as done.
    c.link.SetRetryCount(1);
    int result = c.Send(kCmdWriteDamping);
    // Judged before the retry count is put back, from the result of this one send.
    const bool done = page::CommandDone(c.link, result, page::Silence::MeansDone);
    // Puts back the count SendRestore also returns to; otherwise the blocks after this one would
    // get a single attempt each.
    c.link.SetRetryCount(3);
    // Only silence accepted as done comes here: the note tells the user what was triggered, and
    // the result becomes 1 so that the remaining blocks still run. A normal answer shows no note.
    if (result != 1 && done) {
        Box(c.ui, NoteOf(t, *role), t.dampingNoteCaption, kMbIconExclamation);
        result = 1;
    }
    return Reported(c, result, t.dampingFailed);
}

}  // namespace

BasicSetData::BasicSetData(const page::DecoderOptions& options) : page::CDeviceData(options) {
    Register(FunctionFlags);
    Register(ConfigByte1);
    Register(ConfigByte2);
    Register(CutOffMode);
    Register(CutOffValue);
    Register(ConfigCode1);
    Register(ConfigCode2);
}

// Request tables hold markers for the guard bytes, and the real values are filled in here at each
// send. The count is a single byte, so a request may have at most 255 entries.
void SetRequest(page::HostLink& link, const std::vector<RequestByte>& request) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    link.SetRequestCount(static_cast<std::uint8_t>(request.size()));
    for (std::size_t i = 0; i < request.size(); ++i) {
        const RequestByte& b = request[i];
        const std::uint8_t value = b.kind == RequestByte::Guard0   ? guard[0]
                                   : b.kind == RequestByte::Guard1 ? guard[1]
                                                                   : b.value;
        link.SetRequestByte(static_cast<std::uint8_t>(i), value);
    }
}

bool WriteContext::Changed(int control) const {
    const auto it = controls.find(control);
    return it != controls.end() && it->second.changed;
}
// Empty both when the control is not in the snapshot and when it has no code; callers choose their
// own fallback.
std::optional<int> WriteContext::Code(int control) const {
    const auto it = controls.find(control);
    return it == controls.end() ? std::nullopt : it->second.code;
}
float WriteContext::Value(int control) const {
    const auto it = controls.find(control);
    return it == controls.end() ? 0.0f : it->second.value;
}
// Progress moves only on success, so a block with several sends advances the bar by one for each
// command that went through.
int WriteContext::Send(std::uint8_t command) {
    const int result = link.SendHartCommand(command);
    if (result == 1) link.StepProgress();
    return result;
}

// No selection becomes 0, and only the low byte of a code is kept, so 256 would also become 0.
std::uint8_t CodeByte(const WriteContext& c, int control) {
    return static_cast<std::uint8_t>(c.Code(control).value_or(0));
}

int WriteCode(WriteContext& c, int control, std::uint8_t command) {
    c.link.SetRequestCount(1);
    c.link.SetRequestByte(0, CodeByte(c, control));
    return c.Send(command);
}

// Must be called before the block's own bytes are set, since it clears bytes 3 to 19. The head is
// the guard in bytes 0 and 1 and the sub-command in byte 2, the place where the decoder for 201
// looks for it.
void SetConfigHead(WriteContext& c, std::uint8_t sub) {
    constexpr int kConfigRequestSize = 20;
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    c.link.SetRequestCount(kConfigRequestSize);
    // The record's bytes the caller leaves go out as zero, not as what an
    // earlier request left in the host's buffer.
    for (std::uint8_t i = 3; i < kConfigRequestSize; ++i) c.link.SetRequestByte(i, 0);
    c.link.SetRequestByte(0, guard[0]);
    c.link.SetRequestByte(1, guard[1]);
    c.link.SetRequestByte(2, sub);
}

// Fills only the code half of a ShownValue; ShownFloat fills only the number half.
ShownValue ShownCode(const page::CHartItem& item) { return ShownValue{item.GetInteger(), {}}; }
ShownValue ShownFloat(const page::CHartItem& item) { return ShownValue{{}, item.GetFloat()}; }

// Runs the optional handshake and then the variant's steps until one fails. Entering the page
// honours every step's condition; a full read sends the steps regardless, except those marked
// conditional in both modes. Any failure comes back as 0.
int ReadDeviceData(const Variant& v, BasicSetData& data, page::HostLink& link, ReadMode mode, const PageUi& ui) {
    link.BeginBusy();
    link.SetProgressRange(v.readProgress);
    int result = 1;
    if (v.handshake) {
        int elapsed = 0;
        // A failed handshake leaves result at 0, so the loop below sends nothing.
        if (page::RunDeviceAuthenticity(data, link, &elapsed) != 1) result = 0;
        else if (elapsed > 50) link.StepProgress();
    }
    for (const ReadStep& step : v.readSteps) {
        if (result != 1) break;
        bool send = true;
        if (mode == ReadMode::Enter || step.conditionalInBothModes) {
            // The lock covers only the condition and is released before the command goes out. The
            // condition is tested when its step is reached, not in advance, so it can depend on
            // what earlier steps read.
            const auto lock = data.Lock();
            send = step.needed ? step.needed(data) : true;
        }
        if (!send) continue;
        SetRequest(link, step.request);
        result = link.SendHartCommand(step.command);
        if (result == 1 && step.stepsProgress) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    if (result != 1) {
        result = 0;
        Failed(ui, v.texts, v.texts.readFailed);
    }
    return result;
}

// Refuses bad input before anything is sent, then runs the blocks in a fixed order and reports
// what was and was not taken. The controls come as a snapshot, so all blocks work on the same
// values.
int WriteDeviceData(const Variant& v, BasicSetData& data, page::HostLink& link, const ControlSnapshot& controls,
                    const PageUi& ui) {
    // The first refusal ends the write. The link is not yet busy here, so there is nothing to
    // undo.
    for (const WriteCheck& check : v.checks) {
        const std::string refusal = check(controls);
        if (!refusal.empty()) {
            if (v.checkCaption != nullptr) Box(ui, refusal, v.checkCaption, kMbIconHand);
            else Box(ui, refusal, v.texts.error, kMbIconHand);
            return 0;
        }
    }
    int progress = v.writeProgress;
    if (v.checkInput) {
        const InputCheck check = v.checkInput(controls);
        if (!check.refusal.empty()) {
            if (check.argument && ui.formattedBox) ui.formattedBox(check.refusal, *check.argument, "error", kMbIconHand);
            else Box(ui, check.refusal, "error", kMbIconHand);
            return 0;
        }
        // The step count from the input check replaces the variant's fixed one as the progress
        // range.
        progress = check.steps;
    }
    link.BeginBusy();
    link.SetProgressRange(progress);
    WriteContext c(v, data, link, controls, ui);

    std::vector<WriteBlock> blocks;
    // Protection is lifted first so that the writes after it are not refused. A changed combo
    // without a code counts as 0 here.
    blocks.push_back({{v.writeProtectCombo}, WriteProtectOff, [&v](const ControlSnapshot& s) {
                          const auto it = s.find(v.writeProtectCombo);
                          return it != s.end() && it->second.changed && it->second.code.value_or(0) == 0;
                      }});
    blocks.push_back({{v.lowerRangeEdit, v.upperRangeEdit}, WriteRange, {}});
    blocks.insert(blocks.end(), v.blocksBeforeDamping.begin(), v.blocksBeforeDamping.end());
    blocks.push_back({{v.dampingEdit}, WriteDamping, {}});
    blocks.insert(blocks.end(), v.blocks.begin(), v.blocks.end());
    // Protection is set last, because it would block the writes before it. An empty code never
    // equals 1, so at most one of the two protection blocks runs.
    blocks.push_back({{v.writeProtectCombo}, WriteProtectOn, [&v](const ControlSnapshot& s) {
                          const auto it = s.find(v.writeProtectCombo);
                          return it != s.end() && it->second.changed && it->second.code == 1;
                      }});

    int result = 1;
    // What the instrument took before a failure: the box says so, since the
    // page's fields still hold what was typed.
    // What it did not take: the block that failed and every one after it
    // that would have run.
    std::vector<std::vector<int>> written;
    std::vector<std::vector<int>> notWritten;
    for (const WriteBlock& block : blocks) {
        // Evaluated even after a failure, to find the blocks that would have run. If the range
        // succeeds, damping fails and protection was to be set, written holds the range, and
        // notWritten holds damping and protection.
        const bool runs = block.runs ? block.runs(controls) : AnyChanged(controls, block.controls);
        if (!runs) continue;
        if (result != 1) {
            notWritten.push_back(block.controls);
            continue;
        }
        result = block.write(c);
        if (result != 1) notWritten.push_back(block.controls);
        else written.push_back(block.controls);
    }
    link.FinishProgress();
    link.EndBusy();
    if (result != 1) {
        result = 0;
        const std::string progress = ui.writeProgress ? ui.writeProgress(written, notWritten) : std::string();
        // The detailed box needs the progress text, the callback and the variant's failure text;
        // if one is missing, the plain failure box is tried instead.
        if (!progress.empty() && ui.progressFailureBox && !v.texts.writeFailed.empty())
            ui.progressFailureBox(v.texts.writeFailed, progress, v.texts.error, kMbIconHand);
        else
            Failed(ui, v.texts, v.texts.writeFailed);
    }
    // With writeAlwaysShows even a failed write returns 1, so AfterJobDone handles it as a
    // success. Refused input has already returned 0 by then.
    return v.writeAlwaysShows ? 1 : result;
}

// Sends the unit and then reads again what depends on it. A failed refresh counts as a failed unit
// change, and AfterJobDone then clears the selection.
int WriteRangeUnit(const Variant& v, BasicSetData& data, page::HostLink& link, std::optional<int> selectedUnit,
                   const PageUi& ui) {
    (void)data;
    link.BeginBusy();
    link.SetProgressRange(v.unitProgress);
    link.SetRequestCount(1);
    link.SetRequestByte(0, static_cast<std::uint8_t>(selectedUnit.value_or(0)));
    int result = link.SendHartCommand(kCmdWriteUnit);
    if (result == 1) {
        link.StepProgress();
        if (v.unitRefreshSteps.empty()) {
            for (const std::uint8_t command : v.unitRefresh) {
                link.SetRequestCount(0);
                result = link.SendHartCommand(command);
                if (result != 1) break;
                link.StepProgress();
            }
        } else {
            // When a variant gives these steps they replace the plain command list. Their
            // conditions are not consulted: each one is sent.
            for (const ReadStep& step : v.unitRefreshSteps) {
                SetRequest(link, step.request);
                result = link.SendHartCommand(step.command);
                if (result != 1) break;
                link.StepProgress();
            }
        }
    }
    link.FinishProgress();
    link.EndBusy();
    if (result != 1) {
        result = 0;
        Failed(ui, v.texts, v.texts.unitFailed);
    }
    return result;
}

// Does nothing while a job is running or until the user says yes. Without a message box there is
// nobody to ask, so that counts as no.
int BackupData(page::HostLink& link, const PageUi& ui, bool jobRunning, const FrameTexts& texts) {
    if (jobRunning) return 0;
    if (!ui.messageBox || ui.messageBox(texts.backupConfirm, texts.note, kMbYesNo | kMbIconExclamation) != kIdYes)
        return 0;
    link.BeginBusy();
    link.SetProgressRange(1);
    SetRequest(link, {kGuard0, kGuard1});
    const int result = link.SendHartCommand(kCmdBackup);
    if (result == 1) link.StepProgress();
    else Failed(ui, texts, texts.backupFailed);
    link.FinishProgress();
    link.EndBusy();
    return result == 1 ? 1 : 0;
}

// Starts the restore by sending a special damping value. Returns whether it counts as done and
// shows only the refusal; the success note is left to RestoreBackup.
bool SendRestore(page::HostLink& link, const PageUi& ui, const SpecialDampingValues& values, const FrameTexts& texts) {
    link.BeginBusy();
    link.SetProgressRange(1);
    link.SetRetryCount(1);
    link.SetRequestCount(4);
    link.SetRequestFloat(0, values.restoreBackup);
    // The instrument restores at once and may not answer: silence counts as
    // done, a refusal (write protection, no backup yet) does not.
    const int result = link.SendHartCommand(kCmdWriteDamping);
    const bool done = page::CommandDone(link, result, page::Silence::MeansDone);
    // Fetched only for a refusal; after success or accepted silence the text stays empty and is
    // not shown.
    const std::string refusal = done ? std::string() : link.CommandErrorText(kCmdWriteDamping, {});
    link.StepProgress();
    // The pause falls before EndBusy, so the link stays marked busy while it lasts.
    if (ui.sleep) ui.sleep(kRestorePauseMs);
    link.FinishProgress();
    link.EndBusy();
    link.SetRetryCount(3);
    if (!done && ui.textBox) ui.textBox(refusal, texts.error, kMbIconHand);
    return done;
}

int RestoreBackup(page::HostLink& link, const PageUi& ui, bool jobRunning, const SpecialDampingValues& values,
                  const FrameTexts& texts) {
    if (jobRunning) return 0;
    if (!ui.messageBox || ui.messageBox(texts.restoreConfirm, texts.note, kMbYesNo | kMbIconExclamation) != kIdYes)
        return 0;
    // No second box is needed here, since SendRestore has already reported the refusal.
    if (!SendRestore(link, ui, values, texts)) return 0;
    Box(ui, texts.restoreDone, texts.note, kMbIconExclamation);
    return 1;
}

// Builds the states in layers, a later one overriding an earlier one: the general write-protect
// state, the dependents, then the variant's final word. A cut-off field, for example, starts as
// true on an unprotected page and becomes false if its dependents entry is false.
std::map<int, bool> EnabledControls(const Variant& v, const BasicSetData& data, bool writeProtected) {
    std::map<int, bool> enabled;
    for (const int id : v.editableControls) enabled[id] = !writeProtected;
    // Skipped under protection, because a dependent that is on would otherwise enable a field
    // again. Both the caller's flag and the code in the data must say unprotected.
    if (!writeProtected && v.dependents && data.WriteProtect.GetInteger() == 0)
        for (const auto& [id, on] : v.dependents(data)) enabled[id] = on;
    // Applied even under write protection, so this hook can enable a control on a protected page.
    if (v.finalEnabling)
        for (const auto& [id, on] : v.finalEnabling(data)) enabled[id] = on;
    return enabled;
}

// Either asks QueryWriteProtect or, for variants that say so, uses the code already in the data,
// where any value but 0 means protected.
bool PageWriteProtected(const Variant& v, BasicSetData& data, page::HostLink& link) {
    if (!v.writeProtectFromCode) return page::QueryWriteProtect(data, link) != 0;
    const auto lock = data.Lock();
    return data.WriteProtect.GetInteger() != 0;
}

AfterJob AfterJobDone(int job, int result) {
    if (result == 1) {
        if (job == kJobEnter) return AfterJob::ShowPageAndData;
        if (job == kJobReadAll || job == kJobWrite || job == kJobRangeUnit) return AfterJob::ShowData;
        return AfterJob::InvalidateOnly;
    }
    if (job == kJobEnter) return AfterJob::HidePage;
    // A refused unit must not stay selected as if the instrument had it.
    if (job == kJobRangeUnit) return AfterJob::ClearUnitSelection;
    return AfterJob::Nothing;
}

// Only a successful write can differ between variants. If both flags are set, writeShowsPage wins
// because it is tested first.
AfterJob AfterJobDone(const Variant& v, int job, int result) {
    if (v.writeShowsPage && job == kJobWrite && result == 1) return AfterJob::ShowPageAndData;
    if (v.writeRepaintsOnly && job == kJobWrite && result == 1) return AfterJob::InvalidateOnly;
    return AfterJobDone(job, result);
}

// Maps a job number to its sequence; the snapshot matters only for the write and the unit change.
// An unknown job returns 0, for which AfterJobDone answers Nothing.
int RunPageTask(const Variant& v, BasicSetData& data, page::HostLink& link, int job, const ControlSnapshot& controls,
                const PageUi& ui) {
    switch (job) {
    case kJobEnter: return ReadDeviceData(v, data, link, ReadMode::Enter, ui);
    case kJobReadAll: return ReadDeviceData(v, data, link, ReadMode::ReadAll, ui);
    case kJobWrite: return WriteDeviceData(v, data, link, controls, ui);
    case kJobRangeUnit: {
        // Both a missing combo and one without a selection reach WriteRangeUnit as an empty unit.
        const auto it = controls.find(v.rangeUnitCombo);
        return WriteRangeUnit(v, data, link, it == controls.end() ? std::nullopt : it->second.code, ui);
    }
    default: return 0;
    }
}

bool EnterActsAsWrite(const Variant& v, int focusedControl, bool writeEnabled) {
    return v.enterActsAsWrite && page::EnterPressesWrite(focusedControl, writeEnabled, v.numericEdits);
}

void InstallBasicSetDecoders(BasicSetData& t) {
    t.SetDecoder(184, [&t](const page::ReplyData& d) { d.Integer(t.FunctionFlags, 0); });
    // Bytes 0 and 1 repeat the guard prefix.
    t.SetDecoder(185, [&t](const page::ReplyData& d) { d.Integer(t.FunctionFlags, 2); });
    // 202 starts with the sub-command; 201 repeats its request (sub-command
    // in byte 2).  A sub-command this page does not know changes nothing.
    auto record = [&t](const page::ReplyData& d, std::size_t at, bool withCodes) {
        const auto sub = d.Byte(at);
        // A reply too short to hold the sub-command changes nothing.
        if (!sub) return;
        if (*sub == 0) {
            d.Integer(t.ConfigByte1, at + 1);
            d.Integer(t.ConfigByte2, at + 2);
        } else if (*sub == 10) {
            d.Integer(t.CutOffMode, at + 1);
            d.Float(t.CutOffValue, at + 4);
        } else if (*sub == 255 && withCodes) {
            d.Integer(t.ConfigCode1, at + 1);
            d.Integer(t.ConfigCode2, at + 3);
        }
    };
    // The lambda is copied into each decoder because record itself ends with this function; the
    // reference to t inside it stays good as long as t does.
    t.SetDecoder(202, [record](const page::ReplyData& d) { record(d, 0, true); });
    t.SetDecoder(201, [record](const page::ReplyData& d) { record(d, 2, false); });
}

// Only chooses the text tables, under one lock for all combos so that no reader sees a mix of
// languages. Bindings without a data item are skipped.
void ApplyLanguage(const Variant& v, BasicSetData& data, bool english) {
    const auto lock = data.Lock();
    for (const ComboBinding& b : v.combos) {
        if (b.item == nullptr) continue;
        (data.*b.item).SetTable(english ? b.english : b.chinese, b.count);
    }
}

}  // namespace basicset

namespace basicset {

// The variant may supply its own data object, but the decoders are installed here in either case.
// Its own installer runs last, when the shared and the page's decoders are already in place.
std::unique_ptr<BasicSetData> MakePageData(const Variant& v) {
    std::unique_ptr<BasicSetData> data = v.makeData ? v.makeData() : std::make_unique<BasicSetData>();
    page::InstallSharedDecoders(*data, v.decoders);
    InstallBasicSetDecoders(*data);
    if (v.installDecoders) v.installDecoders(*data);
    return data;
}

}  // namespace basicset
