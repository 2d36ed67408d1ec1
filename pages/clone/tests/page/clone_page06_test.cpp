// ClonePage06 through the real host against the simulated H6382T firmware
// of the B711: what sets it apart from ClonePage05 (the 548-byte block with
// its fields further on and its smaller tables, the custom unit of five
// characters and three values, the medium density dividing the length
// units); what the two share is tested on ClonePage05.
#include "clone_page_fixture.h"
#include "platform/checked_format.h"
#include "sim/b711_profile.h"
#include "sim/clone_pressure_profiles.h"
#include "sim/range_commands.h"

#include <cstring>

namespace clone_page06_test {

using namespace clone_page_fixture;
namespace cp = sim::clonepressure;
namespace rg = sim::range;

constexpr int kRangeBox = 13000, kSensorBox = 13003, kLinBox = 13002, kTempBox = 13004, kUserBox = 13005,
              kBasicBox = 13008, kInfoBox = 13007, kCustomBox = 13009;
constexpr std::size_t kBlockSize = 548, kFileSize = 595;

void SetLimits(sim::DeviceState& s, std::uint8_t unit, float upper, float lower) {
    s.records[std::string(sim::b711::kPvRecord)][2] = unit;
    Bytes& sensor = s.records[std::string(sim::b711::kSensorRecord)];
    const Bytes u = FloatBytes(upper), l = FloatBytes(lower);
    std::copy(u.begin(), u.end(), sensor.begin() + 4);
    std::copy(l.begin(), l.end(), sensor.begin() + 8);
}
// The custom unit's factor, second value and medium density.
void SetCustomUnit(sim::DeviceState& s, float factor, float second, float density) {
    Bytes& unit = s.records[std::string(rg::kThreeValueUnitRecord)];
    for (const auto& [at, value] : {std::pair{rg::kThreeValueFactorAt, factor}, std::pair{rg::kThreeValueSecondAt, second},
                                    std::pair{rg::kThreeValueDivisorAt, density}}) {
        const Bytes b = FloatBytes(value);
        std::copy(b.begin(), b.end(), unit.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // The unit, the range values and the sensor limits.
    {"range", {{473, 1, 7}, {476, 4}, {480, 4}, {540, 4}, {544, 4}}},
    // The sensor letters: type, excitation, amplification and current.
    {"sensor configuration", {{436, 1, kFlip}, {437, 1, kFlip}, {438, 1, kFlip}, {439, 1, kFlip}}},
    // The point count and the first point of both series.
    {"linearisation", {{42, 1, kLess}, {44, 4, kNudge}, {104, 4, kNudge}}},
    // Both counts, the first point of each series and of the matrix, the
    // two further parameters.
    {"temperature compensation",
     {{164, 1, kLess}, {165, 1, kLess}, {168, 4, kNudge}, {196, 4, kNudge}, {224, 4, kNudge}, {244, 4, kNudge}, {428, 4}, {432, 4}}},
    // The point count and the first point of both series.
    {"user trim", {{384, 1, kLess}, {388, 4, kNudge}, {408, 4, kNudge}}},
    // Damping, transfer function, cut-off, alarm, display and the output
    // option.
    {"basic settings",
     {{484, 4}, {472, 1, kFlip}, {448, 1, kFlip}, {449, 1, kFlip}, {451, 4}, {440, 1, kFlip}, {444, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{492, 6}, {498, 12}, {534, 3}, {488, 3}, {510, 24}, {455, 11}}},
    // The custom unit's text, factor, second value and medium density.
    {"custom functions", {{19, 5}, {28, 4}, {36, 4}, {32, 4}}},
};

void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B7169;
    s.records["config/0"] = {0x40, 0x00};
    s.records["config/2"] = {2};
    s.records["config/1"] = {2, 1};
    s.records["config/3"] = {2};
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {0};
    SetLimits(s, 12, 1.0f, 0.0f);
    SetCustomUnit(s, 2.0f, 3.0f, 5.0f);
    s.tag = "OTHER";
    s.date = {1, 1, 100};
}

class ClonePage06 : public CloneFixture {
protected:
    ClonePage06() {
        groupBoxes_ = {kRangeBox, kSensorBox, kLinBox, kTempBox, kUserBox, kBasicBox, kInfoBox, kCustomBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage06", cp::kProfileR56.data(), "5C3DB7110456B.men", std::move(language)}, 202, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-06"); }
};

// The file: 595 bytes, the header of 25 characters and a zero, the model's
// name; the fields where this page's layout puts them.
TEST_F(ClonePage06, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) { SetCustomUnit(s, 4.0f, 2.5f, 0.8f); });
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), {239, Guarded({})}, Cfg(0x00), Cfg(0x02), Cfg(0x01), Cfg(0x03)}));
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/all.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(Sub(file, 0, 26), Bytes(std::begin("TORVAX H6382T Clone File."), std::end("TORVAX H6382T Clone File.")));
    EXPECT_EQ(files.Requests().front().fileName, "H6382T");
    // The same requests as ClonePage05's over the same tables.
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 5 + 5 + 12 + 4 + 6 + 4 + 2);
    ExpectFields(file, {
        {0, Bytes(8, 1)},
        {8, {0x3D, 0x5C, 0x11, 0xB7, 0x56, 0x71, 0x0B, 0, 0x04, cp::kSoftwareRevisionR56, 0x02}},
        {19, {'K', 'P', 'A', ' ', ' ', 0, 0, 0, 0}},
        {28, Le(4.0f)},
        {32, Le(0.8f)},
        {36, Le(2.5f)},
        {40, {0x47, 0x82, cp::kLinearisationPoints, 0}},
        {44 + 4, Le(26.0f)},
        {104 + 12, Le(100.0f)},
        {164, {cp::kCompTemperaturePoints, cp::kCompPressurePoints, 0, 0}},
        {168 + 8, Le(70.0f)},
        {196, Le(-19.5f)},
        {224 + 12, Le(300.0f)},
        {244 + 20 * 2 + 12, Le(302.0f)},
        {384, {cp::kUserTrimPoints, 0, 0, 0}},
        {388 + 4, Le(49.5f)},
        {408 + 8, Le(100.0f)},
        {440, {1, 0, 0, 0}},
        {448, {0x01, 1, 0, 2, 3, 0, 2}},
        {455, {13, 2, 10, 1, 2, 251, 251, 251, 251, 1, 2, 0, 0}},
        {468, {0x45, 0x23, 0x01, 0, 0, 12, 0, 0}},
        {476, Le(100.0f)},
        {484, Le(1.0f)},
        {488, {0x59, 0xD9, 0x0A, 0}},
        {534, {16, 12, 126, 0, 0, 0}},
        {540, Le(4000.0f)},
        {544, Le(-100.0f)},
    });
}

// Every group written to a second instrument reads back equal.
TEST_F(ClonePage06, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

// The custom unit goes back as five characters with the factor and the
// second value behind the whole guard prefix, then the medium density by
// the value selector.
TEST_F(ClonePage06, TheCustomUnitIsWrittenInItsThreeValueForm) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) { SetCustomUnit(s, 4.0f, 2.5f, 0.8f); });
    Tick({kCustomBox});
    const Bytes block = ReadBlock(Dir() + "/custom.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { SetCustomUnit(s, 1.0f, 1.0f, 1.0f); });
    const std::vector<Frame> frames = Write();
    const auto& settings = korvane::GetImplementationSettings();
    Bytes text = Guarded(Sub(block, 19, 5));
    for (const std::size_t at : {28u, 36u}) {
        const Bytes f = BlockFloat(block, at);
        text.insert(text.end(), f.begin(), f.end());
        if (at == 28) text.push_back(0);
    }
    Bytes density{settings.guardPrefix[0], settings.customUnitValueSelector};
    const Bytes d = BlockFloat(block, 32);
    density.insert(density.end(), d.begin(), d.end());
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[2], (Frame{238, text}));
    EXPECT_EQ(frames[3], (Frame{238, density}));
    EXPECT_EQ(LastProgressTotal(), 5);
    // Read back as it was.
    const sim::DeviceState state = sim_.StateOf(0);
    EXPECT_EQ(Sub(state.records.at(std::string(rg::kThreeValueUnitRecord)), rg::kThreeValueDivisorAt, 4),
              FloatBytes(0.8f));
}

// The length units are divided by the medium density (the third value),
// not by the second; the custom unit by its factor's reciprocal.
TEST_F(ClonePage06, TheSensorLimitsAreWrittenInKilopascalByTheMediumDensity) {
    struct Case {
        std::uint8_t unit;
        float upper;
        float factor, second, density;
        float upperKPa;
    };
    const std::vector<Case> cases{
        {45, 10.197162129779283f / 2.0f, 1.0f, 4.0f, 2.0f, 100.0f},
        {253, 25.0f, 4.0f, 3.0f, 1.0f, 100.0f},
    };
    uitest::FileDialogRecorder files;
    OpenPage();
    for (const Case& c : cases) {
        sim_.ModifyState(0, [&c](sim::DeviceState& s) {
            SetLimits(s, c.unit, c.upper, 0.0f);
            SetCustomUnit(s, c.factor, c.second, c.density);
        });
        Tick({kRangeBox});
        ASSERT_EQ(ReadBlock(Dir() + "/range.cf7", files).size(), kBlockSize);
        const std::vector<Frame> frames = Write();
        ASSERT_EQ(frames.size(), 5u) << int(c.unit);
        ASSERT_EQ(frames[4].command, 132);
        EXPECT_NEAR(FrameFloat(frames[4].data, 5), c.upperKPa, 1e-3) << int(c.unit);
    }
}

// This page's tables: 7 by 5 compensation points and 5 user trim points.
// Counts beyond them refuse the group before its first frame; four pressure
// columns go in two blocks, the second carrying columns 3 and 4 and the
// float after the table.
TEST_F(ClonePage06, PointTablesAreCheckedByThisPagesSizes) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes block = ReadBlock(Dir() + "/tables.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    struct Case {
        int box;
        std::size_t offset;
        std::uint8_t count;
        const char* key;
    };
    for (const Case& c : {Case{kTempBox, 164, 8, "err_temp_pts_unreason"}, Case{kTempBox, 165, 6, "err_pres_pts_unreason"},
                          Case{kUserBox, 384, 6, "err_user_pts_unreason"}}) {
        Bytes changed = block;
        changed[c.offset] = c.count;
        LoadBlock(changed, Dir() + "/count.cf7", files);
        ASSERT_TRUE(Boxes().empty());
        std::size_t groupFrames = 0;
        for (const Frame& f : WriteTicked({c.box})) groupFrames += f.command == 201 ? 1 : 0;
        EXPECT_EQ(groupFrames, 0u) << c.key;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict(c.key), Dict("send_failed")}));
    }

    LoadBlock(block, Dir() + "/axis.cf7", files);
    std::vector<Frame> axis;
    for (const Frame& f : WriteTicked({kTempBox}))
        if (f.command == 201 && f.data[2] == 0x0C) axis.push_back(f);
    ASSERT_EQ(axis.size(), 2u);
    EXPECT_EQ(Sub(axis[1].data, 3, 2), (Bytes{1, 0}));
    EXPECT_EQ(FrameFloat(axis[1].data, 6), 300.0f);
    EXPECT_EQ(Sub(axis[1].data, 16, 4), BlockFloat(block, 244));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
}

// A block whose PV unit is not one of the page's is refused before any frame.
TEST_F(ClonePage06, ABlockWithAnUnknownPvUnitIsRefusedBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    Bytes block = ReadBlock(Dir() + "/unit.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    block[473] = 0;
    LoadBlock(block, Dir() + "/unit0.cf7", files);
    ASSERT_TRUE(Boxes().empty());
    ExpectWriteRefused({kRangeBox}, korvane::CheckedFormat(Dict("err_file_pv_unit"), {0u}));
}

class Clone06Shots : public ClonePage06, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone06Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox, kCustomBox});
    Press(kRead);
    ExpectRangeShot("clone06-" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone06Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page06_test
