// The information pages as the program runs them: the built plug-ins loaded
// by the real page host, their dialogs on real windows, against the
// simulated instruments on a pseudo-terminal.  Exact request frames, what the
// controls show, the boxes raised.
#include "enter_again.h"
#include "page_fixture.h"

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/test_tools.h"
#include "protocol/packed_ascii.h"
#include "sim/information_records.h"
#include "sim/level73k5_profile.h"

#include <ctime>

namespace information_pages_test {

using namespace page_test;

enum : int {
    kAddress = 8030, kTag = 8031, kFinalAssembly = 8032, kYear = 8033, kDescriptor = 8034, kMessage = 8035,
    kRead = 8036, kWrite = 8037, kMonth = 8071, kDay = 8072, kRule = 8066, kTitle = 8004, kNote = 3016,
    kReEnter = 3015, kEnglishNote = 8076,
    // Construction combos of the pressure page, by what they hold.
    kFlangeType = 8049, kMeter = 8063, kModuleFill = 8065,
    // The inspection record of the flow and level pages.
    kInspector = 8077, kDisplacer = 8080, kFactoryYear = 8081, kFactoryMonth = 8082, kFactoryDay = 8083,
    kInstallYear = 8084,
    // ... and of the first B712 firmware.
    kV1Inspector = 8082, kV1FactoryYear = 8084, kV1FactoryMonth = 8085, kV1FactoryDay = 8089,
};

const PageSetup kPressure{"InformationPage03", "b711", "5C3DB7110403B.men"};
const PageSetup kFlow{"InformationPage02", "b712", "5C3DB7120414B.men"};
const PageSetup kFirstFirmware{"InformationPage04", "b712v1", "5C3DB7120410B.men"};
const PageSetup kB6A0{"InformationPage05", "b6a0", "5C3DB6A00101B.men"};
const PageSetup kLevel{"InformationPage01", "73k5", "5C3D73C50101B.men"};

Bytes Packed(const std::string& text, int chars) {
    const std::string p = hart::PackAsciiString(text, chars);
    return Bytes(p.begin(), p.end());
}

struct Today {
    std::uint8_t day, month, yearByte;
};
Today LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return {static_cast<std::uint8_t>(t.tm_mday), static_cast<std::uint8_t>(t.tm_mon + 1),
            static_cast<std::uint8_t>(t.tm_year & 0xFF)};
}

class InformationPageTest : public PageFixture {
protected:
    InformationPageTest() { titleId_ = kTitle; }

    void OpenAndEnter(const PageSetup& page, const std::function<void(sim::DeviceState&)>& change = {},
                      int shownControl = kTag) {
        Open(page, [&](sim::Simulator& sim) {
            if (change) sim.ModifyState(0, change);
        });
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(shownControl)) &&
                                          !Text(shownControl).empty(); }))
            << Text(shownControl);
        Settle();
        enterFrames_ = ReadFrames();
    }
    sim::DeviceState State() { return sim_.StateOf(0); }
    // Types into each edit, then writes.
    void TypeAndWrite(const std::vector<std::pair<int, std::string>>& typed) {
        for (const auto& [id, text] : typed) ASSERT_TRUE(TypeOrClear(id, text)) << id;
        ClickAndSettle(kWrite);
    }
    // An empty text is typed as a user empties a field: a key, then Backspace.
    bool TypeOrClear(int id, std::string_view text) {
        if (!text.empty()) return Type(id, text);
        return Type(id, "1") && uitest::PressKey(Control(id), VK_BACK) && Text(id).empty();
    }
    void EnterAgain(const char* plugin) {
        pagehost_test::SendEnter(folder_.Path(), plugin);
        Settle();
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const Box& b : Boxes()) texts.push_back(b.caption + "/" + b.text);
        return texts;
    }
    std::vector<Frame> enterFrames_;
};

// --- the pressure page: the process-connection record -----------------------

TEST_F(InformationPageTest, PressurePageEntersWithTheHandshakeAndShowsTheRecord) {
    OpenAndEnter(kPressure);
    EXPECT_EQ(Commands(enterFrames_), (std::vector<int>{15, 128, 12, 13, 16}));
    EXPECT_EQ(Text(kTag), "PT-B711");
    EXPECT_EQ(Text(kDescriptor), "B711 PRESSURE");
    EXPECT_EQ(Text(kMessage), "PRESSURE TRANSMITTER");
    EXPECT_EQ(Text(kFinalAssembly), "711001");
    EXPECT_EQ(Text(kYear) + Text(kMonth) + Text(kDay), "20261216");
    EXPECT_EQ(Text(kFlangeType), "Coplanar");
    EXPECT_EQ(Text(kMeter), "已安装");
    EXPECT_EQ(Text(kModuleFill), "硅油");
    EXPECT_EQ(Count(kFlangeType), 13);
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_FALSE(uitest::IsShown(Control(kEnglishNote))) << "the year/month/day note is English only";

    // Entering again reads only what is not read: nothing (the handshake
    // checks the reply it holds to its own challenge).
    EnterAgain(kPressure.plugin);
    EXPECT_TRUE(Frames().empty());
    // After the host invalidated the pages everything is read again.
    pages_.BroadcastInvalidate();
    EnterAgain(kPressure.plugin);
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{15, 128, 12, 13, 16}));
}

TEST_F(InformationPageTest, PressurePageWritesWhatChangedInTheLayoutsBytes) {
    OpenAndEnter(kPressure);
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kMeter), "未安装"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFlangeType), "Remote Seal"));
    TypeAndWrite({{kTag, "pt-new"}, {kFinalAssembly, "16777215"}});
    const Bytes tagBlock = Cat(Cat(Packed("PT-NEW", 8), Packed("B711 PRESSURE", 16)), {16, 12, 126});
    EXPECT_EQ(Frames(), (std::vector<Frame>{{18, tagBlock}, {19, {0xFF, 0xFF, 0xFF}},
                                             {129, {14, 2, 10, 0, 2, 251, 251, 251, 251, 1, 2}}}));
    EXPECT_EQ(State().tag, "PT-NEW");
    EXPECT_EQ(sim::info::FinalAssembly(State()), 0xFFFFFFu);
    EXPECT_EQ(Text(kTag), "PT-NEW");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(InformationPageTest, RefusedInputSendsNothing) {
    OpenAndEnter(kPressure);
    struct Case {
        int control;
        const char* typed;
        const char* box;  // caption/text
    };
    // A date part past its bounds or emptied: the page's own text for that
    // part; the final assembly number past its bound its own text, emptied
    // the typed-value refusal naming the field.
    const Case cases[] = {
        {kYear, "202", "错误/错误: 年份数据输入不合理!"},
        {kYear, "1899", "错误/错误: 年份数据输入不合理!"},
        {kYear, "2156", "错误/错误: 年份数据输入不合理!"},
        {kMonth, "0", "错误/错误: 月份数据输入不合理!"},
        {kMonth, "13", "错误/错误: 月份数据输入不合理!"},
        {kDay, "0", "错误/错误: 日期数据输入不合理!"},
        {kDay, "32", "错误/错误: 日期数据输入不合理!"},
        {kFinalAssembly, "16777216", "错误/错误: 装配代码超限!"},
        // The date parts and the number take digits only: emptied is what
        // is left that is no whole number.
        {kYear, "", "错误/错误: 年份数据输入不合理!"},
        {kMonth, "", "错误/错误: 月份数据输入不合理!"},
        {kDay, "", "错误/错误: 日期数据输入不合理!"},
        {kFinalAssembly, "", "错误/装配代码为空，请输入数值。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        ClearBoxes();
        ClickAndSettle(kRead);  // shows the instrument's values again, flags cleared
        Frames();
        TypeAndWrite({{c.control, c.typed}});
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(Text(c.control), c.typed) << "the edit keeps what was typed";
    }
}

// The tag, descriptor and message are kept as packed 6-bit characters: a
// character outside that set, typed or pasted, and a pasted text longer than
// the field are refused before any frame, naming the field and the
// character; the edit keeps the text.  A text typed past the field is cut by
// the edit itself, and lower case goes out raised.
TEST_F(InformationPageTest, PackedTextsTheInstrumentCannotHoldAreRefusedBeforeAnyFrame) {
    OpenAndEnter(kPressure);
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";   // 中文
    const std::string wide = "\xEF\xBD\x81\xEF\xBD\x82";      // full-width ａｂ
    const std::string unpackable = "不能包含字符 ";
    const std::string signs = "。请只输入字母、数字、空格和符号 ! 至 _。";
    struct Case {
        int control;
        std::string text;
        bool pasted;   // set as the window's text, past the edit's limit
        std::string box;
    };
    const Case cases[] = {
        {kTag, "PT" + chinese, false, "错误/工位号" + unpackable + "\"\xE4\xB8\xAD\" (U+4E2D)" + signs},
        {kDescriptor, wide, false, "错误/描述符" + unpackable + "\"\xEF\xBC\xA1\" (U+FF21)" + signs},
        {kMessage, "A\tB", true, "错误/消息" + unpackable + "U+0009" + signs},
        {kMessage, "50% {OK}", false, "错误/消息" + unpackable + "\"{\"" + signs},
        {kTag, "PT-B711-X", true, "错误/工位号过长: 最多 8 个字符。"},
        {kDescriptor, "B711 PRESSURE 0123", true, "错误/描述符过长: 最多 16 个字符。"},
        {kMessage, std::string(33, 'M'), true, "错误/消息过长: 最多 32 个字符。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" in " + std::to_string(c.control));
        ClearBoxes();
        const std::string asRead = Text(c.control);
        if (c.pasted) {
            Control(c.control)->SetWindowText(c.text);
            ASSERT_TRUE(uitest::PressKey(Control(c.control), VK_END));
        } else {
            ASSERT_TRUE(Type(c.control, c.text));
        }
        const std::string held = Text(c.control);
        ClickAndSettle(kWrite);
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(Text(c.control), held) << "the edit keeps what was typed";
        ASSERT_TRUE(Type(c.control, asRead));   // good again, for the next case
    }
    // Typed past its limit the tag holds its first eight characters, which
    // go out as they stand; a lower-case message goes out raised.
    ClearBoxes();
    TypeAndWrite({{kTag, "pt-b711-x"}, {kMessage, "new message"}});
    EXPECT_EQ(Text(kTag), "PT-B711-");
    const Bytes tagBlock = Cat(Cat(Packed("PT-B711-", 8), Packed("B711 PRESSURE", 16)), {16, 12, 126});
    EXPECT_EQ(Frames(), (std::vector<Frame>{{18, tagBlock}, {17, Packed("NEW MESSAGE", 32)}}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(sim::info::Message(State()).substr(0, 11), "NEW MESSAGE");
    EXPECT_EQ(State().tag.substr(0, 8), "PT-B711-");
}

TEST_F(InformationPageTest, AnImpossibleStoredDateIsRepairedWithTodayDuringTheRead) {
    OpenAndEnter(kPressure, [](sim::DeviceState& s) { s.date = {32, 13, 126}; });
    const Today today = LocalToday();
    ASSERT_EQ(Commands(enterFrames_), (std::vector<int>{15, 128, 12, 13, 18, 16}));
    EXPECT_EQ(enterFrames_[4].data,
              Cat(Cat(Packed("PT-B711", 8), Packed("B711 PRESSURE", 16)), {today.day, today.month, today.yearByte}));
    EXPECT_EQ(State().date, (std::array<std::uint8_t, 3>{today.day, today.month, today.yearByte}));
}

TEST_F(InformationPageTest, AFailedEnterShowsTheReEnterStateAndAFailedWriteItsBox) {
    Open(kPressure, [](sim::Simulator& sim) { sim.SetFault(0, 128, sim::Fault{sim::FaultKind::NoAnswer}); });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kTag)));
    ExpectReEnterLayout(kRule, kNote, kReEnter);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    ClearBoxes();
    sim_.ClearFaults();
    ClickAndSettle(kReEnter);
    EXPECT_TRUE(uitest::IsShown(Control(kTag)));
    EXPECT_EQ(Text(kTag), "PT-B711");

    // A write that the instrument refuses (write-protected) still shows the page.
    sim_.ModifyState(0, [](sim::DeviceState& s) { sim::info::SetWriteProtect(s, true); });
    Frames();
    TypeAndWrite({{kMessage, "NEW MESSAGE"}});
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{17}));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Text(kMessage), "PRESSURE TRANSMITTER") << "shown again from the items";
}

TEST_F(InformationPageTest, ThePageIdBoxNamesTheBasePageOnEveryThirdDoubleClick) {
    OpenAndEnter(kFlow);
    for (int k = 0; k < 6; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    Settle();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "InformationPage03");
    EXPECT_EQ(Boxes()[0].caption, "Note");
}

// --- the flow page: installation and inspection records counted from 2000 ----

TEST_F(InformationPageTest, FlowPageReadsAndWritesTheInspectionRecordCountedFrom2000) {
    OpenAndEnter(kFlow);
    EXPECT_EQ(Commands(enterFrames_), (std::vector<int>{15, 128, 12, 13, 16, 172}));
    EXPECT_EQ(Text(kInspector), "ZHANG   ") << "the eight characters as the instrument holds them";
    EXPECT_EQ(Text(kDisplacer), "DP-0815 ");
    EXPECT_EQ(Text(kFactoryYear) + Text(kFactoryMonth) + Text(kFactoryDay), "20240305");
    EXPECT_EQ(Text(kInstallYear), "2025");
    EXPECT_EQ(Text(8047), "2.5  MPa");

    ASSERT_TRUE(uitest::ChooseComboEntry(Control(8057), "无要求"));
    TypeAndWrite({{kInspector, "AB"}, {kFactoryMonth, "4"}});
    const Bytes inspection{'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 24, 3, 4, 25, 5, 9,
                           'D', 'P', '-', '0', '8', '1', '5', ' '};
    EXPECT_EQ(Frames(), (std::vector<Frame>{{129, {1, 5, 1, 0, 1, 0, 0, 0, 0, 0, 0}}, {173, inspection}}));
    EXPECT_EQ(sim::info::Inspection(State()), inspection);
    EXPECT_EQ(Text(kFactoryMonth), "04");

    // The record's dates are checked before the write: a month of 13 is refused.
    TypeAndWrite({{kFactoryMonth, "13"}});
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 月份数据输入不合理!");
}

// --- the first B712 firmware: day-month-year dates, compiled texts -----------

TEST_F(InformationPageTest, FirstFirmwareRepairsAnInspectionDateOfDayZeroAndWritesItsLayout) {
    OpenAndEnter(kFirstFirmware, [](sim::DeviceState& s) {
        const Bytes record{'L', 'I', 0, 0, 0, 0, 0, 0, 0, 3, 124, 10, 6, 125};
        sim::info::SetInspection(s, record);
        s.date = {0, 12, 126};
    });
    const Today today = LocalToday();
    ASSERT_EQ(Commands(enterFrames_), (std::vector<int>{15, 128, 12, 13, 18, 16, 172, 173}));
    EXPECT_EQ(Head(enterFrames_[4], 21).back(), today.yearByte) << "a HART date of day 0 is repaired too";
    const Bytes repaired = Cat({'L', 'I', 0, 0, 0, 0, 0, 0, today.day, today.month, today.yearByte, 10, 6, 125},
                               Bytes(8, 0));
    EXPECT_EQ(enterFrames_[7].data, repaired);
    EXPECT_EQ(Text(kWrite), "写入") << "compiled texts, no dictionary";
    EXPECT_EQ(Text(8044), "安装形式:");

    TypeAndWrite({{kV1Inspector, "AB"}, {kV1FactoryYear, "2024"}, {kV1FactoryMonth, "3"}, {kV1FactoryDay, "5"}});
    const Bytes written = Cat({'A', 'B', 0, 0, 0, 0, 0, 0, 5, 3, 124, 10, 6, 125}, Bytes(8, 0));
    EXPECT_EQ(Frames(), (std::vector<Frame>{{173, written}}));

    TypeAndWrite({{kV1FactoryMonth, "13"}});
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误/错误: 月份数据输入不合理!"}));
}

// A failed enter read of the first firmware's page hides the page behind its
// note, and the note says what the instrument refused: a read, or one of the
// writes by which the read repairs a date it cannot show (its command and
// response code); either way it asks for the button the page shows.
struct RefusedEnterCase {
    const char* name;
    const char* language;
    std::function<void(sim::DeviceState&)> change;
    int faultedRead;   // 0: none; the instrument refuses it with code 7
    const char* note;
};
void PrintTo(const RefusedEnterCase& c, std::ostream* out) { *out << c.name; }

void WriteProtectedWithFactoryDayZero(sim::DeviceState& s) {
    sim::info::SetWriteProtect(s, true);
    sim::info::SetInspection(s, Bytes{'L', 'I', 0, 0, 0, 0, 0, 0, 0, 3, 124, 10, 6, 125});
}

const RefusedEnterCase kRefusedEnterCases[] = {
    {"ReadRefusedEN", "EN", {}, 12,
     "The instrument refused the read: Device is write-protected. Remove the cause, then click \"重新进入\"."},
    {"InspectionRepairRefusedCN", "CN", WriteProtectedWithFactoryDayZero, 0,
     "仪表拒绝了写入命令173：设备处于写保护状态（响应码7）。排除原因后请点击“重新进入”。"},
    {"InspectionRepairRefusedEN", "EN", WriteProtectedWithFactoryDayZero, 0,
     "The instrument refused the write of command 173: Device is write-protected (response code 7). Remove the "
     "cause, then click \"重新进入\"."},
    {"DateRepairRefusedEN", "EN",
     [](sim::DeviceState& s) {
         sim::info::SetWriteProtect(s, true);
         s.date = {0, 12, 126};
     },
     0,
     "The instrument refused the write of command 18: Device is write-protected (response code 7). Remove the "
     "cause, then click \"重新进入\"."},
};

class FirstFirmwareRefusedEnter : public InformationPageTest, public testing::WithParamInterface<RefusedEnterCase> {};

TEST_P(FirstFirmwareRefusedEnter, TheNoteNamesWhatWasRefusedAndTheButtonShown) {
    const RefusedEnterCase& c = GetParam();
    PageSetup page = kFirstFirmware;
    page.language = c.language;
    Open(page, [&](sim::Simulator& sim) {
        if (c.change) sim.ModifyState(0, c.change);
        if (c.faultedRead != 0) sim.SetFault(0, c.faultedRead, sim::Fault{sim::FaultKind::ResponseCode, 7});
    });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)) && !Boxes().empty(); }));
    Settle();
    EXPECT_EQ(Text(kReEnter), "重新进入");
    EXPECT_EQ(Text(kNote), c.note);
    for (const int id : {int{kTag}, int{kV1Inspector}, int{kRead}, int{kWrite}})
        EXPECT_FALSE(uitest::IsShown(Control(id))) << id;
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstFirmwareRefusedEnter, testing::ValuesIn(kRefusedEnterCases),
                         [](const testing::TestParamInfo<RefusedEnterCase>& info) { return std::string(info.param.name); });

// --- the B6A0 page: the universal fields only ---------------------------------

TEST_F(InformationPageTest, B6A0PageReadsNoMakerRecord) {
    OpenAndEnter(kB6A0);
    EXPECT_EQ(Commands(enterFrames_), (std::vector<int>{15, 12, 13, 16}));
    EXPECT_EQ(Text(kTag), "TT-B6A0");
    ClickAndSettle(kRead);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{12, 13, 16}));
}

// --- the 73K5 page: the service query opens the read, the PIN enables ---------

TEST_F(InformationPageTest, LevelPageIsEditableOnlyWithThePinAccepted) {
    OpenAndEnter(kLevel);
    ASSERT_FALSE(enterFrames_.empty());
    EXPECT_EQ(enterFrames_[0], (Frame{169, {0, 0}}));
    EXPECT_EQ(Commands(enterFrames_), (std::vector<int>{169, 128, 12, 13, 16, 172})) << "169 brought the protection";
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_TRUE(Enabled(kInspector));

    sim_.ModifyState(0, [](sim::DeviceState& s) { sim::level73k5::SetServicePin(s, 1); });
    ClickAndSettle(kRead);
    EXPECT_FALSE(Enabled(kWrite)) << "write protection off, but no PIN";
    for (const int id : {int{kAddress}, int{kTag}, int{kMessage}, int{kDay}, int{kInspector}, 8045}) EXPECT_FALSE(Enabled(id)) << id;

    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "InformationPage01");
}

// --- both languages ---------------------------------------------------------------

class InformationLanguageTest : public InformationPageTest, public testing::WithParamInterface<const char*> {};

TEST_P(InformationLanguageTest, TablesAndTextsFollowTheLanguage) {
    const std::string language = GetParam();
    PageSetup page = kFlow;
    page.language = language;
    OpenAndEnter(page);
    EXPECT_EQ(uitest::IsShown(Control(kEnglishNote)), language == "EN");
    EXPECT_EQ(Text(8045), language == "EN" ? "Vertical" : "垂直");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("information-page02-" + language + ".png")));
}

// A refusal is worded in the program's language: the typed-value refusal
// names the field as the page labels it in that language, and a date part's
// own text is the language's too.
TEST_P(InformationLanguageTest, ARefusalNamesTheFieldInTheLanguage) {
    const std::string language = GetParam();
    PageSetup page = kFlow;
    page.language = language;
    OpenAndEnter(page);
    ASSERT_TRUE(TypeOrClear(kFinalAssembly, ""));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{language == "EN" ? "Error/Final assembly number is empty. Enter a value."
                                                                     : "错误/装配代码为空，请输入数值。"});
    ClearBoxes();
    ASSERT_TRUE(TypeOrClear(kFinalAssembly, "16777215"));
    ASSERT_TRUE(TypeOrClear(kMonth, ""));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{language == "EN" ? "Error/Error: the month is not valid (1 to 12)!"
                                                                     : "错误/错误: 月份数据输入不合理!"});
}

// The first B712 firmware's page is Chinese in both languages, in its own
// SimSun font 14 high on every control (a label, an edit, a combo, a button).
TEST_P(InformationLanguageTest, FirstFirmwarePageKeepsItsOwnFont) {
    PageSetup page = kFirstFirmware;
    page.language = GetParam();
    OpenAndEnter(page);
    for (const int id : {8044, int{kTag}, 8055, int{kRead}}) {
        CWnd* control = Control(id);
        ASSERT_NE(control, nullptr) << id;
        LOGFONT lf;
        ASSERT_NE(control->GetFont()->GetLogFont(&lf), 0) << id;
        EXPECT_STREQ(lf.lfFaceName, "宋体") << id;
        EXPECT_EQ(lf.lfHeight, 14) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, InformationLanguageTest, testing::Values("CN", "EN"));

}  // namespace information_pages_test
