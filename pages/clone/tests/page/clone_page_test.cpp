// ClonePage03 as the program runs it against the simulated B712
// multi-parameter transmitter: the enter, the read of the groups with their
// exact requests, the clone file, and the write to a second instrument at
// polling address 0 (the same simulated device given another identity and
// other settings) that reads back equal; every refusal before its frames.
#include "clone_page_fixture.h"
#include "platform/checked_format.h"
#include "sim/linetrim_table.h"
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

#include <filesystem>
#include <fstream>

namespace clone_page_test {

using namespace clone_page_fixture;
namespace prm = sim::parameters;
namespace mv = sim::multivar;

// Boxes and pictures of some groups.
constexpr int kRangeBox = 13000, kRangeRead = 13045, kInfoBox = 13009, kLinBox = 13002, kWorkModeBox = 13022;
constexpr std::size_t kBlockSize = 1052, kFileSize = 1099;

// The spans of the block that each group's writer sends, but for two whose
// writes a later write covers: the work mode (byte 700), which the
// multi-parameter group writes again, and the range, which the instrument
// sets to the work mode's default on every work mode write (their exact
// frames are checked by the frame tests).
const std::vector<WrittenGroup> kWritten{
    // The differential-pressure sensor's letters.
    {"sensor configuration", {{442, 1, kFlip}, {440, 1, kFlip}, {441, 1, kFlip}}},
    // The point count and the first point of both series.
    {"linearisation", {{46, 1, kLess}, {48, 4, kNudge}, {108, 4, kNudge}}},
    // The pressure count, the first point of each series and of the first
    // row, the two further parameters (the temperature count is the least
    // the page writes, 2, in the first instrument: one less is refused).
    {"temperature compensation",
     {{169, 1, kLess}, {172, 4, kNudge}, {200, 4, kNudge}, {228, 4, kNudge}, {248, 4, kNudge},
      {432, 4}, {436, 4}}},
    // The first point of both series (the count is the least, 2, as above).
    {"user trim", {{392, 4, kNudge}, {412, 4, kNudge}}},
    // Both stages' first points and the second stage's record.
    {"pressure sensor trim",
     {{920, 4, kNudge}, {940, 4, kNudge}, {816, 4}, {820, 4}, {824, 4, kNudge}, {844, 4, kNudge}, {864, 4, kNudge},
      {868, 4, kNudge}}},
    // The two points.
    {"temperature sensor trim", {{904, 4}, {912, 4}}},
    // The count (an index, 0 in the first instrument: one more) and the
    // first point of both series of each table.
    {"pressure-flow correction", {{968, 1}, {972, 4, kNudge}, {1012, 4, kNudge}}},
    {"temperature-flow correction", {{728, 1}, {732, 4, kNudge}, {772, 4, kNudge}}},
    // The dryness byte and its value.
    {"dryness compensation", {{960, 1, kFlip}, {964, 4}}},
    // The work mode, the parameter bytes, the records and both tables.
    {"multi-parameter",
     {{700, 1, kFlip}, {548, 1, kFlip}, {549, 1, kFlip}, {552, 1, kFlip}, {553, 1, kFlip}, {560, 4}, {568, 4},
      {576, 4}, {588, 4}, {600, 4}, {612, 4}, {704, 4}, {712, 4}, {720, 4}, {701, 1, kLess}, {620, 4, kNudge},
      {640, 4, kNudge}, {702, 1, kLess}, {660, 4, kNudge}, {680, 4, kNudge}}},
    // Damping, transfer function, alarm, display and the output option.
    {"basic settings", {{484, 4}, {472, 1, kFlip}, {448, 1, kFlip}, {450, 2}, {444, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{492, 6}, {498, 12}, {534, 3}, {488, 3}, {510, 24}, {452, 11}}},
};

// The second instrument: another device id, and settings that differ from
// the first in every group the page writes.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B7199;
    sim::linetrim::LineTrim line = sim::linetrim::ReadLineTrim(s);
    line.control = 0x00;
    line.count = 2;
    line.points = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    sim::linetrim::WriteLineTrim(s, line);
    prm::SetParameterIndex(s, 0x46, 0, 7);
    prm::SetParameterFloats(s, 0x47, 3, 9.0f, 9.5f);
    prm::SetParameterFloats(s, 0x00, 0, 1.0f, 2.0f);
    prm::SetParameterIndex(s, 0x28, 0, 0x00);
    prm::SetParameterFloats(s, 0x30, 1, 7.0f, 8.0f);
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {0};
    // Work mode, the sensor front end, range, damping and transfer function.
    prm::SetParameterIndex(s, 0x1F, 0, 2);
    s.records["config/64"] = {0x5A};
    s.records["config/65"] = {0x5B};
    s.records["config/68"] = {0x5C};
    Bytes& pv = s.records["pv"];
    pv.resize(17, 0);
    pv[1] = static_cast<std::uint8_t>(pv[1] ^ 0x01);
    pv[2] = 7;
    for (const std::size_t at : {3u, 7u, 11u}) pv[at] = static_cast<std::uint8_t>(pv[at] ^ 0x40);
    // Temperature compensation: its parameters and a temperature point.
    Bytes& further = s.records["config/8"];
    further.resize(17, 0);
    further[3] = static_cast<std::uint8_t>(further[3] ^ 0x40);
    sim::linetrim::LineTrim trim = sim::linetrim::ReadUserTrim(s);
    trim.count = 2;
    trim.points = {{5.0f, 6.0f}, {7.0f, 8.0f}};
    sim::linetrim::WriteUserTrim(s, trim);
    // The pressure sensor trim's tables, the temperature-flow correction,
    // the dryness compensation and a multi-parameter table.
    prm::SetParameterFloats(s, 0x2C, 0, 11.0f, 12.0f);
    prm::SetParameterFloats(s, 0x2D, 0, 13.0f, 14.0f);
    prm::SetParameterIndex(s, 0x26, 0, 7);
    prm::SetParameterFloats(s, 0x27, 2, 15.0f, 16.0f);
    prm::SetParameterIndex(s, 0x3C, 0, 0);
    prm::SetParameterFloats(s, 0x3D, 0, 17.0f, 0.0f);
    prm::SetParameterFloats(s, 0x06, 1, 18.0f, 19.0f);
    SetOtherInformation(s);
}

// A table write (201): the named bytes after the guard prefix, then `tail`.
Frame TableFrame(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return Frame{201, Guarded(head)};
}
// A point's bytes as a table write carries them.
Bytes PointBytes(float collected, float calibration) {
    return Cat(Cat(Bytes{12}, FloatBytes(collected)), Cat(Cat(Bytes{12}, FloatBytes(calibration)), Bytes(5, 0)));
}

class ClonePage : public CloneFixture {
protected:
    ClonePage() {
        groupBoxes_ = {13000, 13003, 13002, 13004, 13005, 13008, 13007, 13010, 13011, 13009, 13022, 13012, 13013, 13014};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    // The enter ends with its last read: the write protection first of all.
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage03", mv::kCloneName.data(), "5C3DB7120703B.men", std::move(language)}, 15, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7"); }
};

// --- enter ---------------------------------------------------------------------------------

TEST_F(ClonePage, EnterReadsTheProtectionFlagsAndCountsOnceAndLeavesWriteDisabled) {
    OpenPage();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Cfg(0x00), Cfg(0x02), Cfg(0x01), Cfg(0x03)}));
    EXPECT_FALSE(Enabled(kWrite));
    EXPECT_TRUE(Enabled(kRead));
    EXPECT_EQ(Text(13070), "Range");
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(ClonePage, EnterWithTheFunctionsOffReadsNoCountAndAProtectedDeviceDisablesTheOperations) {
    OpenPage("EN", [](sim::DeviceState& s) {
        s.records["config/0"] = {0x00, 0x00};
        s.records["pv"][15] = 1;
    });
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Cfg(0x00)}));
    for (const int id : {kRead, kReadAndSave, kReadFile, kWrite, kSelectAll, kRangeBox, kInfoBox})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(ClonePage, AFailedEnterShowsTheNoteAndReEnterRecovers) {
    Open({"ClonePage03", mv::kCloneName.data(), "5C3DB7120703B.men", "EN", kTitle});
    sim_.SetFault(0, 15, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(3015)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed") + "\nThe instrument refused command 15: Device-specific command error (response code 6)."});
    sim_.ClearFaults();
    ClickAndSettle(3015);
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(3015)));
}

// A box's click and select all store the ticks in config.ini; a label's
// click ticks its box and stores nothing.
TEST_F(ClonePage, BoxesStoreTheirTicksAndLabelsOnlyToggle) {
    OpenPage();
    const std::string ini = (std::filesystem::path(folder_.Path()) / "config.ini").string();
    auto stored = [&] {
        std::ifstream in(ini);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const bool before = BoxOf(kRangeBox)->GetCheck() == BST_CHECKED;
    ClickAndSettle(13070);   // the range label
    EXPECT_NE(BoxOf(kRangeBox)->GetCheck() == BST_CHECKED, before);
    EXPECT_EQ(stored().find("CHK1="), std::string::npos);
    ClickAndSettle(kRangeBox);
    EXPECT_NE(stored().find(std::string("CHK1=") + (before ? "1" : "0")), std::string::npos) << stored();
    ClickAndSettle(kSelectAll);
    for (const char* key : {"CHK1=1", "CHK6=1", "CHK9=1", "CHK14=1"}) EXPECT_NE(stored().find(key), std::string::npos) << key;
}

// --- reading -------------------------------------------------------------------------------

TEST_F(ClonePage, ReadingOneGroupSendsItsRequestsAndBuildsTheBlockHead) {
    OpenPage();
    Tick({kRangeBox});
    Frames();
    Press(kRead);
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Cfg(0x00), Identification(), E(14), E(15)}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_clone_parameters_ok")});
    EXPECT_EQ(LastProgressTotal(), 4 + 2);
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_EQ(Text(kPath), "");
}

TEST_F(ClonePage, ReadingEveryGroupSendsTheTablesByTheCountsJustRead) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({Par(0x1F, 4)});
    add({E(14), Cfg(0x40), Cfg(0x41), Cfg(0x44)});
    add({E(14), E(15)});
    add({Cfg(0x02), Cfg(0x04, 0), Cfg(0x04, 1), Cfg(0x04, 2)});   // three points stored
    add({Cfg(0x01), Cfg(0x08), Cfg(0x0B, 0), Cfg(0x0B, 1), Cfg(0x0C, 0), Cfg(0x0C, 1), Cfg(0x0D, 0, 0),
         Cfg(0x0D, 0, 1), Cfg(0x0D, 1, 0), Cfg(0x0D, 1, 1)});   // two rows, four columns
    add({Cfg(0x03), Cfg(0x05, 0), Cfg(0x05, 1)});
    add({Par(0x28, 0, 20), Par(0x29, 0, 20)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x2C, i)});
    add({Par(0x2A, 0, 20), Par(0x2E, 0, 20)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x2D, i, 20)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x2F, i, 20)});
    add({Par(0x30, 0), Par(0x30, 1)});
    add({Par(0x46)});
    for (std::uint8_t i = 0; i < 10; ++i) add({Par(0x47, i)});
    add({Par(0x26)});
    for (std::uint8_t i = 0; i < 10; ++i) add({Par(0x27, i)});
    add({Par(0x3C, 4), Par(0x3D, 4)});
    for (std::uint8_t s = 0; s <= 5; ++s) add({Par(s)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x06, i)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x07, i)});
    add({Par(0x1F, 4), Par(0x20, 4), Par(0x21, 4), Par(0x22), Par(0x23), Par(0x24), Par(0x25)});
    add({E(15), E(164), E(162), Cfg(0x00), Cfg(0x0A)});
    add({E(128), E(12), E(13), E(16)});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_clone_parameters_ok")});
    // The base 4 and each group's share; temperature compensation by its
    // rows a = 2 and columns c = 4: T = a + (a + 1) * 2 = 8, share T + 1.
    EXPECT_EQ(LastProgressTotal(), 4 + 1 + 5 + 2 + 4 + 9 + 3 + 19 + 2 + 11 + 11 + 2 + 23 + 5 + 4);
}

TEST_F(ClonePage, AFailureInsideAGroupEndsTheReadShowsItsCrossAndKeepsTheBlock) {
    OpenPage();
    Tick({kWorkModeBox, kRangeBox, kInfoBox});
    sim_.SetFault(0, 15, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Frames();
    Press(kRead);
    const auto frames = Commands(Frames());
    // The work mode read, the range's 14 and its failing 15 (tried as the
    // host's retry setting says); nothing of the information group.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 204), 1);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 128), 0);
    EXPECT_EQ(frames[4], 14);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed") + "\nThe instrument refused command 15: Device-specific command error (response code 6)."});
    EXPECT_FALSE(Enabled(kWrite));
}

TEST_F(ClonePage, NothingTickedRefusesTheReadWithoutAFrame) {
    OpenPage();
    Tick({});
    Frames();
    Press(kRead);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("err_sel_clone_parameters")});
}

// --- the file ------------------------------------------------------------------------------

// A read whose file cannot be written says so and why, and offers no file.
TEST_F(ClonePage, ReadAndSaveIntoAMissingFolderSaysTheFileWasNotWrittenAndWhy) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kInfoBox});
    const std::string path = Dir() + "/gone/round.cf7";
    files.Answer(path);
    Press(kReadAndSave);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{korvane::CheckedFormat(
                              Dict("err_file_write"), {std::string_view(path), std::string_view(Dict("file_reason_not_found"))})});
    EXPECT_FALSE(std::filesystem::exists(Dir() + "/gone"));
}

TEST_F(ClonePage, ReadAndSaveWritesTheFileThatLoadsIntoAFreshPage) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const std::string path = Dir() + "/round.cf7";
    const Bytes file = ReadAndSave(path, files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 25), "TORVAX H91CT3 Clone File.");
    EXPECT_EQ(file[25], 0);
    EXPECT_EQ(file[kFileHead + 16], 0x12);   // device type B712, little-endian
    EXPECT_EQ(file[kFileHead + 17], 0xB7);
    EXPECT_EQ(Sum(file, kFileHead, kBlockSize), file[1095] | file[1096] << 8 | file[1097] << 16 | file[1098] << 24);
    EXPECT_EQ(files.Requests().front().fileName, "H91CT3_" + std::to_string(mv::kCloneDeviceId));
    EXPECT_TRUE(Enabled(kWrite));
    // The block against its layout: what the simulated instrument holds,
    // where the layout puts it, little-endian.
    const auto le = Le;
    ExpectFields(file, {
        {0, Bytes(14, 1)},        {14, {0x3D, 0x5C, 0x12, 0xB7, 0, 0, 0x20, 0x71, 0x0B, 0, 0x07, 3, 0x01}},
        {44, {0x2F, 0x10, 3}},    {48 + 4, le(50.0f)},   {108 + 8, le(99.75f)},  {168, {2, 4}},
        {172 + 4, le(60.0f)},     {200, le(20.5f)},       {228 + 8, le(50.0f)},   {248 + 20 + 12, le(23.0f)},
        {388, {2}},               {412 + 4, le(100.0f)},  {432, le(1.25f)},       {436, le(-0.5f)},
        {440, {3, 2, 36}},        {444, le(0.8f)},        {448, {1}},             {450, {2, 4}},
        {452, {13, 2, 10}},       {473, {188}},           {476, le(1600.0f)},     {548, {188, 1, 0x01, 0x10, 1, 1, 1, 0}},
        {560, le(100.0f)},        {584, le(20.0f)},       {620 + 8, le(30.0f)},   {700, {0, 5, 5}},
        {812, {3, 2, 2, 2}},      {904, le(100.0f)},      {908, le(138.5f)},      {912, le(100.0f)},
        {920 + 4, le(1.5f)},      {940 + 4, le(100.0f)},  {960, {1}},             {964, le(95.5f)},
    });

    // A fresh page: load the file, every group shows its tick.
    ExpectLoadsIntoAFreshPage(path, files, kLinBox);
    EXPECT_EQ(Text(kPath), path);
}

TEST_F(ClonePage, ABadFileIsRefusedAndLeavesTheLoadedBlock) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const std::string good = Dir() + "/good.cf7";
    const Bytes file = ReadAndSave(good, files);
    ASSERT_EQ(file.size(), kFileSize);
    // Only the range group's present flag (group 0) is set.
    Bytes flags(14, 0);
    flags[0] = 1;
    ExpectFields(file, {{0, flags}});

    struct Case {
        const char* name;
        Bytes bytes;
        const char* key;
    };
    Bytes changedBlock = file;
    changedBlock[kFileHead + 500] ^= 0x01;
    Bytes shortFile(file.begin(), file.end() - 1);
    Bytes longFile = file;
    longFile.push_back(0);
    Bytes headerChanged = file;
    headerChanged[3] = 'X';
    headerChanged[30] = '9';
    const std::vector<Case> cases{{"changed", changedBlock, "err_file_checksum"},
                                  {"short", shortFile, "err_file_checksum"},
                                  {"long", longFile, "err_file_checksum"},
                                  {"empty", {}, "err_file_checksum"}};
    for (const Case& c : cases) {
        LoadFile(c.bytes, Dir() + "/" + c.name + ".cf7", files);
        EXPECT_EQ(BoxTexts().size(), 1u) << c.name;
        EXPECT_FALSE(Enabled(kWrite)) << c.name;
    }
    files.Answer(Dir() + "/missing/none.cf7");
    Press(kReadFile);
    EXPECT_EQ(BoxTexts().size(), 1u);
    // A header and time not as saved still load.
    LoadFile(headerChanged, Dir() + "/header.cf7", files);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Enabled(kWrite));
}

// --- writing -------------------------------------------------------------------------------

// Every group the page writes differs between the two instruments, so a
// writer that sent nothing would read back unequal; but for the work mode,
// which the multi-parameter group writes again, and the range, which the
// instrument sets to the work mode's default on every work mode write: the
// exact frames of those two writers are checked by the frame tests.
TEST_F(ClonePage, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    ASSERT_GE(run.writeFrames.size(), 2u);
    EXPECT_EQ(run.writeFrames[0], E(0));
    EXPECT_EQ(run.writeFrames[1], Identification());
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B7199u);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 20, 44);
}

TEST_F(ClonePage, WritingTheInformationGroupSendsItsFramesFromTheBlock) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kInfoBox, kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/info.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes block = BlockOf(file);
    sim_.ModifyState(0, MakeSecondInstrument);
    const std::vector<Frame> written = Write();
    Bytes tag(block.begin() + 492, block.begin() + 510);
    tag.push_back(block[534]);
    tag.push_back(block[535]);
    tag.push_back(block[536]);
    const Bytes message(block.begin() + 510, block.begin() + 534);
    const Bytes info(block.begin() + 452, block.begin() + 463);
    const Bytes range{block[473]};
    Bytes values{block[473]};
    for (const std::size_t at : {476u, 480u})
        for (int k = 3; k >= 0; --k) values.push_back(block[at + static_cast<std::size_t>(k)]);
    EXPECT_EQ(written, (std::vector<Frame>{E(0), Identification(), {44, range}, {35, values}, {18, tag},
                                           {19, {block[490], block[489], block[488]}}, {17, message}, {129, info}}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(LastProgressTotal(), 2 + 4);
}

// A table group's frames: the count, the points, the read-back of the
// function bytes, the switch and the closing sub-codes; the bytes a frame
// does not name keep what the frame before it left (the last point's).
TEST_F(ClonePage, WritingTheLinearisationSendsItsTableAndKeepsTheFramesTail) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kLinBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/lin.cf7", files).size(), kFileSize);
    const std::vector<Frame> written = Write();
    const Bytes lastPoint = PointBytes(100.0f, 99.75f);
    std::vector<Frame> expected{E(0), Identification(), TableFrame({0x02, 3, 0}, Bytes(15, 0))};
    const float collected[] = {0.0f, 50.0f, 100.0f}, calibration[] = {0.0f, 50.5f, 99.75f};
    for (std::uint8_t k = 0; k < 3; ++k)
        expected.push_back(TableFrame({0x04, k, 0}, PointBytes(collected[k], calibration[k])));
    expected.push_back(Cfg(0x00));
    // The instrument's 0x2F with bits 3 to 5 cleared and bit 0 set; its
    // second byte's bit 0 from the source's (0x10: clear).
    expected.push_back(TableFrame({0x00, 0x07, 0x10}, lastPoint));
    expected.push_back(TableFrame({0xFA, 0, 0}, lastPoint));
    expected.push_back(TableFrame({0xFF, 0, 0}, lastPoint));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(LastProgressTotal(), 3 + 5);
    EXPECT_EQ(sim_.StateOf(0).records.at("config/0")[0], 0x07);
}

// The prepared frame as the writers fill it: a frame sets the bytes it names
// and, for the maker's commands, the guard; every other byte keeps what the
// frame before it left there (first the identification read's request).
class Prepared {
public:
    using Named = std::vector<std::pair<std::size_t, Bytes>>;
    Prepared() : data_(64, 0) {
        const auto& id = korvane::GetImplementationSettings().identificationRequest;
        std::copy(id.begin(), id.end(), data_.begin());
    }
    Frame Send(std::uint8_t command, std::size_t count, const Named& named) {
        if (command >= 201 && command <= 204) {
            const auto& guard = korvane::GetImplementationSettings().guardPrefix;
            data_[0] = guard[0];
            data_[1] = guard[1];
        }
        for (const auto& [at, bytes] : named) std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<std::ptrdiff_t>(at));
        return {command, Bytes(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(count))};
    }

private:
    Bytes data_;
};

// One ClonePage03 group written from a block to the second instrument: the
// frames each writer sends, derived from the block's values and the bytes
// the second instrument reads back.
TEST_F(ClonePage, EachWriterSendsItsFramesFromTheBlock) {
    using Named = Prepared::Named;
    const Bytes zero4(4, 0);
    struct Second {
        std::uint8_t a, b, t;   // the function bytes and the pressure trim byte read back
    };
    struct Case {
        const char* name;
        int box;
        std::function<void(sim::DeviceState&)> source;
        std::function<std::vector<Frame>(const Bytes& block, const Second& second, Prepared& p)> frames;
    };
    // The source's function bytes: bits 0 to 2 switch linearisation,
    // temperature compensation and user trim.
    auto functions = [](std::uint8_t a, std::uint8_t b) {
        return [a, b](sim::DeviceState& s) { s.records["config/0"] = {a, b}; };
    };
    auto pressureTrim = [](std::uint8_t f) {
        return [f](sim::DeviceState& s) {
            prm::SetParameterIndex(s, 0x28, 0, f);
            prm::SetParameterIndex(s, 0x29, 0, 3);
            prm::SetParameterIndex(s, 0x2A, 0, 2);
            for (std::uint8_t k = 0; k < 5; ++k) {
                prm::SetParameterFloats(s, 0x2C, k, 1.5f + k, -2.0f - k);
                prm::SetParameterFloats(s, 0x2D, k, 3.25f + k, 4.5f + k);
                prm::SetParameterFloats(s, 0x2F, k, 5.75f + k, -6.0f + k);
            }
            prm::SetParameterFloats(s, 0x2E, 0, 0.125f, 8.0f);
        };
    };
    auto disable = [&](std::uint8_t mask) {
        return [mask](const Bytes&, const Second& sec, Prepared& p) {
            return std::vector<Frame>{p.Send(202, 5, {{2, {0x00, 0, 0}}}),
                                      p.Send(201, 20, {{2, {0x00, static_cast<std::uint8_t>(sec.a & mask), sec.b}}}),
                                      p.Send(201, 20, {{2, {0xFF, 0, 0}}})};
        };
    };
    // The pressure sensor trim's stages as the source's byte f picks them.
    auto trimFrames = [&](const Bytes& k, const Second& sec, Prepared& p) {
        const std::uint8_t f = k[812];
        std::vector<Frame> out;
        std::uint8_t t = sec.t;
        auto readT = [&] { out.push_back(p.Send(204, 5, {{2, {0x28, 0, 0}}})); };
        auto writeT = [&](std::uint8_t v) {
            t = v;
            out.push_back(p.Send(203, 20, {{2, {0x28, t, 0}}}));
        };
        auto close = [&](std::uint8_t sub) { out.push_back(p.Send(203, 20, {{2, {sub, 0, 0}}})); };
        auto point = [&](std::uint8_t sub, std::uint8_t i, std::size_t x, std::size_t y) {
            return Named{{2, {sub, i, 0, 0}}, {6, BlockFloat(k, x)}, {10, {0}}, {11, BlockFloat(k, y)}, {15, {0}},
                         {16, zero4}};
        };
        if (f & 0x01) {
            out.push_back(p.Send(203, 20, {{2, {0x29, k[813], 0}}}));
            // The points go through the host's request buffer: all 20 bytes
            // named, the prepared frame untouched.
            for (std::uint8_t i = 0; i < std::min<int>(k[813], 5); ++i) {
                Bytes d{0x2C, i, 0, 0};
                d = Cat(Cat(Cat(d, BlockFloat(k, 920 + 4u * i)), Cat(Bytes{0}, BlockFloat(k, 940 + 4u * i))),
                        Cat(Bytes{0}, zero4));
                out.push_back({203, Guarded(d)});
            }
            readT();
            writeT(static_cast<std::uint8_t>((t & 0xF1) | 0x01));
            close(0x38);
            close(0x37);
        } else {
            readT();
            writeT(t & 0xF0);
            close(0x37);
        }
        if (f & 0x02) {
            out.push_back(p.Send(203, 20, {{2, {0x2A, k[814], k[815]}}}));
            out.push_back(p.Send(203, 20, {{2, {0x2E, 0, 0, 0}}, {6, BlockFloat(k, 816)}, {10, {0}},
                                           {11, BlockFloat(k, 820)}, {15, {0}}, {16, zero4}}));
            const int n = std::min<int>(k[814], 5);
            for (std::uint8_t i = 0; i < n; ++i) out.push_back(p.Send(203, 20, point(0x2D, i, 824 + 4u * i, 844 + 4u * i)));
            for (std::uint8_t i = 0; i < n; ++i) out.push_back(p.Send(203, 20, point(0x2F, i, 864 + 8u * i, 868 + 8u * i)));
            readT();
            writeT(static_cast<std::uint8_t>((t & 0xF3) | 0x02));
            close(0x39);
            close(0x37);
        } else {
            readT();
            writeT(t & 0xF1);
            close(0x37);
        }
        return out;
    };
    const std::vector<Case> cases{
        {"work mode", kWorkModeBox, [](sim::DeviceState& s) { prm::SetParameterIndex(s, 0x1F, 0, 3); },
         [](const Bytes& k, const Second&, Prepared& p) {
             return std::vector<Frame>{p.Send(203, 20, {{2, {0x1F, k[700]}}})};
         }},
        {"dp sensor configuration", 13003,
         [](sim::DeviceState& s) {
             s.records["config/64"] = {4};
             s.records["config/65"] = {9};
             s.records["config/68"] = {0x00};
         },
         [](const Bytes& k, const Second&, Prepared& p) {
             return std::vector<Frame>{
                 p.Send(201, 20, {{2, {0x44, k[442], static_cast<std::uint8_t>(255 - k[442])}}}),
                 p.Send(201, 20, {{2, {0x40, k[440], 0}}}), p.Send(201, 20, {{2, {0x41, k[441], 0}}})};
         }},
        {"temperature compensation", 13004, functions(0x2F, 0x1C),
         [&](const Bytes& k, const Second& sec, Prepared& p) {
             const std::uint8_t a = k[168], c = k[169];
             const std::uint8_t e = static_cast<std::uint8_t>((c + 2) / 3);
             std::vector<Frame> out{p.Send(201, 20, {{2, {0x01, a, c}}})};
             for (std::uint8_t i = 0; i < a; ++i)
                 out.push_back(p.Send(201, 20, {{2, {0x0B, i, 0, 32}}, {6, BlockFloat(k, 172 + 4u * i)}, {10, {32}},
                                                {11, BlockFloat(k, 200 + 4u * i)}, {15, {0}}, {16, zero4}}));
             auto three = [&](std::size_t at) {
                 return Named{{5, {12}}, {6, BlockFloat(k, at)}, {10, {12}}, {11, BlockFloat(k, at + 4)}, {15, {12}},
                              {16, BlockFloat(k, at + 8)}};
             };
             for (std::uint8_t g = 0; g < e; ++g) {
                 Named n = three(228 + 12u * g);
                 n.insert(n.begin(), {2, {0x0C, g, 0}});
                 out.push_back(p.Send(201, 20, n));
             }
             for (std::uint8_t i = 0; i < a; ++i)
                 for (std::uint8_t g = 0; g < e; ++g) {
                     Named n = three(248 + 20u * i + 12u * g);
                     n.insert(n.begin(), {2, {0x0D, i, g}});
                     out.push_back(p.Send(201, 20, n));
                 }
             out.push_back(p.Send(201, 20, {{2, {0x08, 0, 0, 0}}, {6, BlockFloat(k, 432)}, {10, {0}},
                                            {11, BlockFloat(k, 436)}, {15, {0}}, {16, zero4}}));
             out.push_back(p.Send(202, 5, {{2, {0x00, 0, 0}}}));
             out.push_back(p.Send(201, 20, {{2, {0x00, static_cast<std::uint8_t>((sec.a & ~0x38) | 0x02),
                                                 static_cast<std::uint8_t>((sec.b & ~0x0C) | (k[45] & 0x0C))}},
                                            {5, Bytes(15, 0)}}));
             for (const std::uint8_t sub : {0xF9, 0xFE, 0xFF}) out.push_back(p.Send(201, 20, {{2, {sub}}, {3, Bytes(17, 0)}}));
             return out;
         }},
        {"user trim", 13005, functions(0x2F, 0x12),
         [&](const Bytes& k, const Second& sec, Prepared& p) {
             const std::uint8_t m = k[388];
             std::vector<Frame> out{p.Send(201, 20, {{2, {0x03, m, 0}}})};
             for (std::uint8_t i = 0; i < m; ++i)
                 out.push_back(p.Send(201, 20, {{2, {0x05, i, 0, 12}}, {6, BlockFloat(k, 392 + 4u * i)}, {10, {12}},
                                                {11, BlockFloat(k, 412 + 4u * i)}, {15, {0}}, {16, zero4}}));
             out.push_back(p.Send(202, 5, {{2, {0x00, 0, 0}}}));
             out.push_back(p.Send(201, 20, {{2, {0x00, static_cast<std::uint8_t>((sec.a & ~0x38) | 0x04),
                                                 static_cast<std::uint8_t>((sec.b & ~0x02) | (k[45] & 0x02))}}}));
             out.push_back(p.Send(201, 20, {{2, {0xFB, 0, 0}}}));
             out.push_back(p.Send(201, 20, {{2, {0xFF, 0, 0}}}));
             return out;
         }},
        {"linearisation off", kLinBox, functions(0x2E, 0x10), disable(0xC6)},
        {"temperature compensation off", 13004, functions(0x2D, 0x10), disable(0xC5)},
        {"user trim off", 13005, functions(0x2B, 0x10), disable(0xC3)},
        {"pressure sensor trim, both stages", 13008, pressureTrim(0x63), trimFrames},
        {"pressure sensor trim, both cleared", 13008, pressureTrim(0x50), trimFrames},
        {"pressure sensor trim, stage 2 alone", 13008, pressureTrim(0x02), trimFrames},
        {"multi-parameter", 13010,
         [](sim::DeviceState& s) {
             prm::SetParameterIndex(s, 0x1F, 0, 2);
             prm::SetParameterIndex(s, 0x20, 0, 3);
             prm::SetParameterIndex(s, 0x21, 0, 0);
             for (std::uint8_t k = 0; k < 5; ++k) {
                 prm::SetParameterFloats(s, 0x06, k, 10.0f + k, 20.5f + k);
                 prm::SetParameterFloats(s, 0x07, k, -1.0f - k, 0.25f * k);
             }
         },
         [&](const Bytes& k, const Second&, Prepared& p) {
             auto values = [&](std::uint8_t sub, int a, int b, int c) {
                 auto f = [&](int at) { return at < 0 ? zero4 : BlockFloat(k, static_cast<std::size_t>(at)); };
                 return p.Send(203, 20, {{2, {sub, 0, 0, 0}}, {6, f(a)}, {10, {0}}, {11, f(b)}, {15, {0}}, {16, f(c)}});
             };
             std::vector<Frame> out{p.Send(203, 20, {{2, {0x1F, k[700], 0, 0}}, {6, zero4}, {10, {0}}, {11, zero4},
                                                     {15, {0}}, {16, zero4}}),
                                    p.Send(203, 20, {{2, {0x22, k[548], k[549], static_cast<std::uint8_t>(k[551] | k[550]),
                                                          k[552], k[553], k[555], k[554], k[556], k[557], k[558]}}}),
                                    values(0x00, 560, 564, -1), values(0x01, 568, 572, -1),
                                    values(0x02, 576, 580, 584), values(0x03, 588, 592, 596),
                                    values(0x04, 600, 604, 608), values(0x05, 612, 616, -1),
                                    values(0x23, 704, 708, -1), values(0x24, 712, 716, -1),
                                    values(0x25, 720, 724, -1)};
             auto table = [&](std::uint8_t sub, std::uint8_t countSub, std::size_t countAt, std::size_t x, std::size_t y) {
                 for (std::uint8_t i = 0; i < std::min<int>(k[countAt], 5); ++i)
                     out.push_back(p.Send(203, 20, {{2, {sub, i, 0, 0}}, {6, BlockFloat(k, x + 4u * i)}, {10, {0}},
                                                    {11, BlockFloat(k, y + 4u * i)}, {15, {0}}, {16, zero4}}));
                 out.push_back(p.Send(203, 20, {{2, {countSub, k[countAt]}}, {4, Bytes(16, 0)}}));
             };
             table(0x06, 0x20, 701, 620, 640);
             table(0x07, 0x21, 702, 660, 680);
             return out;
         }},
        {"basic settings", 13011,
         [](sim::DeviceState& s) {
             s.records["alarm"] = {1};
             s.records["display"] = {3, 5, 0, 0};
         },
         [&](const Bytes& k, const Second&, Prepared& p) {
             return std::vector<Frame>{p.Send(34, 4, {{0, BlockFloat(k, 484)}}), p.Send(47, 1, {{0, {k[472]}}}),
                                       p.Send(163, 1, {{0, {k[448]}}}), p.Send(165, 4, {{0, {k[450], k[451], 0, 0}}}),
                                       p.Send(201, 20, {{2, {0x0A, 0, 0, 57}}, {6, BlockFloat(k, 444)}, {10, {0}},
                                                        {11, zero4}, {15, {0}}, {16, zero4}})};
         }},
    };
    uitest::FileDialogRecorder files;
    OpenPage();
    const sim::DeviceState first = sim_.StateOf(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first instrument afresh, at the address the host now talks to.
        sim_.ModifyState(0, [&](sim::DeviceState& s) {
            const auto identity = s.identity;
            s = first;
            s.identity = identity;
            c.source(s);
        });
        Tick({c.box});
        const Bytes file = ReadAndSave(Dir() + "/writer.cf7", files);
        ASSERT_EQ(file.size(), kFileSize);
        const Bytes block = BlockOf(file);
        // Every bit of the bytes the writers read back set, so that each
        // mask shows in what is written.
        sim_.ModifyState(0, [](sim::DeviceState& s) {
            MakeSecondInstrument(s);
            s.records["config/0"] = {0xFF, 0xF3};
            prm::SetParameterIndex(s, 0x28, 0, 0xFF);
        });
        const sim::DeviceState second = sim_.StateOf(0);
        const Bytes functionBytes = second.records.at("config/0");
        Prepared prepared;
        std::vector<Frame> expected{E(0), Identification()};
        for (Frame& f : c.frames(block, {functionBytes.at(0), functionBytes.at(1), prm::ParameterIndex(second, 0x28)},
                                 prepared))
            expected.push_back(std::move(f));
        EXPECT_EQ(Write(), expected);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    }
}

TEST_F(ClonePage, RefusalsComeBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/refuse.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);

    // A ticked group that was not read.
    ExpectWriteRefused({kRangeBox, kInfoBox}, "错误: \"仪表信息\"数据未读取!");
    // Nothing ticked.
    Tick({});
    Press(kWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("err_sel_clone_items")});
    // The confirmation declined.
    Tick({kRangeBox});
    Press(kWrite, IDNO);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_TRUE(Frames().empty());

    // Blocks of another manufacturer, device type, or without a device id.
    struct Case {
        Field change;
        const char* key;
        unsigned value;   // what the message names
    };
    for (const Case& c : {Case{{14, {0x3E, 0x5C}}, "err_file_manufacture", 0x5C3E},
                          Case{{16, {0x15, 0xB7}}, "err_file_device_type", 0xB715},
                          Case{{20, {0, 0, 0, 0}}, "err_file_long_address", 0},
                          Case{{20, {0xFF, 0xFF, 0xFF, 0}}, "err_file_long_address", 0xFFFFFF}}) {
        LoadChanged(file, {c.change}, Dir() + "/head.cf7", files);
        ASSERT_TRUE(Boxes().empty()) << c.key;
        Press(kWrite);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{korvane::CheckedFormat(Dict(c.key), {c.value})}) << c.key;
        EXPECT_TRUE(Frames().empty()) << c.key;
    }
}

// A write past the check of the read pictures has every page read its data
// afresh, however it ends: refused, declined or sent.  A ticked group not
// read stops it before that.  Entering the page again shows it: the enter
// reads what it reads on a first entry, or nothing.
TEST_F(ClonePage, EveryWriteAfterThePicturesCheckHasThePagesReadAfresh) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/afresh.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    WriteWhole(Dir() + "/other.cf7", WithChanges(file, kBlockSize, {{14, {0x3E}}}));   // another manufacturer
    Frames();
    struct Case {
        const char* name;
        std::function<void()> write;
        bool afresh;
    };
    const std::vector<Case> cases{
        {"group not read", [&] { Tick({kRangeBox, kInfoBox}); Press(kWrite); }, false},
        {"nothing ticked", [&] { Tick({}); Press(kWrite); }, true},
        {"declined", [&] { Tick({kRangeBox}); Press(kWrite, IDNO); }, true},
        {"block refused",
         [&] {
             Load(Dir() + "/other.cf7", files);
             Tick({kRangeBox});
             Press(kWrite);
         },
         true},
    };
    for (const Case& c : cases) {
        c.write();
        ASSERT_EQ(BoxTexts().size(), 1u) << c.name;
        EXPECT_TRUE(Frames().empty()) << c.name;
        pages_.OnMenuItemChosen(korvane::kSelectRoot);
        Enter();
        Settle();
        EXPECT_EQ(ReadFrames(), c.afresh ? enterFrames_ : std::vector<Frame>{}) << c.name;
    }
}

TEST_F(ClonePage, AnotherKindOfTransmitterIsRefusedBeforeAnyWriteFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/kind.cf7", files).size(), kFileSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records[std::string(mv::kIdentificationRecord)][2] = 0x08; });
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification()}));
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_NE(BoxTexts()[1].find("5C3D/B712/08"), std::string::npos) << BoxTexts()[1];
    EXPECT_NE(BoxTexts()[1].find("5C3D/B712/07"), std::string::npos) << BoxTexts()[1];

    // An instrument that answers in the HART 5 layout: its one-byte codes.
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        s.records[std::string(mv::kIdentificationRecord)][2] = 0x07;
        s.identity.hartRevision = 5;
    });
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification()}));
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_NE(BoxTexts()[1].find("003D/0012/07"), std::string::npos) << BoxTexts()[1];
}

TEST_F(ClonePage, AnUnansweredPollOrIdentificationEndsTheWriteBeforeAnyWriteFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/poll.cf7", files).size(), kFileSize);
    struct Case {
        int command;
        const char* key;
        std::vector<Frame> frames;   // each tried three times
    };
    for (const Case& c : {Case{0, "err_poll_transmitter", {E(0), E(0), E(0)}},
                          Case{202, "send_failed", {E(0), Identification(), Identification(), Identification()}}}) {
        sim_.SetFault(0, c.command, sim::Fault{sim::FaultKind::ResponseCode, 6});
        EXPECT_EQ(Write(), c.frames) << c.key;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict(c.key)})) << c.key;
        sim_.ClearFaults();
    }
}

TEST_F(ClonePage, AGroupFailingMidRunShowsItsCrossAndSendFailedOnce) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox, kInfoBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/fail.cf7", files).size(), kFileSize);
    sim_.SetFault(0, 19, sim::Fault{sim::FaultKind::ResponseCode, 6});
    const auto frames = Commands(Write());
    // 19 is tried three times; the message and the construction record never follow.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 19), 3);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 17), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("send_failed")}));
}

// A point the instrument refuses in the middle of its table: the point is
// tried three times, no later frame of the table or of a later group
// follows, the group shows the cross and the write one failure message.
TEST_F(ClonePage, ARefusedPointEndsItsTableWithTheCrossAndOneMessage) {
    constexpr int kLinRead = 13047, kLinWrite = 13055, kDpWrite = 13054, kInfoWrite = 13060;
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kLinBox, kInfoBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/refused.cf7", files).size(), kFileSize);
    // Sub-command 0x04 (a linearisation point), index 1.
    sim_.SetFault(0, 201, sim::RequestMatch{{{2, 0x04}, {3, 1}}}, sim::Fault{sim::FaultKind::ResponseCode, 6});
    const std::vector<Frame> written = Write();
    const Frame refused = TableFrame({0x04, 1, 0}, PointBytes(50.0f, 50.5f));
    EXPECT_EQ(written, (std::vector<Frame>{E(0), Identification(), TableFrame({0x02, 3, 0}, Bytes(15, 0)),
                                           TableFrame({0x04, 0, 0}, PointBytes(0.0f, 0.0f)), refused, refused,
                                           refused}));
    // The new instrument holds the new count with the first point only.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"),
                                                    Dict("send_failed") + "\nThe instrument took 1 of 3 points: its "
                                                                          "table is incomplete. Writing the group "
                                                                          "again completes it."}));
    auto bitmap = [&](int id) {
        auto* picture = dynamic_cast<CStatic*>(Control(id));
        return picture != nullptr ? picture->GetBitmap() : HBITMAP{};
    };
    // The cross: neither the tick of the group's read nor the blank of a
    // group not written; the information group was never reached.
    EXPECT_NE(bitmap(kLinWrite), bitmap(kLinRead));
    EXPECT_NE(bitmap(kLinWrite), bitmap(kDpWrite));
    EXPECT_EQ(bitmap(kInfoWrite), bitmap(kDpWrite));
}

TEST_F(ClonePage, AnImplausibleTableIsRefusedWithoutItsFramesAndOneMessage) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        // Collected linearisation pressures that fall, then rise.
        sim::linetrim::LineTrim line = sim::linetrim::ReadLineTrim(s);
        line.points = {{10.0f, 0.0f}, {5.0f, 50.0f}, {20.0f, 100.0f}};
        sim::linetrim::WriteLineTrim(s, line);
        s.records["config/0"] = {0x2F, 0x10};
    });
    Tick({kLinBox, kInfoBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/order.cf7", files).size(), kFileSize);
    const auto frames = Commands(Write());
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 201), 0);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 18), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"),
                                                    Dict("err_linearization_coll_press_unreasonable"),
                                                    Dict("send_failed")}));
}

// A user trim count outside 2 to 5 is refused like the other tables: no
// frame of its group, after the groups before it were written.
TEST_F(ClonePage, AnImplausibleUserTrimCountSendsNoFrameOfItsGroup) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) { s.records["config/3"] = {9}; });
    Tick({kLinBox, 13005});
    ASSERT_EQ(ReadAndSave(Dir() + "/user.cf7", files).size(), kFileSize);
    std::vector<std::uint8_t> subs;
    for (const Frame& f : Write())
        if (f.command == 201 && f.data.size() > 2) subs.push_back(f.data[2]);
    EXPECT_EQ(subs, (std::vector<std::uint8_t>{0x02, 0x04, 0x04, 0x04, 0x00, 0xFA, 0xFF}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("err_user_pts_unreason"),
                                                    Dict("send_failed")}));
}

// --- screenshots ---------------------------------------------------------------------------

class CloneShots : public ClonePage, public ::testing::WithParamInterface<std::string> {};
TEST_P(CloneShots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox});
    Press(kRead);
    ExpectRangeShot("clone-" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, CloneShots, ::testing::Values("CN", "EN"));

}  // namespace clone_page_test
