// ClonePage10 through the real host against the simulated H672 level
// firmware (b713r91): the dictionary captions, the read's head with command
// 15, the six groups' exact requests, the 432-byte block whose head starts
// two bytes earlier, its file, the level-unit check and a failing group.
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clone910.h"

#include "platform/checked_format.h"

#include <filesystem>

namespace clone_page10_test {

using namespace clone_page_fixture;
namespace c910 = sim::clone910;

constexpr int kRangeBox = 13000, kLinBox = 13002, kTempBox = 13004, kBasicBox = 13008, kInfoBox = 13007,
              kCustomBox = 13009;
constexpr std::size_t kBlockSize = 432, kFileSize = 479;

class ClonePage10 : public CloneFixture {
protected:
    ClonePage10() {
        groupBoxes_ = {kRangeBox, kLinBox, kTempBox, kBasicBox, kInfoBox, kCustomBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage10", c910::kLevelName.data(), "5C3DB7130691B.men", std::move(language)}, 15, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-10"); }
    std::string Formatted(const char* key, unsigned value) { return korvane::CheckedFormat(Dict(key), {value}); }
};

// The enter reads no user trim count; the captions are the dictionary's,
// the section labels with a colon.
TEST_F(ClonePage10, EnterAndCaptions) {
    OpenPage("EN");
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Cfg(0x00), Cfg(0x02), Cfg(0x01)}));
    const std::vector<std::pair<int, std::string>> captions{
        {13070, Dict("range")},         {13074, Dict("temp_comp")},        {13077, Dict("custom_func")},
        {13019, Dict("ext_func") + ":"}, {13017, Dict("manu_trim") + ":"}, {kRead, Dict("read_transmitter")}};
    for (const auto& [id, text] : captions) EXPECT_EQ(Text(id), text) << id;
    for (const int id : {13003, 13005, 13071, 13073}) EXPECT_EQ(Control(id), nullptr) << id;
    // A click on a label toggles its box, except on the temperature compensation's.
    Tick({});
    ClickAndSettle(13070);
    ClickAndSettle(13074);
    EXPECT_EQ(BoxOf(kRangeBox)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(BoxOf(kTempBox)->GetCheck(), BST_UNCHECKED);
}

// Every group: the head reads command 15 before the function flags, the
// compensation one frame a row (three columns), the host's total T + 1 with
// T = 2a + 1 for it.
TEST_F(ClonePage10, ReadingEveryGroupSendsTheExactRequests) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), E(15), Cfg(0x00), Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({E(14), E(15)});
    add({Cfg(0x02), Cfg(0x04, 0), Cfg(0x04, 1), Cfg(0x04, 2)});
    add({Cfg(0x01), Cfg(0x08), Cfg(0x0B, 0), Cfg(0x0B, 1), Cfg(0x0B, 2), Cfg(0x0C), Cfg(0x0D, 0), Cfg(0x0D, 1),
         Cfg(0x0D, 2)});
    add({E(15), E(164), E(162), Cfg(0x00), Cfg(0x0A)});
    add({E(128), E(12), E(13), E(16)});
    add({Cfg(0x00), {239, Guarded({})}});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_clone_parameters_ok")});
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 4 + 8 + 5 + 4 + 2);
}

// The file: 479 bytes, the header's 23 characters and three NULs, the name
// without a number, the head from offset 6 and every group's fields.
TEST_F(ClonePage10, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/all.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 26), Cat(Bytes{'T', 'O', 'R', 'V', 'A', 'X', ' ', 'H', '6', '7', '2', ' ', 'C',
                                                                'l', 'o', 'n', 'e', ' ', 'F', 'i', 'l', 'e', '.'},
                                                          Bytes(3, 0)));
    EXPECT_EQ(files.Requests().front().fileName, "H672");
    EXPECT_EQ(Text(kPath), "");
    const sim::DeviceState s = sim_.StateOf(0);
    ExpectFields(file, {
        {0, Bytes(6, 1)},
        {6, {0x3D, 0x5C, 0x13, 0xB7, 0, 0, 0x91, 0x71, 0x0B, 0x00, 0x06, c910::kLevelRevision, 0x03}},
        {19, {12, 26, 26, 26, 26}},   {24, Le(1000.0f)},       {28, {0, 0, 0, 0}},
        {36, {0x43, 0x12, 3, 0}},      {40 + 4, Le(10.5f)},     {100 + 8, Le(20.0f)},
        {160, {3, 3, 0, 0}},           {164 + 4, Le(10.0f)},    {192 + 8, Le(40.5f)},
        {220 + 8, Le(200.0f)},         {232 + 4 * (3 * 1 + 2), Le(202.0f)}, {232 + 4 * (3 * 2), Le(2.0f)},
        {333, {0}},                    {338, {13, 2, 10, 1, 2, 251, 251, 251, 251, 1, 2, 0, 0}},
        {357, {49}},
    });
    const auto display = sim::Record(s, "display");
    EXPECT_EQ(Sub(file, kFileHead + 334, 4), (Bytes{display[0], display[2], display[1], display[3]}));
    EXPECT_EQ(Sub(file, kFileHead + 418, 3), (Bytes{s.date[0], s.date[1], s.date[2]}));
    const auto sensor = sim::Record(s, "sensor");
    EXPECT_EQ(BlockFloat(file, kFileHead + 424), Bytes(sensor.begin() + 4, sensor.begin() + 8));
}

// Blocks the page may not write, each refused by its key before any frame:
// a pressure unit, the manufacturer read from offset 6, a B711 block, the
// two device ids no instrument has.
TEST_F(ClonePage10, TheFileChecksRefuseBadBlocksBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes good = ReadAndSave(Dir() + "/good.cf7", files);
    ASSERT_EQ(good.size(), kFileSize);
    struct Case {
        Field change;
        std::string text;
    };
    const std::vector<Case> cases{
        {{357, {12}}, Formatted("err_file_pv_unit", 12)},
        {{6, {0x3E, 0x5C}}, Formatted("err_file_manufacture", 0x5C3E)},
        {{8, {0x11, 0xB7}}, Formatted("err_file_device_type", 0xB711)},
        {{12, {0, 0, 0, 0}}, Formatted("err_file_long_address", 0)},
        {{12, {0xFF, 0xFF, 0xFF, 0}}, Formatted("err_file_long_address", 0xFFFFFF)},
    };
    for (const Case& c : cases) {
        LoadChanged(good, {c.change}, Dir() + "/bad.cf7", files);
        ASSERT_TRUE(Boxes().empty()) << c.text;
        EXPECT_TRUE(Write().empty()) << c.text;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
    }
}

// A group failing mid-run ends the read there with one "send_failed"; a
// read and save the same, and no file.
TEST_F(ClonePage10, AGroupFailingMidRunShowsOneFailure) {
    uitest::FileDialogRecorder files;
    OpenPage();
    sim_.SetFault(0, 164, sim::Fault{sim::FaultKind::ResponseCode, 7});
    Tick({kRangeBox, kBasicBox, kInfoBox});
    Frames();
    Press(kRead);
    const std::vector<Frame> frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), E(164));
    EXPECT_EQ(std::count(frames.begin(), frames.end(), E(128)), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed") + "\nThe instrument refused command 164: Device is write-protected (response code 7)."});
    EXPECT_FALSE(Enabled(kWrite));

    const std::string path = Dir() + "/failed.cf7";
    EXPECT_TRUE(ReadAndSave(path, files).empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Frames().back(), E(164));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed") + "\nThe instrument refused command 164: Device is write-protected (response code 7)."});
    EXPECT_FALSE(Enabled(kWrite));
}

// --- the write ----------------------------------------------------------------------------

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // The unit and the range values.
    {"range", {{357, 1, 48}, {360, 4}, {364, 4}}},
    // The point count and the first point of both series.
    {"linearisation", {{38, 1, kLess}, {40, 4, kNudge}, {100, 4, kNudge}}},
    // Both counts, the first point of each series and of the first row, the
    // two further parameters.
    {"temperature compensation",
     {{160, 1, kLess}, {161, 1, kLess}, {164, 4, kNudge}, {192, 4, kNudge}, {220, 4, kNudge}, {232, 4, kNudge}, {316, 4}, {320, 4}}},
    // Damping, alarm, display and the output option (the transfer
    // function's byte, 356, is written too, but a level transmitter has the
    // linear output alone: two instruments cannot differ there).
    {"basic settings", {{368, 4}, {332, 1, kFlip}, {334, 4}, {324, 1, kFlip}, {328, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{376, 6}, {382, 12}, {418, 3}, {372, 3}, {394, 24}, {338, 11}}},
    // The custom unit's text, factor and option.
    {"custom functions", {{19, 5}, {24, 4}, {28, 1, kFlip}}},
};

// The second instrument: another device id, and settings that differ from
// the first in every group the page writes.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B71A1;
    s.records["config/2"] = {2};
    s.records["config/1"] = {2, 1};
    // The function mode byte's user trim bit (1) is no group's of this page: as the first's.
    s.records["config/0"] = {0x40, 0x02};
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {0};
    s.records["pv"][2] = 48;
    s.records["construction"][0] = 0;
    SetOtherInformation(s);
}

// Every group written to a second instrument reads back equal (but its
// device id).
TEST_F(ClonePage10, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B71A1u);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

// The identity includes the software revision: an instrument that differs
// in it alone is refused after the identification, before any group frame,
// with the eight values; a table's count refused by its writer: its key,
// then "send_failed", no frame of the group; a ticked group not read.
TEST_F(ClonePage10, RefusalsComeBeforeTheFramesTheyGuard) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes good = ReadAndSave(Dir() + "/refusals.cf7", files);
    ASSERT_EQ(good.size(), kFileSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.identity.softwareRevision = 0x92; });
    EXPECT_EQ(WriteTicked({kRangeBox}), (std::vector<Frame>{E(0), Identification()}));
    std::vector<korvane::FormatArg> values;
    for (const unsigned v : {0x5C3Du, 0xB713u, 0x06u, 0x92u, 0x5C3Du, 0xB713u, 0x06u, unsigned{c910::kLevelRevision}})
        values.emplace_back(v);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"),
                                                    korvane::CheckedFormat(Dict("format_device_type_not_matche"),
                                                                           std::span<const korvane::FormatArg>(values))}));
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.identity.softwareRevision = c910::kLevelRevision; });

    LoadChanged(good, {{38, {16}}}, Dir() + "/many.cf7", files);
    EXPECT_EQ(WriteTicked({kLinBox}), (std::vector<Frame>{E(0), Identification()}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("err_line_pts_unreason"),
                                                    Dict("send_failed")}));
    // A ticked group this read did not read: the group's key, no frame.
    Tick({kRangeBox});
    Press(kRead);
    ExpectWriteRefused({kRangeBox, kTempBox}, Dict("err_temp_comp_data_invalid"));
}

// The range: 44 and 35 from the block; when the instrument refuses 44 three
// times, 132 in its place with the sensor limits in millimetres (the block
// in metres), then 35 with the block's unit.
TEST_F(ClonePage10, TheRangeFallsBackToTheLimitsInMillimetres) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        s.records["pv"][2] = 45;   // metres
        const Bytes upper = FloatBytes(6.0f), lower = FloatBytes(0.5f);
        std::copy(upper.begin(), upper.end(), s.records["sensor"].begin() + 4);
        std::copy(lower.begin(), lower.end(), s.records["sensor"].begin() + 8);
    });
    Tick({kRangeBox});
    const Bytes block = ReadBlock(Dir() + "/range.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    const Frame range35{35, Cat(Cat({45}, BlockFloat(block, 360)), BlockFloat(block, 364))};
    const Frame unit44{44, {45}};
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification(), unit44, range35}));
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 12});
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification(), unit44, unit44, unit44,
                                            {132, Cat(Guarded({0, 0, 12}), Cat(FloatBytes(6000.0f), FloatBytes(500.0f)))},
                                            range35}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
}

class Clone10Shots : public ClonePage10, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone10Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox, kTempBox});
    Press(kRead);
    ExpectRangeShot("clone10-" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone10Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page10_test
