// ClonePage01 through the real host: ClonePage12 on the 73K5 tree.  What it
// adds is tested here (the enter by the service state, the controls gated by
// it, the 73K5's own device type refused before any write frame, the H518
// file loaded); what the two share is tested on ClonePage12.
#include "clone_h518_groups.h"
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clonelvl.h"
#include "sim/level73k5_profile.h"

#include "platform/implementation_settings.h"

#include <cstdio>
#include <ostream>
#include <filesystem>

namespace clone_page01_test {

using namespace clone_page_fixture;
namespace lvl = sim::clonelvl;
namespace k5 = sim::level73k5;

constexpr int kMagnetBox = 13003, kRangeBox = 13002, kFloat2Box = 13000, kUserTrimBox = 13004, kBasicBox = 13005,
              kInfoBox = 13008, kReEnter = 3015;
constexpr std::size_t kBlockSize = 312, kFileSize = 26 + 17 + 312 + 4;

inline Frame ServiceQuery() { return {169, {0, 0}}; }

class ClonePage01 : public CloneFixture {
protected:
    ClonePage01() {
        groupBoxes_ = {kMagnetBox, kRangeBox, kFloat2Box, kUserTrimBox, kBasicBox, kInfoBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenOn73K5(const std::function<void(sim::DeviceState&)>& prepare = {}, std::string language = "EN") {
        OpenClone({"ClonePage01", k5::kProfileName.data(), "5C3D73C50101B.men", std::move(language)}, 169, prepare);
    }
    void OpenOnH518(const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenClone({"ClonePage01", lvl::kH518DiagnosticProfileName.data(), "5C3DB71301A1B.men", "EN"}, 169, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-01"); }
    std::vector<int> Operations() const { return {kMagnetBox, kRangeBox, kFloat2Box, kUserTrimBox, kBasicBox, kInfoBox,
                                                  13001, 13006, 13030, 13031}; }
};

// The service state alone: its reply carries the write protection too, so
// the range is not read.  The controls are usable only while the state is
// the accepted one and the instrument is not protected.
struct Gate {
    const char* what;
    int stateBelowAccepted;   // 0: the accepted state
    bool writeProtected;
    bool usable;
};
void PrintTo(const Gate& g, std::ostream* os) { *os << g.what; }
class ClonePage01Gate : public ClonePage01, public ::testing::WithParamInterface<Gate> {};
TEST_P(ClonePage01Gate, TheServiceStateGatesTheControls) {
    const Gate& c = GetParam();
    const std::uint8_t accepted = korvane::GetImplementationSettings().servicePinAcceptedState;
    OpenOn73K5([&c, accepted](sim::DeviceState& s) {
        k5::SetServicePin(s, static_cast<std::uint8_t>(accepted - c.stateBelowAccepted));
        s.records[std::string(k5::kPvRecord)][k5::kPvWriteProtectAt] = c.writeProtected ? 1 : 0;
    });
    EXPECT_EQ(enterFrames_, std::vector<Frame>{ServiceQuery()});
    EXPECT_EQ(LastProgressTotal(), 2);
    EXPECT_TRUE(Boxes().empty());
    for (const int id : Operations()) EXPECT_EQ(Enabled(id), c.usable) << id;
    EXPECT_FALSE(Enabled(kWrite));
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
}
INSTANTIATE_TEST_SUITE_P(States, ClonePage01Gate,
                         ::testing::Values(Gate{"Accepted", 0, false, true}, Gate{"NotAccepted", 1, false, false},
                                           Gate{"Protected", 0, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// No answer to the service query: the enter fails there, without the
// range read, and shows the entry-failed layout.
TEST_F(ClonePage01, AnUnansweredServiceQueryFailsTheEnter) {
    Open({"ClonePage01", k5::kProfileName.data(), "5C3D73C50101B.men", "EN", kTitle});
    sim_.SetFault(0, 169, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }, 30000));
    Settle();
    const auto frames = ReadFrames();
    EXPECT_FALSE(frames.empty());
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](const Frame& f) { return f == ServiceQuery(); }));
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed") + "\nThe instrument did not answer command 169."});
    // Answered again: the page enters.
    sim_.ClearFaults();
    ClickAndSettle(kReEnter);
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_TRUE(Enabled(kRead));
}

// On the 73K5 the read works; its block carries the 73K5's device type,
// which the check refuses before any frame of the write.
TEST_F(ClonePage01, The73K5IsReadButItsBlockIsNotWritten) {
    OpenOn73K5();
    Tick({kRangeBox});
    Frames();
    Press(kRead);
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Cfg(0x00), Identification(), E(15), E(14), E(15)}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_read_orig_transmitter"),
                                                    Dict("note_read_clone_parameters_ok")}));
    ASSERT_TRUE(Enabled(kWrite));
    Press(kWrite);
    std::array<char, 256> expected{};
    std::snprintf(expected.data(), expected.size(), Dict("err_file_device_type").c_str(), 0x73C5u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{expected.data()});
    EXPECT_TRUE(Frames().empty());
}

// A file the H518 page (ClonePage12) saved loads here: the two pages share
// one format.  Its groups are ticked and enabled by its flags.
TEST_F(ClonePage01, AFileOfTheH518PageLoads) {
    uitest::FileDialogRecorder files;
    OpenOn73K5();
    Bytes file = ReadWhole(std::string(KORVANE_RUNTIME_DIR) + "/../tests/fuzz/corpus/clone_file/h518_all_groups.cf7");
    ASSERT_EQ(file.size(), kFileSize);
    ExpectFields(file, {{8, {0x13, 0xB7}}});
    Frames();
    LoadChanged(file, {{1, {0}}}, Dir() + "/loaded.cf7", files);   // no second float
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_EQ(BoxOf(kFloat2Box)->GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(kFloat2Box));
    EXPECT_EQ(BoxOf(kMagnetBox)->GetCheck(), BST_CHECKED);
    EXPECT_TRUE(Enabled(kMagnetBox));
    EXPECT_TRUE(Frames().empty());
}

// A write marks every page's data unread; the service state keeps the
// value the enter read until the instrument answers otherwise, so the read
// after the write leaves the page usable without entering it again.
TEST_F(ClonePage01, AReadAfterAWriteLeavesTheControlsUsable) {
    uitest::FileDialogRecorder files;
    OpenOnH518();
    Tick({kRangeBox});
    const Bytes b = ReadBlock(Dir() + "/post-write.cf7", files);
    ASSERT_EQ(b.size(), kBlockSize);
    BoxTexts();
    const Bytes range = Join({{b[25]}, BlockFloat(b, 28), BlockFloat(b, 32)});
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Identification(), {49, {b[22], b[21], b[20]}}, {44, {b[25]}},
                                           {35, range}}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    Press(kRead);
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Cfg(0x00), Identification(), E(15), E(14), E(15)}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_read_orig_transmitter"),
                                                    Dict("note_read_clone_parameters_ok")}));
    for (const int id : Operations()) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kWrite));
}

// Saved on the H518 firmware of the 73K5 tree: the H518 header and name.
TEST_F(ClonePage01, ItsFilesCarryTheH518HeaderAndName) {
    uitest::FileDialogRecorder files;
    OpenOnH518();
    Tick({kRangeBox});
    const Bytes saved = ReadAndSave(Dir() + "/h518.cf7", files);
    ASSERT_EQ(saved.size(), kFileSize);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 23), "TORVAX H518 Clone File.");
    EXPECT_EQ(files.Requests().front().fileName, "H518-" + std::to_string(lvl::kH518DiagnosticDeviceId));
}

// Two instruments of the H518 firmware that answers the service query: the
// page clones one to the other, which differed in every group written and
// reads back equal.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B71B1;
    for (const char* record : {"value/1", "value/7", "value/5"}) s.records[record] = FloatBytes(3.0f);
    s.records[std::string(k5::kSensorBlockRecord)] = Bytes(16, 0);
    s.records["display"] = {0, 0, 0, 0};
    s.tag = "OTHER";
}
TEST_F(ClonePage01, EveryGroupClonedBetweenTwoH518InstrumentsReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenOnH518();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, clone_h518_groups::H518WrittenGroups(), files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    ASSERT_FALSE(run.writeFrames.empty());
    EXPECT_EQ(run.writeFrames.front(), E(0));
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B71B1u);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12);
}

class Clone01Shots : public ClonePage01, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone01Shots, Screenshot) {
    OpenOn73K5({}, GetParam());
    Tick({kRangeBox});
    Press(kRead);
    ExpectRangeShot("clone01-" + GetParam() + ".png", {.rangeBox = kRangeBox});
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone01Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page01_test
