// ClonePage04 through the real host against the simulated H5736T3 firmware:
// what differs from ClonePage03 (the ten groups and their order, the block
// of 872 bytes with every field moved, the file header and name, the shared
// settings section, the page's own "not read" keys); what the two share is
// tested on ClonePage03.
#include "clone_page_fixture.h"
#include "platform/checked_format.h"
#include "sim/linetrim_table.h"
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

#include <filesystem>
#include <fstream>

namespace clone_page04_test {

using namespace clone_page_fixture;
namespace prm = sim::parameters;
namespace mv = sim::multivar;

constexpr int kRangeBox = 13000, kDpBox = 13003, kLinBox = 13002, kPressureTrimBox = 13008, kBasicBox = 13011,
              kInfoBox = 13009;
constexpr std::size_t kBlockSize = 872, kFileSize = 919;

// The spans of the block that each group's writer sends (ClonePage03's,
// moved), but for the range's: the instrument sets the range to the work
// mode's default on every work mode write, which the multi-parameter group
// makes after the range (the range's exact frames are checked by the frame
// tests).
const std::vector<WrittenGroup> kWritten{
    // The differential-pressure sensor's letters.
    {"sensor configuration", {{438, 1, kFlip}, {436, 1, kFlip}, {437, 1, kFlip}}},
    // The point count and the first point of both series.
    {"linearisation", {{42, 1, kLess}, {44, 4, kNudge}, {104, 4, kNudge}}},
    // The pressure count, the first point of each series and of the first
    // row, the two further parameters (the temperature count is the least
    // the page writes, 2, in the first instrument: one less is refused).
    {"temperature compensation",
     {{165, 1, kLess}, {168, 4, kNudge}, {196, 4, kNudge}, {224, 4, kNudge}, {244, 4, kNudge}, {428, 4}, {432, 4}}},
    // The first point of both series (the count is the least, 2, as above).
    {"user trim", {{388, 4, kNudge}, {408, 4, kNudge}}},
    // Both stages' first points and the second stage's record.
    {"pressure sensor trim",
     {{832, 4, kNudge}, {852, 4, kNudge}, {728, 4}, {732, 4}, {736, 4, kNudge}, {756, 4, kNudge}, {776, 4, kNudge},
      {780, 4, kNudge}}},
    // The two points.
    {"temperature sensor trim", {{816, 4}, {824, 4}}},
    // The work mode, the parameter bytes, the records and both tables.
    {"multi-parameter",
     {{696, 1, kFlip}, {544, 1, kFlip}, {545, 1, kFlip}, {548, 1, kFlip}, {549, 1, kFlip}, {556, 4}, {564, 4},
      {572, 4}, {584, 4}, {596, 4}, {608, 4}, {700, 4}, {708, 4}, {716, 4}, {697, 1, kLess}, {616, 4, kNudge},
      {636, 4, kNudge}, {698, 1, kLess}, {656, 4, kNudge}, {676, 4, kNudge}}},
    // Damping, transfer function, alarm, display and the output option.
    {"basic settings", {{480, 4}, {468, 1, kFlip}, {444, 1, kFlip}, {446, 2}, {440, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{488, 6}, {494, 12}, {530, 3}, {484, 3}, {506, 24}, {448, 11}}},
};

// The second instrument: another device id and other settings in every
// group the page writes.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B7299;
    sim::linetrim::LineTrim line = sim::linetrim::ReadLineTrim(s);
    line.control = 0x00;
    line.count = 2;
    line.points = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    sim::linetrim::WriteLineTrim(s, line);
    prm::SetParameterFloats(s, 0x00, 0, 1.0f, 2.0f);
    prm::SetParameterIndex(s, 0x28, 0, 0x00);
    prm::SetParameterFloats(s, 0x30, 1, 7.0f, 8.0f);
    // The differential-pressure sensor's front end.
    s.records["config/64"] = {0x5A};
    s.records["config/65"] = {0x5B};
    s.records["config/68"] = {0x5C};
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {0};
    SetOtherInformation(s);
}

class ClonePage04 : public CloneFixture {
protected:
    ClonePage04() {
        groupBoxes_ = {13000, 13003, 13002, 13004, 13005, 13008, 13007, 13010, 13011, 13009};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage04", mv::kH5736Name.data(), "5C3DB7120708B.men", std::move(language)}, 15, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-04"); }
};

// The page has ten groups: none of the work mode, the flow corrections or
// the dryness, nor the work-mode section label.
TEST_F(ClonePage04, HasTheTenGroupsOnly) {
    OpenPage();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Cfg(0x00), Cfg(0x02), Cfg(0x01), Cfg(0x03)}));
    for (const int id : {13022, 13012, 13013, 13014, 13020, 13086, 13098}) EXPECT_EQ(Control(id), nullptr) << id;
    EXPECT_EQ(Text(13070), "Range");
}

// Range before the sensor configuration, and every table group by the
// counts just read; no request of a group the page does not have.
TEST_F(ClonePage04, ReadingEveryGroupSendsTheGroupsInIndexOrder) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({E(14), E(15)});
    add({E(14), Cfg(0x40), Cfg(0x41), Cfg(0x44)});
    add({Cfg(0x02), Cfg(0x04, 0), Cfg(0x04, 1), Cfg(0x04, 2)});
    add({Cfg(0x01), Cfg(0x08), Cfg(0x0B, 0), Cfg(0x0B, 1), Cfg(0x0C, 0), Cfg(0x0C, 1), Cfg(0x0D, 0, 0),
         Cfg(0x0D, 0, 1), Cfg(0x0D, 1, 0), Cfg(0x0D, 1, 1)});
    add({Cfg(0x03), Cfg(0x05, 0), Cfg(0x05, 1)});
    add({Par(0x28, 0, 20), Par(0x29, 0, 20)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x2C, i)});
    add({Par(0x2A, 0, 20), Par(0x2E, 0, 20)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x2D, i, 20)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x2F, i, 20)});
    add({Par(0x30, 0), Par(0x30, 1)});
    for (std::uint8_t s = 0; s <= 5; ++s) add({Par(s)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x06, i)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Par(0x07, i)});
    add({Par(0x1F, 4), Par(0x20, 4), Par(0x21, 4), Par(0x22), Par(0x23), Par(0x24), Par(0x25)});
    add({E(15), E(164), E(162), Cfg(0x00), Cfg(0x0A)});
    add({E(128), E(12), E(13), E(16)});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_clone_parameters_ok")});
    // 4, range 2, sensor configuration 5, linearisation n + 1 = 4,
    // temperature compensation T + 1 = 9, user trim m + 1 = 3, pressure
    // sensor trim 19, temperature sensor trim 2, multi-parameter 23, basic
    // settings 5, information 4.
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 5 + 4 + 9 + 3 + 19 + 2 + 23 + 5 + 4);
}

// The file: 919 bytes, the header filling its 26 bytes, the name without
// device id, and the block where this page's layout puts each field (the
// same values ClonePage03's block holds 4 bytes, or for the trim tables
// 88 bytes, further on).
TEST_F(ClonePage04, TheBlockHoldsEveryFieldAtItsMovedOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const std::string path = Dir() + "/all.cf7";
    const Bytes file = ReadAndSave(path, files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 26), "TORVAX H5736T3 Clone File.");
    EXPECT_EQ(files.Requests().front().fileName, "H5736T3");
    ExpectFields(file, {
        {0, Bytes(10, 1)},
        {10, {0x3D, 0x5C, 0x12, 0xB7, 0, 0, 0x30, 0x72, 0x0B, 0, 0x07, mv::kH5736SoftwareRevision, 0x01}},
        {40, {0x2F, 0x10, 3}},    {44 + 4, Le(50.0f)},    {104 + 8, Le(99.75f)},  {164, {2, 4}},
        {168 + 4, Le(60.0f)},     {196, Le(20.5f)},       {224 + 8, Le(50.0f)},   {244 + 20 + 12, Le(23.0f)},
        {384, {2}},               {408 + 4, Le(100.0f)},  {428, Le(1.25f)},       {432, Le(-0.5f)},
        {436, {3, 2, 36}},        {440, Le(0.8f)},        {444, {1}},             {446, {2, 4}},
        {448, {13, 2, 10}},       {469, {188}},           {472, Le(1600.0f)},     {544, {188, 1, 0x01, 0x10, 1, 1, 1, 0}},
        {556, Le(100.0f)},        {580, Le(20.0f)},       {616 + 8, Le(30.0f)},   {696, {0, 5, 5}},
        {724, {3, 2, 2, 2}},      {816, Le(100.0f)},      {820, Le(138.5f)},      {824, Le(100.0f)},
        {832 + 4, Le(1.5f)},      {852 + 4, Le(100.0f)},
    });
    ExpectLoadsIntoAFreshPage(path, files, kPressureTrimBox);
}

// Every group written to a second instrument reads back equal: each writer
// takes its fields from this page's offsets.
TEST_F(ClonePage04, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B7299u);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 16, 40);
}

TEST_F(ClonePage04, WritingTheRangeAndInformationSendsTheirFramesFromTheMovedOffsets) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kInfoBox, kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/info.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes block = BlockOf(file);
    sim_.ModifyState(0, MakeSecondInstrument);
    const std::vector<Frame> sent = Write();
    Bytes tag(block.begin() + 488, block.begin() + 506);
    for (const std::size_t at : {530u, 531u, 532u}) tag.push_back(block[at]);
    const Bytes message(block.begin() + 506, block.begin() + 530);
    const Bytes info(block.begin() + 448, block.begin() + 459);
    Bytes values{block[469]};
    for (const std::size_t at : {472u, 476u})
        for (int k = 3; k >= 0; --k) values.push_back(block[at + static_cast<std::size_t>(k)]);
    EXPECT_EQ(sent, (std::vector<Frame>{E(0), Identification(), {44, {block[469]}}, {35, values}, {18, tag},
                                            {19, {block[486], block[485], block[484]}}, {17, message}, {129, info}}));
    EXPECT_EQ(LastProgressTotal(), 2 + 4);
}

// A ticked group that was not read is refused before any frame, by the
// page's key for the group, or the fixed text naming it where the page has
// no key of its own; a block of another device type likewise.
TEST_F(ClonePage04, RefusalsComeBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kDpBox});
    const Bytes file = ReadAndSave(Dir() + "/refuse.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    struct Case {
        int box;
        std::string text;
    };
    const std::vector<Case> cases{{kRangeBox, Dict("err_pv_range_data_invalid")},
                                  {kLinBox, Dict("err_linearization_data_invalid")},
                                  {kPressureTrimBox, "错误: \"压力传感器校准\"数据未读取!"},
                                  {kBasicBox, Dict("err_basic_setup_data_invalid")},
                                  {kInfoBox, Dict("err_information_data_invalid")}};
    for (const Case& c : cases) ExpectWriteRefused({kDpBox, c.box}, c.text);
    // The multi-parameter transmitter's own device type.
    LoadChanged(file, {{12, {0x15}}}, Dir() + "/type.cf7", files);
    ASSERT_TRUE(Boxes().empty());
    EXPECT_TRUE(Frames().empty()) << "loading a file sends nothing";
    ExpectWriteRefused({kDpBox}, korvane::CheckedFormat(Dict("err_file_device_type"), {0xB715u}));
}

// The ticks live in the section the clone pages share.
TEST_F(ClonePage04, SelectAllStoresTheTicksInTheSharedSection) {
    OpenPage();
    ClickAndSettle(kSelectAll);
    std::ifstream in((std::filesystem::path(folder_.Path()) / "config.ini").string());
    const std::string stored{std::istreambuf_iterator<char>(in), {}};
    const auto section = stored.find("[CLONE_CONFIG]");
    ASSERT_NE(section, std::string::npos) << stored;
    for (const char* key : {"CHK1=1", "CHK3=1", "CHK8=1", "CHK9=1", "CHK11=1"})
        EXPECT_NE(stored.find(key, section), std::string::npos) << key;
    EXPECT_EQ(stored.find("CHK6="), std::string::npos);
}

class Clone04Shots : public ClonePage04, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone04Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox});
    Press(kRead);
    ExpectRangeShot("clone04-" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone04Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page04_test
