// The additional functions plug-ins through the real page host against the
// simulated pressure and level instruments: what each variant reads when
// entered, each write group byte for byte as the instrument receives it,
// inputs refused before any frame, and a write read back.
#include "page_fixture.h"
#include "screen_check.h"

#include "additional/frame.h"
#include "common/value_format.h"
#include "sim/b711_profile.h"
#include "sim/general_commands.h"

#include "platform/implementation_settings.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace additional_page_test {

using page_test::Bytes;
using page_test::Cat;
using page_test::Commands;
using page_test::FloatBytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace additional;

PageSetup Setup(const char* plugin, const char* profile, const char* menu, std::string language = "CN") {
    return page_test::Titled({plugin, profile, menu, std::move(language)}, kTitle);
}

const PageSetup kPage01 = Setup("AdditionalFuncPage01", "b711r07", "5C3DB7110407B.men");
const PageSetup kPage02 = Setup("AdditionalFuncPage02", "b711", "5C3DB7110403B.men");
const PageSetup kPage03 = Setup("AdditionalFuncPage03", "b713", "5C3DB7130601B.men");
const PageSetup kPage04 = Setup("AdditionalFuncPage04", "b711r11", "5C3DB7110411B.men");

// A float as the page's edits show it.
std::string FloatText(double v) { return page::FormatFloat(page::kAutoDecimals, v); }

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

// A request of `size` bytes: the guard prefix, `rest`, then zeros.
Bytes GuardedPadded(Bytes rest, std::size_t size) {
    Bytes b = Guarded(std::move(rest));
    // The size counts the guard prefix as well. A longer body would be cut here without notice, so
    // the size must be at least the prefix plus `rest`.
    b.resize(size, 0);
    return b;
}

// The body of a 202 request: the sub-command, then two zero bytes.
Bytes ConfigRead(std::uint8_t sub) { return Guarded({sub, 0, 0}); }

class AdditionalPage : public page_test::PageFixture {
protected:
    // Waits for the Write button, which stays hidden when entry fails, so a test of a failed entry
    // has to call Enter itself. The ASSERT leaves only this helper; the calling test runs on.
    void EnterPage() {
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kWrite)); }));
        Settle();
    }
    // Types into edits and presses Write; the frames it sent.
    std::vector<Frame> Write(std::initializer_list<std::pair<int, const char*>> typed) {
        // Drops the frames recorded so far, so that the result holds only what this Write sends.
        Frames();
        for (const auto& [id, text] : typed) {
            // Emptied as a user does: a digit typed and taken back.
            EXPECT_TRUE(Type(id, *text != '\0' ? text : "1"));
            if (*text == '\0') { EXPECT_TRUE(uitest::PressKey(Control(id), VK_BACK)); }
        }
        ClickAndSettle(kWrite);
        return Frames();
    }
    sim::DeviceState State() { return sim_.StateOf(0); }
};

// What one variant sends on entry, in order, and the unit text it then shows.
struct EnterCase {
    PageSetup setup;
    std::vector<Frame> reads;   // after the handshake
    const char* unitText;       // shown in 19009
};

class AdditionalEnter : public AdditionalPage, public testing::WithParamInterface<EnterCase> {};

// Enters twice. The first entry must send exactly the listed reads in their order; the second,
// after the menu has gone back to the root, must send none of them, because the page keeps the
// values it has read.
TEST_P(AdditionalEnter, ReadsWhatItShowsThenOnlyTheHandshakeAgain) {
    const EnterCase& c = GetParam();
    Open(c.setup);
    EnterPage();
    EXPECT_EQ(ReadFrames(), c.reads);
    EXPECT_EQ(Text(kUnitText), c.unitText);
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_TRUE(Boxes().empty());
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    EnterPage();
    EXPECT_TRUE(ReadFrames().empty()) << "a second entry reads nothing it has";
}

// The pressure pages keep the unit as six plain characters, so the padding shows in "KPA   ". The
// other two store LCD codes, and decoding drops the trailing blanks, which gives "M" and "KPA".
// Only kPage01 has the direction row, hence its extra read of sub-command 192.
INSTANTIATE_TEST_SUITE_P(
    Variants, AdditionalEnter,
    testing::Values(
        EnterCase{kPage02, {{15, {}}, {202, ConfigRead(0)}, {239, Guarded({})}}, "KPA   "},
        EnterCase{kPage01, {{15, {}}, {202, ConfigRead(0)}, {239, Guarded({})}, {202, ConfigRead(192)}}, "KPA   "},
        EnterCase{kPage03, {{184, {}}, {202, ConfigRead(0)}, {239, {}}}, "M"},
        EnterCase{kPage04, {{15, {}}, {202, ConfigRead(0)}, {239, {}}}, "KPA"}));

// Unit text and factor share one 238 form, density has another, and the second guard byte tells
// them apart: one higher for the unit, two higher for the density. The second Write sends only the
// density, so a written unit no longer counts as changed.
TEST_F(AdditionalPage, CustomUnitAndDensityGoOutInTheirOwn238FormsAndReadBack) {
    Open(kPage02);
    EnterPage();
    const auto& s = korvane::GetImplementationSettings();
    // The whole frame is 17 bytes: 2 guard bytes, the text padded to 6, a 4-byte float and 5
    // zeros.
    const Bytes unit = Cat(Cat({s.guardPrefix[0], std::uint8_t(s.guardPrefix[1] + 1), 'M', 'P', 'A', ' ', ' ', ' '},
                               FloatBytes(1000.0f)),
                           Zeros(5));
    EXPECT_EQ(Write({{kUnitText, "MPA"}, {kFactor, "1000"}}), (std::vector<Frame>{{238, unit}}));
    const Bytes density = Cat({s.guardPrefix[0], std::uint8_t(s.guardPrefix[1] + 2)}, FloatBytes(1.5f));
    EXPECT_EQ(Write({{kDensity, "1.5"}}), (std::vector<Frame>{{238, density}}));
    // Read everything again: what the instrument keeps comes back.
    ClickAndSettle(kRead);
    EXPECT_EQ(Text(kUnitText), "MPA   ");
    EXPECT_EQ(Text(kFactor), FloatText(1000.0));
    EXPECT_EQ(Text(kDensity), FloatText(1.5));
    EXPECT_TRUE(Boxes().empty());
}

// Text and factor travel in one frame, so a change to either must carry the current value of the
// other, or the instrument would lose it.
TEST_F(AdditionalPage, ChangingOnlyTheFactorResendsTheShownText) {
    Open(kPage02);
    EnterPage();
    const std::vector<Frame> sent = Write({{kFactor, "2"}});
    // Has to be an ASSERT: with no frame sent, sent[0] below would read past the end.
    ASSERT_EQ(Commands(sent), (std::vector<int>{238}));
    // Bytes 2 to 7 are the text, right after the two guard bytes.
    EXPECT_EQ(Bytes(sent[0].data.begin() + 2, sent[0].data.begin() + 8), (Bytes{'K', 'P', 'A', ' ', ' ', ' '}));
}

// Neither a frame nor a message box: pressing Write with no change is not an error.
TEST_F(AdditionalPage, WriteWithNothingChangedSendsNothing) {
    Open(kPage02);
    EnterPage();
    EXPECT_TRUE(Write({}).empty());
    EXPECT_TRUE(Boxes().empty());
}

// The display switch is one bit of a settings byte that it shares with others, so the page reads
// the bytes, sets the bit and writes both back. The final 201 with sub-command 255 makes the
// change take effect.
TEST_F(AdditionalPage, LcdTemperatureDisplayReadsModifiesAndTakesOver) {
    Open(kPage02);
    EnterPage();
    // Taken before the write, since the expected frame is built from the old bytes.
    const sim::b711::Settings before = sim::b711::ReadSettings(State());
    // Drops the entry reads; the comparison below needs the frames of this Write alone.
    Frames();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kLcdDisplay), 1));
    ClickAndSettle(kWrite);
    // Only bit 7 may change. A stored 0x05 would go out as 0x85, for example, and configByte1 goes
    // back as it was read.
    const std::uint8_t byte2 = std::uint8_t(before.configByte2 | 0x80);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, ConfigRead(0)},
                                             {201, GuardedPadded({0, before.configByte1, byte2}, 20)},
                                             {201, GuardedPadded({255}, 20)}}));
    EXPECT_EQ(sim::b711::ReadSettings(State()).configByte2, byte2);
}

// One starting state of the instrument and the slope the page is expected to write from it.
struct CorrectionCase {
    std::uint8_t configByte1;   // bit 6: the instrument keeps its own slope
    float slope;                // what the instrument holds
    float expectedSlope;
};

class AdditionalCorrection : public AdditionalPage, public testing::WithParamInterface<CorrectionCase> {};

// Prepares the slope and its flag before the page opens, types 25 as the wanted temperature and
// compares the whole exchange. The order counts: slope and offset go out before the flag that puts
// them in use, and the closing sub-commands 254 and 255 come last.
TEST_P(AdditionalCorrection, WritesSlopeAndOffsetThenCommitsAndClearsTheField) {
    const CorrectionCase& c = GetParam();
    Open(kPage02, [&](sim::Simulator& s) {
        s.ModifyState(0, [&](sim::DeviceState& st) {
            sim::b711::Settings settings = sim::b711::ReadSettings(st);
            settings.configByte1 = c.configByte1;
            sim::b711::WriteSettings(st, settings);
            auto& correction = st.records[sim::b711::ConfigRecord(8)];
            // Makes the record long enough for the four slope bytes at 3 to 6; copying into a
            // shorter one would write past its end.
            correction.resize(12, 0);
            const Bytes slope = FloatBytes(c.slope);
            std::copy(slope.begin(), slope.end(), correction.begin() + 3);
        });
    });
    EnterPage();
    const float raw = -1033.0f;   // the profile's raw sensor temperature
    // Solves raw * slope + offset = 25 for the offset. With a slope of -0.03, raw * slope is
    // 30.99, so the offset is -5.99.
    const float offset = 25.0f - raw * c.expectedSlope;
    // Read before the write; the correction must send this byte back unchanged.
    const std::uint8_t byte2 = sim::b711::ReadSettings(State()).configByte2;
    const std::vector<Frame> sent = Write({{kCorrection, "25"}});
    // The first 201 frame is 20 bytes long: the slope starts at byte 6, a zero follows at 10, the
    // offset starts at 11, and 5 zeros fill the rest. The next one sets bit 6 of configByte1, so
    // 0x00 goes out as 0x40 and 0x40 stays as it is.
    EXPECT_EQ(sent, (std::vector<Frame>{
                        {202, ConfigRead(0)},
                        {202, ConfigRead(8)},
                        {200, {4}},
                        {201, Cat(Cat(GuardedPadded({8, 0, 0, 0}, 6), Cat(FloatBytes(c.expectedSlope), {0})),
                                  Cat(FloatBytes(offset), Zeros(5)))},
                        {201, GuardedPadded({0, std::uint8_t(c.configByte1 | 0x40), byte2}, 20)},
                        {201, GuardedPadded({254}, 20)},
                        {201, GuardedPadded({255}, 20)},
                    }));
    EXPECT_EQ(Text(kCorrection), "") << "a done correction is not applied again";
    EXPECT_TRUE(Write({}).empty());
}

// Both cases store -0.03. With bit 6 clear the page ignores it and uses its own -0.024208655; with
// bit 6 set it keeps the stored slope.
INSTANTIATE_TEST_SUITE_P(Slopes, AdditionalCorrection,
                         testing::Values(CorrectionCase{0x00, -0.03f, -0.024208655f},
                                         CorrectionCase{0x40, -0.03f, -0.03f}));

// Unlike the display switch, the direction needs no read first and no closing 255: one frame
// carries the new value, and the record's first byte holds it afterwards.
TEST_F(AdditionalPage, DirectionIsWrittenWithSubCommand192) {
    Open(kPage01);
    EnterPage();
    Frames();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kDirection), 1));
    ClickAndSettle(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{201, GuardedPadded({192, 1, 0}, 20)}}));
    EXPECT_EQ(State().records.at(sim::b711::ConfigRecord(192))[0], 1);
}

// "M3" becomes 12 and 30 plus three blanks of 26. The last float is the place where the
// sensitivity page sends its coefficient; the level page has no such row and sends 0 there.
TEST_F(AdditionalPage, LevelUnitTravelsInLcdCodesWithItsBlockByteAndReadsBack) {
    Open(kPage03);
    EnterPage();
    const std::vector<Frame> sent = Write({{kUnitText, "M3"}, {kFactor, "2"}});
    EXPECT_EQ(sent, (std::vector<Frame>{
                        {238, Cat(Cat(Guarded({12, 30, 26, 26, 26}), FloatBytes(2.0f)), Cat({0}, FloatBytes(0.0f)))}}));
    // Reads the values back from the instrument, so the checks below do not merely see what was
    // typed.
    ClickAndSettle(kRead);
    EXPECT_EQ(Text(kUnitText), "M3");
    EXPECT_EQ(Text(kFactor), FloatText(2.0));
}

// The typed factor is not what travels: 0.5 is sent as 0.248642 / 0.5 = 0.497284, and the
// sensitivity of 20 as 20 / 1000 = 0.02. Reading back undoes both steps.
TEST_F(AdditionalPage, SensitivityPageSendsTheQuotientAndShowsTheTypedFactorBack) {
    Open(kPage04);
    EnterPage();
    const std::vector<Frame> sent = Write({{kUnitText, "MPA"}, {kFactor, "0.5"}, {kDensity, "20"}});
    const Bytes expected = Cat(Cat(Guarded({12, 15, 0, 26, 26}), FloatBytes(static_cast<float>(0.248642 / 0.5))),
                               Cat({0}, FloatBytes(static_cast<float>(20.0 / 1000.0))));
    EXPECT_EQ(sent, (std::vector<Frame>{{238, expected}}));
    ClickAndSettle(kRead);
    EXPECT_EQ(Text(kUnitText), "MPA");
    // The expected value passes through float as the sent one did; comparing with a plain 0.5
    // would ignore the rounding in between.
    EXPECT_EQ(Text(kFactor), FloatText(0.248642 / static_cast<float>(0.248642 / 0.5)));
    EXPECT_EQ(Text(kDensity), FloatText(static_cast<float>(20.0 / 1000.0) * 1000.0));
}

// This page shows the factor as a quotient of the stored value, so a stored 0 has no factor to
// show and the edit must stay empty.
TEST_F(AdditionalPage, AStoredFactorOf0ShowsBlank) {
    Open(kPage04, [](sim::Simulator& s) {
        s.ModifyState(0, [](sim::DeviceState& st) {
            auto& unit = st.records[std::string(sim::general::kLcdCustomUnitRecord)];
            // Bytes 5 to 8 are the factor, right after the five LCD codes.
            std::fill(unit.begin() + 5, unit.begin() + 9, 0);
        });
    });
    EnterPage();
    EXPECT_EQ(Text(kFactor), "");
}

// A custom unit factor the instrument reports as NaN: changing only the unit
// text would send the factor as 0, which nobody typed.  The write is refused
// before any frame.
struct NaNFactorCase {
    PageSetup setup;
    const char* record;   // the custom unit record and where its factor lies
    std::size_t factorAt;
    const char* typed;
    const char* box;
};

class AdditionalNaNFactor : public AdditionalPage, public testing::WithParamInterface<NaNFactorCase> {};

TEST_P(AdditionalNaNFactor, AChangedUnitTextIsRefused) {
    const NaNFactorCase& c = GetParam();
    Open(c.setup, [&](sim::Simulator& sim) {
        sim.ModifyState(0, [&](sim::DeviceState& st) {
            auto& unit = st.records[c.record];
            // Indexing the map creates an empty record when the name is unknown; this check stops
            // the lambda before the copy writes past its end.
            ASSERT_GE(unit.size(), c.factorAt + 4);
            // A NaN as a big-endian float: all exponent bits set and a fraction that is not zero.
            const std::uint8_t nan[] = {0x7F, 0xC0, 0x00, 0x00};
            std::copy(std::begin(nan), std::end(nan), unit.begin() + static_cast<long>(c.factorAt));
        });
    });
    EnterPage();
    // The factor edit is left alone, so the refusal can only come from the stored NaN.
    EXPECT_TRUE(Write({{kUnitText, c.typed}}).empty()) << c.setup.plugin;
    ASSERT_EQ(Boxes().size(), 1u) << c.setup.plugin;
    EXPECT_EQ(Boxes()[0].text, c.box) << c.setup.plugin;
    EXPECT_EQ(Text(kUnitText), c.typed) << c.setup.plugin;
}

// The factor lies at 6 after the six plain characters of the pressure pages, and at 5 after the
// five LCD codes of the other two.
INSTANTIATE_TEST_SUITE_P(
    Pages, AdditionalNaNFactor,
    testing::Values(NaNFactorCase{kPage01, "custom_unit_text", 6, "MPA", "请输入有效的数值。"},
                    NaNFactorCase{kPage02, "custom_unit_text", 6, "MPA", "请输入有效的数值。"},
                    NaNFactorCase{kPage03, "custom_unit", 5, "M3", "请输入有效的数值。"},
                    // The sensitivity page shows no factor for a NaN; its own text.
                    NaNFactorCase{kPage04, "custom_unit", 5, "MPA", "错误: 输入的不是有效数字!"}));

// One input that must be refused and the exact text of the box that says so.
struct RefusedCase {
    PageSetup setup;
    int field;
    const char* typed;
    const char* box;
};

class AdditionalRefused : public AdditionalPage, public testing::WithParamInterface<RefusedCase> {};

// Checks three things at once: no frame leaves, exactly one box appears, and the typed text stays
// in the edit so that it can be corrected.
TEST_P(AdditionalRefused, NothingIsSent) {
    const RefusedCase& c = GetParam();
    Open(c.setup);
    EnterPage();
    EXPECT_TRUE(Write({{c.field, c.typed}}).empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.box);
    EXPECT_EQ(Text(c.field), c.typed) << "the field keeps what was typed";
}

// The numbers fail in different ways: "abc" and "nan" are not accepted as numbers, 1e40 fits a
// double but no float, and 1e999 fits neither. "M P" is refused although the LCD code has a blank,
// because the sensitivity page does not allow one inside the text.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AdditionalRefused,
    testing::Values(RefusedCase{kPage02, kFactor, "abc", "自定义单位系数不是有效的数值，请输入数值。"},
                    RefusedCase{kPage02, kFactor, "", "自定义单位系数为空，请输入数值。"},
                    RefusedCase{kPage01, kDensity, "nan", "被测介质密度不是有效的数值，请输入数值。"},
                    RefusedCase{kPage03, kCorrection, "x1", "温度值修正不是有效的数值，请输入数值。"},
                    RefusedCase{kPage02, kCorrection, "1e40",
                                "温度值修正超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
                    // The sensitivity page has no text of its own for a
                    // number it cannot read; past the sensitivity's bounds,
                    // even past any float, it has.
                    RefusedCase{kPage04, kFactor, "abc", "自定义单位系数不是有效的数值，请输入数值。"},
                    RefusedCase{kPage04, kDensity, "", "输出灵敏度系数为空，请输入数值。"},
                    RefusedCase{kPage04, kDensity, "1e999", "错误: 输出灵敏度系数不合理!"},
                    RefusedCase{kPage03, kUnitText, "M5", "自定义单位只能含大写字母A～Z、字符'/'和数字2、3、4。"},
                    RefusedCase{kPage04, kUnitText, "M P", "错误: 自定义单位字符不合理!"},
                    RefusedCase{kPage04, kDensity, "61", "错误: 输出灵敏度系数不合理!"},
                    RefusedCase{kPage04, kFactor, "0", "错误: 自定义单位系数不合理!"}));

// The protection is set before the page opens, so the page finds it on entry. Read stays enabled
// because it changes nothing in the instrument.
TEST_F(AdditionalPage, WriteProtectedInstrumentDisablesTheInputs) {
    Open(kPage02, [](sim::Simulator& s) {
        s.ModifyState(0, [](sim::DeviceState& st) {
            sim::b711::Settings settings = sim::b711::ReadSettings(st);
            settings.writeProtect = 1;
            sim::b711::WriteSettings(st, settings);
        });
    });
    EnterPage();
    for (const int id : {int(kLcdDisplay), int(kCorrection), int(kUnitText), int(kFactor), int(kDensity), int(kWrite)})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kRead));
}

TEST_F(AdditionalPage, AFailedEntryShowsTheReEnterPair) {
    // 239 is the last read of the level page's entry, so the entry fails after the earlier reads
    // were answered.
    Open(kPage03, [](sim::Simulator& s) { s.SetFault(0, 239, sim::Fault{sim::FaultKind::NoAnswer}); });
    // Not EnterPage, which would wait for a Write button that stays hidden here.
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kLevelReEnter)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kWrite)));
    ExpectReEnterLayout(kRuleTop, kLevelEnterFailedNote, kLevelReEnter);
    // The fault has to go first, or the second attempt would fail as well.
    sim_.ClearFaults();
    ClickAndSettle(kLevelReEnter);
    EXPECT_TRUE(uitest::IsShown(Control(kWrite)));
}

class AdditionalScreens : public AdditionalPage, public testing::WithParamInterface<PageSetup> {};

TEST_P(AdditionalScreens, Screenshot) {
    const PageSetup& setup = GetParam();
    Open(setup);
    EnterPage();
    // Plug-in and language together keep the names apart, so no variant overwrites another's
    // picture.
    const std::string name = "additional_" + std::string(setup.plugin) + "_" + setup.language + ".png";
    // Read and Write enabled, and every label, value and unit the variant
    // shows drawn with the text it holds.
    std::vector<screen_check::Shown> shown{{.id = kRead, .enabled = true}, {.id = kWrite, .enabled = true},
                                           {.id = kLabelUnitText}, {.id = kUnitText}};
    for (screen_check::Shown& s :
         screen_check::HeldTexts(Page(), {kTitle, kLabelLcd, kLcdDisplay, kNoteLcd, kLabelCorrection, kCorrection,
                                          kUnitCorrection, kLabelFactor, kFactor, kUnitFactor, kLabelDensity,
                                          kDensity, kUnitDensity, kLabelDirection, kDirection}))
        shown.push_back(std::move(s));
    // Four entries are put in by hand above, so at least four more must come from HeldTexts; a
    // page that shows nothing else cannot pass.
    EXPECT_GE(shown.size(), 8u) << "the variant's values are shown";
    screen_check::ExpectShot(Page(), uitest::OutputPath(name), shown);
}

// kPage04 runs in Chinese only, since its texts are compiled in and do not follow the language.
INSTANTIATE_TEST_SUITE_P(Variants, AdditionalScreens,
                         testing::Values(kPage01, Setup("AdditionalFuncPage01", "b711r07", "5C3DB7110407B.men", "EN"),
                                         kPage02, Setup("AdditionalFuncPage02", "b711", "5C3DB7110403B.men", "EN"),
                                         kPage03, Setup("AdditionalFuncPage03", "b713", "5C3DB7130601B.men", "EN"),
                                         kPage04));

}  // namespace additional_page_test
