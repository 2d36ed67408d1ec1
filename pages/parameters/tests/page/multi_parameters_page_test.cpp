// MultiParametersPage01 against the simulated multivar: the 23 enter reads
// and a second entry, each kind of write byte for byte, the refusal of a
// value that is no number, the totaliser reset against the work mode as
// read, and screenshots.
#include "record_page_fixture.h"

#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

namespace multi_parameters_page_test {

using namespace record_test;
namespace prm = sim::parameters;

Frame Flags(Bytes fromIndex) { return ByteRec(34, std::move(fromIndex)); }

constexpr int kRead = 15002, kWrite = 15003, kReset = 15004, kFlowUnit = 19018, kLiquid = 19105, kDp = 19097;

class MultiPage : public RecordPageFixture {
protected:
    void OpenMulti(std::string language = "EN") {
        OpenAndEnter({"MultiParametersPage01", "multivar", "5C3DB7150101B.men", std::move(language), 15011}, kWrite);
    }
    sim::DeviceState Device() { return sim_.StateOf(0); }
};

TEST_F(MultiPage, EnterReadsEveryGroupOnceInOrder) {
    OpenMulti();
    std::vector<Frame> expected;
    for (std::uint8_t s = 0; s <= 5; ++s) expected.push_back(Rd(s, 0));
    for (std::uint8_t s : {6, 7})
        for (std::uint8_t row = 0; row < 5; ++row) expected.push_back(Rd(s, row));
    for (std::uint8_t s : {31, 32, 33}) expected.push_back(Rd(s, 4));
    for (std::uint8_t s : {34, 35, 36, 37}) expected.push_back(Rd(s, 0));
    EXPECT_EQ(enterFrames_, expected);
    EXPECT_TRUE(Checked(19104));   // flow
    EXPECT_TRUE(Checked(19106));   // compressed gas
    EXPECT_TRUE(Checked(19115));
    EXPECT_TRUE(Checked(19114));
    EXPECT_TRUE(Checked(19098));
    EXPECT_FALSE(Checked(19100));
    EXPECT_EQ(Text(kFlowUnit), "Nm3/h");
    EXPECT_FALSE(Enabled(19051));   // the density table is for liquids
    EXPECT_TRUE(Enabled(19053));
    EXPECT_TRUE(Enabled(kReset));
    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());
    Press(kWrite);   // nothing changed: nothing sent
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(MultiPage, FlowUnitAloneSendsOneFlagsRecordWithZerosAfterIt) {
    OpenMulti();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFlowUnit), "m3/h"));
    Settle();
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Flags({19, 1, 0x11, 1, 1, 0, 1, 0, 0, 0})}));
    EXPECT_EQ(prm::ParameterIndex(Device(), 34), 19);
}

TEST_F(MultiPage, CriticalTemperatureSendsSelectorThreeWithOneAndTheShownPressure) {
    OpenMulti();
    Type(19013, "200");
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rec(3, 0, 1.0f, 4599.0f, 200.0f)}));
}

TEST_F(MultiPage, LiquidAndADensityRowSendFlagsRowsAndTheCount) {
    OpenMulti();
    ClickAndSettle(kLiquid);
    EXPECT_TRUE(Enabled(19051));
    EXPECT_FALSE(Checked(19099));
    Type(19060, "0.95");   // row 2's factor
    Press(kWrite);
    std::vector<Frame> expected{Flags({188, 0, 0x11, 1, 0, 0, 1, 0, 0, 0})};
    for (std::uint8_t row = 0; row < 5; ++row)
        expected.push_back(Rec(6, row, 10.0f * (row + 1), row == 2 ? 0.95f : 1.0f - 0.01f * row));
    expected.push_back(Rec(32, 5, 0.0f));
    EXPECT_EQ(ReadFrames(), expected);
    EXPECT_FLOAT_EQ(prm::ParameterFloat(Device(), 6, 2, 11), 0.95f);
    EXPECT_TRUE(Checked(kLiquid));
}

// A count the table does not list (the instrument holds 3 rows) selects no
// entry; a changed row then goes with the count as read, never with 0.
TEST_F(MultiPage, ATableWithNoCountSelectedKeepsTheCountAsRead) {
    OpenAndEnter({"MultiParametersPage01", "multivar", "5C3DB7150101B.men", "EN", 15011}, kWrite,
                 [](sim::DeviceState& s) { prm::SetParameterIndex(s, 33, 0, 3); });
    EXPECT_EQ(Text(19032), "");
    Type(19053, "15");
    Press(kWrite);
    const auto frames = ReadFrames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], Rec(7, 0, 15.0f, 0.6f));
    EXPECT_EQ(frames[3], Rec(33, 3, 0.0f));
}

// Each case its own text, naming the field by its label; nothing is sent
// and the edit keeps what was typed.
TEST_F(MultiPage, AValueThatIsNoNumberSendsNothing) {
    OpenMulti();
    const std::pair<const char*, const char*> cases[] = {
        {"", "Scale DP is empty. Enter a value."},
        {"abc", "Scale DP is not a number. Enter a number."},
        {"nan", "Scale DP is not a number. Enter a number."},
        {"1e39", "Scale DP is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
    };
    for (const auto& [text, box] : cases) {
        ASSERT_TRUE(TypeAsUser(19007, text));
        Press(kWrite);
        EXPECT_TRUE(ReadFrames().empty()) << text;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{box}) << text;
        EXPECT_EQ(Text(19007), text);
    }
}

TEST_F(MultiPage, WorkModeWriteAndTheResetCheckedAgainstTheModeAsRead) {
    OpenMulti();
    Press(kReset, IDNO);
    EXPECT_TRUE(ReadFrames().empty());
    Press(kReset);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{143, Guarded({})}}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"提示: 确定要进行累积流量清零吗?", "提示: 累积流量清零成功!"}));
    EXPECT_EQ(sim::Record(Device(), sim::multivar::kTotaliserResetRecord)[0], 1);

    // A work-mode write whose later step fails leaves the reset button as it
    // was; the reset is refused by the mode the instrument echoed.
    sim_.SetFault(0, 14, sim::Fault{sim::FaultKind::ResponseCode, 6});
    ClickAndSettle(kDp);
    Press(kWrite);
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{203, 1, 14}));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Enabled(kReset));
    Press(kReset);
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 只有工作模式为流量的情况下才能进行累积流量清零操作!"});

    sim_.ClearFaults();
    Press(kWrite);   // the choice still differs from the mode shown
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rec(31, 1, 0.0f), E(1), E(14), E(15)}));
    EXPECT_FALSE(Enabled(kReset));
}

class MultiShots : public MultiPage, public ::testing::WithParamInterface<std::string> {};
TEST_P(MultiShots, Screenshot) {
    OpenMulti(GetParam());
    screen_check::ExpectShot(Page(), uitest::OutputPath("multiparameters-" + GetParam() + ".png"),
                             {{.id = kFlowUnit, .text = "Nm3/h"},
                              {.id = kDp, .enabled = true},
                              {.id = kLiquid, .enabled = true},
                              {.id = 19104, .enabled = true},
                              {.id = 19106, .enabled = true},
                              {.id = kRead, .enabled = true},
                              {.id = kWrite, .enabled = true},
                              {.id = kReset, .enabled = true}});
    EXPECT_FALSE(Enabled(19051)) << "the density table is for liquids";
    EXPECT_TRUE(Checked(19104));
    EXPECT_TRUE(Checked(19106));
}
INSTANTIATE_TEST_SUITE_P(Languages, MultiShots, ::testing::Values("CN", "EN"));

}  // namespace multi_parameters_page_test
