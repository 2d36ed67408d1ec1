// The universal settings and information pages against an instrument of
// another maker and one of the maker's own: what they read, keep, write and
// refuse, and the error box that names a failed command.
#include "enter_again.h"
#include "page_fixture.h"

#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/information_records.h"

#include <algorithm>
#include <iterator>


namespace normal_pages_test {

using namespace page_test;

enum : int {
    kAddress = 8030, kTag = 8031, kFinalAssembly = 8032, kYear = 8033, kMessage = 8035, kMonth = 8036, kDay = 8037,
    kSensorUnit = 15005, kLower = 15008, kUpper = 15009, kRangeUnit = 15010, kDamping = 12003, kTransfer = 12015,
    kRead = 15002, kWrite = 15003, kTitle = 15011,
    kIdentification = 21003, kInfoTag = 21009, kInfoRange = 21015, kInfoProtect = 21017, kInfoRead = 21000,
    kInfoTitle = 21043,
};

const PageSetup kSettings{"NormalSettingPage01", "generic", "000000000000B.men"};
const PageSetup kInformation{"NormalInformationPage01", "generic", "000000000000B.men"};

class NormalPageTest : public PageFixture {
protected:
    void OpenAndEnter(const PageSetup& page, int title, int shown) {
        titleId_ = title;
        Open(page);
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(shown)) &&
                                          Text(shown) != "------" && !Text(shown).empty(); }));
        Settle();
        enterFrames_ = ReadFrames();
    }
    void EnterAgain(const char* plugin) {
        pagehost_test::SendEnter(folder_.Path(), plugin);
        Settle();
    }
    std::vector<Frame> enterFrames_;
};

TEST_F(NormalPageTest, SettingsPageReadsTheUniversalCommandsOnceAndKeepsThem) {
    OpenAndEnter(kSettings, kTitle, kTag);
    EXPECT_EQ(Commands(enterFrames_), (std::vector<int>{12, 13, 14, 15, 16}));
    EXPECT_EQ(Text(kTag), "GENERIC");
    EXPECT_EQ(Text(kRangeUnit), "kPa");
    EXPECT_EQ(Text(kSensorUnit), "kPa");
    EXPECT_EQ(Text(kUpper), "100.0000");
    EXPECT_EQ(Text(kDamping), "0.500");
    EXPECT_EQ(Text(kTransfer), "线性");
    EXPECT_EQ(Text(kFinalAssembly), "4660");
    // The page keeps what it read, also when the host invalidates the pages:
    // entering again sends nothing.
    pages_.BroadcastInvalidate();
    EnterAgain(kSettings.plugin);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(NormalPageTest, SettingsPageWritesRangeDampingAndTransferFunction) {
    OpenAndEnter(kSettings, kTitle, kTag);
    ASSERT_TRUE(Type(kUpper, "250"));
    ASSERT_TRUE(Type(kDamping, "1.5"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kTransfer), "开方"));
    ClickAndSettle(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{35, Cat(Cat({12}, FloatBytes(250)), FloatBytes(0))},
                                             {34, FloatBytes(1.5f)},
                                             {47, {1}}}));
    EXPECT_EQ(Text(kUpper), "250.0000");
    EXPECT_TRUE(Boxes().empty());

    // A unit choice writes 44 at once and reads the range back.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "bar"));
    Settle();
    const auto frames = Frames();
    ASSERT_EQ(Commands(frames), (std::vector<int>{44, 1, 14, 15}));
    EXPECT_EQ(Text(kRangeUnit), "bar");
}

// The page's own automatic form: the value itself is compared and
// formatted, so zero keeps six decimals and -10 falls in the band of -10.
TEST_F(NormalPageTest, SettingsPageShowsNumbersInItsOwnAutomaticForm) {
    OpenAndEnter(kSettings, kTitle, kTag);
    EXPECT_EQ(Text(kLower), "0.000000");
    EXPECT_EQ(Text(kUpper), "100.0000");
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        const std::uint8_t minusTen[] = {0xC1, 0x20, 0x00, 0x00};
        std::copy(std::begin(minusTen), std::end(minusTen), s.records["pv"].begin() + 7);
    });
    ClickAndSettle(kRead);
    EXPECT_EQ(Text(kLower), "-10.00000");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NormalPageTest, SettingsPageRefusesBadInputBeforeAnyFrame) {
    OpenAndEnter(kSettings, kTitle, kTag);
    struct Case {
        int control;
        const char* typed;
        const char* box;
    };
    const Case cases[] = {
        {kYear, "202", "错误/错误: 年份数据输入不合理!"},
        {kMonth, "0", "错误/错误: 月份数据输入不合理!"},
        {kDay, "32", "错误/错误: 日期数据输入不合理!"},
        {kFinalAssembly, "16777216", "错误/错误: 装配代码超限!"},
        {kYear, "", "错误/错误: 年份数据输入不合理!"},
        {kDay, "", "错误/错误: 日期数据输入不合理!"},
        {kFinalAssembly, "", "错误/装配代码为空，请输入数值。"},
        {kLower, "", "错误/量程下限为空，请输入数值。"},
        {kUpper, "abc", "错误/量程上限不是有效的数值，请输入数值。"},
        {kDamping, "abc", "错误/阻尼时间不是有效的数值，请输入数值。"},
        {kDamping, "nan", "错误/阻尼时间不是有效的数值，请输入数值。"},
        {kLower, "inf", "错误/量程下限不是有效的数值，请输入数值。"},
        {kDamping, "1e999", "错误/阻尼时间超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickAndSettle(kRead);
        Frames();
        ClearBoxes();
        // An empty text as a user empties a field: a key, then Backspace.
        const bool typed = *c.typed != '\0' ? Type(c.control, c.typed)
                                             : Type(c.control, "1") && uitest::PressKey(Control(c.control), VK_BACK);
        ASSERT_TRUE(typed);
        ClickAndSettle(kWrite);
        EXPECT_TRUE(Frames().empty());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption + "/" + Boxes()[0].text, c.box);
        EXPECT_EQ(Text(c.control), c.typed) << "the edit keeps what was typed";
    }
}

// An instrument that reports its lower range value as NaN: changing only the
// upper value would send the lower one as 0.0, which nobody typed.  The
// write is refused before any frame.
TEST_F(NormalPageTest, ARangeValueReportedAsNaNRefusesTheOtherOnesWrite) {
    titleId_ = kTitle;
    Open(kSettings, [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) {
            auto& pv = s.records["pv"];
            const std::uint8_t nan[] = {0x7F, 0xC0, 0x00, 0x00};
            std::copy(std::begin(nan), std::end(nan), pv.begin() + 7);
        });
    });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && Text(kUpper) == "100.0000"; }));
    Settle();
    Frames();
    ASSERT_TRUE(Type(kUpper, "250"));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption + "/" + Boxes()[0].text, "错误/量程下限不是有效的数值，请输入数值。");
}

TEST_F(NormalPageTest, AFailedCommandIsNamedInItsBox) {
    OpenAndEnter(kSettings, kTitle, kTag);
    sim_.ModifyState(0, [](sim::DeviceState& s) { sim::info::SetWriteProtect(s, true); });
    ASSERT_TRUE(Type(kMessage, "PROTECTED"));
    ClickAndSettle(kWrite);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{17}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("17"), std::string::npos) << Boxes()[0].text;
}

// The enter-failure note says what happened: an instrument that answered
// with a response code is named by the code's text, a silent line asks for
// the connection to be checked.
TEST_F(NormalPageTest, TheEnterFailureNoteTellsARefusalFromAFailedLine) {
    constexpr int kNote = 24026, kReEnter = 24025;
    titleId_ = kTitle;
    Open(kSettings);
    struct Step {
        sim::Fault fault;
        const char* note;
    };
    const Step steps[] = {
        {{sim::FaultKind::ResponseCode, 6}, "仪表拒绝了读取：设备专用命令错误。排除原因后请点击“重新读取”。"},
        {{sim::FaultKind::NoAnswer}, "读取仪表数据失败，请检查连接后点击“重新读取”。"},
        {{sim::FaultKind::ResponseCode, 7}, "仪表拒绝了读取：设备处于写保护状态。排除原因后请点击“重新读取”。"},
    };
    bool first = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.note);
        sim_.ClearFaults();
        sim_.SetFault(0, 12, s.fault);
        ClearBoxes();
        if (first) Enter();
        else ClickAndSettle(kReEnter);
        first = false;
        ASSERT_TRUE(
            WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)) && Boxes().size() == 1; }));
        Settle();
        EXPECT_EQ(Text(kNote), s.note);
        EXPECT_FALSE(uitest::IsShown(Control(kTag)));
    }
    sim_.ClearFaults();
    ClickAndSettle(kReEnter);
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kTag)) && Text(kTag) == "GENERIC"; }));
    EXPECT_FALSE(uitest::IsShown(Control(kNote)));
}

TEST_F(NormalPageTest, InformationPageShowsTheIdentityAndReadsOnlyWhenAsked) {
    OpenAndEnter(kInformation, kInfoTitle, kInfoTag);
    EXPECT_EQ(Commands(enterFrames_), (std::vector<int>{12, 13, 14, 15, 16}));
    EXPECT_EQ(Text(kIdentification), "0026-000B-02-001234");
    EXPECT_EQ(Text(kInfoTag), "GENERIC");
    EXPECT_EQ(Text(kInfoRange), "0.000 ~ 100.000 kPa");
    EXPECT_EQ(Text(kInfoProtect), "关");
    EnterAgain(kInformation.plugin);
    EXPECT_TRUE(Frames().empty());
    ClickAndSettle(kInfoRead);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{0, 12, 13, 14, 15, 16}));
}

TEST_F(NormalPageTest, InformationPageShowsTheMakersLongIdentification) {
    titleId_ = kInfoTitle;
    PageSetup page = kInformation;
    page.profile = "b6a0";
    page.menuFile = "5C3DB6A00101B.men";
    OpenAndEnter(page, kInfoTitle, kInfoTag);
    // Maker, type, identification byte B, software revision, byte A, device id.
    EXPECT_EQ(Text(kIdentification), "5C3D-B6A0-010106-0B6A01");
}

}  // namespace normal_pages_test
