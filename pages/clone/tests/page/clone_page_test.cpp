// ClonePage03 as the program runs it against the simulated B712
// multi-parameter transmitter: the enter, the read of the groups with their
// exact requests, the clone file, and the write to a second instrument at
// polling address 0 (the same simulated device given another identity and
// other settings) that reads back equal; every refusal before its frames.
#include "clone_page_fixture.h"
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
    s.tag = "OTHER";
    s.descriptor = "OTHER ONE";
    s.date = {1, 1, 100};
}

class ClonePage : public CloneFixture {
protected:
    ClonePage() {
        groupBoxes_ = {13000, 13003, 13002, 13004, 13005, 13008, 13007, 13010, 13011, 13009, 13022, 13012, 13013, 13014};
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
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed")});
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
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed")});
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

TEST_F(ClonePage, ReadAndSaveWritesTheFileThatLoadsIntoAFreshPage) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const std::string path = Dir() + "/round.cf7";
    const Bytes file = ReadAndSave(path, files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 25), "TORVAX H91CT3 Clone File.");
    EXPECT_EQ(file[25], 0);
    EXPECT_EQ(file[43 + 16], 0x12);   // device type B712, little-endian
    EXPECT_EQ(file[43 + 17], 0xB7);
    EXPECT_EQ(Sum(file, 43, kBlockSize), file[1095] | file[1096] << 8 | file[1097] << 16 | file[1098] << 24);
    EXPECT_EQ(files.Requests().front().fileName, "H91CT3_" + std::to_string(mv::kCloneDeviceId));
    EXPECT_TRUE(Enabled(kWrite));
    // The block against its layout: what the simulated instrument holds,
    // where the layout puts it, little-endian.
    struct Field {
        std::size_t offset;
        Bytes bytes;
    };
    auto le = [](float f) {
        Bytes b = FloatBytes(f);
        std::reverse(b.begin(), b.end());
        return b;
    };
    const std::vector<Field> layout{
        {0, Bytes(14, 1)},        {14, {0x3D, 0x5C, 0x12, 0xB7, 0, 0, 0x20, 0x71, 0x0B, 0, 0x07, 3, 0x01}},
        {44, {0x2F, 0x10, 3}},    {48 + 4, le(50.0f)},   {108 + 8, le(99.75f)},  {168, {2, 4}},
        {172 + 4, le(60.0f)},     {200, le(20.5f)},       {228 + 8, le(50.0f)},   {248 + 20 + 12, le(23.0f)},
        {388, {2}},               {412 + 4, le(100.0f)},  {432, le(1.25f)},       {436, le(-0.5f)},
        {440, {3, 2, 36}},        {444, le(0.8f)},        {448, {1}},             {450, {2, 4}},
        {452, {13, 2, 10}},       {473, {188}},           {476, le(1600.0f)},     {548, {188, 1, 0x01, 0x10, 1, 1, 1, 0}},
        {560, le(100.0f)},        {584, le(20.0f)},       {620 + 8, le(30.0f)},   {700, {0, 5, 5}},
        {812, {3, 2, 2, 2}},      {904, le(100.0f)},      {908, le(138.5f)},      {912, le(100.0f)},
        {920 + 4, le(1.5f)},      {940 + 4, le(100.0f)},  {960, {1}},             {964, le(95.5f)},
    };
    for (const Field& f : layout)
        EXPECT_EQ(Bytes(file.begin() + 43 + static_cast<std::ptrdiff_t>(f.offset),
                        file.begin() + 43 + static_cast<std::ptrdiff_t>(f.offset + f.bytes.size())),
                  f.bytes)
            << "block offset " << f.offset;

    // A fresh page: load the file, every group shows its tick.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    Tick({});
    files.Answer(path);
    Press(kReadFile);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(kPath), path);
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_EQ(BoxOf(kLinBox)->GetCheck(), BST_CHECKED);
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
    EXPECT_EQ(Bytes(file.begin() + 43, file.begin() + 43 + 14), flags);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* key;
    };
    Bytes changedBlock = file;
    changedBlock[43 + 500] ^= 0x01;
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
        const std::string path = Dir() + "/" + c.name + ".cf7";
        WriteWhole(path, c.bytes);
        files.Answer(path);
        Press(kReadFile);
        EXPECT_EQ(BoxTexts().size(), 1u) << c.name;
        EXPECT_FALSE(Enabled(kWrite)) << c.name;
    }
    files.Answer(Dir() + "/missing/none.cf7");
    Press(kReadFile);
    EXPECT_EQ(BoxTexts().size(), 1u);
    // A header and time not as saved still load.
    const std::string header = Dir() + "/header.cf7";
    WriteWhole(header, headerChanged);
    files.Answer(header);
    Press(kReadFile);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Enabled(kWrite));
}

// --- writing -------------------------------------------------------------------------------

TEST_F(ClonePage, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, files, Dir());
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
    const Bytes block(file.begin() + 43, file.begin() + 43 + kBlockSize);
    sim_.ModifyState(0, MakeSecondInstrument);
    Frames();
    Press(kWrite);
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
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Identification(), {44, range}, {35, values}, {18, tag},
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
    Frames();
    Press(kWrite);
    auto frame = [](Bytes head, const Bytes& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return Frame{201, Guarded(head)};
    };
    auto point = [](float collected, float calibration) {
        return Cat(Cat(Bytes{12}, FloatBytes(collected)), Cat(Cat(Bytes{12}, FloatBytes(calibration)), Bytes(5, 0)));
    };
    const Bytes lastPoint = point(100.0f, 99.75f);
    std::vector<Frame> expected{E(0), Identification(), frame({0x02, 3, 0}, Bytes(15, 0))};
    const float collected[] = {0.0f, 50.0f, 100.0f}, calibration[] = {0.0f, 50.5f, 99.75f};
    for (std::uint8_t k = 0; k < 3; ++k) expected.push_back(frame({0x04, k, 0}, point(collected[k], calibration[k])));
    expected.push_back(Cfg(0x00));
    // The instrument's 0x2F with bits 3 to 5 cleared and bit 0 set; its
    // second byte's bit 0 from the source's (0x10: clear).
    expected.push_back(frame({0x00, 0x07, 0x10}, lastPoint));
    expected.push_back(frame({0xFA, 0, 0}, lastPoint));
    expected.push_back(frame({0xFF, 0, 0}, lastPoint));
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(LastProgressTotal(), 3 + 5);
    EXPECT_EQ(sim_.StateOf(0).records.at("config/0")[0], 0x07);
}

TEST_F(ClonePage, RefusalsComeBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/refuse.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);

    // A ticked group that was not read.
    Tick({kRangeBox, kInfoBox});
    Frames();
    Press(kWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: \"仪表信息\"数据未读取!"});
    EXPECT_TRUE(Frames().empty());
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
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        const char* key;
    };
    for (const Case& c : {Case{14, {0x3E, 0x5C}, "err_file_manufacture"}, Case{16, {0x15, 0xB7}, "err_file_device_type"},
                          Case{20, {0, 0, 0, 0}, "err_file_long_address"},
                          Case{20, {0xFF, 0xFF, 0xFF, 0}, "err_file_long_address"}}) {
        Bytes changed = file;
        std::copy(c.bytes.begin(), c.bytes.end(), changed.begin() + 43 + static_cast<std::ptrdiff_t>(c.at));
        Reseal(changed, kBlockSize);
        const std::string path = Dir() + "/head.cf7";
        WriteWhole(path, changed);
        files.Answer(path);
        Press(kReadFile);
        ASSERT_TRUE(Boxes().empty()) << c.key;
        Press(kWrite);
        ASSERT_EQ(BoxTexts().size(), 1u) << c.key;
        EXPECT_EQ(BoxTexts()[0].substr(0, 10), Dict(c.key).substr(0, 10)) << c.key;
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
    Bytes file = ReadAndSave(Dir() + "/afresh.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    file[43 + 14] = 0x3E;   // another manufacturer
    Reseal(file, kBlockSize);
    WriteWhole(Dir() + "/other.cf7", file);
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
             files.Answer(Dir() + "/other.cf7");
             Press(kReadFile);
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
    Frames();
    Press(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Identification()}));
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_NE(BoxTexts()[1].find("5C3D/B712/08"), std::string::npos) << BoxTexts()[1];
    EXPECT_NE(BoxTexts()[1].find("5C3D/B712/07"), std::string::npos) << BoxTexts()[1];

    // An instrument that answers in the HART 5 layout: its one-byte codes.
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        s.records[std::string(mv::kIdentificationRecord)][2] = 0x07;
        s.identity.hartRevision = 5;
    });
    Frames();
    Press(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Identification()}));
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
        Frames();
        Press(kWrite);
        EXPECT_EQ(Frames(), c.frames) << c.key;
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
    Frames();
    Press(kWrite);
    const auto frames = Commands(Frames());
    // 19 is tried three times; the message and the construction record never follow.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 19), 3);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 17), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("send_failed")}));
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
    Frames();
    Press(kWrite);
    const auto frames = Commands(Frames());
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
    Frames();
    Press(kWrite);
    std::vector<std::uint8_t> subs;
    for (const Frame& f : Frames())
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
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("clone-" + GetParam() + ".png")));
}
INSTANTIATE_TEST_SUITE_P(Languages, CloneShots, ::testing::Values("CN", "EN"));

}  // namespace clone_page_test
