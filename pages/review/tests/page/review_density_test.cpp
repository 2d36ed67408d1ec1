// The density review plug-in (ReviewPage09) through the real page host
// against the simulated density meter: the enter read's frames (fresh,
// re-entry, after the host invalidated the data), a failing row and the
// re-enter that resumes it, what the page shows in both languages; its
// decoders over replies of 202 and the echoes of 201, table by table.
#include "review_page_fixture.h"

#include "review/density.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace review_density_test {

using page_test::Bytes;
using page_test::Cat;
using page_test::FloatBytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;

PageSetup DensitySetup(std::string language = "CN") {
    return review_page_fixture::ReviewSetup("ReviewPage09", "density", "009E004B0002B.men", std::move(language));
}

// Every row of the read, from the identity on.
std::vector<Frame> AllRows() {
    // Six plain commands and five table reads make the eleven steps the progress range is checked
    // against. FailCase::rowsBefore is an index into this list.
    std::vector<Frame> rows{{0, {}}, {12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}};
    // Behind the guard prefix a read names its table and then two index bytes, both zero for these
    // five.
    for (const std::uint8_t t : {0, 1, 2, 3, 0xFF}) rows.push_back({202, Guarded({t, 0, 0})});
    return rows;
}

class DensityReview : public review_page_fixture::ReviewFixture {
protected:
    // Hides the base method of the same name to fill in this plug-in's name.
    void EnterAgain() { ReviewFixture::EnterAgain("ReviewPage09"); }
};

TEST_F(DensityReview, ReadsEveryRowWithoutAHandshakeThenOnlyWhatIsUnread) {
    Open(DensitySetup());
    // Drops what opening the page left in the shell's record, so the checks below see only what
    // entering causes.
    shell_.Clear();
    EnterPage();
    EXPECT_EQ(Frames(), AllRows()) << "fresh: no genuineness question, the identity row is due on a HART 5 "
                                      "instrument (no minimum preamble count)";
    EXPECT_EQ(ProgressRange(), 11);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(uitest::IsShown(Control(kSaveToPc)));

    // The values read the first time are kept, so a second entry asks only for the identity.
    EnterAgain();
    EXPECT_EQ(Frames(), (std::vector<Frame>{{0, {}}})) << "re-entry: only the identity row";

    // Marks the kept values as unread, which makes the next entry a full read again.
    pages_.BroadcastInvalidate();
    EnterAgain();
    EXPECT_EQ(Frames(), AllRows()) << "after control code 163";
}

// `rowsBefore` counts the rows answered before the failing one and so is also that row's index in
// AllRows. It must agree with `command`: command 14 is at index 3, behind 0, 12 and 13.
struct FailCase {
    std::uint8_t command;
    std::size_t rowsBefore;
};

class DensityFailingRow : public DensityReview, public testing::WithParamInterface<FailCase> {};

TEST_P(DensityFailingRow, StopsThereShowsTheDictionaryBoxAndResumesOnReEnter) {
    const FailCase& c = GetParam();
    const std::vector<Frame> rows = AllRows();
    Open(DensitySetup());
    EnterFailingAt(c.command);
    // The slice runs one past rowsBefore because the unanswered request was sent as well.
    EXPECT_EQ(AllSentFrames(), review_page_fixture::Slice(rows, 0, c.rowsBefore + 1));
    ExpectOneErrorBox("操作未能完成。" + UnansweredCn(c.command));
    // After a failed read the values, the save button and the middle rule are hidden, so no
    // half-read page can be saved.
    for (const int id : std::initializer_list<int>{kValueIdentification, 21021, 21022, kSaveToPc, kRuleMiddle})
        EXPECT_FALSE(uitest::IsShown(Control(id))) << id;

    ReEnter();
    // The identity is asked again on every entry, then the read goes on at the row that failed.
    // For command 14 at index 3 that is {0} and the eight rows from 14 on, nine frames in all. The
    // max with 1 keeps the identity from being listed twice if rowsBefore were 0.
    std::vector<Frame> resumed{{0, {}}};
    resumed.insert(resumed.end(), rows.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(c.rowsBefore, 1)),
                   rows.end());
    EXPECT_EQ(Frames(), resumed) << "the rows read before are not read again";
    EXPECT_TRUE(Boxes().empty());
}

// Command 202 serves five rows; the fault hits the first of them, at index 6.
INSTANTIATE_TEST_SUITE_P(Rows, DensityFailingRow,
                         testing::Values(FailCase{16, 5}, FailCase{202, 6}, FailCase{14, 3}));

// --- the display ---------------------------------------------------------------

struct DisplayCase {
    const char* name;
    const char* language;
    // The dictionary text the device name is looked up in; a bare pointer, so the string behind it
    // must outlive the case.
    const char* config;
    // Put in byte 2 of the pv record. A code without a known unit leaves the range's text ending
    // in a blank.
    std::uint8_t rangeUnit;
    // Bit 0 is the linearization (21021), bit 1 the temperature compensation (21022) and bit 2 the
    // user trim. So 0x02 shows a compensated instrument with the other two not calibrated.
    std::uint8_t trimStates;
    std::vector<std::pair<int, std::string>> shown;
};

class DensityDisplay : public DensityReview, public testing::WithParamInterface<DisplayCase> {};

// The same counts are set in every case, so only the state bits decide whether a count or the "not
// calibrated" text is shown.
TEST_P(DensityDisplay, ShowsTheItemsAsTheirTextsAndUnits) {
    const DisplayCase& c = GetParam();
    WriteConfig(c.config);
    Open(DensitySetup(c.language), [&c](sim::Simulator& s) {
        s.ModifyState(0, [&c](sim::DeviceState& state) {
            // Only single bytes of pv and config/0 are replaced, so both records must already be
            // there and keep their other bytes.
            state.records["pv"][2] = c.rangeUnit;
            state.records["config/0"][0] = c.trimStates;
            // Six temperatures by nine densities, then eleven line points and four user points:
            // the numbers the expected texts quote.
            state.records["config/1"] = {6, 9};
            state.records["config/2"] = {11};
            state.records["config/3"] = {4};
        });
    });
    EnterPage();
    // Only the listed controls are checked; a case says nothing about the rest.
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
}

// Both the key with four more digits and the bare one are present, and the longer must win.
const std::string kLongKey = "[DEVICE]\n009E004B0201=密度计 甲型\n009E004B=密度计\n";
// The bare key is found here, while the key with only two more digits is passed over. The next
// text holds nothing but that middle form, so the name comes out as unknown.
const std::string kShortKey = "[DEVICE]\n009E004B02=带变型码的键\n009E004B=密度计\n";
const std::string kNeither = "[DEVICE]\n009E004B02=带变型码的键\n";

// 91 and 108 have unit texts, 0 and 12 have none. In the English case the user trim's text is
// translated, while 21021 and 21022 keep their Chinese.
INSTANTIATE_TEST_SUITE_P(
    Cases, DensityDisplay,
    testing::Values(
        DisplayCase{"AllDoneLongKey", "CN", kLongKey.c_str(), 91, 0x07,
                    {{kValueIdentification, "009E-004B-020201-04B9E1"}, {kValueDeviceName, "密度计 甲型"},
                     {21018, "0x01"}, {21019, "0x02"}, {kValueUniversalRevision, "0x05"},
                     {kValueDeviceRevision, "0x01"}, {kValueHardwareRevision, "0x09"},
                     {kValueMessage, "DENSITY METER DT-4B             "}, {kValueFinalAssembly, "19233"},
                     {kValueDate, "2026-12-16"}, {kValueSensorSerial, "19201"},
                     {kValueSensorRange, "0.000 ~ 3.000 g/cm3"}, {kValuePvRange, "0.500 ~ 2.000 g/cm3"},
                     {kValueDamping, "1.000 s"}, {kValueWriteProtect, "关"}, {21021, "11点线性化."},
                     {21022, "6点温度9点密度温度补偿."}, {kValueUserTrim, "已经过4点校准"}}},
        DisplayCase{"NoneDoneShortKeyWithoutVariant", "CN", kShortKey.c_str(), 108, 0x00,
                    {{kValueDeviceName, "密度计"}, {kValuePvRange, "0.500 ~ 2.000 Proof"},
                     {21021, "未校准."}, {21022, "未校准."}, {kValueUserTrim, "未校准"}}},
        DisplayCase{"EmptySlotAndEnglish", "EN", kNeither.c_str(), 0, 0x02,
                    {{kValueDeviceName, "Unknown"}, {kValuePvRange, "0.500 ~ 2.000 "}, {21021, "未校准."},
                     {21022, "6点温度9点密度温度补偿."}, {kValueUserTrim, "Not calibrated"},
                     {kValueWriteProtect, "Off"}}},
        DisplayCase{"UnitNotInTable", "CN", kNeither.c_str(), 12, 0x04,
                    {{kValueDeviceName, "未知"}, {kValuePvRange, "0.500 ~ 2.000 "}, {kValueUserTrim, "已经过4点校准"}}}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// The deliverable gives some ids other labels than the template's own table: 21038 is a
// differential pressure text there and the embedded software version here. Those without a
// dictionary key stay Chinese under English, while 21037 and 21040 are translated.
TEST_F(DensityReview, LabelsWithoutAKeyKeepTheirTextsInEnglish) {
    Open(DensitySetup("EN"));
    EnterPage();
    EXPECT_EQ(Text(21038), "嵌入式软件版本号:");
    EXPECT_EQ(Text(21039), "软件版本号:");
    EXPECT_EQ(Text(21041), "线性化:");
    EXPECT_EQ(Text(21042), "温度补偿:");
    EXPECT_EQ(Text(21037), "Write protection:");
    EXPECT_EQ(Text(21040), "DP user calibration:");
    ExpectScreenshot("ReviewPage09", "EN");
}

TEST_F(DensityReview, ScreenshotChinese) {
    Open(DensitySetup("CN"));
    EnterPage();
    // Three right double-clicks on the page's background bring up exactly one box, with the
    // plug-in's name.
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(450, 400));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "ReviewPage09");
    ExpectScreenshot("ReviewPage09", "CN");
}

// --- the decoders --------------------------------------------------------------

TEST(DensityCodeText, NamesTheLocalDisplaysVariable) {
    // Codes outside the known ones, a negative one included, give an empty text.
    const std::pair<int, const char*> cases[] = {
        {32, "第二变量"}, {0, "电流值"}, {1, "百分比"}, {8, "温度电流"}, {33, "测量单元"}, {2, ""}, {-1, ""}};
    for (const auto& [code, text] : cases) EXPECT_EQ(density::GetCodeText(code), text) << code;
}

struct DecodeCase {
    const char* name;
    int command;
    Bytes data;
    // The item expected Valid with the float value, or nullptr for "nothing stored".
    std::function<const page::CHartItem*(const density::DensityData&)> item;
    // Not looked at when `item` returns nullptr.
    float value;
};

// Lays out a table reply: the head is brought to exactly four bytes, then come three floats with
// one zero byte between them. They start at bytes 4, 9 and 14, so Floats({4, 20}, 1.5f, 2.5f) has
// 1.5 at byte 4 and 2.5 at byte 9. A head longer than four bytes would be cut.
Bytes Floats(Bytes head, float a, float b = 0.0f, float c = 0.0f) {
    head.resize(4, 0);
    head = Cat(head, FloatBytes(a));
    head.push_back(0);
    head = Cat(head, FloatBytes(b));
    head.push_back(0);
    return Cat(head, FloatBytes(c));
}

// A write's echo: the guard prefix, then the table and its bytes two on.
Bytes Echo(Bytes read) {
    // With no payload, Guarded gives just the two prefix bytes, which moves the table number to
    // byte 2 and the point to byte 3.
    Bytes echo = Guarded({});
    return Cat(echo, read);
}

class DensityDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(DensityDecode, StoresWhatTheTableNamesAndNothingOutside) {
    const DecodeCase& c = GetParam();
    density::DensityData d;
    // DecoderOf may return an empty decoder for a command the data doesn't take. Nothing is called
    // then, and the case passes if it expected nothing stored.
    if (const page::Decoder decode = d.DecoderOf(c.command)) decode(page::ReplyData(c.data));
    const page::CHartItem* expected = c.item(d);
    std::size_t valid = 0;
    // A fresh DensityData has only unread items, so each one counted here was stored by this
    // reply. The count is checked only where nothing may be stored, since one reply can fill
    // several items.
    for (const page::CHartItem* item : d.Items())
        if (!item->IsNotRead()) ++valid;
    if (expected == nullptr) {
        EXPECT_EQ(valid, 0u) << "nothing stored";
    } else {
        EXPECT_FALSE(expected->IsNotRead());
        EXPECT_FLOAT_EQ(expected->GetFloat(), c.value);
    }
}

using density::DensityData;
// The cases sit on the edges of the tables. Line points end at 20, so 21 stores nothing. Table 12
// brings three points a block: block 3 starts at 3 * 3 = 9, the last point, and block 4 is
// outside. In table 13, block 2's third float is column 2 * 3 + 2 = 8. The same table and index
// can mean different items by command: table 9 with index 1 is the concentration's zero shift when
// read by 202, but the density's in an echo of 201.
INSTANTIATE_TEST_SUITE_P(
    Tables, DensityDecode,
    testing::Values(
        DecodeCase{"Line20", 202, Floats({4, 20}, 1.5f, 2.5f), [](const DensityData& d) { return &d.Line[20].calibrated; }, 2.5f},
        DecodeCase{"Line21Outside", 202, Floats({4, 21}, 1.5f, 2.5f), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0},
        DecodeCase{"User4", 202, Floats({5, 4}, 3.0f, 4.0f), [](const DensityData& d) { return &d.User[4].acquired; }, 3.0f},
        DecodeCase{"ConcentrationLow", 202, Floats({6, 1}, 5.2f, 5.0f), [](const DensityData& d) { return &d.LowPoint[1].calibrated; }, 5.0f},
        DecodeCase{"ConcentrationZero", 202, Floats({9, 1}, 0.2f), [](const DensityData& d) { return &d.ConcentrationZeroShift; }, 0.2f},
        DecodeCase{"CompDensityBlock3OnlyPoint9", 202, Floats({12, 3}, 2.25f, 7.0f, 8.0f), [](const DensityData& d) { return &d.CompDensity[9]; }, 2.25f},
        DecodeCase{"CompDensityBlock4Outside", 202, Floats({12, 4}, 1.0f), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0},
        DecodeCase{"Matrix7Block2", 202, Floats({13, 7, 2}, 1.0f, 2.0f, 3.0f), [](const DensityData& d) { return &d.CompMatrix[7][8]; }, 3.0f},
        DecodeCase{"MatrixRow8Outside", 202, Floats({13, 8, 0}, 1.0f), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0},
        DecodeCase{"FrequencyHigh", 202, Floats({48, 0}, 500.0f, 2500.0f), [](const DensityData& d) { return &d.FrequencyHigh; }, 2500.0f},
        DecodeCase{"ConcentrationUnitValue", 202, Floats({70, 1, 0, 105}, 1.0f, 9.5f), [](const DensityData& d) { return &d.MeasureValues[1][1]; }, 9.5f},
        DecodeCase{"Table8Nothing", 202, Floats({8, 0}, 1.0f), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0},
        // The echo takes the point from its byte 3, as the read from byte 1.
        DecodeCase{"EchoLine5", 201, Echo(Floats({4, 5}, 1.25f, 6.0f)), [](const DensityData& d) { return &d.Line[5].acquired; }, 1.25f},
        DecodeCase{"EchoTemperatureRow7", 201, Echo(Floats({11, 7}, 70.5f, 70.0f)), [](const DensityData& d) { return &d.CompTemperature[7].calibrated; }, 70.0f},
        DecodeCase{"EchoBlock3", 201, Echo(Floats({12, 3}, 1.75f)), [](const DensityData& d) { return &d.CompDensity[9]; }, 1.75f},
        DecodeCase{"EchoZeroShiftIsTheDensitys", 201, Echo(Floats({9, 1}, 0.5f)), [](const DensityData& d) { return &d.DensityZeroShift; }, 0.5f},
        DecodeCase{"EchoLowPointNothing", 201, Echo(Floats({6, 0}, 1.0f)), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0},
        DecodeCase{"EchoMatrixNothing", 201, Echo(Floats({13, 0, 0}, 1.0f)), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0},
        DecodeCase{"EchoTable48Nothing", 201, Echo(Floats({48, 0}, 1.0f)), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0},
        DecodeCase{"Cmd145LowerLimit", 145, Cat(Cat(Cat(Bytes{0, 0, 1, 2, 3}, FloatBytes(0.5f)), FloatBytes(3.0f)), FloatBytes(-0.25f)),
                   [](const DensityData& d) { return &d.LowerSensorLimit; }, -0.25f},
        DecodeCase{"Cmd144Value", 144, Cat(Bytes{1, 2, 3}, FloatBytes(7.5f)), [](const DensityData& d) { return &d.SensorSetupValue; }, 7.5f},
        DecodeCase{"Cmd33Ignored", 33, Cat(Bytes{0, 91}, FloatBytes(1.0f)), [](const DensityData&) -> const page::CHartItem* { return nullptr; }, 0}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

}  // namespace review_density_test
