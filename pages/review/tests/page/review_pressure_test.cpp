// The pressure review plug-ins (ReviewPage04 to ReviewPage08) through the
// real page host against the simulated B711 and its firmware forms: the
// enter read's frames (fresh on HART 7 and HART 5, re-entry, after the host
// invalidated the data), the progress, a failing row and the re-enter that
// resumes it (the note and button under each layout's own numbers), what
// the page shows, values another page wrote, and the page id under its
// caption.
#include "review_page_fixture.h"

#include "review/pressure.h"
#include "sim/information_records.h"

#include <algorithm>
#include <string>
#include <vector>

namespace review_pressure_test {

using page_test::Bytes;
using page_test::Cat;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;
using review_page_fixture::Then;
using review_page_fixture::WithoutChallenge;

using review_page_fixture::PressureSetup;

// The rows after the identity: message, tag block, sensor, range, the final
// assembly number, the four configuration tables, then (the first layout)
// the custom unit record.
std::vector<Frame> Rows(bool firstLayout) {
    // Ten rows with the custom unit record, nine without. The table number is the first data byte
    // of each 202, so the four table reads differ in that byte.
    std::vector<Frame> rows{{12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}};
    for (std::uint8_t t = 0; t < 4; ++t) rows.push_back({202, Guarded({t, 0, 0})});
    if (firstLayout) rows.push_back({239, Guarded({})});
    return rows;
}

// The entry-failure note and its re-enter button as each layout numbers
// them, by their numbers (not the code's names, so a wrong one is seen).
struct EnterFailureIds {
    int note, button;
};
// ReviewPage04 and ReviewPage05 fall through to the last pair. The note's number is one above the
// button's in all three.
EnterFailureIds EnterFailureOf(const std::string& plugin) {
    if (plugin == "ReviewPage06") return {15028, 15027};
    if (plugin == "ReviewPage07" || plugin == "ReviewPage08") return {4009, 4008};
    return {3016, 3015};
}

// Base of the pressure page tests; beyond the review fixture it can write to the instrument the
// way a neighbouring page would.
class PressureReview : public review_page_fixture::ReviewFixture {
protected:
    // A request as another page sends it through the host: its reply goes
    // to every loaded page.
    int SendAsAnotherPage(std::uint8_t command, const Bytes& data) {
        // The request is built up in the host before it is sent: first the number of data bytes,
        // then each byte with its index, and last the command that sends it. Count and index are
        // single bytes, so the data may not exceed 255 bytes.
        const std::uint8_t count = static_cast<std::uint8_t>(data.size());
        Exe(plugin::EFC_SET_REQUEST_COUNT, &count, 1, nullptr, 0);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::uint8_t pair[2] = {static_cast<std::uint8_t>(i), data[i]};
            Exe(plugin::EFC_SET_REQUEST_BYTE, pair, 2, nullptr, 0);
        }
        // The reply is received but not looked at; the caller gets the host's result, and the
        // tests take 1 as success.
        std::uint8_t reply[64] = {};
        return Exe(plugin::EFC_SEND_COMMAND, &command, 1, reply, sizeof reply);
    }
};

// --- the enter read ------------------------------------------------------------

struct EnterCase {
    const char* plugin;
    bool firstLayout;   // command 239 among the rows
    // With ten rows: 1 for the handshake, 1 for the identity and 10 make 12. With nine rows it is
    // 11.
    int progressRange;  // the handshake's step and one a row, the identity's too
};

class PressureEnter : public PressureReview, public testing::WithParamInterface<EnterCase> {};

// Walks through a fresh entry, a re-entry and an entry after invalidation on one page. Each stage
// depends on what the one before left read, so they cannot be reordered.
TEST_P(PressureEnter, ReadsEveryRowOnceThenOnlyWhatIsUnread) {
    const EnterCase& c = GetParam();
    Open(PressureSetup(c.plugin));
    // Drops what the shell recorded while connecting, so the progress checked below belongs to the
    // entry.
    shell_.Clear();
    EnterPage();
    const Frame challenge{253, {}};
    EXPECT_EQ(WithoutChallenge(Frames()), Then({challenge}, Rows(c.firstLayout)))
        << "fresh HART 7: the host gave the identity";
    // The identity has its share of the range even though the host supplied it and no command 0
    // was sent.
    EXPECT_EQ(ProgressRange(), c.progressRange);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(uitest::IsShown(Control(kSaveToPc)));

    shell_.Clear();
    EnterAgain(c.plugin);
    EXPECT_TRUE(Frames().empty()) << "re-entry: every row is read";
    EXPECT_EQ(ProgressSteps(), 0);

    pages_.BroadcastInvalidate();
    EnterAgain(c.plugin);
    // Now command 0 goes out, ahead of the challenge. It also serves the identity row, which is
    // why no second one follows.
    EXPECT_EQ(WithoutChallenge(Frames()), Then({{0, {}}, challenge}, Rows(c.firstLayout)))
        << "after control code 163: the handshake's identity read, then every row";
}

INSTANTIATE_TEST_SUITE_P(Pages, PressureEnter,
                         testing::Values(EnterCase{"ReviewPage04", true, 12}, EnterCase{"ReviewPage05", true, 12},
                                         EnterCase{"ReviewPage06", false, 11}, EnterCase{"ReviewPage07", false, 11},
                                         EnterCase{"ReviewPage08", false, 11}),
                         [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.plugin); });

TEST_F(PressureReview, Hart5InstrumentReadsItsIdentityOnEveryEntry) {
    // In the HART 5 layout command 0 has no minimum preamble count, so the
    // identity row stays due.
    PageSetup s = PressureSetup("ReviewPage04");
    // The name is changed together with the revision set in the simulator below; the setup's own
    // name is for the HART 7 form.
    s.menuFile = "003D001100" "03B.men";
    Open(s, [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& state) { state.identity.hartRevision = 5; });
    });
    EnterPage();
    // Here command 0 follows the challenge, as the first row of the read. After an invalidation on
    // HART 7 it precedes the challenge, as part of the handshake.
    EXPECT_EQ(WithoutChallenge(Frames()), Then({{253, {}}, {0, {}}}, Rows(true)));
    EXPECT_EQ(Text(kValueIdentification), "003D-0011-000300-0B7110")
        << "a HART 5 instrument of another maker code: no identification bytes";
    EnterAgain("ReviewPage04");
    // No 253 either: the handshake stays valid across the re-entry, and the other rows stay read.
    EXPECT_EQ(WithoutChallenge(Frames()), (std::vector<Frame>{{0, {}}})) << "only the identity row, again";
}

// Differs from the test above in the maker code, 006D instead of 003D. That brings the
// identification bytes back: 040302 is shown where the other had 000300, and the name is found in
// the configuration.
TEST_F(PressureReview, Hart5InstrumentOfTheMakersOneByteCodeShowsItsCodesAndName) {
    // The maker's HART 5 code: the host reads its identification record and
    // the page keeps the two codes, as for its HART 7 code.
    WriteConfig("[DEVICE]\n006D00110402=B711 HART 5\n");
    PageSetup s = PressureSetup("ReviewPage04");
    s.menuFile = "006D00110403B.men";
    Open(s, [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& state) {
            state.identity.hartRevision = 5;
            state.identity.manufacturer = 0x6D;
            state.records[std::string(sim::info::kFinalAssemblyRecord)] = {0x0B, 0x71, 0x10};
        });
    });
    EnterPage();
    // The key in the configuration is 006D, 0011, 04 and 02. It leaves out the middle 03 of
    // 040302, which the page shows as the software revision.
    EXPECT_EQ(Text(kValueIdentification), "006D-0011-040302-0B7110");
    EXPECT_EQ(Text(kValueDeviceName), "B711 HART 5");
    EXPECT_EQ(Text(kValueEmbeddedRevision), "0.2");
}

class PressureSlowHandshake : public PressureReview, public testing::WithParamInterface<const char*> {};

// The two plug-ins stand for the two thresholds, and a delay of 150 exceeds both, so one
// expectation fits either page.
TEST_P(PressureSlowHandshake, TakesAStepOfItsOwn) {
    // Slower than either threshold (50 and 100 ms): the handshake steps the
    // bar once beside one step for each row.
    Open(PressureSetup(GetParam()), [](sim::Simulator& sim) {
        sim.SetFault(0, 253, sim::Fault{sim::FaultKind::Late, 0, 150});
    });
    // The slow handshake must be counted from the entry on, without progress from the connect.
    shell_.Clear();
    EnterPage();
    const auto rows = page_test::WithoutHandshake(Frames());
    // The number of rows is taken from the frames sent: ten on ReviewPage04 give 11 steps, nine on
    // ReviewPage07 give 10.
    EXPECT_EQ(ProgressSteps(), static_cast<int>(rows.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, PressureSlowHandshake, testing::Values("ReviewPage04", "ReviewPage07"));

struct FailCase {
    const char* plugin;
    std::uint8_t command;
    // Rows answered before the failing one, which is also its index in Rows(): command 239 is the
    // tenth row, so 9.
    std::size_t rowsBefore;
};

class PressureFailingRow : public PressureReview, public testing::WithParamInterface<FailCase> {};

// The first entry stops at the failing request and the second starts from it. In between, the page
// has to show its own layout's note and button and hide the values.
TEST_P(PressureFailingRow, StopsThereShowsTheBoxAndResumesOnReEnter) {
    const FailCase& c = GetParam();
    // The names differ in the last digit alone, so the comparison selects ReviewPage04 and
    // ReviewPage05, the two with the custom unit record.
    const bool firstLayout = std::string(c.plugin) <= "ReviewPage05";
    const std::vector<Frame> rows = Rows(firstLayout);
    const EnterFailureIds ids = EnterFailureOf(c.plugin);
    Open(PressureSetup(c.plugin));
    // The button's number is passed on because it differs between layouts; the default would fit
    // one of them at most.
    EnterFailingAt(c.command, ids.button);
    EXPECT_EQ(SentFrames(), review_page_fixture::Slice(rows, 0, c.rowsBefore + 1));
    ExpectOneErrorBox("操作未能完成。" + UnansweredCn(c.command));
    for (const int id : std::initializer_list<int>{kValueIdentification, kValueZeroTrim, kSaveToPc, kRuleMiddle})
        EXPECT_FALSE(uitest::IsShown(Control(id))) << id;
    ExpectReEnterLayout(kRuleTop, ids.note, ids.button);
    EXPECT_EQ(Text(ids.note), "读取仪表数据失败，请检查连接后点击“重新读取”。");
    EXPECT_EQ(Text(ids.button), "重新读取");
    // The numbers of the other layouts must not exist on this page, not even hidden.
    for (const int other : {3016, 3015, 15028, 15027, 4009, 4008})
        if (other != ids.note && other != ids.button) EXPECT_EQ(Control(other), nullptr) << other;

    ReEnter(ids.button);
    // For ReviewPage04 a single 239 is left to send; for ReviewPage08 the four table reads.
    EXPECT_EQ(page_test::WithoutHandshake(Frames()), review_page_fixture::Slice(rows, c.rowsBefore, rows.size()))
        << "the rows read before are not read again";
    EXPECT_FALSE(uitest::IsShown(Control(ids.button)));
    EXPECT_FALSE(uitest::IsShown(Control(ids.note)));
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PressureFailingRow,
                         testing::Values(FailCase{"ReviewPage04", 239, 9}, FailCase{"ReviewPage06", 14, 2},
                                         FailCase{"ReviewPage07", 16, 4}, FailCase{"ReviewPage08", 202, 5}),
                         [](const testing::TestParamInfo<FailCase>& info) { return std::string(info.param.plugin); });

// --- the display ---------------------------------------------------------------

struct DisplayCase {
    const char* name;
    const char* plugin;
    const char* language;
    const char* config;        // config.ini as written before the connect
    std::uint8_t rangeUnit;    // command 15's unit in the instrument
    // Bits 0 to 2 stand for linearisation, compensation and user trim, bit 3 for the upper, 4 for
    // the lower and 5 for the zero trim. 0x2F therefore shows the lower trim alone as missing, and
    // 0x18 shows upper and lower alone as done.
    std::uint8_t trimStates;   // 202 table 0 byte 1
    std::vector<std::pair<int, std::string>> shown;
};

class PressureDisplay : public PressureReview, public testing::WithParamInterface<DisplayCase> {};

// The configuration file and the instrument's records are in place before the page is entered,
// because the texts come from that one read.
TEST_P(PressureDisplay, ShowsTheItemsAsTheirTextsAndUnits) {
    const DisplayCase& c = GetParam();
    WriteConfig(c.config);
    Open(PressureSetup(c.plugin, c.language), [&c](sim::Simulator& s) {
        s.ModifyState(0, [&c](sim::DeviceState& state) {
            state.records["pv"][2] = c.rangeUnit;
            state.records["config/0"][0] = c.trimStates;
            // The same sizes for all cases: 4 temperatures by 5 pressures, 9 line points and 3
            // user points. They appear in the texts when the matching bit of trimStates is set;
            // otherwise the page says not calibrated.
            state.records["config/1"] = {4, 5};
            state.records["config/2"] = {9};
            state.records["config/3"] = {3};
            // ReviewPage06 shows these three bytes as one decimal number, 0x0B7110 being 749840.
            state.records[std::string(sim::info::kFinalAssemblyRecord)] = {0x0B, 0x71, 0x10};
        });
    });
    EnterPage();
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
    // ReviewPage04 to ReviewPage06 have the embedded revision row; on the later two the control
    // must be absent.
    const bool revisionRows = std::string(c.plugin) <= "ReviewPage06";
    EXPECT_EQ(Control(kValueEmbeddedRevision) != nullptr, revisionRows);
}

// Both keys are present and the long one is expected to win. The short key lacks the last two
// digits, 02, so it fits devices that differ in them.
const std::string kLongKey = "[DEVICE]\n5C3DB7110402=B711 甲型\n5C3DB71104=短键\n";
const std::string kShortKey = "[DEVICE]\n5C3DB71104=B711系列\n";
// The long key exists with the value 0.000, which counts as no name. What the page shows then
// depends on the layout, as the cases below expect two different texts.
const std::string kNeither = "[DEVICE]\n5C3DB7110402=0.000\n";

// The layouts differ on the same data: unit 33 prints nothing on ReviewPage06 but degF on
// ReviewPage07, and the hardware revision is 0x11 on ReviewPage04 but 17 on ReviewPage06. An
// unprinted unit leaves the blank after the range. The unknown name stays Chinese on the English
// ReviewPage08.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressureDisplay,
    testing::Values(
        DisplayCase{"Page04LongKey", "ReviewPage04", "CN", kLongKey.c_str(), 12, 0x2F,
                    {{kValueIdentification, "5C3D-B711-040302-0B7110"}, {kValueDeviceName, "B711 甲型"},
                     {kValueEmbeddedRevision, "0.2"}, {kValueSoftwareRevision, "0.3"},
                     {kValueUniversalRevision, "0x07"}, {kValueDeviceRevision, "0x01"},
                     {kValueHardwareRevision, "0x11"}, {kValueTag, "PT-B711 "},
                     {kValueDescriptor, "B711 PRESSURE   "}, {kValueDate, "2026-12-16"},
                     {kValueSensorSerial, "74565"}, {kValueSensorRange, "-100.000 ~ 4000.000 kPa"},
                     {kValuePvRange, "0.000 ~ 100.000 kPa"}, {kValueDamping, "1.000 s"},
                     {kValueWriteProtect, "关"}, {kValueLinearisation, "已经过9点线性化"},
                     {kValueTempCompensation, "已经过4点温度5点压力补偿"}, {kValueUserTrim, "已经过3点校准"},
                     {kValueHighLowTrim, "上限已校准, 下限未校准"}, {kValueZeroTrim, "已校准"}}},
        DisplayCase{"Page06ShortKeyDecimalRevisions", "ReviewPage06", "CN", kShortKey.c_str(), 33, 0x18,
                    {{kValueIdentification, "5C3D-B711-04-13-02-0B7110"}, {kValueDeviceName, "B711系列"},
                     {kValueSoftwareRevision, "1.3"}, {kValueUniversalRevision, "7"},
                     {kValueDeviceRevision, "1"}, {kValueHardwareRevision, "17"}, {kValueFinalAssembly, "749840"},
                     {kValuePvRange, "0.000 ~ 100.000 "}, {kValueLinearisation, "未校准"},
                     {kValueHighLowTrim, "上限已校准, 下限已校准"}, {kValueZeroTrim, "未校准"}}},
        DisplayCase{"Page07NeitherKey", "ReviewPage07", "CN", kNeither.c_str(), 33, 0x00,
                    {{kValueIdentification, "5C3D-B711-041102-0B7110"}, {kValueDeviceName, "未知设备"},
                     {kValueUniversalRevision, "0x07"}, {kValuePvRange, "0.000 ~ 100.000 degF"},
                     {kValueHighLowTrim, "上限未校准, 下限未校准"}}},
        DisplayCase{"Page08NeitherKeyEnglish", "ReviewPage08", "EN", kNeither.c_str(), 237, 0x00,
                    {{kValueDeviceName, "未知设备"}, {kValuePvRange, "0.000 ~ 100.000 MPa"}}},
        DisplayCase{"Page05NeitherKey", "ReviewPage05", "CN", kNeither.c_str(), 200, 0x00,
                    {{kValueDeviceName, "未知"}, {kValuePvRange, "0.000 ~ 100.000 "}}}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// The page learns of the writes from the replies the host passes on, so its re-entry shows the new
// values without reading the instrument again.
TEST_F(PressureReview, AnotherPagesWritesShowAtReEntryWithoutAFrame) {
    Open(PressureSetup("ReviewPage04"));
    EnterPage();
    // Fixes the starting point, so that the text checked at the end can come from the two writes
    // alone.
    ASSERT_EQ(Text(kValuePvRange), "0.000 ~ 100.000 kPa");
    // Another page sets the range, then the unit, through the host.
    ASSERT_EQ(SendAsAnotherPage(35, Cat(Cat({7}, page_test::FloatBytes(2.5f)), page_test::FloatBytes(-1.0f))), 1);
    // Replaces the unit 7 sent with the range. The numbers stay as written: the page ends at
    // -1.000 ~ 2.500 with the new unit's name, without conversion.
    ASSERT_EQ(SendAsAnotherPage(44, {8}), 1);
    // Takes the frames of the two writes out of the record; otherwise the check for an empty list
    // after the re-entry would see them.
    Frames();
    EnterAgain("ReviewPage04");
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Text(kValuePvRange), "-1.000 ~ 2.500 mbar");
}

struct PageIdCase {
    const char* plugin;
    // Belongs to the plug-in, not to the language: all cases run with the same setup language, and
    // ReviewPage06 and ReviewPage08 still expect an English caption.
    const char* caption;
};

class PressurePageId : public PressureReview, public testing::WithParamInterface<PageIdCase> {};

TEST_P(PressurePageId, ThirdRightDoubleClickShowsThePageIdUnderItsCaption) {
    const PageIdCase& c = GetParam();
    Open(PressureSetup(c.plugin));
    EnterPage();
    ExpectPageIdOnThirdRightDoubleClick(c.plugin, c.caption);
}

INSTANTIATE_TEST_SUITE_P(Pages, PressurePageId,
                         testing::Values(PageIdCase{"ReviewPage04", "提示"}, PageIdCase{"ReviewPage06", "Note"},
                                         PageIdCase{"ReviewPage08", "Note"}),
                         [](const testing::TestParamInfo<PageIdCase>& info) { return std::string(info.param.plugin); });

struct ScreenCase {
    const char* plugin;
    const char* language;
};

class PressureScreens : public PressureReview, public testing::WithParamInterface<ScreenCase> {};

// The English runs also compare a few labels as text, so a wrong translation is reported by name
// and not merely as a differing picture.
TEST_P(PressureScreens, Screenshot) {
    const ScreenCase& c = GetParam();
    Open(PressureSetup(c.plugin, c.language));
    EnterPage();
    if (std::string(c.language) == "EN") {
        EXPECT_EQ(Text(21037), "Write protection:");
        // ReviewPage07 has no revision rows, so their labels are compared where they exist.
        if (Control(kLabelEmbeddedRevision) != nullptr) {
            EXPECT_EQ(Text(kLabelEmbeddedRevision), "Embedded software:");
            EXPECT_EQ(Text(kLabelSoftwareRevision), "Software revision:");
        }
    }
    ExpectScreenshot(c.plugin, c.language);
}

// One page of each group, in both languages: ReviewPage04 with the revision rows and ReviewPage07
// without them.
INSTANTIATE_TEST_SUITE_P(Pages, PressureScreens,
                         testing::Values(ScreenCase{"ReviewPage04", "CN"}, ScreenCase{"ReviewPage04", "EN"},
                                         ScreenCase{"ReviewPage07", "CN"}, ScreenCase{"ReviewPage07", "EN"}));

}  // namespace review_pressure_test
