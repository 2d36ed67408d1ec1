// The basic settings sequences of BasicSetPage04 against a host stand-in that
// answers as a B711 would: the exact commands and request bytes, in order.
#include "basicset/frame.h"
#include "basicset/variant04.h"
#include "fake_host.h"
#include "long_reply.h"
#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace sequences_test {

using namespace basicset;
using namespace basicset::v04;
using page_test::LongReply;

// Runs the page's read, write, unit change, backup and restore sequences through a HostLink into a
// FakeHost and compares the exact commands and bytes. The fixture's callback logs every request in
// sent, then answers from Answer, or reports a failure for a command listed in failWith. Message
// boxes are logged in boxes and answered with Yes. A test that needs instrument values calls Enter
// first, then clears sent so that only the commands under test remain. Some tests skip the link
// and feed reply frames or item values straight into the data.
struct Sent {
    int command;
    std::vector<std::uint8_t> request;
    bool operator==(const Sent&) const = default;
};

// Gives the four bytes of an IEEE single, high byte first, as the requests and replies carry it:
// 2.0f becomes 0x40, 0, 0, 0. The shifts make the order independent of the machine's own.
std::vector<std::uint8_t> Float(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

// Joins byte groups in the order given, so that an expected record can be written field by field.
std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Member order matters: link is built with the address of data, so data must be declared before
// it. The variant is a copy, which lets the constructor turn the handshake off without touching
// the shared definition.
struct BasicSetSequences : ::testing::Test {
    testing_support::FakeHost host;
    BasicSetData data;
    page::HostLink link{&data};
    Variant variant = Variant04();
    std::vector<Sent> sent;
    std::vector<std::string> boxes;
    PageUi ui;
    std::map<int, int> failWith;  // command -> link error (result 0)
    // The guard bytes come from the settings, so the expected requests hold for whatever values
    // are configured.
    std::uint8_t guard0 = korvane::GetImplementationSettings().guardPrefix[0];
    std::uint8_t guard1 = korvane::GetImplementationSettings().guardPrefix[1];

    BasicSetSequences() {
        variant.handshake = false;  // the handshake has its own tests
        link.SetExeFunc(&testing_support::FakeHost::Entry);
        page::HostLinkHooks hooks;
        hooks.sleep = [](int) {};
        link.SetHooks(hooks);
        // This fixture creates a bare BasicSetData, so it installs the decoders itself. The tests
        // that check data items after a read depend on them.
        page::InstallSharedDecoders(data, variant.decoders);
        InstallBasicSetDecoders(data);
        // Text and caption are joined with a slash, as in "send_failed/error", so one vector
        // comparison checks what was shown and in which order. The Yes answer lets confirmed jobs
        // go on.
        ui.messageBox = [this](std::string_view text, std::string_view caption, unsigned) {
            boxes.push_back(std::string(text) + "/" + std::string(caption));
            return kIdYes;
        };
        ui.sleep = [](int) {};
        host.onCommand = [this](int command, testing_support::FakeHost::Reply& r) {
            // Logged before the failure check, so a command that fails still appears in sent. Only
            // the first requestCount bytes belong to the request.
            sent.push_back({command, {host.request.begin(), host.request.begin() + host.requestCount}});
            // An entry stays in force until the test changes it. The link error goes into the
            // status byte and the result is 0, which is how the host reports a failed exchange.
            if (auto it = failWith.find(command); it != failWith.end()) {
                host.status[0] = std::uint8_t(it->second);
                r.frame = LongReply(command, {}, 2);  // never decoded: the host reports failure
                r.result = 0;
                return true;
            }
            host.status[0] = 0;
            r.frame = LongReply(command, Answer(command));
            r.result = 1;
            return true;
        };
    }

    std::vector<std::uint8_t> Request() const { return {host.request.begin(), host.request.begin() + host.requestCount}; }

    // The records differ from one another on purpose of the checks: a field decoded from the wrong
    // place would show a wrong number.
    std::vector<std::uint8_t> Answer(int command) {
        const auto req = Request();
        switch (command) {
        case 14: return Cat({{0, 0, 7, 12}, Float(200.0f), Float(-200.0f), Float(1.0f)});
        case 15:
            // Unit 12 stands at index 2, followed by the upper value 100.0, the lower value 0.0
            // and the damping 1.5.
            return Cat({{0, 0, 12}, Float(100.0f), Float(0.0f), Float(1.5f), {0, 0, 0}});
        case 128: return std::vector<std::uint8_t>(22, 0);   // the construction record
        case 162: return {1};
        // Order of the fields: first display, second display, first position, second position.
        // Command 165 writes them in the same order.
        case 164: return {2, 1, 3, 2};
        case 184: return {0xA5};
        case 202:
            // Command 202 serves several records, chosen by the third request byte. Record 10
            // holds the cut-off mode 7 and the value 5.0; other requests get the configuration
            // bytes 0x21 and 0x02.
            if (req.size() > 2 && req[2] == 10) return Cat({{10, 7, 0, 57}, Float(5.0f)});
            return {0, 0x21, 0x02, 0};
        default: return req;  // writes echo their request
        }
    }

    int Enter() { return ReadDeviceData(variant, data, link, ReadMode::Enter, ui); }
    int Write(const ControlSnapshot& s) { return WriteDeviceData(variant, data, link, s, ui); }
    // Counts over host.calls, which clearing sent does not empty. A test that needs the steps of
    // one write must clear host.calls too.
    int Steps() const {
        int n = 0;
        for (const auto& c : host.calls) n += c.code == plugin::EFC_STEP_PROGRESS;
        return n;
    }
    std::vector<int> Commands() const {
        std::vector<int> c;
        for (const auto& s : sent) c.push_back(s.command);
        return c;
    }
};

// Covers three passes: a first read that sends everything, a second that sends nothing because the
// items hold values, and a third that repeats the first after invalidation.
TEST_F(BasicSetSequences, EnterReadsOnlyWhatIsNotReadAndEverythingAfterInvalidation) {
    ASSERT_EQ(Enter(), 1);
    const std::vector<Sent> first{{15, {}},
                                  {162, {}},
                                  {164, {}},
                                  {184, {}},
                                  {202, {guard0, guard1, 0, 0, 0}},
                                  {202, {guard0, guard1, 10, 0, 0}}};
    EXPECT_EQ(sent, first);
    EXPECT_EQ(host.busy, plugin::kIdle);
    // The range is 8 although six commands go out, so it cannot be checked from the size of sent.
    EXPECT_EQ(host.progressRange, 8);
    EXPECT_EQ(data.RangeUnit.GetInteger(), 12);
    EXPECT_FLOAT_EQ(data.UpperRangeValue.GetFloat(), 100.0f);
    EXPECT_EQ(data.ConfigByte2.GetInteger(), 0x02);
    EXPECT_EQ(data.CutOffMode.GetInteger(), 7);
    EXPECT_FLOAT_EQ(data.CutOffValue.GetFloat(), 5.0f);
    EXPECT_EQ(data.FunctionFlags.GetInteger(), 0xA5);

    sent.clear();
    // Success with no command sent: there is nothing left to read.
    ASSERT_EQ(Enter(), 1);
    EXPECT_TRUE(sent.empty());

    data.InvalidateAll();
    ASSERT_EQ(Enter(), 1);
    EXPECT_EQ(sent, first);
    EXPECT_TRUE(boxes.empty());
}

// The preceding Enter has filled the items already. ReadAll must still send all six commands,
// where a second Enter would send none.
TEST_F(BasicSetSequences, ReadAllSendsEveryStepButTheConditionalFirst) {
    ASSERT_EQ(Enter(), 1);
    sent.clear();
    ASSERT_EQ(ReadDeviceData(variant, data, link, ReadMode::ReadAll, ui), 1);
    EXPECT_EQ(Commands(), (std::vector<int>{15, 162, 164, 184, 202, 202}));
}

// Command 162 is the second read, so nothing after it may be sent. The host must be idle again
// even though the job failed, and the user sees one message.
TEST_F(BasicSetSequences, ReadFailureStopsAndReports) {
    failWith[162] = plugin::kNoResponse;
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(Commands(), (std::vector<int>{15, 162}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"send_failed/error"}));
    EXPECT_EQ(host.busy, plugin::kIdle);
}

// An empty snapshot counts as success, not as a failure.
TEST_F(BasicSetSequences, WriteWithNothingChangedSendsNothing) {
    EXPECT_EQ(Write({}), 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(host.busy, plugin::kIdle);
}

// Protection has to be lifted before other writes and set again after them. The first write shows
// the lifting in front, the second the setting at the end.
TEST_F(BasicSetSequences, ProtectionOffFirstThenRangeAndProtectionOnLast) {
    ASSERT_EQ(Enter(), 1);
    sent.clear();
    ControlSnapshot s;
    s[kWriteProtect] = {true, 0, 0};
    s[kRangeUnit] = {false, 7, 0};
    s[kLowerRange] = {true, {}, -1.0f};
    // Not marked as changed, yet its value is sent: command 35 carries unit, upper and lower value
    // together, so one changed field needs the other two from the snapshot.
    s[kUpperRange] = {false, {}, 2.5f};
    ASSERT_EQ(Write(s), 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Sent{169, {0}}));
    EXPECT_EQ(sent[1], (Sent{35, Cat({{7}, Float(2.5f), Float(-1.0f)})}));

    sent.clear();
    // Drops the steps of the first write, so that Steps counts the second one alone.
    host.calls.clear();
    ControlSnapshot on;
    on[kWriteProtect] = {true, 1, 0};
    // Only this display control is changed. Command 165 still carries all four, which gives 1, 2,
    // 3, 4 from the entries around it.
    on[kDisplay2Pos] = {true, 4, 0};
    on[kDisplay1] = {false, 1, 0};
    on[kDisplay2] = {false, 2, 0};
    on[kDisplay1Pos] = {false, 3, 0};
    on[kDamping] = {true, {}, 2.0f};
    on[kTransfer] = {true, 1, 0};
    on[kFaultCurrent] = {true, 0, 0};
    ASSERT_EQ(Write(on), 1);
    EXPECT_EQ(sent, (std::vector<Sent>{{34, Float(2.0f)}, {47, {1}}, {163, {0}}, {165, {1, 2, 3, 4}}, {169, {1}}}));
    EXPECT_EQ(host.progressRange, 12);
    // One step for each of the five commands sent, while the range stays at 12.
    EXPECT_EQ(Steps(), 5);
}

// The snapshot has no unit entry, so the unit must come from the data. Enter has read 12 there,
// and that is the first byte of the range request.
TEST_F(BasicSetSequences, RangeWithoutUnitSelectionSendsTheInstrumentsUnit) {
    ASSERT_EQ(Enter(), 1);
    sent.clear();
    ControlSnapshot s;
    s[kUpperRange] = {true, {}, 50.0f};
    s[kLowerRange] = {false, {}, 0.0f};
    ASSERT_EQ(Write(s), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request[0], 12);
}

// The display is changed as well, so its missing command shows that the failed range block ended
// the write.
TEST_F(BasicSetSequences, RangeFailureStopsLaterBlocks) {
    failWith[35] = plugin::kInWriteProtectMode;
    ControlSnapshot s;
    s[kUpperRange] = {true, {}, 50.0f};
    s[kDisplay1] = {true, 1, 0};
    EXPECT_EQ(Write(s), 0);
    EXPECT_EQ(Commands(), (std::vector<int>{35}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"send_failed/error"}));
}

// Setting bit 4 turns 0xA5 into 0xB5 and leaves the other bits alone. The byte after it is the
// complement: 0xB5 and 0x4A add up to 0xFF. The data item holds the new flags afterwards.
TEST_F(BasicSetSequences, SquareRootModeKeepsOtherFlagBitsAndSendsComplement) {
    ASSERT_EQ(Enter(), 1);  // flags 0xA5: bit 4 clear
    sent.clear();
    ControlSnapshot s;
    s[kSqrtMode] = {true, 1, 0};
    ASSERT_EQ(Write(s), 1);
    EXPECT_EQ(sent, (std::vector<Sent>{{185, {guard0, guard1, 0xB5, 0x4A}}}));
    EXPECT_EQ(data.FunctionFlags.GetInteger(), 0xB5);
}

TEST_F(BasicSetSequences, CutOffEnableReadsThenWritesBit4ThenTakesOver) {
    ASSERT_EQ(Enter(), 1);  // configuration bytes 0x21, 0x02
    for (const int code : {1, 0}) {
        sent.clear();
        ControlSnapshot s;
        s[kCutOffEnable] = {true, code, 0};
        ASSERT_EQ(Write(s), 1);
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0], (Sent{202, {guard0, guard1, 0, 0, 0}}));
        EXPECT_EQ(sent[1].command, 201);
        // Stops the test on a short request before the slices below would read past its end.
        ASSERT_EQ(sent[1].request.size(), 20u);
        EXPECT_EQ(std::vector<std::uint8_t>(sent[1].request.begin(), sent[1].request.begin() + 5),
                  (std::vector<std::uint8_t>{guard0, guard1, 0, 0x21, std::uint8_t(code ? 0x12 : 0x02)}));
        EXPECT_EQ(sent[2].command, 201);
        // The second 201 request has sub-command 255, the step that makes the written
        // configuration take effect. It must follow the write of record 0.
        EXPECT_EQ(sent[2].request[2], 255);
    }
}

// Both limits, 0 and 20, are accepted; the values just outside them are refused with a message and
// without any command.
TEST_F(BasicSetSequences, CutOffValueBounds) {
    struct Case { float value; bool accepted; };
    for (const Case c : {Case{20.0f, true}, Case{0.0f, true}, Case{20.001f, false}, Case{-0.001f, false}}) {
        sent.clear();
        boxes.clear();
        // Reset for each case, because a range left by an accepted value would hide whether a
        // refused one had set it.
        host.progressRange = 0;
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, c.value};
        // Unchanged, but the mode 6 is sent with the value, since record 10 holds both. The value
        // itself follows in request bytes 6 to 9.
        s[kCutOffMode] = {false, 6, 0};
        EXPECT_EQ(Write(s), c.accepted ? 1 : 0) << c.value;
        if (c.accepted) {
            ASSERT_EQ(sent.size(), 1u);
            const auto& r = sent[0].request;
            EXPECT_EQ(std::vector<std::uint8_t>(r.begin(), r.begin() + 6),
                      (std::vector<std::uint8_t>{guard0, guard1, 10, 6, 0, 57}));
            EXPECT_EQ(std::vector<std::uint8_t>(r.begin() + 6, r.begin() + 10), Float(c.value));
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(boxes, (std::vector<std::string>{"err_cut_out_range/error"}));
            EXPECT_EQ(host.busy, plugin::kIdle);
            EXPECT_EQ(host.progressRange, 0) << "refused before the host is made busy";
        }
    }
}

// The added 0.9 shows that decimals do not stop a typed value from counting as the special one. No
// answer then means the instrument is busy restoring, while an explicit error is a failure.
TEST_F(BasicSetSequences, SpecialDampingWithDecimalsUsesOneAttempt) {
    const float typed = DefaultSpecialDamping().restoreBackup + 0.9f;
    ASSERT_EQ(ClassifyDamping(typed), SpecialDamping::RestoreBackup);
    std::vector<int> retriesAtSend;
    failWith[34] = plugin::kNoResponse;
    // Keeps the fixture's callback so that the new one can add its record and pass the call on.
    // The new callback refers to locals of this test and is usable only while the body runs.
    auto inner = host.onCommand;
    host.onCommand = [&](int command, testing_support::FakeHost::Reply& r) {
        // The retry count must be caught at the moment of sending, since it is back at 3 when the
        // write returns.
        if (command == 34) retriesAtSend.push_back(host.retries);
        return inner(command, r);
    };
    ControlSnapshot s;
    s[kDamping] = {true, {}, typed};
    // A second change shows what happens afterwards: command 47 is sent after a missing answer,
    // but not after a refusal.
    s[kTransfer] = {true, 0, 0};
    // No answer: the instrument is acting on it; done, with the note.
    EXPECT_EQ(Write(s), 1);
    EXPECT_EQ(retriesAtSend, (std::vector<int>{1}));
    EXPECT_EQ(host.retries, 3);
    EXPECT_EQ(Commands(), (std::vector<int>{34, 47}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"data_recovery_succeeded/Note"}));

    // An explicit refusal is a failure.
    sent.clear();
    boxes.clear();
    failWith[34] = plugin::kInvalidSelection;
    EXPECT_EQ(Write(s), 0);
    EXPECT_EQ(Commands(), (std::vector<int>{34}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"send_failed/error"}));
    EXPECT_EQ(host.retries, 3);
}

// Command 44 writes the unit, then 14, 15 and 128 read back the records, four steps in all. If the
// write fails, none of the reads follows.
TEST_F(BasicSetSequences, UnitChangeAndItsFailure) {
    ASSERT_EQ(WriteRangeUnit(variant, data, link, 7, ui), 1);
    EXPECT_EQ(sent, (std::vector<Sent>{{44, {7}}, {14, {}}, {15, {}}, {128, {}}}));
    EXPECT_EQ(host.progressRange, 4);

    sent.clear();
    failWith[44] = plugin::kInvalidSelection;
    EXPECT_EQ(WriteRangeUnit(variant, data, link, 8, ui), 0);
    EXPECT_EQ(Commands(), (std::vector<int>{44}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"send_failed/error"}));
}

TEST_F(BasicSetSequences, BackupAndRestore) {
    // The last argument says that a job is running. Both calls then return 0 without a command or
    // a message.
    EXPECT_EQ(BackupData(link, ui, true), 0);
    EXPECT_EQ(RestoreBackup(link, ui, true), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(boxes.empty()) << "refused while a job runs";

    EXPECT_EQ(BackupData(link, ui, false), 1);
    EXPECT_EQ(sent, (std::vector<Sent>{{240, {guard0, guard1}}}));

    sent.clear();
    boxes.clear();
    failWith[34] = plugin::kNoResponse;
    // The restore is sent as a damping write with a special value. A missing answer counts as
    // success, and the retry count returns to 3.
    EXPECT_EQ(RestoreBackup(link, ui, false), 1);
    EXPECT_EQ(sent, (std::vector<Sent>{{34, Float(DefaultSpecialDamping().restoreBackup)}}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"note_restore_backup/note", "note_restore_backup_ok/note"}));
    EXPECT_EQ(host.retries, 3);

    sent.clear();
    // Replaces the fixture's handler, so nothing more is logged in boxes. The refusal must return
    // 0 before any command goes out.
    ui.messageBox = [](std::string_view, std::string_view, unsigned) { return 7; };  // No
    EXPECT_EQ(BackupData(link, ui, false), 0);
    EXPECT_TRUE(sent.empty());
}


TEST_F(BasicSetSequences, ShownValuesAndTheWriteProtectedLayout) {
    ASSERT_EQ(Enter(), 1);
    const ShownValues shown = variant.showValues(data);
    EXPECT_EQ(shown.at(kRangeUnit), (ShownValue{12, {}}));
    EXPECT_EQ(shown.at(kUpperRange), (ShownValue{{}, 100.0f}));
    EXPECT_EQ(shown.at(kDamping), (ShownValue{{}, 1.5f}));
    EXPECT_EQ(shown.at(kDisplay1Pos), (ShownValue{3, {}}));
    EXPECT_EQ(shown.at(kDisplay2), (ShownValue{1, {}}));
    EXPECT_EQ(shown.at(kSqrtMode), (ShownValue{0, {}}));       // flags 0xA5: bit 4 clear
    EXPECT_EQ(shown.at(kCutOffEnable), (ShownValue{0, {}}));   // byte 2 0x02
    EXPECT_EQ(shown.at(kCutOffMode), (ShownValue{7, {}}));

    // Protected: every editable control off; write protection, Read and Write
    // are never in the list.
    const auto locked = EnabledControls(variant, data, true);
    EXPECT_EQ(locked.size(), 16u);
    for (const auto& [id, on] : locked) EXPECT_FALSE(on) << id;
    EXPECT_FALSE(locked.contains(kWriteProtect));
    EXPECT_FALSE(locked.contains(kReadButton));
    EXPECT_FALSE(locked.contains(kWriteButton));

    // Not protected: cut-off mode and value follow bit 4, square-root mode the
    // transfer function.
    auto open = EnabledControls(variant, data, false);
    EXPECT_TRUE(open.at(kRangeUnit));
    EXPECT_TRUE(open.at(kBackupButton));
    EXPECT_FALSE(open.at(kCutOffMode));
    EXPECT_FALSE(open.at(kCutOffValue));
    EXPECT_FALSE(open.at(kSqrtMode));
    // Sets bit 4, which 0x02 lacks. The items are changed directly, with no write, so the enabled
    // state must be worked out anew from the data on each call.
    data.ConfigByte2.SetInteger(0x12);
    data.TransferFunction.SetInteger(1);
    open = EnabledControls(variant, data, false);
    EXPECT_TRUE(open.at(kCutOffMode));
    EXPECT_TRUE(open.at(kCutOffValue));
    EXPECT_TRUE(open.at(kSqrtMode));
}

// Each text is looked up through the item's own table pointer and count, once per language, so an
// item left with the wrong table would show.
TEST_F(BasicSetSequences, LanguageTablesReachTheEnumerationItems) {
    ApplyLanguage(variant, data, true);
    data.AlarmDirection.SetInteger(1);
    data.CutOffMode.SetInteger(6);
    EXPECT_EQ(page::CodeTextOf({data.AlarmDirection.Table(), std::size_t(data.AlarmDirection.Count())}, 1),
              "High: 22.5mA");
    ApplyLanguage(variant, data, false);
    EXPECT_EQ(page::CodeTextOf({data.CutOffMode.Table(), std::size_t(data.CutOffMode.Count())}, 6),
              "4mA和20mA切除");
}

TEST_F(BasicSetSequences, ConfigurationRepliesOfUnknownSubCommandsOrTooShortChangeNothing) {
    data.ConfigByte1.SetInteger(0x40);
    // The not-read mark tells a rejected reply from one that was decoded to some number.
    data.CutOffValue.MarkNotRead();
    data.DecodeReply(LongReply(202, {7, 1, 2, 3}), 202);
    data.DecodeReply(LongReply(201, {guard0, guard1, 9, 1, 2}), 201);
    // The record needs four value bytes after its header and has only one, so the mode and value
    // must not be taken over.
    data.DecodeReply(LongReply(202, {10, 6, 0, 57, 0x41}), 202);  // value cut short
    EXPECT_EQ(data.ConfigByte1.GetInteger(), 0x40);
    EXPECT_TRUE(data.CutOffValue.IsNotRead());
    data.DecodeReply(LongReply(202, {}), 202);
    // A 201 reply repeats the request, so its record starts after the two guard bytes. In a 202
    // reply the sub-command comes first.
    data.DecodeReply(LongReply(201, Cat({{guard0, guard1, 10, 6, 0, 57}, Float(12.5f)})), 201);
    EXPECT_EQ(data.CutOffMode.GetInteger(), 6);
    EXPECT_FLOAT_EQ(data.CutOffValue.GetFloat(), 12.5f);
    data.DecodeReply(LongReply(202, {255, 3, 0, 4}), 202);
    EXPECT_EQ(data.ConfigCode1.GetInteger(), 3);
    EXPECT_EQ(data.ConfigCode2.GetInteger(), 4);
}

// A failed entry hides the page, while a failed read or write leaves it as it is. An unknown job
// only invalidates and, when run, returns 0 without sending.
TEST_F(BasicSetSequences, JobsAndWhatFollowsThem) {
    EXPECT_EQ(AfterJobDone(kJobEnter, 1), AfterJob::ShowPageAndData);
    EXPECT_EQ(AfterJobDone(kJobEnter, 0), AfterJob::HidePage);
    for (const int job : {kJobReadAll, kJobWrite, kJobRangeUnit}) EXPECT_EQ(AfterJobDone(job, 1), AfterJob::ShowData);
    EXPECT_EQ(AfterJobDone(kJobReadAll, 0), AfterJob::Nothing);
    EXPECT_EQ(AfterJobDone(kJobWrite, 0), AfterJob::Nothing);
    EXPECT_EQ(AfterJobDone(kJobRangeUnit, 0), AfterJob::ClearUnitSelection);
    EXPECT_EQ(AfterJobDone(99, 1), AfterJob::InvalidateOnly);

    EXPECT_EQ(RunPageTask(variant, data, link, 99, {}, ui), 0);
    EXPECT_TRUE(sent.empty());
    ControlSnapshot unit;
    unit[kRangeUnit] = {true, 5, 0};
    ASSERT_EQ(RunPageTask(variant, data, link, kJobRangeUnit, unit, ui), 1);
    // Only the first command is compared, because the reads that follow a unit change come after
    // it.
    EXPECT_EQ(sent.front(), (Sent{44, {5}}));
}

// Needs both a numeric edit and an enabled Write button: the range unit is a combo, so Enter does
// nothing there.
TEST_F(BasicSetSequences, EnterActsAsWriteInNumericEditsWhileWriteIsEnabled) {
    EXPECT_TRUE(EnterActsAsWrite(variant, kCutOffValue, true));
    EXPECT_FALSE(EnterActsAsWrite(variant, kCutOffValue, false)) << "Write disabled during a unit change";
    EXPECT_FALSE(EnterActsAsWrite(variant, kRangeUnit, true));
}

}  // namespace sequences_test
