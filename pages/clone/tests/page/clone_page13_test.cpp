// ClonePage13 through the real host against the simulated float-type
// flowmeter on its H6137 firmware (B712): the read of the five groups with
// the question and the fixed total, the 348-byte block with the flow
// characteristic and the 16-point flow trim, and the checks of a file.
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clonelvl.h"

#include <cstdio>
#include <filesystem>

namespace clone_page13_test {

using namespace clone_page_fixture;
namespace lvl = sim::clonelvl;

constexpr int kCharacteristicBox = 13003, kRangeBox = 13002, kFlowTrimBox = 13004, kBasicBox = 13005, kInfoBox = 13008;
constexpr std::size_t kBlockSize = 348, kFileSize = 26 + 17 + 348 + 4;


class ClonePage13 : public CloneFixture {
protected:
    ClonePage13() {
        groupBoxes_ = {kCharacteristicBox, kRangeBox, kFlowTrimBox, kBasicBox, kInfoBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage13", lvl::kH6137ProfileName.data(), "5C3DB71207A3B.men", std::move(language)}, 15, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-13"); }
    std::string Formatted(const char* key, unsigned value) {
        std::array<char, 256> text{};
        std::snprintf(text.data(), text.size(), Dict(key).c_str(), value);
        return text.data();
    }
};

TEST_F(ClonePage13, EntersByTheRangeReadAlone) {
    OpenPage();
    EXPECT_EQ(enterFrames_, std::vector<Frame>{E(15)});
    EXPECT_EQ(Text(13071), "Flow characteristic");
    EXPECT_EQ(Text(13073), "Flow trim");
    EXPECT_EQ(Control(13000), nullptr);
    EXPECT_EQ(Control(13009), nullptr);
}

// The start with the range, then the five groups; the flow trim always
// reads its sixteen points; the host's total is 41.
TEST_F(ClonePage13, ReadingEveryGroupSendsTheGroupsInIndexOrder) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), Identification(), E(15)};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({Parameter(1), Parameter(0)});
    add({E(14), E(15)});
    add({Cfg(0x03)});
    for (std::uint8_t i = 0; i < 16; ++i) add({Cfg(0x05, i)});
    add({E(138), E(162), E(164), Cfg(0x0A), E(239)});
    add({E(128), E(12), E(13), E(16), E(172)});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_read_orig_transmitter"),
                                                    Dict("note_read_clone_parameters_ok")}));
    EXPECT_EQ(LastProgressTotal(), 41);
    EXPECT_TRUE(Enabled(kWrite));
}

TEST_F(ClonePage13, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/all.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    // The H518 header, as the page has always written it.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 24), std::string("TORVAX H518 Clone File.") + '\0');
    EXPECT_EQ(files.Requests().front().fileName, "H6137-" + std::to_string(lvl::kH6137DeviceId));
    EXPECT_EQ(Text(kPath), Dir() + "/all.cf7");
    const std::vector<Field> layout{
        {0, {1, 1, 1, 1, 1, 0}},
        {6, {0x3D, 0x5C, 0x12, 0xB7, 0, 0, 0xA3, 0x72, 0x0B, 0, 0x07, lvl::kH6137SoftwareRevision, 0x04, 0x04}},
        {20, {0x07, 0x16, 0, 0, 19, 0, 0, 0}}, {28, Le(40.0f)},     {32, Le(0.0f)},     {36, Le(2.0f)},
        {92, Le(60.0f)},                       {96, Le(0.0f)},      {100, {57, 0, 0, 0}}, {104, Le(105.0f)},
        {108, {57, 0, 0, 0}},                  {112, Le(-2.0f)},    {116, {1, 3, 1, 2, 0, 1, 0}},
        {123, {1, 19, 0, 0, 0}},               {128, Le(40.0f)},    {132, {57, 0, 0, 0}}, {136, Le(2.5f)},
        {140, {19, 0, 0, 0}},                  {144, Le(60.0f)},    {148, {57, 0, 0, 0}}, {152, Le(1.5f)},
        {156, {32, 0, 0, 0}},                  {160, Le(20.0f)},    {164, {0, 2, 2, 1, 1}},
        {169, {'L', 'I', 'U', 0, 0, 0, 0, 0}}, {177, {1, 2, 123, 31, 12, 99}},
        {183, {'F', 'L', 'O', 'W', '-', '6', '1', '7'}}, {193, {6}}, {196, Le(0.0f)},   {200, Le(4.0f)},
        {196 + 60, Le(60.0f)},                 {260, Le(0.25f)},    {260 + 60, Le(60.25f)}, {324, Le(1.0f)},
        {328, {12, 33, 26, 26, 26, 0, 0, 0}},  {336, Le(1000.0f)},  {340, Bytes(8, 0)},
    };
    ExpectFields(file, layout);
}

// A file of the H518 level page has the same header but another size: it
// is refused, and the page's block and write button stay as they were.
TEST_F(ClonePage13, AnH518LevelFileIsRefusedByItsSize) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Bytes level(26, 0);
    const std::string header = "TORVAX H518 Clone File.";
    std::copy(header.begin(), header.end(), level.begin());
    const std::string time = "2026-12-17 10:00.";
    level.insert(level.end(), time.begin(), time.end());
    level.resize(level.size() + 312, 0);
    level[kFileHead + 6] = 0x3D;
    level[kFileHead + 7] = 0x5C;
    level.insert(level.end(), 4, 0);
    Reseal(level, 312);
    const std::string path = Dir() + "/level.cf7";
    Frames();
    LoadFile(level, path, files);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find(path), std::string::npos);
    EXPECT_FALSE(Enabled(kWrite));
    EXPECT_TRUE(Frames().empty());
}

// The range unit must be a flow unit (or the special unit); each check
// refuses before any frame.
TEST_F(ClonePage13, TheChecksOfALoadedFileRefuseBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/checks.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    struct Case {
        Field change;
        const char* key;   // nullptr: the check passes
        unsigned value;
    };
    const std::vector<Case> cases{
        {{24, {32}}, "err_file_pv_unit", 32},
        {{24, {57}}, "err_file_pv_unit", 57},
        {{24, {253}}, nullptr, 0},
        {{8, {0x13, 0xB7}}, "err_file_device_type", 0xB713},
        {{12, {0, 0, 0, 0}}, "err_file_long_address", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.offset);
        LoadChanged(file, {c.change}, Dir() + "/check.cf7", files);
        ASSERT_TRUE(Boxes().empty());
        EXPECT_TRUE(WriteTicked({kRangeBox}, IDNO).empty());
        if (c.key != nullptr) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{Formatted(c.key, c.value)});
        } else {
            ASSERT_EQ(BoxTexts().size(), 1u);
            EXPECT_EQ(BoxTexts()[0].find(Dict("err_file_pv_unit").substr(0, 8)), std::string::npos);
        }
    }
}

// The flow trim's "not read" refusal is the user trim's key.
TEST_F(ClonePage13, AnUnreadGroupIsRefusedByItsKey) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/range.cf7", files).size(), kFileSize);
    struct Case {
        int box;
        const char* key;
    };
    for (const Case& c : {Case{kCharacteristicBox, "err_magn_charac_data_invalid"},
                          Case{kFlowTrimBox, "err_user_trim_data_invalid"},
                          Case{kBasicBox, "err_basic_setup_data_invalid"},
                          Case{kInfoBox, "err_information_data_invalid"}})
        ExpectWriteRefused({kRangeBox, c.box}, Dict(c.key));
}

// --- writing ---------------------------------------------------------------------------------

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // Set 1 of the characteristic (the set in use): its codes and values.
    {"flow characteristic", {{140, 1}, {144, 4}, {148, 1}, {152, 4}, {156, 1}, {160, 4}}},
    // The sensor serial number, the unit and the range values.
    {"range", {{20, 3}, {24, 1, 182}, {28, 4}, {32, 4}}},
    // The point count and the first point of both series.
    {"flow trim", {{193, 1}, {196, 4}, {260, 4}}},
    // Damping, alarm, the alarm limits, display, the output option, the
    // custom unit's text and factor.
    {"basic settings",
     {{36, 4}, {164, 1}, {100, 1}, {104, 4}, {108, 1}, {112, 4}, {165, 4}, {324, 4}, {328, 5}, {336, 4}}},
    // Tag, descriptor, date, final assembly, message, the construction
    // record and the inspection record.
    {"information",
     {{44, 6}, {50, 12}, {86, 3}, {40, 3}, {62, 24}, {116, 7}, {169, 8}, {177, 3}, {180, 3}, {183, 8}}},
};

void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B72B3;
    s.records[std::string(lvl::kH6137CharacteristicInUse)] = {0};
    s.records[lvl::CharacteristicRecord(1)] = Bytes(15, 0);
    s.records["alarm_limits"] = Bytes(10, 0);
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {1};
    SetOtherInformation(s);
}

// Every group written to a second instrument reads back equal, the custom
// unit's text with its factor.
TEST_F(ClonePage13, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(run.writeProgressTotal, 46);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

// The flow characteristic in one frame of 18 bytes: set 1 when the block's
// selector byte is 1, else set 0 with a zero third pair.
TEST_F(ClonePage13, TheCharacteristicIsOneFrameOfTheSetInUse) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kCharacteristicBox});
    const Bytes file = ReadAndSave(Dir() + "/characteristic.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes b = BlockOf(file);
    ASSERT_EQ(b[123], 1);
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification(),
                                            {145, Guarded(Join({{1, b[140]}, BlockFloat(b, 144), {b[148]},
                                                                BlockFloat(b, 152), {b[156]}, BlockFloat(b, 160)}))}}));
    // Any other selector byte, 3 with its bit 0 set too: set 0.
    for (const std::uint8_t selector : {2, 3}) {
        LoadChanged(file, {{123, {selector}}}, Dir() + "/set0.cf7", files);
        ASSERT_TRUE(Boxes().empty());
        EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification(),
                                                {145, Guarded(Join({{0, b[124]}, BlockFloat(b, 128), {b[132]},
                                                                    BlockFloat(b, 136), Bytes(5, 0)}))}}))
            << int(selector);
    }
    EXPECT_EQ(sim_.StateOf(0).records.at(std::string(lvl::kH6137CharacteristicInUse)), Bytes{0});
}

// A flow trim point count outside 2 to 16 fails its group before any frame
// of it, with its message and no final one.
TEST_F(ClonePage13, AnImplausibleFlowTrimCountSendsNoFrameOfItsGroup) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kFlowTrimBox});
    const Bytes file = ReadAndSave(Dir() + "/count.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    LoadChanged(file, {{193, {17}}}, Dir() + "/count17.cf7", files);
    ASSERT_TRUE(Boxes().empty());
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification()}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("err_user_pts_unreason")}));
}

class Clone13Shots : public ClonePage13, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone13Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox});
    Press(kRead);
    ExpectRangeShot("clone13-" + GetParam() + ".png", {.rangeBox = kRangeBox});
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone13Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page13_test
