// ClonePage05 through the real host against the simulated Z4917U4 firmware
// of the B711: what sets it apart from ClonePage03 (its eight groups, the
// custom unit read at the enter and at the read's start, the 1216-byte
// block, the sensor limits written in kilopascal, its larger point tables,
// the cut-off and custom unit frames, the PV unit check of a block); what
// the clone pages share is tested on ClonePage03.
#include "clone_page_fixture.h"
#include "platform/checked_format.h"
#include "sim/b711_profile.h"
#include "sim/clone_pressure_profiles.h"
#include "sim/general_commands.h"
#include "sim/linetrim_table.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace clone_page05_test {

using namespace clone_page_fixture;
namespace cp = sim::clonepressure;

constexpr int kRangeBox = 13000, kSensorBox = 13003, kLinBox = 13002, kTempBox = 13004, kUserBox = 13005,
              kBasicBox = 13008, kInfoBox = 13007, kCustomBox = 13009;
constexpr std::size_t kBlockSize = 1216, kFileSize = 1263;

inline Frame Custom() { return {239, Guarded({})}; }

// Sets the instrument's range unit and the sensor limits as its command 14
// reports them.
void SetLimits(sim::DeviceState& s, std::uint8_t unit, float upper, float lower) {
    s.records[std::string(sim::b711::kPvRecord)][2] = unit;
    Bytes& sensor = s.records[std::string(sim::b711::kSensorRecord)];
    const Bytes u = FloatBytes(upper), l = FloatBytes(lower);
    std::copy(u.begin(), u.end(), sensor.begin() + 4);
    std::copy(l.begin(), l.end(), sensor.begin() + 8);
}
// The custom unit's factor and its second value (the length divisor).
void SetCustomUnit(sim::DeviceState& s, float factor, float second) {
    const Bytes f = FloatBytes(factor), d = FloatBytes(second);
    std::copy(f.begin(), f.end(), s.records[std::string(sim::general::kCustomUnitTextRecord)].begin() + 6);
    s.records[std::string(sim::general::kDensityRecord)] = d;
}

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // The unit, the range values and the sensor limits.
    {"range", {{1141, 1, 7}, {1144, 4}, {1148, 4}, {1208, 4}, {1212, 4}}},
    // The sensor letters: type, excitation, amplification and current.
    {"sensor configuration", {{1104, 1, kFlip}, {1105, 1, kFlip}, {1106, 1, kFlip}, {1107, 1, kFlip}}},
    // The point count and the first point of both series.
    {"linearisation", {{38, 1, kLess}, {40, 4, kNudge}, {100, 4, kNudge}}},
    // Both counts, the first point of each series and of the matrix, the
    // two further parameters.
    {"temperature compensation",
     {{160, 1, kLess}, {161, 1, kLess}, {164, 4, kNudge}, {208, 4, kNudge}, {252, 4, kNudge}, {312, 4, kNudge}, {1096, 4}, {1100, 4}}},
    // The point count and the first point of both series.
    {"user trim", {{972, 1, kLess}, {976, 4, kNudge}, {1036, 4, kNudge}}},
    // Damping, transfer function, cut-off, alarm, display and the output
    // option.
    {"basic settings",
     {{1152, 4}, {1140, 1, kFlip}, {1116, 1, kFlip}, {1117, 1, kFlip}, {1119, 4}, {1108, 1, kFlip}, {1112, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{1160, 6}, {1166, 12}, {1202, 3}, {1156, 3}, {1178, 24}, {1123, 11}}},
    // The custom unit's text, factor and second value.
    {"custom functions", {{19, 6}, {28, 4}, {32, 4}}},
};

// The second instrument: another device id and other values in every group
// the page writes (the configuration bytes with the functions off).
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B7159;
    s.records["config/0"] = {0x40, 0x00};
    s.records["config/2"] = {2};
    s.records["config/1"] = {2, 1};
    s.records["config/3"] = {2};
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {0};
    s.records["function_flags"] = {0x00};
    SetLimits(s, 12, 1.0f, 0.0f);
    SetCustomUnit(s, 2.0f, 3.0f);
    SetOtherInformation(s);
}

class ClonePage05 : public CloneFixture {
protected:
    ClonePage05() {
        groupBoxes_ = {kRangeBox, kSensorBox, kLinBox, kTempBox, kUserBox, kBasicBox, kInfoBox, kCustomBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage05", cp::kProfileR51.data(), "5C3DB7110451B.men", std::move(language)}, 202, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-05"); }
};

// The enter reads the custom unit after the write protection, before the
// function flags and the point counts.
TEST_F(ClonePage05, TheEnterReadsTheCustomUnitBeforeTheFunctionFlags) {
    OpenPage();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Custom(), Cfg(0x00), Cfg(0x02), Cfg(0x01), Cfg(0x03)}));
    EXPECT_EQ(Text(13077), "Custom functions");
    for (const int id : {13010, 13011, 13012, 13013, 13014, 13020, 13022, 13078}) EXPECT_EQ(Control(id), nullptr) << id;
}

// The custom unit between the function flags and the identification; every
// table by the counts just read; the host's total from the counts.
TEST_F(ClonePage05, ReadingEveryGroupSendsItsRequestsInIndexOrder) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), Custom(), Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({E(14), E(15)});
    add({E(14), Cfg(0x42), Cfg(0x41), Cfg(0x44), Cfg(0x40)});
    add({Cfg(0x02)});
    for (std::uint8_t i = 0; i < cp::kLinearisationPoints; ++i) add({Cfg(0x04, i)});
    add({Cfg(0x01), Cfg(0x08), Cfg(0x0B, 0), Cfg(0x0B, 1), Cfg(0x0B, 2), Cfg(0x0C, 0), Cfg(0x0C, 1)});
    for (std::uint8_t r = 0; r < cp::kCompTemperaturePoints; ++r) add({Cfg(0x0D, r, 0), Cfg(0x0D, r, 1)});
    add({Cfg(0x03), Cfg(0x05, 0), Cfg(0x05, 1), Cfg(0x05, 2)});
    add({E(15), E(164), E(184), E(162), Cfg(0x00), Cfg(0x0A)});
    add({E(128), E(12), E(13), E(16)});
    add({Cfg(0x00), Custom()});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_clone_parameters_ok")});
    // 4, range 2, sensor 5, linearisation n + 1 = 5, temperature
    // compensation T + 1 with a = 3, E = 2: T = 3 + 2 * 4 = 11, user trim
    // m + 1 = 4, basic settings 6, information 4, custom functions 2.
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 5 + 5 + 12 + 4 + 6 + 4 + 2);
}

// The file: 1263 bytes, the header filling its 26 bytes, the fixed name,
// and every field where the layout puts it.
TEST_F(ClonePage05, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) { SetCustomUnit(s, 4.0f, 2.5f); });
    Press(kSelectAll);
    const std::string path = Dir() + "/all.cf7";
    const Bytes file = ReadAndSave(path, files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 26), "TORVAX Z4917U4 Clone File.");
    EXPECT_EQ(files.Requests().front().fileName, "H4917T");
    EXPECT_EQ(Text(kPath), "");
    ExpectFields(file, {
        {0, Bytes(8, 1)},
        {8, {0x3D, 0x5C, 0x11, 0xB7, 0x51, 0x71, 0x0B, 0, 0x04, cp::kSoftwareRevisionR51, 0x02}},
        {19, {'K', 'P', 'A', ' ', ' ', ' ', 0, 0, 0}},
        {28, Le(4.0f)},
        {32, Le(2.5f)},
        {36, {0x47, 0x82, cp::kLinearisationPoints, 0}},
        {40 + 4, Le(26.0f)},
        {100 + 12, Le(100.0f)},
        {160, {cp::kCompTemperaturePoints, cp::kCompPressurePoints, 0, 0}},
        {164 + 8, Le(70.0f)},
        {208, Le(-19.5f)},
        {252 + 12, Le(300.0f)},
        {312 + 60 * 2 + 12, Le(302.0f)},
        {972, {cp::kUserTrimPoints, 0, 0, 0}},
        {976 + 4, Le(49.5f)},
        {1036 + 8, Le(100.0f)},
        {1108, {1, 0, 0, 0}},
        {1112, Le(1.0f)},
        // Cut-off, alarm, write protection, display 0, 2, 1, 3.
        {1116, {0x01, 1, 0, 2, 3, 0, 2}},
        {1123, {13, 2, 10, 1, 2, 251, 251, 251, 251, 1, 2, 0, 0}},
        {1136, {0x45, 0x23, 0x01, 0, 0, 12, 0, 0}},
        {1144, Le(100.0f)},
        {1148, Le(0.0f)},
        {1152, Le(1.0f)},
        {1156, {0x59, 0xD9, 0x0A, 0}},
        {1202, {16, 12, 126, 0, 0, 0}},
        {1208, Le(4000.0f)},
        {1212, Le(-100.0f)},
    });
    ExpectLoadsIntoAFreshPage(path, files, kCustomBox);
}

// Every group written to a second instrument reads back equal.
TEST_F(ClonePage05, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B7159u);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

// The basic settings and custom functions frames byte for byte: the cut-off
// behind the guard prefix with its complement, the display bytes in reply
// order, the configuration bytes read back with bit 4 (basic settings) and
// bit 7 (custom functions) of the block's second byte.
TEST_F(ClonePage05, TheBasicSettingsAndCustomFunctionFramesCarryTheBlockBytes) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        s.records["function_flags"] = {0x05};
        s.records["config/0"] = {0x40, 0x90};
        s.records["display"] = {1, 2, 3, 4};
    });
    Tick({kBasicBox, kCustomBox});
    const Bytes block = ReadBlock(Dir() + "/basic.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/0"] = {0x3F, 0x6F}; });
    const std::vector<Frame> frames = Write();
    const auto& settings = korvane::GetImplementationSettings();
    const std::uint8_t g0 = settings.guardPrefix[0];
    Bytes unit{g0, settings.customUnitTextSelector};
    for (std::size_t i = 19; i < 25; ++i) unit.push_back(block[i]);
    const Bytes factor = BlockFloat(block, 28);
    unit.insert(unit.end(), factor.begin(), factor.end());
    unit.resize(17, 0);
    Bytes second{g0, settings.customUnitValueSelector};
    const Bytes value = BlockFloat(block, 32);
    second.insert(second.end(), value.begin(), value.end());
    ASSERT_GE(frames.size(), 16u);
    const std::vector<Frame> expected{
        {185, Guarded({0x05, 0xFA})},
        {163, {block[1117]}},
        {165, {1, 2, 3, 4}},
    };
    EXPECT_EQ(std::vector<Frame>(frames.begin() + 4, frames.begin() + 7), expected);
    // The read-backs: bit 4 of 0x6F replaced by the block's (set), then bit
    // 7 of the same byte after the custom unit frames (set).
    EXPECT_EQ(Sub(frames[9].data, 2, 3), (Bytes{0x00, 0x3F, 0x7F}));
    EXPECT_EQ(frames[11], (Frame{238, unit}));
    EXPECT_EQ(frames[12], (Frame{238, second}));
    EXPECT_EQ(Sub(frames[14].data, 2, 3), (Bytes{0x00, 0x3F, 0xFF}));
    EXPECT_EQ(Sub(frames[15].data, 2, 3), (Bytes{0xFF, 0, 0}));
    // Basic settings 8 (its bar runs to 9), custom functions 5.
    EXPECT_EQ(LastProgressTotal(), 8 + 5);
}

// The sensor limits go back in kilopascal whatever unit the block keeps
// them in: the unit's factor (the length units divided by the second custom
// value, the custom unit by its reciprocal), degF with its offset.
TEST_F(ClonePage05, TheSensorLimitsAreWrittenInKilopascal) {
    struct Case {
        std::uint8_t unit;
        float upper, lower;
        float factor, second;   // the custom unit
        float upperKPa, lowerKPa;
    };
    const std::vector<Case> cases{
        {12, 4000.0f, -100.0f, 1.0f, 1.0f, 4000.0f, -100.0f},
        {6, 14.50377376085819f, 0.0f, 1.0f, 1.0f, 100.0f, 0.0f},
        {33, 212.0f, 32.0f, 1.0f, 1.0f, 100.0f, 0.0f},
        {45, 10.197162129779283f / 2.0f, 0.0f, 1.0f, 2.0f, 100.0f, 0.0f},
        {253, 25.0f, -2.5f, 4.0f, 1.0f, 100.0f, -10.0f},
    };
    uitest::FileDialogRecorder files;
    OpenPage();
    for (const Case& c : cases) {
        sim_.ModifyState(0, [&c](sim::DeviceState& s) {
            SetLimits(s, c.unit, c.upper, c.lower);
            SetCustomUnit(s, c.factor, c.second);
        });
        Tick({kRangeBox});
        ASSERT_EQ(ReadBlock(Dir() + "/range.cf7", files).size(), kBlockSize);
        const std::vector<Frame> frames = Write();
        ASSERT_EQ(frames.size(), 5u) << int(c.unit);
        EXPECT_EQ(frames[2], (Frame{44, {c.unit}}));
        const Frame& limits = frames[4];
        ASSERT_EQ(limits.command, 132);
        ASSERT_EQ(limits.data.size(), 13u);
        EXPECT_EQ(Sub(limits.data, 0, 5), Guarded({0, 0, 12}));
        EXPECT_NEAR(FrameFloat(limits.data, 5), c.upperKPa, 1e-3) << int(c.unit);
        EXPECT_NEAR(FrameFloat(limits.data, 9), c.lowerKPa, 1e-3) << int(c.unit);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")}) << int(c.unit);
    }
}

// Limits that make no range, or a unit whose factor gives no value, refuse
// the range before its first frame: nothing of the group is sent (no new
// unit and range over the old limits), the information ticked after it is
// not written, and its message stands alone.
TEST_F(ClonePage05, UnusableSensorLimitsRefuseTheRangeBeforeItsFirstFrame) {
    struct Case {
        std::uint8_t unit;
        float upper, lower;
        float factor, second;
        const char* key;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases{
        {12, 0.0f, 0.0f, 1.0f, 1.0f, "err_snsr_data"},
        {12, nan, 0.0f, 1.0f, 1.0f, "err_snsr_data"},
        {253, 100.0f, 0.0f, 0.0f, 1.0f, "err_trim_unit_factor"},
        {45, 100.0f, 0.0f, 1.0f, 0.0f, "err_trim_unit_factor"},
    };
    uitest::FileDialogRecorder files;
    OpenPage();
    for (const Case& c : cases) {
        sim_.ModifyState(0, [&c](sim::DeviceState& s) {
            SetLimits(s, c.unit, c.upper, c.lower);
            SetCustomUnit(s, c.factor, c.second);
        });
        Tick({kRangeBox, kInfoBox});
        ASSERT_EQ(ReadBlock(Dir() + "/limits.cf7", files).size(), kBlockSize);
        EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification()})) << c.key;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict(c.key)})) << c.key;
    }
}

// The point tables by this page's sizes: 15 linearisation and user trim
// points, 11 by 15 compensation points; a count or order that does not fit
// refuses the group before its first frame.
TEST_F(ClonePage05, PointTablesAreCheckedByThisPagesSizesBeforeTheirFirstFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes block = ReadBlock(Dir() + "/tables.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    struct Case {
        int box;
        std::vector<Field> changes;
        const char* key;   // nullptr: written
        std::uint8_t pointSub;
        std::size_t points;
    };
    auto rising = [](std::size_t n, float from) {
        Bytes b;
        for (std::size_t i = 0; i < n; ++i) {
            const Bytes f = Le(from + static_cast<float>(i));
            b.insert(b.end(), f.begin(), f.end());
        }
        return b;
    };
    const std::vector<Case> cases{
        {kLinBox, {{38, {15}}, {40, rising(15, 0.0f)}, {100, rising(15, 10.0f)}}, nullptr, 0x04, 15},
        {kLinBox, {{38, {16}}}, "err_line_pts_unreason", 0, 0},
        {kLinBox, {{40, Le(1.5f)}, {44, Le(1.5f)}}, "err_linearization_coll_press_unreasonable", 0, 0},
        {kUserBox, {{972, {15}}, {976, rising(15, 0.0f)}, {1036, rising(15, 5.0f)}}, nullptr, 0x05, 15},
        {kUserBox, {{972, {20}}}, "err_user_pts_unreason", 0, 0},
        {kTempBox, {{160, {12}}}, "err_temp_pts_unreason", 0, 0},
        {kTempBox, {{161, {16}}}, "err_pres_pts_unreason", 0, 0},
        // Row 2 of the collected pressures falls at its last column.
        {kTempBox, {{312 + 120 + 12, Le(0.0f)}}, "err_temptrim_coll_press_unreasonable", 0, 0},
    };
    for (const Case& c : cases) {
        Bytes changed = block;
        for (const Field& ch : c.changes) std::copy(ch.bytes.begin(), ch.bytes.end(), changed.begin() + ch.offset);
        LoadBlock(changed, Dir() + "/table.cf7", files);
        ASSERT_TRUE(Boxes().empty());
        std::vector<Frame> points;
        std::size_t groupFrames = 0;
        for (const Frame& f : WriteTicked({c.box})) {
            if (f.command == 201 || (f.command == 202 && f.data.size() > 2 && f.data[2] == 0x00)) ++groupFrames;
            if (f.command == 201 && f.data.size() > 3 && f.data[2] == c.pointSub) points.push_back(f);
        }
        if (c.key == nullptr) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")}) << c.box;
            ASSERT_EQ(points.size(), c.points) << c.box;
            EXPECT_EQ(points.back().data[3], c.points - 1);
        } else {
            EXPECT_EQ(groupFrames, 0u) << c.key;
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict(c.key), Dict("send_failed")}));
        }
    }
}

// A table whose function the block has off is switched off on the new
// instrument: its configuration byte read, its bits cleared, taken over.
TEST_F(ClonePage05, ATableSwitchedOffInTheBlockIsSwitchedOffOnTheNewInstrument) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) { s.records["config/0"] = {0x40, 0x00}; });
    Tick({kLinBox, kTempBox, kUserBox});
    ASSERT_EQ(ReadBlock(Dir() + "/off.cf7", files).size(), kBlockSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/0"] = {0x3F, 0x55}; });
    std::vector<Bytes> operands;
    for (const Frame& f : Write())
        if (f.command == 201) operands.push_back(Sub(f.data, 2, 3));
    EXPECT_EQ(operands, (std::vector<Bytes>{{0x00, 0x06, 0x55}, {0xFF, 0, 0}, {0x00, 0x04, 0x55}, {0xFF, 0, 0},
                                            {0x00, 0x00, 0x55}, {0xFF, 0, 0}}));
    EXPECT_EQ(sim_.StateOf(0).records.at("config/0")[0], 0x00);
}

// Refused before any frame: a ticked group not read (by the page's key), a
// block with a PV unit the page does not know (before its manufacturer is
// looked at); and before any write frame: another kind of transmitter.
TEST_F(ClonePage05, RefusalsComeBeforeTheirFrames) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const Bytes block = ReadBlock(Dir() + "/refuse.cf7", files);
    ASSERT_EQ(block.size(), kBlockSize);
    struct Case {
        int box;
        const char* key;
    };
    for (const Case& c : {Case{kSensorBox, "err_snsr_config_data_invalid"}, Case{kTempBox, "err_temp_comp_data_invalid"},
                          Case{kCustomBox, "err_custom_functions_data_invalid"}})
        ExpectWriteRefused({kRangeBox, c.box}, Dict(c.key));
    // Percent (57) and another manufacturer: the unit is refused first.
    Bytes changed = block;
    changed[1141] = 57;
    changed[8] = 0x26;
    LoadBlock(changed, Dir() + "/unit.cf7", files);
    ASSERT_TRUE(Boxes().empty());
    ExpectWriteRefused({kRangeBox}, korvane::CheckedFormat(Dict("err_file_pv_unit"), {57u}));

    // Another identity byte on the new instrument.
    LoadBlock(block, Dir() + "/same.cf7", files);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/255"][2] = 0x05; });
    EXPECT_EQ(WriteTicked({kRangeBox}), (std::vector<Frame>{E(0), Identification()}));
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_NE(BoxTexts()[1].find("5C3D/B711/05"), std::string::npos) << BoxTexts()[1];
}

class Clone05Shots : public ClonePage05, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone05Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox, kCustomBox});
    Press(kRead);
    ExpectRangeShot("clone05-" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone05Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page05_test
