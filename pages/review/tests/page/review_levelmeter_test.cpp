// The level meters' review plug-in (ReviewPage10) through the real page host
// against the simulated B713: the enter read after the genuineness
// question, fresh, on re-entry and after the host invalidated the data; a
// failing row; the display with the length units and the four trim rows;
// the command-202 decoder's point tables.
#include "review_page_fixture.h"

#include "review/levelmeter.h"
#include "sim/information_records.h"

#include <algorithm>
#include <string>
#include <vector>

namespace review_levelmeter_test {

using page_test::Bytes;
using page_test::Cat;
using page_test::FloatBytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;

// Not the fixture's function of the same name: this one takes just the language, because the
// plug-in, the instrument and the menu file are fixed.
PageSetup LevelSetup(std::string language = "CN") {
    return review_page_fixture::ReviewSetup("ReviewPage10", "b713", "5C3DB7130601B.men", std::move(language));
}

// The rows after the identity: message, tag block, sensor, range, the final
// assembly number the page shows, the three configuration tables.
std::vector<Frame> Rows() {
    // Eight rows in sending order. The comparisons are exact and the failing-row test counts on
    // the first table being at index 5, so a row added before the tables shifts its numbers.
    std::vector<Frame> rows{{12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}};
    for (const std::uint8_t t : {0, 1, 2}) rows.push_back({202, Guarded({t, 0, 0})});
    return rows;
}

class LevelMeterReview : public review_page_fixture::ReviewFixture {
protected:
    // Hides the base function of the same name, so the call inside has to be qualified. EnterPage
    // is used as the base has it.
    void EnterAgain() { ReviewFixture::EnterAgain("ReviewPage10"); }
};

TEST_F(LevelMeterReview, AsksTheGenuinenessQuestionThenReadsWhatIsUnread) {
    Open(LevelSetup());
    shell_.Clear();
    EnterPage();
    std::vector<Frame> sent = Frames();
    // front() on an empty vector is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().command, 253) << "the handshake first";
    // The handshake frames are taken out before comparing, since the challenge's bytes follow the
    // clock and can't be written down as expected values.
    EXPECT_EQ(page_test::WithoutHandshake(sent), Rows()) << "HART 7: the host gave the identity";
    // 1 for the handshake, 1 for the identity that is already read, and the 8 rows make 10.
    EXPECT_EQ(ProgressRange(), 10) << "the handshake's step and one a row, the identity's too";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(uitest::IsShown(Control(kSaveToPc)));

    EnterAgain();
    EXPECT_TRUE(Frames().empty()) << "re-entry: every row is read";

    pages_.BroadcastInvalidate();
    EnterAgain();
    // With the handshake frames removed, this doesn't tell whether the question was asked again.
    // It pins the eight rows and their order.
    EXPECT_EQ(page_test::WithoutHandshake(Frames()), Rows()) << "after control code 163: every row again";
}

TEST_F(LevelMeterReview, AFailingRowShowsTheBoxAndHidesThePage) {
    Open(LevelSetup());
    EnterFailingAt(202);
    const std::vector<Frame> rows = Rows();
    // Leaving 202 unanswered stops the read at table 0: five rows answered plus the failed request
    // make the six of this slice.
    EXPECT_EQ(SentFrames(), review_page_fixture::Slice(rows, 0, 6)) << "up to the first table";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_FALSE(uitest::IsShown(Control(kValueZeroTrim)));
    ReEnter();
    // Starts at 5, the row that failed, so all three tables are requested.
    EXPECT_EQ(page_test::WithoutHandshake(Frames()), review_page_fixture::Slice(rows, 5, rows.size()))
        << "the rows read before are not read again";
}

// One instrument state and the texts it must lead to. The language is part of the case because the
// texts depend on it.
struct DisplayCase {
    const char* name;
    const char* language;
    std::uint8_t rangeUnit;
    // First byte of configuration table 0. 0x0B expects linearisation, compensation and the high
    // trim as done, the low and zero trims as not; 0x30 expects linearisation as not done.
    std::uint8_t trimStates;
    std::vector<std::pair<int, std::string>> shown;
};

class LevelMeterDisplay : public LevelMeterReview, public testing::WithParamInterface<DisplayCase> {};

TEST_P(LevelMeterDisplay, ShowsLengthUnitsAndTheFourTrimRows) {
    const DisplayCase& c = GetParam();
    Open(LevelSetup(c.language), [&c](sim::Simulator& s) {
        s.ModifyState(0, [&c](sim::DeviceState& state) {
            state.records["pv"][2] = c.rangeUnit;
            // Changes the first byte in place, so the simulated instrument must already have this
            // record; the two below are replaced whole.
            state.records["config/0"][0] = c.trimStates;
            // The numbers of temperature and pressure points, shown as 3点温度4点压力. The single byte
            // of the next record is the number of linearisation points, 7.
            state.records["config/1"] = {3, 4};
            state.records["config/2"] = {7};
            // Three bytes, most significant first: 0x0ABCDE is 703710, the number the Chinese case
            // expects.
            state.records[std::string(sim::info::kFinalAssemblyRecord)] = {0x0A, 0xBC, 0xDE};
        });
    });
    EnterPage();
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
    // The control must not exist at all, not merely be hidden.
    EXPECT_EQ(Control(kValueUserTrim), nullptr) << "no user calibration row";
}

// The point counts are the same in all the cases. The English one still expects "Not calibrated",
// so the state byte decides and not the count of 7. Unit code 12 has no text here and leaves the
// trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelMeterDisplay,
    testing::Values(
        DisplayCase{"HighNotLowChinese", "CN", 253, 0x0B,
                    {{kValueUniversalRevision, "7"}, {kValuePvRange, "0.000 ~ 2000.000 Special"},
                     {kValueLinearisation, "已经过7点线性化"}, {kValueTempCompensation, "已经过3点温度4点压力补偿"},
                     {kValueHighLowTrim, "上限已校准, 下限未校准"}, {kValueZeroTrim, "未校准"}, {kValueFinalAssembly, "703710"}}},
        DisplayCase{"NothingEnglish", "EN", 44, 0x30,
                    {{kValuePvRange, "0.000 ~ 2000.000 ft"}, {kValueLinearisation, "Not calibrated"},
                     {kValueWriteProtect, "Off"}}},
        DisplayCase{"UnitNotInTable", "CN", 12, 0x00, {{kValuePvRange, "0.000 ~ 2000.000 "}}}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

class LevelMeterScreens : public LevelMeterReview, public testing::WithParamInterface<const char*> {};

TEST_P(LevelMeterScreens, Screenshot) {
    Open(LevelSetup(GetParam()));
    EnterPage();
    // A small check that the page has been filled, since the picture itself is not compared with
    // anything.
    EXPECT_EQ(Text(kValueLinearisation).empty(), false);
    ExpectScreenshot("ReviewPage10", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, LevelMeterScreens, testing::Values("CN", "EN"));

// Feeds single 202 replies to fresh data, at the last valid index of each table and one past it.
TEST(LevelMeterDecode, PointTablesStoreInsideTheirSizesOnly) {
    struct Case {
        Bytes reply;
        // Picks the item that must hold 2.0 afterwards; null means that the reply must store
        // nothing. Lambdas without a capture convert to this pointer type.
        const page::CHartItem* (*item)(const levelmeter::LevelMeterData&);
    };
    // Builds an 18-byte reply: the head padded to 4 bytes, then the floats at bytes 4, 9 and 14
    // with a zero byte between them.
    const auto floats = [](Bytes head, float a, float b, float c) {
        head.resize(4, 0);
        head = Cat(Cat(head, FloatBytes(a)), {0});
        head = Cat(Cat(head, FloatBytes(b)), {0});
        return Cat(head, FloatBytes(c));
    };
    using levelmeter::LevelMeterData;
    // The value looked for, 2.0, is the second float in tables 4 and 11 and the third in table 13.
    // The other floats differ from it, so taking the wrong one fails. The last indexes accepted
    // are 14, 6 and 6, and table 5 is not stored at any index.
    const Case cases[] = {
        {floats({4, 14}, 1.0f, 2.0f, 0), [](const LevelMeterData& d) -> const page::CHartItem* { return &d.Line[14].calibrated; }},
        {floats({4, 15}, 1.0f, 2.0f, 0), nullptr},
        {floats({11, 6}, 1.0f, 2.0f, 0), [](const LevelMeterData& d) -> const page::CHartItem* { return &d.CompTemperature[6].calibrated; }},
        {floats({11, 7}, 1.0f, 2.0f, 0), nullptr},
        {floats({13, 6}, 0, 0, 2.0f), [](const LevelMeterData& d) -> const page::CHartItem* { return &d.CompMatrix[6][2]; }},
        {floats({13, 7}, 2.0f, 2.0f, 2.0f), nullptr},
        {floats({5, 0}, 2.0f, 2.0f, 2.0f), nullptr},
    };
    for (const Case& c : cases) {
        LevelMeterData d;
        d.DecoderOf(202)(page::ReplyData(c.reply));
        std::size_t valid = 0;
        // Counts over all items, so a refused reply that landed in some other table or field would
        // be noticed too.
        for (const page::CHartItem* item : d.Items()) valid += item->IsNotRead() ? 0 : 1;
        if (c.item == nullptr) {
            EXPECT_EQ(valid, 0u) << int(c.reply[0]) << "/" << int(c.reply[1]);
        } else {
            EXPECT_FLOAT_EQ(c.item(d)->GetFloat(), 2.0f) << int(c.reply[0]) << "/" << int(c.reply[1]);
        }
    }
}

}  // namespace review_levelmeter_test
