// A failed command's box says what happened, naming the command: when the
// line failed (no answer, a garbled reply, a reply too short for what the
// command reads) the page's own text stays and
// what failed follows it; when the instrument answered and refused, the box
// tells the refusal and its response code in the program's language.  The library learns which through the host's
// entry point, read through the real host from the simulated H7E2C.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/ui/file_dialog.h"

#include "h7e2c_fixture.h"

namespace {

using namespace h7e2c_test;
using WarningList = std::vector<Warning>;

constexpr sim::Fault kWriteProtected{sim::FaultKind::ResponseCode, 7};
constexpr sim::Fault kBusy{sim::FaultKind::ResponseCode, 32};
constexpr sim::Fault kSilent{sim::FaultKind::NoAnswer};
constexpr sim::Fault kBadCheck{sim::FaultKind::BadCheck};
// A whole reply without the data the command's layout reads.
const sim::Fault kNoData = sim::ShortDataFault(0);

struct Told {
    const char* language;
    sim::Fault fault;
    std::string shown;   // the box's text
    std::string unit = "degC";   // the unit the range page shows after the box
};

// The refusals as the dictionary words them, written out here in full.
const std::string kProtectedEn = "The instrument refused command 0: Device is write-protected (response code 7).";
const std::string kProtectedCn = "仪表拒绝了命令0：设备处于写保护状态（响应码7）。";
const std::string kBusyEn = "The instrument refused command 0: Device is busy (response code 32).";
const std::string kSilentEn = "Communication Failure!\nThe instrument did not answer command 0.";
const std::string kSilentCn = "Communication Failure!\n仪表没有应答命令0。";
const std::string kBadCheckEn =
    "Communication Failure!\nThe reply to command 0 was garbled (Checksum error in the reply).";
// The range page's refused unit: its own warning, the refusal under it.
const std::string kUnitStays = "The transmitter refused the PV unit: the unit stays as it was.\n";
const std::string kUnitProtectedEn = "The instrument refused command 44: Device is write-protected (response code 7).";
const std::string kUnitProtectedCn = "仪表拒绝了命令44：设备处于写保护状态（响应码7）。";
// The range page's failed unit change: its own text (the same in both
// languages), then what failed on the line.
const std::string kUnitNotChanged =
    "The PV unit could not be changed, or the range could not be read back.\n"
    "The page shows the unit and range last read from the transmitter.\n";
const std::string kUnitBusyEn = "The instrument refused command 44: Device is busy (response code 32).";

class H7E2COutcome : public LibraryFixture, public testing::WithParamInterface<Told> {
protected:
    void SetUp() override {
        language_ = GetParam().language;
        LibraryFixture::SetUp();
    }
};

// The poll-address page reads command 0 on entering and tells a failure with
// the library's built-in warning.
class EntryRead : public H7E2COutcome {};

TEST_P(EntryRead, BoxTellsWhatHappened) {
    const Told& t = GetParam();
    Connect();
    sim_.SetFault(0, 0, t.fault);
    Choose(1, 2);
    EXPECT_EQ(Commands(), std::vector<int>{0});
    EXPECT_EQ(Warnings(), (WarningList{{"Warnings", t.shown, {"OK"}}}));
    // Answered again: no box; silent after that: the line's text, nothing
    // of the earlier failure kept.  (The D/A page, which reads nothing, in
    // between: the host takes the item already chosen for no choice.)
    sim_.ClearFaults();
    Choose(4, 1);
    Choose(1, 2);
    EXPECT_EQ(Commands(), std::vector<int>{0});
    EXPECT_TRUE(Warnings().empty());
    sim_.SetFault(0, 0, kSilent);
    Choose(4, 1);
    Choose(1, 2);
    const std::string silent = std::string(t.language) == "CN" ? kSilentCn : kSilentEn;
    EXPECT_EQ(Warnings(), (WarningList{{"Warnings", silent, {"OK"}}}));
}

INSTANTIATE_TEST_SUITE_P(Library, EntryRead,
                         testing::Values(Told{"EN", kWriteProtected, kProtectedEn}, Told{"CN", kWriteProtected, kProtectedCn},
                                         Told{"EN", kBusy, kBusyEn}, Told{"EN", kSilent, kSilentEn},
                                         Told{"CN", kSilent, kSilentCn}, Told{"EN", kBadCheck, kBadCheckEn}));

// The range page's unit change tells a failure with its own text of the
// library's text file; a refused unit has a text of its own there, that the
// unit stayed, with the refusal under it.
class UnitChange : public H7E2COutcome {};

TEST_P(UnitChange, BoxTellsWhatHappened) {
    const Told& t = GetParam();
    Connect();
    Choose(2, 1);
    sim_.SetFault(0, 44, t.fault);
    ChooseEntry(19019, 1);
    EXPECT_EQ(Commands(), (std::vector<int>{44, 15, 14}));
    EXPECT_EQ(Warnings(), (WarningList{{"Warning", t.shown, {"OK"}}}));
    // The page shows the unit the transmitter has, read back.
    EXPECT_EQ(Text(19019), t.unit);
}

INSTANTIATE_TEST_SUITE_P(Library, UnitChange,
                         testing::Values(Told{"EN", kWriteProtected, kUnitStays + kUnitProtectedEn},
                                         Told{"CN", kWriteProtected, kUnitStays + kUnitProtectedCn},
                                         Told{"EN", kBusy, kUnitStays + kUnitBusyEn},
                                         Told{"EN", kSilent, kUnitNotChanged + "The instrument did not answer command 44."},
                                         // The transmitter took the unit; its reply came without the unit byte.
                                         Told{"EN", kNoData,
                                              kUnitNotChanged + "The reply to command 44 was too short for what the page reads.",
                                              "degF"},
                                         Told{"CN", kNoData, kUnitNotChanged + "命令44的应答过短，缺少页面要读取的数据。", "degF"}));

// A page's step reads only some of a reply: a reply cut just before the
// fields it does not read serves it as a whole one, with no box; cut one
// byte into the last field it reads, it fails with one box naming the
// command as too short, and nothing of the cut field is shown.  The
// pages that read the whole layout still need it all.
struct CutReply {
    const char* name;
    int command;
    int dataBytes;            // the reply's data, cut to this many bytes
    std::vector<std::string> boxes;   // what the step tells
    std::vector<std::string> shown;   // the fields the step shows
};

class UsedFields : public LibraryFixture, public testing::WithParamInterface<CutReply> {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        files_ = std::make_unique<uitest::FileDialogRecorder>();
    }
    void TearDown() override {
        files_.reset();
        LibraryFixture::TearDown();
    }
    std::vector<std::string> Told() {
        std::vector<std::string> told = Boxes();
        for (const Warning& w : Warnings()) told.push_back(w.caption + ": " + w.text);
        return told;
    }
    // The report's lines that start with `heads`.
    std::vector<std::string> ReportLines(const std::string& path, std::initializer_list<std::string> heads) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            for (const std::string& head : heads)
                if (line.rfind(head, 0) == 0) lines.push_back(line.substr(0, line.find('\r')));
        return lines;
    }
    std::unique_ptr<uitest::FileDialogRecorder> files_;
};

TEST_P(UsedFields, AReplyServesTheStepThatReadsWhatItHolds) {
    const CutReply& r = GetParam();
    Connect();
    std::vector<std::string> shown;
    const std::string name = r.name;
    const auto cut = [&] { sim_.SetFault(0, r.command, sim::ShortDataFault(r.dataBytes), 1); };
    if (name == "monitor" || name == "range") {
        cut();
        Choose(name == "monitor" ? 3 : 2, 1);
        const std::vector<int> ids = name == "monitor" ? std::vector<int>{19024, 19025, 19026, 19027}
                                                       : std::vector<int>{19008, 19009, 19013};
        for (int id : ids) shown.push_back(Text(id));
    } else if (name == "report") {
        Choose(7, 2);
        cut();
        const std::string path = folder_.Path() + "/report.txt";
        files_->Answer(path);
        Click(19000);
        shown = ReportLines(path, {"Snsr Range", "Damping", "Transfer func"});
    } else {   // sensor setup: its write reads the limits back
        Choose(7, 1);
        ChooseEntry(19032, 2);
        Type(19009, "-150.0");
        cut();
        Click(19001);
        shown = {Text(19008), Text(19009)};
    }
    EXPECT_EQ(Told(), r.boxes);
    EXPECT_EQ(shown, r.shown);
}

const std::string kMonitorTooShort =
    "Warnings: Communication Failure!\nThe reply to command 15 was too short for what the page reads.";
const std::string kSetupTooShort = "Error: Write data failed!\nThe reply to command 14 was too short for what the page reads.";
const std::string kRangeTooShort =
    "Warnings: Communication Failure!\nThe reply to command 14 was too short for what the page reads.";
const std::vector<std::string> kMonitorShown{"degC", "100.000", "0.000", "2.000 S"};
const std::string kLimitsRead = "Snsr Range:-200.000 \xA1\xAB 850.000 degC";
const std::string kDampingRead = "Damping:2.000 S";
const std::string kLinear = "Transfer func:Linear";

INSTANTIATE_TEST_SUITE_P(
    Library, UsedFields,
    testing::Values(
        // The monitor shows the range and the damping, not the write
        // protection; nothing of the sensor's limits.
        CutReply{"monitor", 15, 15, {}, kMonitorShown}, CutReply{"monitor", 14, 0, {}, kMonitorShown},
        CutReply{"monitor", 15, 14, {kMonitorTooShort}, {"not found", "0.000", "0.000", "0.000 S"}},
        // The report holds the limits, the range and the damping; it tells
        // no read's failure, it holds what was known before (nothing here).
        CutReply{"report", 14, 12, {}, {kLimitsRead, kDampingRead, kLinear}},
        CutReply{"report", 14, 11, {}, {"Snsr Range:0.000 \xA1\xAB 0.000 not found", kDampingRead, kLinear}},
        CutReply{"report", 15, 15, {}, {kLimitsRead, kDampingRead, kLinear}},
        CutReply{"report", 15, 14, {}, {kLimitsRead, "Damping:0.000 S", kLinear}},
        // The sensor set-up reads back the limits it wrote; its edits keep
        // what was typed when the read-back fails.
        CutReply{"setup", 14, 12, {}, {"850.0", "-150.0"}}, CutReply{"setup", 14, 11, {kSetupTooShort}, {"850.0", "-150.0"}},
        // The range page shows the minimum span: it needs all of command 14.
        CutReply{"range", 14, 15, {kRangeTooShort}, {"0.000", "0.000", "0.000"}}),
    [](const testing::TestParamInfo<CutReply>& info) {
        return std::string(info.param.name) + "_" + std::to_string(info.param.command) + "_cut" +
               std::to_string(info.param.dataBytes);
    });

}  // namespace
