// ClonePage08 through the real host against the simulated H461T firmware of
// the B711 ("b711r71"): its reads, its block of 496 bytes, and the later
// pages' write driver with its writers as this page's row has them.
#include "clone_page_fixture.h"
#include "sim/b711_profile.h"
#include "sim/clone_firmwares_clonewr.h"
#include "sim/linetrim_table.h"

#include <filesystem>

namespace clone_page08_test {

using namespace clone_page_fixture;
namespace lt = sim::linetrim;

constexpr int kRangeBox = 13000, kSensorBox = 13003, kLinBox = 13002, kTempBox = 13004, kTrimBox = 13005,
              kBasicBox = 13008, kInfoBox = 13007;
constexpr std::size_t kBlockSize = 496, kFileSize = 543, kHead = kFileHead;

Bytes Rec(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The temperature compensation table as the instrument keeps it: T rows of
// a calibrated and a collected temperature, P calibrated pressures, and the
// collected pressures of each row.
void WriteCompensation(sim::DeviceState& s, std::uint8_t rows, std::uint8_t columns, float base) {
    s.records["config/1"] = {rows, columns};
    for (std::uint8_t t = 0; t < rows; ++t) {
        s.records[lt::PointRecord(11, t)] =
            Rec({{0, 32}, FloatBytes(base + 10.0f * t), {32}, FloatBytes(base + 10.0f * t + 0.5f)});
        Bytes row{};
        for (std::uint8_t c = 0; c < 3; ++c) row = Rec({row, {12}, FloatBytes(base + 100.0f * t + c)});
        s.records[lt::PointRecord(13, t, 0)] = row;
    }
    s.records[lt::PointRecord(12, 0)] =
        Rec({{0, 12}, FloatBytes(base), {12}, FloatBytes(base + 1.0f), {12}, FloatBytes(base + 2.0f)});
    s.records["config/8"] = Rec({{0, 0, 0}, FloatBytes(base * 0.5f), {0}, FloatBytes(base * 0.25f)});
}

// The first instrument: every table on, with points of its own.
void MakeFirstInstrument(sim::DeviceState& s) {
    lt::LineTrim line;
    line.control = 0x47;
    line.direction = 0x13;
    line.count = 4;
    line.points = {{1.0f, 1.5f}, {2.0f, 2.5f}, {3.0f, 3.5f}, {4.0f, 4.5f}};
    lt::WriteLineTrim(s, line);
    lt::LineTrim trim;
    trim.control = 0x47;
    trim.direction = 0x13;
    trim.count = 3;
    trim.points = {{10.0f, 11.0f}, {20.0f, 21.0f}, {30.0f, 31.0f}};
    lt::WriteUserTrim(s, trim);
    WriteCompensation(s, 3, 2, 20.0f);
}

// The second instrument: another device id and other values in every group.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B7299;
    lt::LineTrim line;
    line.control = 0x40;
    line.count = 2;
    line.points = {{7.0f, 8.0f}, {9.0f, 10.0f}};
    lt::WriteLineTrim(s, line);
    WriteCompensation(s, 2, 1, 50.0f);
    sim::b711::Settings settings = sim::b711::ReadSettings(s);
    settings.damping = 4.0f;
    settings.upperRange = 250.0f;
    settings.display = {1, 1, 1, 1};
    settings.alarmCurrent = 0;
    settings.functionFlags = 0x00;
    settings.cutOffValue = 3.0f;
    sim::b711::WriteSettings(s, settings);
    s.tag = "OTHER";
    s.descriptor = "OTHER ONE";
    s.date = {1, 1, 100};
}

class ClonePage08 : public CloneFixture {
protected:
    ClonePage08() { groupBoxes_ = {13000, 13003, 13002, 13004, 13005, 13008, 13007}; }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = MakeFirstInstrument) {
        OpenClone({"ClonePage08", sim::b711::kProfileR71.data(), "5C3DB7110471B.men", std::move(language)}, 15,
                  prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-08"); }
};

// Every group written to a second instrument reads back equal.
TEST_F(ClonePage08, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes first = ReadAndSave(Dir() + "/first.cf7", files);
    ASSERT_EQ(first.size(), kFileSize);
    sim_.ModifyState(0, MakeSecondInstrument);
    Frames();
    Press(kWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B7299u);
    const Bytes second = ReadAndSave(Dir() + "/second.cf7", files);
    ASSERT_EQ(second.size(), kFileSize);
    for (std::size_t i = kHead; i < kHead + kBlockSize; ++i) {
        if (i >= kHead + 12 && i < kHead + 16) continue;   // the device id
        // Switching a table on clears the function byte's bits 3 to 5.
        const std::uint8_t expected = i == kHead + 36 ? first[i] & 0xC7 : first[i];
        EXPECT_EQ(second[i], expected) << "block offset " << i - kHead;
    }
}

}  // namespace clone_page08_test
