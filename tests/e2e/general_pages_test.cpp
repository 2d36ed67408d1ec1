// The program with a simulated pressure, level and flow transmitter: the
// self-test page of each family is opened from the tree, reads the
// self-test state and runs the key test while the instrument's keys change;
// the additional functions page writes a custom unit that the instrument
// then holds.
#include "program_fixture.h"

#include "sim/general_commands.h"

#include <algorithm>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace general_pages_test {

using namespace app_test;

constexpr int kReadSelfTest = 30005, kStart = 30006, kStop = 30007, kStateEeprom = 30003, kTextM = 30012,
              kTextS = 30011;
constexpr int kUnitText = 19009, kFactor = 19010, kWrite = 19040;

class GeneralPagesInTheProgram : public ProgramTest {
protected:
    std::vector<std::uint8_t> Record(std::string_view name) {
        const sim::DeviceState state = sim_->StateOf(0);
        const auto it = state.records.find(name);
        return it == state.records.end() ? std::vector<std::uint8_t>{} : it->second;
    }
    void SetKeys(std::uint8_t keys) {
        sim_->ModifyState(0, [keys](sim::DeviceState& s) { sim::general::SetKeyState(s, keys); });
    }
    // Opens the self-test page, reads the state, and runs the key test
    // through one change of the keys.
    void WalkSelfTest(const char* normal, const char* down) {
        ASSERT_TRUE(OpenTreeItem("Self test")) << TreeLabels() << FirstBox();
        // Read is free once the page's enter job has ended.
        ASSERT_TRUE(Wait([&] {
            CWnd* read = PageControl(kReadSelfTest);
            return read != nullptr && read->IsWindowVisible() && read->IsWindowEnabled();
        }));
        ASSERT_TRUE(ClickControl(kReadSelfTest));
        ASSERT_TRUE(Wait([&] { return Text(kStateEeprom) == normal; })) << Text(kStateEeprom) << FirstBox();
        ASSERT_TRUE(Wait([&] { return PageControl(kStart)->IsWindowEnabled() != 0; }));
        ASSERT_TRUE(ClickControl(kStart));
        SetKeys(0x00);
        ASSERT_TRUE(Wait([&] { return Text(kTextM) == down && Text(kTextS) == down; })) << Text(kTextM);
        ASSERT_TRUE(ClickControl(kStop));
        ASSERT_TRUE(Wait([&] { return PageControl(kStart)->IsWindowEnabled() != 0; }));
    }
};

TEST_F(GeneralPagesInTheProgram, PressureSelfTestAndCustomUnit) {
    RecordMessageBoxes();
    StartHost({{0, "PT-711"}}, "EN", "b711");
    ASSERT_TRUE(Connect());
    WalkSelfTest("Normal", "Down");
    ASSERT_TRUE(OpenTreeItem("Additional functions")) << TreeLabels();
    ASSERT_TRUE(Wait([&] { return Text(kUnitText) == "KPA   "; })) << Text(kUnitText);
    ASSERT_TRUE(Retype(kUnitText, "MPA"));
    ASSERT_TRUE(Retype(kFactor, "1000"));
    ASSERT_TRUE(ClickControl(kWrite));
    const std::vector<std::uint8_t> expected{'M', 'P', 'A', ' ', ' ', ' ', 0x44, 0x7A, 0x00, 0x00};
    ASSERT_TRUE(Wait([&] { return Record(sim::general::kCustomUnitTextRecord) == expected; }));
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

TEST_F(GeneralPagesInTheProgram, LevelSelfTestAndLcdCustomUnit) {
    RecordMessageBoxes();
    StartHost({{0, "LT-713"}}, "EN", "b713");
    ASSERT_TRUE(Connect());
    WalkSelfTest("Normal", "Down");
    ASSERT_TRUE(OpenTreeItem("Additional functions")) << TreeLabels();
    ASSERT_TRUE(Wait([&] { return Text(kUnitText) == "M"; })) << Text(kUnitText);
    ASSERT_TRUE(Retype(kUnitText, "M3"));
    ASSERT_TRUE(ClickControl(kWrite));
    ASSERT_TRUE(Wait([&] {
        const auto unit = Record(sim::general::kLcdCustomUnitRecord);
        return unit.size() >= 5 && std::equal(unit.begin(), unit.begin() + 5,
                                              std::vector<std::uint8_t>{12, 30, 26, 26, 26}.begin());
    }));
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

TEST_F(GeneralPagesInTheProgram, FlowSelfTestWithItsCompiledTexts) {
    RecordMessageBoxes();
    StartHost({{0, "FT-712"}}, "EN", "b712t");
    ASSERT_TRUE(Connect());
    WalkSelfTest("正常", "按下");
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

}  // namespace general_pages_test
