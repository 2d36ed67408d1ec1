// ClonePage12 through the real host against the simulated H518 level
// transmitter (B713 with a magnet float and a second float): the enter by
// command 15 alone, the read of the six groups with its question and its
// fixed total, the 312-byte block, and the checks of a loaded file.
#include "clone_h518_groups.h"
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clonelvl.h"
#include "sim/level73k5_profile.h"
#include "sim/linetrim_table.h"


#include <cstdio>
#include <cstring>
#include <filesystem>

namespace clone_page12_test {

using namespace clone_page_fixture;
namespace lvl = sim::clonelvl;

constexpr int kMagnetBox = 13003, kRangeBox = 13002, kFloat2Box = 13000, kUserTrimBox = 13004, kBasicBox = 13005,
              kInfoBox = 13008;
constexpr std::size_t kBlockSize = 312, kFileSize = 26 + 17 + 312 + 4;


class ClonePage12 : public CloneFixture {
protected:
    ClonePage12() {
        groupBoxes_ = {kMagnetBox, kRangeBox, kFloat2Box, kUserTrimBox, kBasicBox, kInfoBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage12", lvl::kH518ProfileName.data(), "5C3DB71301A0B.men", std::move(language)}, 15, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-12"); }
};

// The enter sends command 15 alone: no handshake, no function flags.
TEST_F(ClonePage12, EntersByTheRangeReadAlone) {
    OpenPage();
    EXPECT_EQ(enterFrames_, std::vector<Frame>{E(15)});
    EXPECT_EQ(LastProgressTotal(), 1);
    EXPECT_EQ(Text(13071), "Magnet characteristic");
    EXPECT_EQ(Text(13070), "Second float");
    EXPECT_TRUE(Enabled(kRead));
    EXPECT_FALSE(Enabled(kWrite));
}

// The question first; then the start (with the range) and the six groups in
// the order of the dialog's rows, the user trim always eleven points; the
// host's total is 36 whatever is ticked.
TEST_F(ClonePage12, ReadingEveryGroupSendsTheGroupsInRowOrder) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), Identification(), E(15)};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({Parameter(1), Parameter(2), E(146)});
    add({E(14), E(15)});
    add({Parameter(7), Parameter(8), Parameter(9), Parameter(10), Parameter(11)});
    add({Cfg(0x03)});
    for (std::uint8_t i = 0; i < 11; ++i) add({Cfg(0x05, i)});
    add({E(162), E(164), Parameter(5), Parameter(6), E(239)});
    add({E(128), E(12), E(13), E(16), E(172)});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_read_orig_transmitter"),
                                                    Dict("note_read_clone_parameters_ok")}));
    EXPECT_EQ(LastProgressTotal(), 36);
    EXPECT_TRUE(Enabled(kWrite));

    // One group: the same total.
    Tick({kRangeBox});
    Frames();
    Press(kRead);
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Cfg(0x00), Identification(), E(15), E(14), E(15)}));
    EXPECT_EQ(LastProgressTotal(), 36);
}

// No to the question: nothing sent, the host never busy, the block and the
// write button as they were.
TEST_F(ClonePage12, NoToTheQuestionStartsNothing) {
    OpenPage();
    Tick({kRangeBox});
    Frames();
    const auto totalBefore = LastProgressTotal();
    Press(kRead, IDNO);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_orig_transmitter")});
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(LastProgressTotal(), totalBefore);
    EXPECT_FALSE(Enabled(kWrite));
    // Nothing ticked: its own message, and no question.
    Tick({});
    Press(kRead);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("err_select_clone_param")});
    EXPECT_TRUE(Frames().empty());
}

// A user trim point the instrument refuses ends the read there: no later
// point, no later group, "send_failed", and the write stays disabled.
TEST_F(ClonePage12, AFailedPointEndsTheRead) {
    OpenPage();
    Tick({kMagnetBox, kUserTrimBox, kInfoBox});
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        s.records.erase(sim::linetrim::PointRecord(sim::linetrim::kUserTrimPointSub, 4));
    });
    Frames();
    Press(kRead);
    const auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), Cfg(0x05, 4));
    EXPECT_EQ(std::count(frames.begin(), frames.end(), Cfg(0x05, 5)), 0);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), E(128)), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_read_orig_transmitter"), Dict("send_failed") + "\nThe instrument refused command 202: Invalid selection (response code 2)."}));
    EXPECT_FALSE(Enabled(kWrite));
}

// The file: 359 bytes, the header NUL-padded, the name with the device id,
// and every field where the layout puts it.
// A name typed without the extension is saved as a clone file, with it,
// so that the open dialog (which lists clone files only) finds it; the path
// stays in the path field.
TEST_F(ClonePage12, ANameWithoutTheExtensionIsSavedWithItAndItsPathStays) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const std::string bare = Dir() + "/range";
    std::filesystem::remove(bare);
    std::filesystem::remove(bare + ".cf7");
    files.Answer(bare);
    Press(kReadAndSave);
    EXPECT_FALSE(std::filesystem::exists(bare));
    EXPECT_EQ(ReadWhole(bare + ".cf7").size(), kFileSize);
    EXPECT_EQ(Text(kPath), bare + ".cf7");
    EXPECT_TRUE(Enabled(kWrite));
}

TEST_F(ClonePage12, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/all.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 26), [] {
        Bytes h(26, 0);
        const std::string text = "TORVAX H518 Clone File.";
        std::copy(text.begin(), text.end(), h.begin());
        return h;
    }());
    EXPECT_EQ(files.Requests().front().fileName, "H518-" + std::to_string(lvl::kH518DeviceId));
    const auto text8 = [](const char* t) {
        Bytes b(8, ' ');
        std::copy(t, t + std::strlen(t), b.begin());
        return b;
    };
    const std::vector<Field> layout{
        {0, Bytes(6, 1)},
        {6, {0x3D, 0x5C, 0x13, 0xB7, 0, 0, 0xA0, 0x71, 0x0B, 0, 0x01, lvl::kH518SoftwareRevision, 0x02, 0x02}},
        {20, {0xC5, 0x73, 0, 0, 0, 49, 0, 0}},   {28, Le(2000.0f)},   {32, Le(0.0f)},      {36, Le(2.0f)},
        {40, {0x41, 0xDD, 0x0A, 0}},            {86, {16, 12, 126}}, {89, Bytes(3, 0)},   {92, Le(6000.0f)},
        {96, Le(0.0f)},                         {100, Bytes(12, 0)}, {112, {1, 5, 1, 1, 0, 1, 0}},
        {120, Le(50.0f)},                       {124, Le(20.0f)},    {128, Le(100.0f)},   {132, Le(1900.0f)},
        {136, Le(0.0f)},                        {140, Le(1000.0f)},  {144, Le(50.0f)},    {148, Le(0.0f)},
        {152, Le(0.0f)},                        {156, {0, 0, 0, 160}}, {160, {0xB0, 0x04, 0, 0}},
        {164, {0x1E, 0, 0, 0}},                 {168, {0xF4, 0x01, 0, 0}}, {172, {0, 192, 1}}, {175, {0}},
        {176, {2, 1, 0, 2}},                    {180, text8("ZHANG")}, {188, {24, 2, 4, 25, 5, 9}},
        {194, text8("DP-0815")},                {202, {0x12, 0x40}}, {296, {12, 33, 26, 26, 26, 0, 0, 0}},
        {304, Le(1000.0f)},                     {308, {253, 0, 0, 0}},
    };
    ExpectFields(file, layout);
    // The user trim: the count, then the points as the instrument holds them.
    const Bytes block = BlockOf(file);
    const int count = block[204];
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 11);
}

// A read with only the information ticked still fills the start's fields,
// and the flags say which groups were ticked.
TEST_F(ClonePage12, AReadOfOneGroupFillsTheStartsFields) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kInfoBox});
    const Bytes file = ReadAndSave(Dir() + "/info.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    ExpectFields(file, {{0, {0, 0, 0, 0, 0, 1}},
                        {25, {49}},
                        {28, Le(2000.0f)},
                        {202, {0x12, 0x40}},
                        // Never read: the second float's parameters stay 0.
                        {136, Bytes(20, 0)}});
}

// A loaded file ticks and enables exactly the groups it holds; each of the
// block checks refuses before any frame, with its message.
TEST_F(ClonePage12, ALoadedFileGatesTheBoxesAndTheChecksRefuseBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/checks.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);

    LoadChanged(file, {{0, {1, 0, 0, 0, 0, 1}}}, Dir() + "/flags.cf7", files);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Enabled(kWrite));
    for (const int box : groupBoxes_) {
        const bool held = box == kMagnetBox || box == kInfoBox;
        EXPECT_EQ(BoxOf(box)->GetCheck(), held ? BST_CHECKED : BST_UNCHECKED) << box;
        EXPECT_EQ(Enabled(box), held) << box;
    }

    struct Case {
        const char* what;
        Field change;
        const char* key;
        std::uint32_t value;
    };
    const std::vector<Case> cases{
        {"percent", {25, {57}}, "err_file_pv_unit", 57},
        {"another maker", {6, {0x3E, 0x5C}}, "err_file_manufacture", 0x5C3E},
        {"the 73K5", {8, {0xC5, 0x73}}, "err_file_device_type", 0x73C5},
        {"no device id", {12, {0, 0, 0, 0}}, "err_file_long_address", 0},
        {"the broadcast id", {12, {0xFF, 0xFF, 0xFF, 0}}, "err_file_long_address", 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadChanged(file, {c.change}, Dir() + "/check.cf7", files);
        ASSERT_TRUE(Boxes().empty());
        std::array<char, 256> expected{};
        std::snprintf(expected.data(), expected.size(), Dict(c.key).c_str(), static_cast<unsigned>(c.value));
        ExpectWriteRefused({kRangeBox}, expected.data());
    }
}

// A ticked group that was not read is refused by its own key, before any
// frame.
TEST_F(ClonePage12, AnUnreadGroupIsRefusedByItsKey) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/range.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    struct Case {
        int box;
        const char* key;
    };
    const std::vector<Case> cases{{kMagnetBox, "err_magn_charac_data_invalid"},
                                  {kFloat2Box, "err_float2_data_invalid"},
                                  {kUserTrimBox, "err_user_trim_data_invalid"},
                                  {kBasicBox, "err_basic_setup_data_invalid"},
                                  {kInfoBox, "err_information_data_invalid"}};
    for (const Case& c : cases) ExpectWriteRefused({kRangeBox, c.box}, Dict(c.key));
}

// --- writing ---------------------------------------------------------------------------------

// The second instrument: another device id and other values in every group.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B71B0;
    for (const char* record : {"value/1", "value/2", "value/7", "value/8", "value/9", "value/10", "value/11",
                               "value/5", "value/6"})
        s.records[record] = FloatBytes(3.0f);
    s.records[std::string(sim::level73k5::kSensorBlockRecord)] = Bytes(16, 0);
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {1};
    SetOtherInformation(s);
}

// Every group written to a second instrument reads back equal.
TEST_F(ClonePage12, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, clone_h518_groups::H518WrittenGroups(), files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(run.writeProgressTotal, 46);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

// The magnet characteristic and the second float, frame by frame: the
// record's words high byte first, the function mode's bit 6 from the block
// over what the new transmitter holds (the frame's other bytes as the
// record left them), the lengths in millimetres whatever the range unit,
// the second float in the block's range unit.
TEST_F(ClonePage12, TheMagnetAndSecondFloatWritersSendTheirFrames) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        s.records[std::string(sim::level73k5::kSensorBlockRecord)] = {0, 0, 1, 2, 3, 4, 0x12, 0x34, 0x56, 0x78,
                                                                       0x9A, 0xBC, 5, 6, 7, 0};
        s.records["config/0"] = {0x12, 0x40};
        s.records[std::string(sim::level73k5::kPvRecord)][2] = 48;   // cm
    });
    Tick({kMagnetBox, kFloat2Box});
    const Bytes block = ReadBlock(Dir() + "/magnet.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    EXPECT_EQ(Sub(block, 160, 4), (Bytes{0x34, 0x12, 0, 0}));
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/0"] = {0x05, 0x83}; });
    const std::vector<Frame> sent = Write();
    const Bytes record{1, 2, 3, 4, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 5, 6, 7, 0};
    Bytes mode{0x00, 0x05, 0xC3};   // 0x83 with the block's bit 6 (0x40 set)
    mode.insert(mode.end(), record.begin() + 3, record.end());
    mode.resize(18, 0);
    std::vector<Frame> expected{E(0), Identification(), {147, Guarded(record)}, Cfg(0x00), {201, Guarded(mode)},
                                {201, Guarded({0xFF, 0, 0, 4, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 5, 6, 7, 0, 0, 0, 0, 0})},
                                {145, Guarded(Join({{1, 49}, BlockFloat(block, 120)}))},
                                {145, Guarded(Join({{2, 49}, BlockFloat(block, 124)}))}};
    for (std::uint8_t p = 7; p <= 11; ++p)
        expected.push_back({145, Guarded(Join({{p, 48}, BlockFloat(block, 136 + 4u * (p - 7))}))});
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(sim_.StateOf(0).records.at("config/0"), (Bytes{0x05, 0xC3}));
}

// The range and the information by the shared writers, frame by frame
// from this page's offsets: the serial number first, the construction
// codes back in their reply order.
TEST_F(ClonePage12, TheRangeAndInformationFramesComeFromThePagesOffsets) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox, kInfoBox});
    const Bytes b = ReadBlock(Dir() + "/info.cf7", files);
    ASSERT_EQ(b.size(), kBlockSize);
    const std::vector<Frame> sent = Write();
    const Bytes range = Join({{b[25]}, BlockFloat(b, 28), BlockFloat(b, 32)});
    const Bytes tag = Join({Sub(b, 44, 18), Sub(b, 86, 3)});
    const Bytes codes = Join({{b[112], b[113], b[115], b[116], b[117], b[118], b[114]}, Bytes(4, 0)});
    EXPECT_EQ(sent, (std::vector<Frame>{E(0), Identification(), {49, {b[22], b[21], b[20]}}, {44, {b[25]}},
                                            {35, range}, {18, tag}, {19, {b[42], b[41], b[40]}}, {17, Sub(b, 62, 24)},
                                            {129, codes}, {173, Sub(b, 180, 22)}}));
}

// A group failing half way: "send_failed" once, the later groups unsent;
// afterwards the boxes of the groups the block holds are enabled, the
// others and select all disabled.
TEST_F(ClonePage12, AFailedGroupEndsTheWriteAndTheBlockGatesTheBoxes) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kMagnetBox, kFloat2Box, kInfoBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/fail.cf7", files).size(), kFileSize);
    sim_.SetFault(0, 145, sim::Fault{sim::FaultKind::ResponseCode, 6});
    const auto frames = Write();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.command == 145; }), 3);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.command == 18; }), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("send_failed")}));
    for (const int box : groupBoxes_)
        EXPECT_EQ(Enabled(box), box == kMagnetBox || box == kFloat2Box || box == kInfoBox) << box;
    EXPECT_FALSE(Enabled(kSelectAll));
    for (const int id : {kRead, kReadAndSave, kReadFile, kWrite}) EXPECT_TRUE(Enabled(id)) << id;
}

// A user trim point count outside 2 to 11 fails its group before any frame
// of it, with its message and no final one; the range before it is written.
TEST_F(ClonePage12, AnImplausibleUserTrimCountSendsNoFrameOfItsGroup) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox, kUserTrimBox});
    const Bytes file = ReadAndSave(Dir() + "/count.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    for (const std::uint8_t count : {1, 12}) {
        LoadChanged(file, {{204, {count}}}, Dir() + "/count12.cf7", files);
        ASSERT_TRUE(Boxes().empty());
        const auto frames = Write();
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.command == 201; }), 0)
            << int(count);
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.command == 35; }), 1)
            << int(count);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("err_user_pts_unreason")}))
            << int(count);
    }
}

class Clone12Shots : public ClonePage12, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone12Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox});
    Press(kRead);
    ExpectRangeShot("clone12-" + GetParam() + ".png", {.rangeBox = kRangeBox});
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone12Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page12_test
