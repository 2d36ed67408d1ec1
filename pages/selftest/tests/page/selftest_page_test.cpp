// The self-test plug-ins through the real page host against the simulated
// instruments: the enter job of each variant, the key test against each
// variant's key bits, the self-test read answered and not, and leaving or
// destroying the page while the key test polls.
#include "page_fixture.h"
#include "screen_check.h"

#include "selftest/variant.h"
#include "sim/general_commands.h"

#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace selftest_page_test {

using page_test::Commands;
using page_test::Frame;
using page_test::PageSetup;
using namespace selftest;

constexpr std::array<int, 5> kStateFields{kStateAd, kStateInnerRam, kStateExternalRam, kStateEeprom, kStateReset};

PageSetup Setup(const char* plugin, const char* profile, const char* menu, std::string language = "CN") {
    PageSetup s{plugin, profile, menu, std::move(language)};
    s.titleControl = kTitle;
    return s;
}

const PageSetup kPage01 = Setup("SelfTestPage01", "b711", "5C3DB7110403B.men");
const PageSetup kPage02 = Setup("SelfTestPage02", "b713", "5C3DB7130601B.men");
const PageSetup kPage03 = Setup("SelfTestPage03", "b713-cutoff", "5C3DB7130602B.men");
const PageSetup kPage04 = Setup("SelfTestPage04", "b711r07", "5C3DB7110407B.men");
const PageSetup kPage05 = Setup("SelfTestPage05", "b712", "5C3DB7120414B.men");

class SelfTestPage : public page_test::PageFixture {
protected:
    // Enters the page and waits until its enter job has shown it.
    void EnterPage() {
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReadSelfTest)); }));
        Settle();
    }

    std::size_t KeyReads() const {
        const auto all = sim_.Requests();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [](const auto& r) { return r.frame.command == 244 && r.answered; }));
    }

    // Sets the key-state byte and waits until two polls have answered with it.
    void PressKeys(std::uint8_t keyState) {
        sim_.ModifyState(0, [keyState](sim::DeviceState& s) { sim::general::SetKeyState(s, keyState); });
        const std::size_t before = KeyReads();
        ASSERT_TRUE(WaitFor([&] { return KeyReads() >= before + 2; }));
    }

    // "P" pressed, "R" released, in the order S, M, Z, as the texts and the
    // pictures under the indicators show it.
    std::string KeysShown(const std::string& pressed) {
        std::string shown;
        for (const auto& [text, indicator] : {std::pair{kTextS, kIndicatorS}, std::pair{kTextM, kIndicatorM},
                                             std::pair{kTextZ, kIndicatorZ}}) {
            const bool textPressed = Text(text) == pressed;
            // The raised picture is bright red in its middle, the pressed one dark.
            const COLORREF middle = uitest::PixelAt(Control(indicator), CPoint(38, 34));
            const bool picturePressed = GetRValue(middle) < 160;
            shown += textPressed != picturePressed ? '?' : textPressed ? 'P' : 'R';
        }
        return shown;
    }

    void StartKeyTest() {
        ASSERT_TRUE(uitest::Click(Control(kStart)));
        ASSERT_TRUE(WaitFor([&] { return KeyReads() > 0 && !Enabled(kStart); }));
    }
};

struct EnterCase {
    PageSetup setup;
    bool handshake;   // the genuineness check (command 253) runs
    bool keyTest;
};

class SelfTestEnter : public SelfTestPage, public testing::WithParamInterface<EnterCase> {};

TEST_P(SelfTestEnter, EachVariantEntersWithItsOwnJob) {
    const EnterCase& c = GetParam();
    Open(c.setup);
    Enter();
    // A click before the enter job has ended would be dropped, so Read is
    // off from the moment the page is there.
    ASSERT_NE(Page(), nullptr);
    EXPECT_FALSE(Enabled(kReadSelfTest));
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kReadSelfTest)) && Enabled(kReadSelfTest); }));
    Settle();
    const std::vector<int> sent = Commands(Frames());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 253), c.handshake ? 1 : 0);
    if (std::string(c.setup.plugin) == "SelfTestPage03") {
        EXPECT_TRUE(sent.empty()) << "the level page's enter sends nothing";
    }
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
    EXPECT_EQ(Control(kStart) != nullptr, c.keyTest);
    EXPECT_EQ(Control(kIndicatorM) != nullptr, c.keyTest);
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, SelfTestEnter,
                         testing::Values(EnterCase{kPage01, true, true}, EnterCase{kPage02, true, true},
                                         EnterCase{kPage03, false, true}, EnterCase{kPage04, true, false},
                                         EnterCase{kPage05, false, true}));

TEST_F(SelfTestPage, AFailedHandshakeLeavesOnlyTheReEnterPair) {
    Open(kPage01, [](sim::Simulator& s) { s.SetFault(0, 253, sim::Fault{sim::FaultKind::NoAnswer}); });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kReadSelfTest)));
    EXPECT_FALSE(uitest::IsShown(Control(kIndicatorS)));
    ExpectReEnterLayout(kRuleTop, kEnterFailedNote, kReEnter);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
}

struct KeyCase {
    std::uint8_t keyState;
    const char* paired;   // S, M, Z of the pressure base page
    const char* single;   // S, M, Z of the level and flow pages
};

// Bits 1, 2 and 4 alone release Z, S and M on the single-bit pages; the
// base page also wants bit 5 with Z and bit 6 with S.
constexpr KeyCase kKeyCases[] = {
    {0x76, "RRR", "RRR"}, {0x00, "PPP", "PPP"}, {0x04, "PPP", "RPP"}, {0x16, "PRP", "RRR"},
    {0x44, "RPP", "RPP"}, {0x22, "PPR", "PPR"}, {0x10, "PRP", "PRP"},
};

struct KeyPage {
    PageSetup setup;
    bool paired;
};

class SelfTestKeys : public SelfTestPage, public testing::WithParamInterface<KeyPage> {};

TEST_P(SelfTestKeys, IndicatorsFollowTheKeyStateByTheVariantsBits) {
    const KeyPage& p = GetParam();
    Open(p.setup);
    EnterPage();
    StartKeyTest();
    for (const KeyCase& k : kKeyCases) {
        SCOPED_TRACE(int(k.keyState));
        PressKeys(k.keyState);
        const std::string expected = p.paired ? k.paired : k.single;
        EXPECT_TRUE(WaitFor([&] { return KeysShown("按下") == expected; }, 3000))
            << KeysShown("按下") << " instead of " << expected;
    }
    EXPECT_FALSE(Enabled(kReadSelfTest)) << "the self-test read waits for the key test";
    ASSERT_TRUE(uitest::Click(Control(kStop)));
    ASSERT_TRUE(WaitFor([&] { return Enabled(kStart); }));
    Settle();
    const std::size_t after = KeyReads();
    Settle();
    EXPECT_EQ(KeyReads(), after) << "no poll after Stop";
    EXPECT_TRUE(Enabled(kReadSelfTest));
    EXPECT_TRUE(Boxes().empty()) << "an unanswered poll shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Variants, SelfTestKeys,
                         testing::Values(KeyPage{kPage01, true}, KeyPage{kPage02, false}, KeyPage{kPage03, false},
                                         KeyPage{kPage05, false}));

TEST_F(SelfTestPage, TheKeyTestsFirstPollWaitsOutTheStartPause) {
    // The host finishes what it showed before the loop takes the line: the
    // first key-state request comes no sooner than 300 ms after the click.
    Open(kPage01);
    EnterPage();
    const std::int64_t clicked = sim::SteadyNowNs();
    StartKeyTest();
    const auto all = sim_.Requests();
    const auto first = std::find_if(all.begin(), all.end(), [](const auto& r) { return r.frame.command == 244; });
    ASSERT_NE(first, all.end());
    EXPECT_GE(first->firstByteNs - clicked, 300'000'000) << "the start pause is 300 ms";
    ASSERT_TRUE(uitest::Click(Control(kStop)));
    ASSERT_TRUE(WaitFor([&] { return Enabled(kStart); }));
}

TEST_F(SelfTestPage, ReleasedAndPressedTextsOfTheCompiledVariant) {
    Open(kPage05);
    EnterPage();
    EXPECT_EQ(Text(kTextM), "未按下");
    StartKeyTest();
    PressKeys(0x00);
    EXPECT_TRUE(WaitFor([&] { return Text(kTextM) == "按下" && Text(kTextS) == "按下"; }, 3000));
    ASSERT_TRUE(uitest::Click(Control(kStop)));
    // This variant's Stop returns only after the loop has ended.
    EXPECT_TRUE(Enabled(kStart));
}

struct ReadCase {
    PageSetup setup;
    bool answered;
    const char* shown;
    const char* box;   // "" none
};

class SelfTestRead : public SelfTestPage, public testing::WithParamInterface<ReadCase> {};

TEST_P(SelfTestRead, ShowsOneStateInAllFiveFields) {
    const ReadCase& c = GetParam();
    Open(c.setup);
    EnterPage();
    if (!c.answered) sim_.SetFault(0, 48, sim::Fault{sim::FaultKind::NoAnswer});
    Frames();
    ASSERT_TRUE(uitest::Click(Control(kReadSelfTest)));
    ASSERT_TRUE(WaitFor([&] { return Text(kStateEeprom) == c.shown; }));
    Settle();
    for (const int id : kStateFields) EXPECT_EQ(Text(id), c.shown);
    const std::vector<int> sent = Commands(Frames());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), 48);
    if (*c.box == '\0') {
        EXPECT_TRUE(Boxes().empty());
    } else {
        ASSERT_EQ(Boxes().size(), 1u);
        // The box names the unanswered read after its text.
        EXPECT_EQ(Boxes()[0].text, std::string(c.box) + "\n仪表没有应答命令48。");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SelfTestRead,
    testing::Values(ReadCase{kPage01, true, "正常", ""},
                    ReadCase{Setup("SelfTestPage01", "b711", "5C3DB7110403B.men", "EN"), true, "Normal", ""},
                    ReadCase{kPage01, false, "未知", "操作未能完成。"}, ReadCase{kPage04, true, "正常", ""},
                    ReadCase{kPage05, true, "正常", ""}, ReadCase{kPage05, false, "未知", "错误: 读取自检信息失败!"}));

class SelfTestLifecycle : public SelfTestPage, public testing::WithParamInterface<PageSetup> {};

TEST_P(SelfTestLifecycle, LeavingDuringTheKeyTestEndsThePass) {
    Open(GetParam());
    EnterPage();
    StartKeyTest();
    // Choosing the instrument's root leaves the page (the host sends 159),
    // which returns once the current pass has ended.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    ASSERT_TRUE(WaitFor([&] { return Enabled(kStart); }));
    Settle();
    const std::size_t after = KeyReads();
    Settle();
    EXPECT_EQ(KeyReads(), after) << "the key test stopped when the page was left";
}

TEST_P(SelfTestLifecycle, DestroyingDuringTheKeyTestJoinsTheLoop) {
    Open(GetParam());
    EnterPage();
    StartKeyTest();
    pages_.UnloadDriver();   // 135 while the loop polls
    EXPECT_EQ(Page(), nullptr);
    const std::size_t after = KeyReads();
    Settle();
    EXPECT_EQ(KeyReads(), after) << "no poll after the page is gone";
}

INSTANTIATE_TEST_SUITE_P(Variants, SelfTestLifecycle, testing::Values(kPage01, kPage02, kPage03, kPage05));

TEST_F(SelfTestPage, StopWithoutAKeyTestChangesNothing) {
    Open(kPage01);
    EnterPage();
    Frames();
    ASSERT_TRUE(uitest::Click(Control(kStop)));
    EXPECT_FALSE(busy_.IsBusy());
    Settle();
    EXPECT_TRUE(Frames().empty());
}

TEST_F(SelfTestPage, PageIdOnTheThirdRightDoubleClick) {
    Open(kPage02);
    EnterPage();
    for (int i = 0; i < 2; ++i) uitest::RightDoubleClick(Page(), CPoint(400, 500));
    EXPECT_TRUE(Boxes().empty());
    uitest::RightDoubleClick(Page(), CPoint(400, 500));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "SelfTestPage01");
    EXPECT_EQ(Boxes()[0].caption, "提示");
}

class SelfTestScreens : public SelfTestPage, public testing::WithParamInterface<PageSetup> {};

TEST_P(SelfTestScreens, Screenshot) {
    const PageSetup& setup = GetParam();
    Open(setup);
    EnterPage();
    if (Control(kStart) != nullptr) {
        StartKeyTest();
        PressKeys(0x10);
        ASSERT_TRUE(uitest::Click(Control(kStop)));
        ASSERT_TRUE(WaitFor([&] { return Enabled(kStart); }));
    }
    Settle();
    const std::string name = "selftest_" + std::string(setup.plugin) + "_" + setup.language + ".png";
    // The self-test read and its state fields; with a key test, Start again
    // enabled, each key's text and its indicator picture drawn.
    std::vector<screen_check::Shown> shown{{.id = kReadSelfTest, .enabled = true}};
    const bool keyTest = Control(kStart) != nullptr;
    if (keyTest) {
        shown.push_back({.id = kStart, .enabled = true});
        for (const int text : {kTextS, kTextM, kTextZ}) shown.push_back({.id = text});
    }
    const screen_check::Picture shot = screen_check::ExpectShot(Page(), uitest::OutputPath(name), shown);
    for (const int field : kStateFields) EXPECT_TRUE(uitest::IsShown(Control(field))) << field;
    if (!keyTest || shot.Empty()) return;
    for (const int indicator : {kIndicatorS, kIndicatorM, kIndicatorZ}) {
        const CRect place = screen_check::PlaceIn(Page(), Control(indicator));
        EXPECT_GE(screen_check::ColoursIn(shot, place), 3) << "the key picture " << indicator << " is drawn";
        EXPECT_GE(screen_check::PixelsNear(shot, place, 0xFF0000) + screen_check::PixelsNear(shot, place, 0x800000) +
                      screen_check::InkIn(shot, place),
                  20)
            << "the key picture " << indicator << " shows its red";
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, SelfTestScreens,
                         testing::Values(kPage01, Setup("SelfTestPage01", "b711", "5C3DB7110403B.men", "EN"), kPage04,
                                         Setup("SelfTestPage04", "b711r07", "5C3DB7110407B.men", "EN"), kPage05));

}  // namespace selftest_page_test
