// MultiParametersPage01 against the simulated multivar: the 23 enter reads
// and a second entry, each kind of write byte for byte, the refusal of a
// value that is no number, the totaliser reset against the work mode as
// read, and screenshots.
#include "page_fixture.h"

#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

namespace {

using namespace basicset_test;
namespace prm = sim::parameters;

Frame Rd(std::uint8_t selector, std::uint8_t index) { return {204, Guarded({selector, index, 0})}; }
Frame Rec(std::uint8_t selector, std::uint8_t index, float a, float b = 0.0f, float c = 0.0f) {
    Bytes d{selector, index, 0, 0};
    d = Cat(d, FloatBytes(a));
    d.push_back(0);
    d = Cat(d, FloatBytes(b));
    d.push_back(0);
    d = Cat(d, FloatBytes(c));
    return {203, Guarded(d)};
}
Frame Flags(Bytes fromIndex) {
    Bytes d{34};
    d = Cat(d, fromIndex);
    d.resize(18, 0);
    return {203, Guarded(d)};
}
Frame E(std::uint8_t command) { return {command, {}}; }

constexpr int kRead = 15002, kWrite = 15003, kReset = 15004, kFlowUnit = 19018, kLiquid = 19105, kDp = 19097;

class MultiPage : public PageFixture {
protected:
    void OpenAndEnter(std::string language = "EN") {
        Open({"MultiParametersPage01", "multivar", "5C3DB7150101B.men", std::move(language), 15011});
        Enter();
        const bool shown = WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kWrite)); });
        Settle();
        ASSERT_TRUE(shown);
        enterFrames_ = ReadFrames();
    }
    bool Checked(int id) {
        auto* b = dynamic_cast<CButton*>(Control(id));
        return b != nullptr && b->GetCheck() == BST_CHECKED;
    }
    void Press(int id, int answer = IDYES) {
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> t;
        for (const Box& b : Boxes()) t.push_back(b.text);
        return t;
    }
    sim::DeviceState Device() { return sim_.StateOf(0); }
    std::vector<Frame> enterFrames_;
};

TEST_F(MultiPage, EnterReadsEveryGroupOnceInOrder) {
    OpenAndEnter();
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
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
    Press(kWrite);   // nothing changed: nothing sent
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(MultiPage, FlowUnitAloneSendsOneFlagsRecordWithZerosAfterIt) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFlowUnit), "m3/h"));
    Settle();
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Flags({19, 1, 0x11, 1, 1, 0, 1, 0, 0, 0})}));
    EXPECT_EQ(prm::ParameterIndex(Device(), 34), 19);
}

TEST_F(MultiPage, CriticalTemperatureSendsSelectorThreeWithOneAndTheShownPressure) {
    OpenAndEnter();
    Type(19013, "200");
    Press(kWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rec(3, 0, 1.0f, 4599.0f, 200.0f)}));
}

TEST_F(MultiPage, LiquidAndADensityRowSendFlagsRowsAndTheCount) {
    OpenAndEnter();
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

TEST_F(MultiPage, AValueThatIsNoNumberSendsNothing) {
    OpenAndEnter();
    for (const char* text : {"abc", "nan", "1e39"}) {
        Type(19007, text);
        Press(kWrite);
        EXPECT_TRUE(ReadFrames().empty()) << text;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: enter a valid number."}) << text;
    }
}

TEST_F(MultiPage, WorkModeWriteAndTheResetCheckedAgainstTheModeAsRead) {
    OpenAndEnter();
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
    OpenAndEnter(GetParam());
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("multiparameters-" + GetParam() + ".png")));
}
INSTANTIATE_TEST_SUITE_P(Languages, MultiShots, ::testing::Values("CN", "EN"));

}  // namespace
