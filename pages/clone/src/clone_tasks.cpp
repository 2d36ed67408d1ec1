// The clone page's jobs: the enter, the read of the ticked groups (and the
// file it may be saved to) and the write to a new transmitter.  Every
// request goes through the host; a group's steps come from the variant.
#include "clone/clone_dlg.h"
#include "clone/trim_database.h"
#include "clone/write_driver.h"

#include "common/file_failure.h"
#include "common/genuineness.h"
#include "common/host_link.h"
#include "common/reply_frame.h"

#include "platform/checked_format.h"
#include "platform/hart_timing.h"
#include "platform/implementation_settings.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace clonepage {

namespace clone_tasks {

constexpr int kEnterSteps = 7;
constexpr int kPlainEnterSteps = 2;   // without the handshake
constexpr int kBaseSteps = 4;
constexpr int kQuickHandshakeMs = 50;
// One delimiter, five address bytes, the command and the count make 8, so SendStep writes the
// command at index 6 and the count at 7.
constexpr std::size_t kFrameData = 8;       // a prepared frame's data after delimiter, address, command, count
// The same eight bytes as in a long request, then two status bytes.
constexpr std::size_t kReplyData = 10;      // a long reply's data
// A short frame has a one-byte address: 1 + 1 + 1 + 1 and the two status bytes make 6.
constexpr std::size_t kShortReplyData = 6;  // a short reply's data
constexpr std::size_t kReplySize = plugin::kRawReplyBufferSize;

// Commands whose data must start with the two guard bytes even when the step itself is not marked
// guarded; SendStep asks both.
bool Guarded(std::uint8_t command) { return command >= 201 && command <= 204; }

// Lays out the guard in bytes 0 and 1, then the selector and the two indexes, so `count` has to
// leave room for five bytes.
page::Request MakerRequest(std::uint8_t count, std::uint8_t selector, std::uint8_t index, std::uint8_t index2) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    page::Request r(count);
    r.Byte(0, guard[0]).Byte(1, guard[1]).Byte(2, selector).Byte(3, index).Byte(4, index2);
    return r;
}

// Turns a loop bound into a number of rounds. A variable that is negative or lies outside `counts`
// gives 0, so its loop sends nothing: with counts {3, -1}, variable 0 gives 3, and variables 1 and
// 2 give 0.
int Bounded(const Bound& b, const std::vector<int>& counts) {
    if (b.var < 0) return b.fixed;
    return static_cast<std::size_t>(b.var) < counts.size() ? std::max(counts[static_cast<std::size_t>(b.var)], 0) : 0;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The host held busy from a job's start to its end, whatever the steps
// between do.
class BusyJob {
public:
    // The end is tied to the destructor, so a job that returns early still releases the host.
    // Copying is deleted because a second object would call EndBusy twice for one BeginBusy.
    explicit BusyJob(page::HostLink& link) : link_(link) { link_.BeginBusy(); }
    ~BusyJob() { link_.EndBusy(); }
    BusyJob(const BusyJob&) = delete;
    BusyJob& operator=(const BusyJob&) = delete;

private:
    page::HostLink& link_;
};

}  // namespace clone_tasks

// Only the enter hands its result back. The read and write jobs return 1 even when they fail:
// their outcome reaches the user through the queued texts, and the read's also stays in
// readResult_.
int CHCloneDlg::RunPageTask(int taskId) {
    switch (taskId) {
    case page::kTaskEnter: return EnterPage();
    case kTaskReadClone: {
        clone_tasks::BusyJob busy(Link());
        readResult_ = ReadAllGroups();
        if (readResult_ == 1) Queue(variant_.texts.readDone, MB_ICONWARNING);
        else QueueFailure(ReadFailedText());
        return 1;
    }
    case kTaskReadAndSave: {
        clone_tasks::BusyJob busy(Link());
        readResult_ = ReadAllGroups();
        // A failed read writes no file, and says so as the read does; nor
        // does a read whose trim record could not be looked up, as the file
        // would lack it without a word.
        if (readResult_ != 1) QueueFailure(ReadFailedText());
        else if (!trimFailure_.empty()) {
            Queue(trimFailure_, Link().GetLangText("error"), MB_ICONHAND);
            savePath_.clear();   // no file to show
        } else if (!SaveCloneFile(variant_, savePath_, CurrentBlock(), clone_tasks::LocalNow())) {
            // The dictionary's pages say the file could not be written and why;
            // the pages with a fixed (Chinese) text keep theirs and add why.
            const PageText& t = variant_.texts.fileOpenFailed;
            const int error = page::LastSaveError();
            Queue(t.literal ? page::WithFileFailureReason(FormatPath(t, savePath_), page::FixedLanguage::Chinese, error)
                            : page::FileWriteFailedText(Link(), savePath_, error),
                  Say(t).second, MB_ICONHAND);
            savePath_.clear();   // no file to show
        }
        return 1;
    }
    case kTaskWriteClone: {
        clone_tasks::BusyJob busy(Link());
        CloneToNewTransmitter();
        return 1;
    }
    default: return 1;
    }
}

// --- enter ---------------------------------------------------------------------------------

int CHCloneDlg::EnterPage() {
    page::HostLink& link = Link();
    int result = 1;
    {
        // This scope ends the busy state once the progress is finished, before the write
        // protection is copied and before a failure text is queued.
        clone_tasks::BusyJob busy(link);
        // The variant's own number of steps wins if it is positive; otherwise the range is 7 with
        // the handshake and 2 without it.
        link.SetProgressRange(variant_.enterSteps > 0 ? variant_.enterSteps
                              : variant_.handshake  ? clone_tasks::kEnterSteps
                                                    : clone_tasks::kPlainEnterSteps);
        if (variant_.handshake) {
            int elapsed = 0;
            result = page::RunDeviceAuthenticity(data_, link, &elapsed);
            // A handshake that ends within quickHandshakeMs moves no bar, though it still counts
            // as passed. If the result is not 1, every request below is skipped.
            if (result == 1 && elapsed > variant_.quickHandshakeMs) link.StepProgress();
        }
        // The lock covers only the look at the item and is released on return, so it is not held
        // while a request is on its way.
        auto notRead = [this](page::CHartItem& item) {
            const auto lock = data_.Lock();
            return item.IsNotRead();
        };
        // Does nothing once a request has failed, so the calls below can follow one another
        // without each handling the failure. Whatever Send returns other than 1 becomes 0.
        auto step = [&](std::uint8_t command, const page::Request& request) {
            if (result != 1) return;
            result = link.Send(command, request) == 1 ? 1 : 0;
            if (result == 1) link.StepProgress();
        };
        // The service state first: without its answer the page is not entered.
        if (result == 1 && variant_.enterServiceQuery) step(169, page::Request(2).Zeros(0, 2));
        // From here on a request is sent only for what is not yet read, so entering again with the
        // data still held costs fewer requests.
        if (result == 1 && notRead(data_.WriteProtect)) step(15, page::Request(0));
        if (result == 1 && variant_.enterCustomUnit && notRead(data_.CustomUnitFactor))
            step(239, page::Request(2).Bytes(0, korvane::GetImplementationSettings().guardPrefix));
        if (result == 1 && variant_.enterFunctionFlags && !data_.IsRead(variant_.functionFlags))
            step(202, clone_tasks::MakerRequest(5, 0x00, 0, 0));
        // Has to come after the function flags are read, since each count table is asked for only
        // if its bit is set: with flags 4 and bit 2, 4 >> 2 & 1 is 1 and the table is wanted. One
        // unread item is enough to request the whole table again.
        for (const Variant::EnterCount& c : variant_.enterCounts) {
            if (result != 1) break;
            const bool on = (data_.Integer(variant_.functionFlags) >> c.bit & 1) != 0;
            const bool known = std::all_of(c.items.begin(), c.items.end(), [this](ItemId id) { return data_.IsRead(id); });
            if (on && !known) step(202, clone_tasks::MakerRequest(5, c.table, 0, 0));
        }
        link.FinishProgress();
    }
    {
        // Copied even when the enter failed, so writeProtect_ then holds whatever the data has at
        // that moment.
        const auto lock = data_.Lock();
        writeProtect_.store(data_.WriteProtect.GetInteger());
    }
    // A variant without an enter text of its own falls back on the one for a failed read.
    if (result != 1)
        QueueFailure(variant_.texts.enterFailed.text != nullptr ? variant_.texts.enterFailed : ReadFailedText());
    return result;
}

// --- reading -------------------------------------------------------------------------------

int CHCloneDlg::ReadAllGroups() {
    // Runs the opening requests, then the ticked groups, and builds the block only if all of them
    // succeeded. After a failure block_ keeps what it held before, so callers must look at the
    // result and not at the block.
    page::HostLink& link = Link();
    // These counts are the ones known before the read and serve only to size the bar. ReadGroup
    // fetches them anew, so the requests really sent can differ from this total.
    const std::vector<int> counts = ReadCounts(data_);
    int total = variant_.readBaseSteps;
    for (std::size_t i = 0; i < variant_.groups.size(); ++i)
        if (ticked_[i]) total += ReadShare(data_, variant_.groups[i].read, counts);
    link.SetProgressRange(variant_.readTotal > 0 ? variant_.readTotal : total);
    // No return stands between here and the matching EnableControls(true), so a failed read also
    // gives the controls back. Keep it that way when adding steps.
    EnableControls(false);
    if (CWnd* w = GetDlgItem(kReadHeading)) w->ShowWindow(SW_SHOW);
    // The flag picks the row's read state (true) or its write state (false). Both are reset for
    // every group, ticked or not, so marks of an earlier write do not stand beside a new read.
    for (const Group& g : variant_.groups) {
        SetState(g, true, GroupState::Idle);
        SetState(g, false, GroupState::Idle);
    }
    int result = link.Send(0, page::Request(0)) == 1 ? 1 : 0;
    if (result == 1) {
        link.StepProgress();
        // Head reads take the place of the function flags read: if the variant lists some,
        // readFunctionFlags has no effect here or below.
        if (!variant_.headReads.empty()) {
            for (const ReadStep& s : variant_.headReads) {
                const page::Request request =
                    s.count == 0 || s.plain ? page::Request(s.count).Zeros(0, s.count)
                                            : clone_tasks::MakerRequest(s.count, s.selector, s.index, s.index2);
                result = link.Send(s.command, request) == 1 ? 1 : 0;
                if (result != 1) break;
                link.StepProgress();
            }
        } else if (variant_.readFunctionFlags) {
            result = link.Send(202, clone_tasks::MakerRequest(5, 0x00, 0, 0)) == 1 ? 1 : 0;
        }
    }
    // Counts the step of the flags read; head reads have already counted their own in the loop.
    if (result == 1 && variant_.headReads.empty() && variant_.readFunctionFlags) link.StepProgress();
    if (result == 1 && variant_.readCustomUnit) {
        result = link.Send(239, page::Request(2).Bytes(0, korvane::GetImplementationSettings().guardPrefix)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    }
    // The step for this request is counted later: by the StepProgress before command 15 if the
    // range is read first, otherwise by the one before the groups. In the first case the one
    // before the groups counts command 15.
    if (result == 1) {
        const auto& id = korvane::GetImplementationSettings().identificationRequest;
        page::Request request(static_cast<std::uint8_t>(id.size()));
        request.Bytes(0, id);
        result = link.Send(202, request) == 1 ? 1 : 0;
    }
    if (result == 1 && variant_.readRangeFirst) {
        link.StepProgress();
        result = link.Send(15, page::Request(0)) == 1 ? 1 : 0;
    }
    if (result == 1) {
        link.StepProgress();
        // Groups are read in the variant's order and the first failure ends the loop, so the
        // groups after it stay idle.
        for (std::size_t i = 0; i < variant_.groups.size() && result == 1; ++i)
            if (ticked_[i]) result = ReadGroup(variant_.groups[i]);
    }
    if (result == 1) {
        // Built in a local so that mutex_ is held only for the move at the end and not during the
        // trim database lookup. A failed lookup fills trimFailure_ but leaves the result at 1: the
        // block is still kept, and only saving to a file is refused.
        Block block = BuildBlock(data_, ticked_);
        trimFailure_.clear();
        if (variant_.trimDatabase != nullptr) {
            const std::string path = page::GetProgramDir() + variant_.trimDatabase;
            const TrimLookup lookup = ReadTrimDatabase(path, block);
            if (!lookup.database.Ok())
                trimFailure_ = page::DatabaseFailedText(link, path, lookup.database.inUse, lookup.database.error);
        }
        std::lock_guard hold(mutex_);
        block_ = std::move(block);
    }
    link.FinishProgress();
    {
        const auto lock = data_.Lock();
        writeProtect_.store(data_.WriteProtect.GetInteger());
    }
    EnableControls(true);
    return result;
}

// A group switched off by the function flags sends nothing and counts as
// read.  Loops take their counts as they stand when the loop starts, so a
// table is read by the count its group has just read.
int CHCloneDlg::ReadGroup(const Group& g) {
    page::HostLink& link = Link();
    const ReadProgram& program = g.read;
    // Evaluated when the group's turn comes, after the opening requests, so flags read by them
    // already count. A group that is off gets a bar of range 1 and keeps result 1.
    const bool enabled = ReadEnabled(data_, program);
    const int range = enabled ? ReadBarRange(program, ReadCounts(data_)) : 1;
    ShowGroupProgress(g, g.readPicture, range);
    int result = 1;
    if (enabled) {
        for (const ReadStep& s : program.steps) {
            const std::vector<int> counts = ReadCounts(data_);
            const int n = clone_tasks::Bounded(s.loop, counts);
            const int n2 = clone_tasks::Bounded(s.loop2, counts);
            // Both indexes move with the loops: with index 1, index2 0, two outer and three inner
            // rounds, the requests carry (1,0), (1,1), (1,2), (2,0), (2,1) and (2,2). A count of 0
            // in either loop sends none, which is no failure.
            for (int i = 0; i < n && result == 1; ++i)
                for (int j = 0; j < n2 && result == 1; ++j) {
                    // The order of the cases matters: a selectorOnly step has a count of its own,
                    // as Parameter() in level_flow_rows.h gives it 1, and would otherwise become a
                    // maker's request with guard and indexes.
                    const page::Request request =
                        s.selectorOnly           ? page::Request(1).Byte(0, s.selector)
                        : s.count == 0 || s.plain ? page::Request(s.count).Zeros(0, s.count)
                                     : clone_tasks::MakerRequest(s.count, s.selector,
                                                                 static_cast<std::uint8_t>(s.index + i),
                                                                 static_cast<std::uint8_t>(s.index2 + j));
                    result = link.Send(s.command, request) == 1 ? 1 : 0;
                    if (result == 1) {
                        link.StepProgress();
                        StepGroupBar(g);
                    }
                }
            // The loop conditions end only the two inner loops; without this the next step would
            // overwrite the failed result.
            if (result != 1) break;
        }
    }
    EndGroupRow(g, range, true, result);
    return result;
}

// --- writing -------------------------------------------------------------------------------

int CHCloneDlg::CloneToNewTransmitter() {
    EnableControls(false);
    const int result = WriteAllGroups();
    // The later pages mark the pages' data unread only after a write that succeeded.
    if (variant_.driver == nullptr || result == 1) Link().BroadcastInvalidate();
    if (variant_.driver != nullptr && variant_.driver->enableByPresence) EnableByPresence();
    else EnableControls(true);
    return result;
}

// Polls the new transmitter, compares its identity with the block's and only then writes the
// ticked groups from writeBlock_. Each refusal returns 0 before a group is written.
int CHCloneDlg::WriteAllGroups() {
    page::HostLink& link = Link();
    const Block& block = writeBlock_;
    // State of one write run. tableProgress_ must be empty here, or a failure would report the
    // progress of an earlier run; the frame is zeroed because steps leave their bytes in it for
    // the steps after them.
    messageShown_ = false;
    blockRefused_ = false;
    tableProgress_.reset();
    preparedFrame_.fill(0);
    std::array<std::uint8_t, clone_tasks::kReplySize> reply{};
    // The new transmitter answers at polling address 0.
    const std::uint8_t poll[] = {0x02, 0x00, 0x00, 0x00};
    const bool answered = link.SendHartFrame(poll, reply) == 1;
    // A copy, as the identification read below clears and refills `reply` while data0 is still
    // needed for the comparison.
    const auto command0 = reply;
    const auto data0 = std::span<const std::uint8_t>(command0).subspan(clone_tasks::kShortReplyData);
    // A HART 5 reply carries one-byte codes and ends after the device id; a
    // reply too short for its layout is no answer the page can use.
    const bool hart5 = reply[clone_tasks::kShortReplyData + 4] == 5;
    // Identified by command 0 alone, only a HART 7 reply is read in its
    // longer layout; any other revision is refused after the reply.
    const bool shortLayout = hart5 || (!variant_.identifyByFrame && reply[clone_tasks::kShortReplyData + 4] != 7);
    // Twelve bytes reach data0[11], the end of the device id; nineteen reach data0[18], the low
    // byte of the manufacturer. The reply's count includes the two status bytes, so it must be at
    // least 14 or 21. A reply with a long address is refused too, as its data would start at 10
    // and not at 6.
    const std::size_t needed = shortLayout ? 12 : 19;
    if (!answered || (reply[0] & page::frame::kLongFrameBit) != 0 || reply[3] < 2 + needed) {
        Queue(variant_.texts.noTransmitter, MB_ICONHAND);
        return 0;
    }
    if (CWnd* w = GetDlgItem(kWriteHeading)) w->ShowWindow(SW_SHOW);
    for (const Group& g : variant_.groups) SetState(g, false, GroupState::Idle);
    const std::uint32_t deviceId = std::uint32_t{data0[9]} << 16 | std::uint32_t{data0[10]} << 8 | data0[11];
    link.SetLongAddress(data0[1], data0[2], deviceId);
    // The long frame header that every direct frame of this run shares: delimiter and five address
    // bytes. Only command, count and data change afterwards, so nothing may write below index 6.
    const std::uint8_t header[] = {0x82, data0[1], data0[2], data0[9], data0[10], data0[11]};
    std::copy(std::begin(header), std::end(header), preparedFrame_.begin());
    // The identification read, or (identified by command 0 alone) the
    // software revision; a universal revision the page does not know is
    // another kind of transmitter.
    std::uint32_t identity = data0[6];
    bool known = true;
    if (variant_.identifyByFrame) {
        const auto& id = korvane::GetImplementationSettings().identificationRequest;
        preparedFrame_[6] = 202;
        preparedFrame_[7] = static_cast<std::uint8_t>(id.size());
        std::copy(id.begin(), id.end(), preparedFrame_.begin() + clone_tasks::kFrameData);
        reply.fill(0);
        // The count must cover two status bytes and four data bytes, since the identity is data
        // byte 3, at index 13 of the reply.
        if (link.SendHartFrame(std::span(preparedFrame_).first(clone_tasks::kFrameData + id.size()), reply) != 1 ||
            reply[7] < 2 + 4) {
            QueueFailure(variant_.texts.failed);
            return 0;
        }
        identity = reply[clone_tasks::kReplyData + 3];
    } else {
        known = data0[4] == 5 || data0[4] == 7;
    }
    // The reply carries its numbers high byte first and the block low byte first: a type sent as
    // 12 34 (hex) stands in the block as 34 12, and both become 0x1234. A HART 5 reply has one
    // byte for each, so the high byte is 0.
    const std::uint32_t manufacturer = hart5 ? data0[1] : std::uint32_t{data0[17]} << 8 | data0[18];
    const std::uint32_t type = hart5 ? data0[2] : std::uint32_t{data0[1]} << 8 | data0[2];
    const std::uint32_t blockManufacturer = BlockByte(block, variant_.head.manufacturerAt) |
                                            std::uint32_t{BlockByte(block, variant_.head.manufacturerAt + 1)} << 8;
    const std::uint32_t blockType = BlockByte(block, variant_.head.deviceTypeAt) |
                                    std::uint32_t{BlockByte(block, variant_.head.deviceTypeAt + 1)} << 8;
    const std::uint32_t blockIdentity = BlockByte(
        block, variant_.identifyByFrame ? variant_.head.identityByteAt : variant_.head.softwareRevisionAt);
    // A variant with a driver has its own identity check and its own way of writing; everything
    // below serves the variants without one.
    if (variant_.driver != nullptr) {
        if (!DriverIdentityMatches(manufacturer, type, identity, data0[6])) return 0;
        return DriverWriteGroups(WriteCounts(variant_, block));
    }
    if (!known || manufacturer != blockManufacturer || type != blockType || identity != blockIdentity) {
        const PageText& t = variant_.texts.otherKind;
        std::vector<korvane::FormatArg> args;
        // The order is fixed by the text's placeholders: the three numbers of the transmitter,
        // then the same three of the block.
        for (const std::uint32_t v : {manufacturer, type, identity, blockManufacturer, blockType, blockIdentity})
            args.emplace_back(static_cast<unsigned>(v));
        Queue(korvane::CheckedFormat(Say(t).first, std::span<const korvane::FormatArg>(args)), Say(t).second,
              MB_ICONHAND);
        return 0;
    }
    // Taken from the block and not from the transmitter's data, as the block decides how many rows
    // are written. The same counts size the bar and run the groups, which keeps the two in step.
    const std::vector<int> counts = WriteCounts(variant_, block);
    int total = 0;
    for (std::size_t i = 0; i < variant_.groups.size(); ++i)
        if (ticked_[i]) total += WriteShare(variant_.groups[i].write, block, counts);
    link.SetProgressRange(total);
    link.BroadcastDeviceInfo();
    int result = 1;
    for (std::size_t i = 0; i < variant_.groups.size() && result == 1; ++i)
        if (ticked_[i]) result = WriteGroup(variant_.groups[i], counts);
    link.FinishProgress();
    if (result != 1 && !blockRefused_) Queue(WriteFailedText(), Say(variant_.texts.failed).second, MB_ICONHAND);
    return result;
}

// Adds how far a table got, if WriteGroup recorded one, so tableProgress_ must be set before this
// is called.
std::string CHCloneDlg::WriteFailedText() const {
    std::string text = Say(variant_.texts.failed).first;
    if (tableProgress_) text += "\n" + page::TableProgressText(Link(), *tableProgress_);
    return FailureText(text);
}

// A stage whose checks fail sends nothing; any failed frame ends the group.
int CHCloneDlg::WriteGroup(const Group& g, const std::vector<int>& counts) {
    // A group with a range write takes its own path and uses none of the stages below.
    if (g.write.range != nullptr) return WriteRange(g, *g.write.range, counts);
    const Block& block = writeBlock_;
    const int range = WriteBarRange(g.write, block, counts);
    ShowGroupProgress(g, g.writePicture, range);
    // The plan covers all stages before the first frame goes out, so a failure in an early stage
    // still counts the points of the later ones as missing.
    groupProgress_ = {};
    for (const WriteStage& stage : g.write.stages)
        groupProgress_.pointsPlanned += PlannedPoints(StageProgram(stage, block), counts);
    int result = 1;
    bool checked = true;
    for (const WriteStage& stage : g.write.stages) {
        const WriteProgram& program = StageProgram(stage, block);
        // Checked stage by stage, just before sending: if the second stage is refused, the frames
        // of the first have already been taken by the transmitter.
        if (const Check* failed = FailedCheck(program, block, counts)) {
            MessageBoxOnce(failed->key);
            result = 0;
            checked = false;
            break;
        }
        result = RunProgram(program, g, counts);
        if (result != 1) break;
    }
    // Once the instrument has taken a frame of the group, a table not
    // written whole stays so in the instrument until the group is written
    // again.
    const GroupProgress& p = groupProgress_;
    // With 10 points planned and the fifth refused, this records 4 of 10. Frames that are no
    // points count in `frames` alone, so 0 of 10 is possible as well. A stage refused by its check
    // records nothing.
    if (result != 1 && checked && p.frames > 0 && p.points < p.pointsPlanned)
        tableProgress_ = page::TableProgress{p.points, p.pointsPlanned, page::TableProgress::Kind::CloneGroup};
    EndGroupRow(g, range, false, result);
    return result;
}

int CHCloneDlg::RunProgram(const WriteProgram& program, const Group& g, const std::vector<int>& counts) {
    for (const WriteStep& s : program.steps) {
        const int n = clone_tasks::Bounded(s.loop, counts);
        const int n2 = clone_tasks::Bounded(s.loop2, counts);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n2; ++j) {
                // The counters rise only after an accepted step, so at a failure they hold exactly
                // what was taken.
                if (SendStep(s, i, j, counts) != 1) return 0;
                ++groupProgress_.frames;
                if (IsPointStep(s)) ++groupProgress_.points;
                Link().StepProgress();
                StepGroupBar(g);
            }
        // One pause after all rounds of the step, not between them; it is kept even if the loops
        // ran no round.
        if (s.pauseMs > 0) hart::PagePause(s.pauseMs);
    }
    return 1;
}

// Builds and sends one step, either through the host or as a direct frame. Both start from the
// data already in preparedFrame_, so a byte that no Put sets keeps the value an earlier direct
// frame left there.
int CHCloneDlg::SendStep(const WriteStep& s, int i, int j, const std::vector<int>& counts) {
    page::HostLink& link = Link();
    const int count = std::min<int>(s.count, static_cast<int>(preparedFrame_.size() - clone_tasks::kFrameData));
    if (s.viaHost) {
        // Through the host's request buffer: the prepared frame stays as it was.
        std::array<std::uint8_t, 256> data{};
        std::copy(preparedFrame_.begin() + clone_tasks::kFrameData, preparedFrame_.end(), data.begin());
        // The guard goes in before the puts, so a Put aimed at byte 0 or 1 replaces it; the same
        // order holds for the direct frame below.
        if (s.guarded || clone_tasks::Guarded(s.command)) {
            const auto& guard = korvane::GetImplementationSettings().guardPrefix;
            data[0] = guard[0];
            data[1] = guard[1];
        }
        for (const Put& p : s.puts) PutBytes(p, i, j, counts, data.data(), count);
        page::Request request(static_cast<std::uint8_t>(count));
        request.Bytes(0, std::span(data).first(static_cast<std::size_t>(count)));
        return link.Send(s.command, request) == 1 ? 1 : 0;
    }
    preparedFrame_[6] = s.command;
    preparedFrame_[7] = static_cast<std::uint8_t>(count);
    std::uint8_t* data = preparedFrame_.data() + clone_tasks::kFrameData;
    if (s.guarded || clone_tasks::Guarded(s.command)) {
        const auto& guard = korvane::GetImplementationSettings().guardPrefix;
        data[0] = guard[0];
        data[1] = guard[1];
    }
    for (const Put& p : s.puts) PutBytes(p, i, j, counts, data, count);
    std::array<std::uint8_t, clone_tasks::kReplySize> reply{};
    const int answer = link.SendHartFrame(
        std::span(preparedFrame_).first(clone_tasks::kFrameData + static_cast<std::size_t>(count)), reply);
    if (answer != 1) return 0;
    // Reached only by direct frames, as a step sent through the host has returned above. The bytes
    // stay in readBack_ for the puts of later steps until another step reads back; with
    // readBackFrom 3 and a count of 2 they are data bytes 3 and 4.
    if (s.readBack) {
        // The step needs the bytes it keeps and no more: a reply without
        // them is a failed step.
        const page::ReplyData data(page::LongFrameData(reply));
        readBack_ = {};
        for (std::size_t k = 0; k < std::min<std::size_t>(s.readBackCount, readBack_.size()); ++k) {
            const std::optional<std::uint8_t> b = data.Byte(s.readBackFrom + k);
            if (!b) return 0;
            readBack_[k] = *b;
        }
    }
    return 1;
}

void CHCloneDlg::PutBytes(const Put& p, int i, int j, const std::vector<int>& counts, std::uint8_t* data, int limit) {
    const Block& block = writeBlock_;
    // Moves the source with both loops: off 100, stride 8 and stride2 2 give 112 for i = 1 and j =
    // 2. The target p.at does not move.
    const int off = p.off + p.stride * i + p.stride2 * j;
    // Bytes outside the request are dropped without an error, so a Put may reach past a short
    // count without harming the buffer.
    auto put = [&](int at, std::uint8_t value) {
        if (at >= 0 && at < limit) data[at] = value;
    };
    switch (p.src) {
    case Src::Const:
        // A length of 0 still writes one byte here, unlike Raw, where it writes none.
        for (int k = 0; k < std::max<int>(p.len, 1); ++k) put(p.at + k, p.value);
        break;
    case Src::Byte: put(p.at, BlockByte(block, off)); break;
    case Src::Complement: put(p.at, static_cast<std::uint8_t>(255 - BlockByte(block, off))); break;
    case Src::Float: {
        // A negative offset stands for the value 0. The float is sent high byte first: 1.0 is
        // 0x3F800000 and goes out as 3F 80 00 00.
        const std::uint32_t bits = p.off < 0 ? 0 : BlockU32(block, off);
        for (int k = 0; k < 4; ++k) put(p.at + k, static_cast<std::uint8_t>(bits >> (24 - 8 * k)));
        break;
    }
    case Src::Raw:
        for (int k = 0; k < p.len; ++k) put(p.at + k, BlockByte(block, off + k));
        break;
    case Src::U24: {
        // Sends the low three bytes, high one first, and drops the top byte: 0x00010203 becomes 01
        // 02 03.
        const std::uint32_t v = BlockU32(block, off);
        for (int k = 0; k < 3; ++k) put(p.at + k, static_cast<std::uint8_t>(v >> (16 - 8 * k)));
        break;
    }
    // Only the first byte follows the loops; p.other is a fixed place in the block.
    case Src::OrByte: put(p.at, static_cast<std::uint8_t>(BlockByte(block, off) | BlockByte(block, p.other))); break;
    case Src::Loop: put(p.at, static_cast<std::uint8_t>(i)); break;
    case Src::Loop2: put(p.at, static_cast<std::uint8_t>(j)); break;
    case Src::Var: put(p.at, static_cast<std::uint8_t>(clone_tasks::Bounded(Var(p.value), counts))); break;
    case Src::ScaledFloat: {
        // Divides by ten to the power p.len only if the byte read back equals p.set: 250 with a
        // length of 2 goes out as 2.5, otherwise as 250. It needs an earlier step that read back.
        const bool scaled = readBack_[p.value & 1] == p.set;
        const double value = static_cast<double>(BlockFloat(block, off)) / (scaled ? std::pow(10.0, p.len) : 1.0);
        const float single = static_cast<float>(value);
        std::uint32_t bits;
        std::memcpy(&bits, &single, sizeof bits);
        for (int k = 0; k < 4; ++k) put(p.at + k, static_cast<std::uint8_t>(bits >> (24 - 8 * k)));
        break;
    }
    case Src::Setting: {
        const auto& settings = korvane::GetImplementationSettings();
        const std::uint8_t bytes[] = {settings.guardPrefix[0], settings.guardPrefix[1],
                                      settings.customUnitTextSelector, settings.customUnitValueSelector,
                                      settings.channelBlockMark};
        // p.value is an index into the list above, so its order must stay; an index past the end
        // takes the last entry.
        put(p.at, bytes[std::min<std::size_t>(p.value, std::size(bytes) - 1)]);
        break;
    }
    case Src::ReadBack: {
        // Joins three parts: the kept bits of the byte read back, the fixed bits and the masked
        // bits of the block. A read byte A5 with keep F0, set 02 and block bits 01 gives A3.
        const std::uint8_t read = readBack_[p.value & 1];
        const std::uint8_t from = p.other >= 0 ? static_cast<std::uint8_t>(BlockByte(block, p.other) & p.fromMask) : 0;
        put(p.at, static_cast<std::uint8_t>((read & p.keep) | p.set | from));
        break;
    }
    }
}

}  // namespace clonepage
