// ClonePage07 through the real host against the simulated Z4917A3 firmware
// of the B711 ("b711r70"): its reads with the compensation matrix in chunks
// of three, its block of 1036 bytes, and what its row of the write driver
// sets apart (the software revision compared, the range's fallback to the
// sensor limits, the custom functions).
#include "clone_page_fixture.h"
#include "sim/b711_profile.h"
#include "sim/clone_firmwares_clonewr.h"
#include "sim/general_commands.h"
#include "sim/linetrim_table.h"

#include <array>
#include <cstdio>

namespace clone_page07_test {

using namespace clone_page_fixture;
namespace lt = sim::linetrim;

constexpr int kRangeBox = 13000, kLinBox = 13002, kTempBox = 13004, kTrimBox = 13005, kBasicBox = 13008,
              kInfoBox = 13007, kCustomBox = 13009;
constexpr std::size_t kBlockSize = 1036, kFileSize = 1083;


// The compensation table: `rows` temperatures, `columns` pressures in
// chunks of three.
void WriteCompensation(sim::DeviceState& s, std::uint8_t rows, std::uint8_t columns, float base) {
    s.records["config/1"] = {rows, columns};
    const std::uint8_t chunks = static_cast<std::uint8_t>((columns + 2) / 3);
    for (std::uint8_t t = 0; t < rows; ++t) {
        s.records[lt::PointRecord(11, t)] =
            Join({{0, 32}, FloatBytes(base + 10.0f * t), {32}, FloatBytes(base + 10.0f * t + 0.5f)});
        for (std::uint8_t g = 0; g < chunks; ++g) {
            Bytes chunk;
            for (std::uint8_t c = 0; c < 3; ++c) chunk = Join({chunk, {12}, FloatBytes(base + 100.0f * t + 3 * g + c)});
            s.records[lt::PointRecord(13, t, g)] = chunk;
        }
    }
    for (std::uint8_t g = 0; g < chunks; ++g) {
        Bytes chunk{0};
        for (std::uint8_t c = 0; c < 3; ++c) chunk = Join({chunk, {12}, FloatBytes(base + 3 * g + c)});
        s.records[lt::PointRecord(12, g)] = chunk;
    }
    s.records["config/8"] = Join({{0, 0, 0}, FloatBytes(base * 0.5f), {0}, FloatBytes(base * 0.25f)});
}

void SetCustomUnit(sim::DeviceState& s, const char* text, float factor, float second) {
    Bytes unit(text, text + 6);
    unit = Join({unit, FloatBytes(factor)});
    s.records[std::string(sim::general::kCustomUnitTextRecord)] = unit;
    s.records[std::string(sim::general::kDensityRecord)] = FloatBytes(second);
}

void MakeFirstInstrument(sim::DeviceState& s) {
    lt::LineTrim line;
    line.control = 0x47;
    line.direction = 0x93;
    line.count = 5;
    line.points = {{1.0f, 1.5f}, {2.0f, 2.5f}, {3.0f, 3.5f}, {4.0f, 4.5f}, {5.0f, 5.5f}};
    lt::WriteLineTrim(s, line);
    lt::LineTrim trim;
    trim.control = 0x47;
    trim.direction = 0x93;
    trim.count = 3;
    trim.points = {{10.0f, 11.0f}, {20.0f, 21.0f}, {30.0f, 31.0f}};
    lt::WriteUserTrim(s, trim);
    WriteCompensation(s, 3, 4, 20.0f);
    SetCustomUnit(s, "ABCDEF", 2.5f, 2.0f);
}

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // The unit and the range values.
    {"range", {{961, 1, 7}, {964, 4}, {968, 4}}},
    // The point count and the first point of both series.
    {"linearisation", {{38, 1, kLess}, {40, 4, kNudge}, {124, 4, kNudge}}},
    // Both counts, the first point of each series and of the first row, the
    // two further parameters.
    {"temperature compensation",
     {{208, 1, kLess}, {209, 1, kLess}, {212, 4, kNudge}, {256, 4, kNudge}, {300, 4, kNudge}, {344, 4, kNudge}, {920, 4}, {924, 4}}},
    // The point count and the first point of both series.
    {"user trim", {{828, 1, kLess}, {832, 4, kNudge}, {876, 4, kNudge}}},
    // Damping, transfer function, cut-off, alarm, display and the output
    // option.
    {"basic settings",
     {{972, 4}, {960, 1, kFlip}, {936, 1, kFlip}, {937, 1, kFlip}, {939, 4}, {928, 1, kFlip}, {932, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{980, 6}, {986, 12}, {1022, 3}, {976, 3}, {998, 24}, {943, 11}}},
    // The custom unit's text and its two values.
    {"custom functions", {{19, 6}, {28, 4}, {32, 4}}},
};

void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B7288;
    lt::LineTrim line;
    line.control = 0x40;
    line.count = 2;
    line.points = {{7.0f, 8.0f}, {9.0f, 10.0f}};
    lt::WriteLineTrim(s, line);
    WriteCompensation(s, 2, 1, 50.0f);
    SetCustomUnit(s, "XYZ   ", 1.0f, 1.0f);
    sim::b711::Settings settings = sim::b711::ReadSettings(s);
    settings.damping = 4.0f;
    settings.upperRange = 250.0f;
    settings.display = {1, 1, 1, 1};
    settings.alarmCurrent = 0;
    settings.cutOffValue = 3.0f;
    sim::b711::WriteSettings(s, settings);
    SetOtherInformation(s);
}

class ClonePage07 : public CloneFixture {
protected:
    ClonePage07() {
        groupBoxes_ = {13000, 13002, 13004, 13005, 13008, 13007, 13009};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN",
                  const std::function<void(sim::DeviceState&)>& prepare = MakeFirstInstrument) {
        OpenClone({"ClonePage07", sim::b711::kProfileR70.data(), "5C3DB7110470B.men", std::move(language)}, 202,
                  prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-07"); }
};

// The enter reads the write protection, the custom unit and the function
// flags with the tables' counts; the read: the head, then every group, the
// compensation matrix row by row in chunks of three.
TEST_F(ClonePage07, TheEnterAndTheReadSendTheirRequestsInOrder) {
    OpenPage();
    EXPECT_EQ(WithoutHandshake(enterFrames_),
              (std::vector<Frame>{E(15), {239, Guarded({})}, Cfg(0x00), Cfg(0x02), Cfg(0x01), Cfg(0x03)}));
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), {239, Guarded({})}, Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({E(14), E(15), Cfg(0x02)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Cfg(0x04, i)});
    add({Cfg(0x01), Cfg(0x08), Cfg(0x0B, 0), Cfg(0x0B, 1), Cfg(0x0B, 2), Cfg(0x0C, 0), Cfg(0x0C, 1)});
    for (std::uint8_t r = 0; r < 3; ++r) add({Cfg(0x0D, r, 0), Cfg(0x0D, r, 1)});
    add({Cfg(0x03), Cfg(0x05, 0), Cfg(0x05, 1), Cfg(0x05, 2)});
    add({E(15), E(164), E(184), E(162), Cfg(0x00), Cfg(0x0A)});
    add({E(128), E(12), E(13), E(16)});
    add({Cfg(0x00), {239, Guarded({})}});
    EXPECT_EQ(Frames(), expected);
    // 4, range 2, linearisation n + 1 = 6, temperature compensation T + 1
    // with T = 3 + 2 * 4 = 11, user trim m + 1 = 4, basic settings 6,
    // information 4, custom functions 2.
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 6 + 12 + 4 + 6 + 4 + 2);
}

TEST_F(ClonePage07, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/layout.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 26), "TORVAX Z4917A3 Clone File.");
    EXPECT_EQ(files.Requests().front().fileName, "H4917S");
    ExpectFields(file, {
        {0, Bytes(7, 1)},
        {7, {0, 0x3D, 0x5C, 0x11, 0xB7, 0x10, 0x71, 0x0B, 0, 0x04, sim::b711::kSoftwareRevisionR70, 0x02}},
        {19, {'A', 'B', 'C', 'D', 'E', 'F', 0, 0, 0}}, {28, Le(2.5f)}, {32, Le(2.0f)},
        {36, {0x47, 0x93, 5}},  {40 + 16, Le(5.0f)},   {124 + 16, Le(5.5f)},  {208, {3, 4, 0, 0}},
        {212 + 8, Le(40.0f)},   {256 + 4, Le(30.5f)},  {300 + 12, Le(23.0f)}, {344 + 44 * 2 + 12, Le(223.0f)},
        {828, {3}},             {832 + 8, Le(30.0f)},  {876 + 4, Le(21.0f)},  {920, Le(10.0f)}, {924, Le(5.0f)},
        {928, {1, 0, 0, 0}},    {932, Le(1.0f)},       {936, {1, 1, 0, 2, 3, 0, 2}},
        {956, {0x45, 0x23, 0x01, 0}}, {960, {0, 12, 0, 0}}, {964, Le(100.0f)}, {972, Le(1.0f)},
        {1022, {16, 12, 126, 0}}, {1028, Le(4000.0f)}, {1032, Le(-100.0f)},
    });
}

// Every group written to a second instrument reads back equal.
TEST_F(ClonePage07, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12, 36);
}

// The frames of the groups this page has alone or lays out otherwise: the
// compensation matrix in chunks (a chunk past the last column carries the
// block's spare floats), the display bytes in the reply's order, the custom
// unit in two frames of their own prefix, the mode byte's bit 7.
TEST_F(ClonePage07, ItsOwnGroupsWriteTheirFrames) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes b = ReadBlock(Dir() + "/frames.cf7", files);
    ASSERT_EQ(b.size(), kBlockSize);
    const auto& settings = korvane::GetImplementationSettings();
    const Frame read202{202, Guarded({0, 0, 0})};
    auto f4 = [&](std::size_t at) { return BlockFloat(b, at); };
    struct Case {
        int box;
        std::vector<Frame> frames;
    };
    std::vector<Frame> temp{Cw({1, 3, 4})};
    for (std::uint8_t t = 0; t < 3; ++t) temp.push_back(Cw(Join({{11, t, 0, 32}, f4(212 + 4 * t), {32}, f4(256 + 4 * t), {0, 0, 0, 0, 0}})));
    temp.push_back(Cw(Join({{12, 0, 0, 12}, f4(300), {12}, f4(304), {12}, f4(308)})));
    temp.push_back(Cw(Join({{12, 1, 0, 12}, f4(312), {12}, f4(316), {12}, f4(320)})));
    for (std::uint8_t t = 0; t < 3; ++t)
        for (std::uint8_t g = 0; g < 2; ++g) {
            const std::size_t at = 344 + 44u * t + 12u * g;
            temp.push_back(Cw(Join({{13, t, g, 12}, f4(at), {12}, f4(at + 4), {12}, f4(at + 8)})));
        }
    temp.push_back(Cw(Join({{8, 0, 0, 0}, f4(920), {0}, f4(924), {0, 0, 0, 0, 0}})));
    const std::vector<Case> cases{
        {kTempBox, temp},
        {kBasicBox,
         {{34, f4(972)}, {47, {b[960]}}, {185, Guarded({b[936], static_cast<std::uint8_t>(255 - b[936])})},
          {163, {b[937]}}, {165, {b[939], b[941], b[940], b[942]}}, Cw(Join({{10, b[928], 0, 57}, f4(932), Bytes(10, 0)})),
          read202}},
        {kCustomBox,
         {{238, Join({{settings.guardPrefix[0], settings.customUnitTextSelector}, Sub(b, 19, 6), f4(28), Bytes(5, 0)})},
          {238, Join({{settings.guardPrefix[0], settings.customUnitValueSelector}, f4(32)})}, read202,
          Cw({0, 0x40, static_cast<std::uint8_t>((0x00 & 0x7F) | (b[37] & 0x80))}), Cw({255, 0, 0})}},
    };
    for (const Case& c : cases) {
        sim_.ModifyState(0, MakeSecondInstrument);
        std::vector<Frame> sent = WriteTicked({c.box});
        ASSERT_GE(sent.size(), 2 + c.frames.size()) << c.box;
        sent.erase(sent.begin(), sent.begin() + 2);
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(Head(sent[i], c.frames[i].data.size()), c.frames[i].data)
                << "box " << c.box << " frame " << i << ": " << sent[i];
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")}) << c.box;
    }
}

// A transmitter that refuses the unit gets the sensor limits in kilopascal
// in its place, by the page's factors (most units divided by the custom
// unit's second value, degrees Fahrenheit by offset and factor); then the
// range values with the block's unit.
TEST_F(ClonePage07, ARefusedUnitSendsTheLimitsInKilopascalInItsPlace) {
    uitest::FileDialogRecorder files;
    struct Case {
        std::uint8_t unit;
        double upper, lower;   // the limits the frame carries
    };
    const std::vector<Case> cases{
        {6, 4000.0 / 0.1450377376085819, -100.0 / 0.1450377376085819},
        {45, 4000.0 / (0.10197162129779283 / 2.0), -100.0 / (0.10197162129779283 / 2.0)},
        {240, 4000.0 / (0.10215477459316091 / 2.0), -100.0 / (0.10215477459316091 / 2.0)},
        {33, (4000.0 - 32) / 1.8, (-100.0 - 32) / 1.8},
        {253, 4000.0 * 2.5, -100.0 * 2.5},
    };
    OpenPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        sim_.ClearFaults();
        sim_.ModifyState(0, [&c](sim::DeviceState& s) {
            // The limits as the profile starts (the write before changed them).
            auto& sensor = s.records[std::string(sim::b711::kSensorRecord)];
            const Bytes upper = FloatBytes(4000.0f), lower = FloatBytes(-100.0f);
            std::copy(upper.begin(), upper.end(), sensor.begin() + 4);
            std::copy(lower.begin(), lower.end(), sensor.begin() + 8);
            sim::b711::Settings settings = sim::b711::ReadSettings(s);
            settings.rangeUnit = c.unit;
            sim::b711::WriteSettings(s, settings);
        });
        Tick({kRangeBox, kCustomBox});
        Press(kRead);
        sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 12});
        const std::vector<Frame> sent = WriteTicked({kRangeBox});
        ASSERT_EQ(sent.size(), 7u);
        EXPECT_EQ(Commands(sent), (std::vector<int>{0, 202, 44, 44, 44, 132, 35}));
        EXPECT_EQ(sent[5], (Frame{132, Guarded(Join({{0, 0, 12}, FloatBytes(static_cast<float>(c.upper)),
                                                     FloatBytes(static_cast<float>(c.lower))}))}));
        EXPECT_EQ(sent[6].data[0], c.unit);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    }
    // A second value of 0 leaves a length unit no factor: no 132, no 35.
    sim_.ClearFaults();
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        SetCustomUnit(s, "ABCDEF", 2.5f, 0.0f);
        sim::b711::Settings settings = sim::b711::ReadSettings(s);
        settings.rangeUnit = 45;
        sim::b711::WriteSettings(s, settings);
    });
    Tick({kRangeBox, kCustomBox});
    Press(kRead);
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 12});
    EXPECT_EQ(Commands(WriteTicked({kRangeBox})), (std::vector<int>{0, 202, 44, 44, 44}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("err_trim_unit_factor"),
                                                    Dict("send_failed")}));
}

// This page compares the software revision too, and says so with eight values.
TEST_F(ClonePage07, ABlockOfAnotherSoftwareRevisionIsRefusedBeforeAnyWrite) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kInfoBox});
    const Bytes file = ReadAndSave(Dir() + "/revision.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    LoadChanged(file, {{17, {0x07}}}, Dir() + "/revision-07.cf7", files);
    const std::vector<Frame> sent = Write();
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(), Dict("format_device_type_not_matche").c_str(), 0x5C3Du, 0xB711u, 0x04u,
                  unsigned{sim::b711::kSoftwareRevisionR70}, 0x5C3Du, 0xB711u, 0x04u, 0x07u);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), text.data()}));
    EXPECT_EQ(sent, (std::vector<Frame>{E(0), Identification()}));
}

class Clone07Shots : public ClonePage07, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone07Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox, kCustomBox});
    Press(kRead);
    ExpectRangeShot("clone07-" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone07Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page07_test
