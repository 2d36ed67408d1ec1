// The parameter-record pages as the program runs them against the simulated
// multivar: the enter reads and a second entry, the writes byte for byte,
// what the instrument holds afterwards, the refusals that send nothing, the
// correction table's file, and screenshots in both languages.
#include "point_file_cases.h"
#include "record_page_fixture.h"

#include "platform/ui/file_dialog.h"
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace parameters_page_test {

using namespace record_test;
namespace prm = sim::parameters;

std::string FileText(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class ParametersPage : public RecordPageFixture {
protected:
    void OpenPage(const char* plugin, int title, int shown, std::string language = "EN",
                  const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenAndEnter({plugin, "multivar", "5C3DB7150101B.men", std::move(language), title}, shown, prepare);
    }
    sim::DeviceState Device() { return sim_.StateOf(0); }
};

// --- work mode -------------------------------------------------------------------------------

constexpr int kWmRead = 15002, kWmWrite = 15003, kDp = 19097, kFlow = 19104, kTemperature = 19103;

TEST_F(ParametersPage, WorkModeEnterReadsOnceAndWriteSendsOnlyAChangedChoice) {
    OpenPage("WorkModePage01", 15011, kWmWrite);
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{Rd(31, 4)}));
    EXPECT_TRUE(Checked(kFlow));
    EXPECT_FALSE(Checked(kDp));
    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());

    Press(kWmWrite);   // nothing changed
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_TRUE(Boxes().empty());

    ClickAndSettle(kDp);
    Press(kWmWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rec(31, 1, 0.0f), E(1), E(14), E(15)}));
    EXPECT_EQ(prm::ParameterIndex(Device(), 31), 1);
    EXPECT_TRUE(Checked(kDp));
    Press(kWmRead);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rd(31, 4)}));
}

TEST_F(ParametersPage, WorkModeOutsideTheTableChecksNothingAndWriteSendsNothing) {
    OpenPage("WorkModePage01", 15011, kWmWrite, "EN",
             [](sim::DeviceState& s) { prm::SetParameterIndex(s, 31, 0, 4); });
    for (const int id : {kDp, 19102, kTemperature, kFlow}) EXPECT_FALSE(Checked(id)) << id;
    Press(kWmWrite);
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(ParametersPage, WorkModeFailedWriteStepShowsTheBox) {
    OpenPage("WorkModePage01", 15011, kWmWrite);
    sim_.SetFault(0, 14, sim::Fault{sim::FaultKind::ResponseCode, 6});
    ClickAndSettle(kTemperature);
    Press(kWmWrite);
    EXPECT_EQ(Commands(ReadFrames()).front(), 203);
    EXPECT_EQ(prm::ParameterIndex(Device(), 31), 3);
    EXPECT_EQ(Boxes().size(), 1u);
}

class WorkModeShots : public ParametersPage, public ::testing::WithParamInterface<std::string> {};
TEST_P(WorkModeShots, Screenshot) {
    OpenPage("WorkModePage01", 15011, kWmWrite, GetParam());
    // The four modes with their texts, the instrument's (flow) chosen.
    screen_check::ExpectShot(Page(), uitest::OutputPath("workmode-" + GetParam() + ".png"),
                             {{.id = kDp, .enabled = true},
                              {.id = 19102, .enabled = true},
                              {.id = kTemperature, .enabled = true},
                              {.id = kFlow, .enabled = true},
                              {.id = kWmRead, .enabled = true},
                              {.id = kWmWrite, .enabled = true}});
    EXPECT_TRUE(Checked(kFlow));
    EXPECT_FALSE(Checked(kDp));
}
INSTANTIATE_TEST_SUITE_P(Languages, WorkModeShots, ::testing::Values("CN", "EN"));

// --- correction factors -------------------------------------------------------------------------

constexpr int kCfCount = 19074, kCfState = 19063, kCfPoints = 19064, kCfRead = 19067, kCfWrite = 19068,
              kCfCancel = 19069, kCfLoad = 19065, kCfSave = 19066;
int First(int row) { return 19000 + row; }
int Second(int row) { return 19021 + row; }

class CorrectionPage : public ParametersPage {
protected:
    void OpenCorrection(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {},
                        const char* plugin = "PFCorrectFactorPage01") {
        // The enter's end: the calibration state shown.
        OpenAndEnter({plugin, "multivar", "5C3DB7150101B.men", std::move(language), 19075}, kCfWrite, prepare,
                     [this] { return !Text(kCfState).empty(); });
    }
    void OpenTemperature(const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenCorrection("EN", prepare, "TFCorrectFactorPage01");
    }
    // The screenshot `name` shows the count chosen, the typed rows in their
    // edits (enabled) and the rows past them disabled, with the state and
    // the buttons drawn.
    void ExpectTableShot(const std::string& name, const std::vector<std::pair<std::string, std::string>>& rows) {
        std::vector<screen_check::Shown> shown{{.id = kCfCount, .text = std::to_string(rows.size())},
                                               {.id = kCfState},
                                               {.id = kCfRead, .enabled = true},
                                               {.id = kCfWrite, .enabled = true},
                                               {.id = kCfLoad, .enabled = true},
                                               {.id = kCfSave, .enabled = true}};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            shown.push_back({.id = First(static_cast<int>(i)), .text = rows[i].first, .enabled = true});
            shown.push_back({.id = Second(static_cast<int>(i)), .text = rows[i].second, .enabled = true});
        }
        const int next = static_cast<int>(rows.size());
        shown.push_back({.id = First(next), .enabled = false});
        shown.back().text = Text(First(next));
        screen_check::ExpectShot(Page(), uitest::OutputPath(name), shown);
    }
    void ChooseCount(int n) {
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCfCount), std::to_string(n)));
        Settle();
    }
    void TypeRows(const std::vector<std::pair<std::string, std::string>>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Type(First(static_cast<int>(i)), rows[i].first);
            Type(Second(static_cast<int>(i)), rows[i].second);
        }
    }
};

TEST_F(CorrectionPage, EnterReadsTheCountOnceAndShowsTheState) {
    OpenCorrection();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{Rd(0x46, 0), E(15)}));
    EXPECT_EQ(Text(kCfState), "Not calibrated");
    EXPECT_EQ(Text(kCfPoints), "");
    EXPECT_TRUE(Enabled(kCfWrite));
    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(CorrectionPage, WriteSendsCountZeroTheRowsThenTheCount) {
    OpenCorrection();
    ChooseCount(3);
    EXPECT_TRUE(Enabled(First(2)));
    EXPECT_FALSE(Enabled(First(3)));
    TypeRows({{"100", "1.02"}, {"50", "0.98"}, {"20", "1"}});
    Press(kCfWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(0x46, {0}), Rec(0x47, 0, 100, 1.02f), Rec(0x47, 1, 50, 0.98f),
                                                Rec(0x47, 2, 20, 1), ByteRec(0x46, {3})}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The new trim data will be written to the instrument!\nThe data it holds now will be replaced. Continue?"});
    EXPECT_EQ(prm::ParameterIndex(Device(), 0x46), 3);
    EXPECT_FLOAT_EQ(prm::ParameterFloat(Device(), 0x47, 1, 11), 0.98f);
    EXPECT_EQ(Text(kCfState), "已校准");
    EXPECT_EQ(Text(kCfPoints), "3");
}

TEST_F(CorrectionPage, DecliningTheOverwriteSendsNothing) {
    OpenCorrection();
    ChooseCount(2);
    TypeRows({{"1", "1"}, {"2", "1"}});
    Press(kCfWrite, IDNO);
    EXPECT_TRUE(ReadFrames().empty());
}

struct Refusal {
    const char* what;
    int count;   // 0: none chosen
    std::vector<std::pair<std::string, std::string>> rows;
    const char* box;
};
const Refusal kRefusals[] = {
    {"no count", 0, {}, "错误：请选择修正点数！"},
    {"empty value", 2, {{"1", "1"}, {"", "1"}}, "错误：介质压力不能为空！"},
    {"empty factor", 3, {{"1", "1"}, {"2", "1"}, {"3", ""}}, "错误：修正系数不能为空！"},
    {"not a number", 2, {{"1", "1"}, {"2x", "1"}}, "错误：介质压力不是有效的数字！"},
    {"infinite", 2, {{"1", "inf"}, {"2", "1"}}, "错误：修正系数不是有效的数字！"},
    {"abc", 2, {{"1", "1"}, {"abc", "1"}}, "错误：介质压力不是有效的数字！"},
    {"nan", 2, {{"1", "nan"}, {"2", "1"}}, "错误：修正系数不是有效的数字！"},
    {"beyond float", 2, {{"1e39", "1"}, {"2", "1"}},
     "介质压力(kPa) is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
    {"1e999", 2, {{"1", "1"}, {"2", "1e999"}}, "修正系数 is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
    {"turns", 3, {{"100", "1"}, {"150", "1"}, {"120", "1"}}, "错误：介质压力升降序错误！"},
    {"equal", 2, {{"100", "1"}, {"100", "1"}}, "错误：介质压力升降序错误！"},
};

class CorrectionRefusals : public CorrectionPage, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CorrectionRefusals, SendNothing) {
    const Refusal& r = GetParam();
    OpenCorrection();
    if (r.count != 0) ChooseCount(r.count);
    TypeRows(r.rows);
    Press(kCfWrite);
    EXPECT_TRUE(ReadFrames().empty()) << r.what;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{r.box}) << r.what;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {   // every cell as typed
        EXPECT_EQ(Text(First(static_cast<int>(i))), r.rows[i].first) << r.what;
        EXPECT_EQ(Text(Second(static_cast<int>(i))), r.rows[i].second) << r.what;
    }
}
INSTANTIATE_TEST_SUITE_P(Table, CorrectionRefusals, ::testing::ValuesIn(kRefusals));

TEST_F(CorrectionPage, ReadShowsTheInstrumentsTableAndCancelClearsIt) {
    OpenCorrection("EN", [](sim::DeviceState& s) {
        prm::SetParameterIndex(s, 0x46, 0, 4);
        for (std::uint8_t row = 0; row < 4; ++row) prm::SetParameterFloats(s, 0x47, row, 10.0f * (row + 1), 1.5f);
    });
    EXPECT_EQ(Text(kCfState), "Calibrated");
    Press(kCfRead);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rd(0x46, 0), Rd(0x47, 0), Rd(0x47, 1), Rd(0x47, 2), Rd(0x47, 3)}));
    EXPECT_EQ(Text(First(3)), "40.00000");
    EXPECT_TRUE(Enabled(First(3)));
    EXPECT_FALSE(Enabled(First(4)));
    EXPECT_EQ(Text(kCfPoints), "4");

    Press(kCfCancel, IDNO);
    EXPECT_TRUE(ReadFrames().empty());
    Press(kCfCancel);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(0x46, {0})}));
    EXPECT_EQ(prm::ParameterIndex(Device(), 0x46), 0);
    EXPECT_EQ(Text(kCfState), "未校准");
    EXPECT_FALSE(Enabled(First(0)));
}

// The file round trip through the page: save what is typed, load it into a
// fresh page, write it.
TEST_F(CorrectionPage, TableFileRoundTripAndRefusedFiles) {
    const auto dir = std::filesystem::path(TEST_OUTPUT_DIR) / "pfd";
    std::filesystem::create_directories(dir);
    const std::string saved = (dir / "saved.pfd").string();
    std::filesystem::remove(saved);
    OpenCorrection();
    uitest::FileDialogRecorder files;

    files.Answer(saved);
    Press(kCfSave);   // no count chosen: said once the file is chosen, nothing written
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 请先选择压力-流量修正点数!"});
    EXPECT_FALSE(std::filesystem::exists(saved));
    ChooseCount(2);
    TypeRows({{"300", "1.1"}, {"200", "abc"}});
    files.Answer(saved);
    Press(kCfSave);
    EXPECT_TRUE(Boxes().empty());
    const std::string text = FileText(saved);
    EXPECT_NE(text.find("POINTS=2"), std::string::npos) << text;
    EXPECT_NE(text.find("CORRECT_FACTOR1=abc"), std::string::npos) << text;

    // A file with a value that is no number is refused whole at the load,
    // the box naming the key; the page keeps its table.  Typed, the same
    // text is refused at Write.
    ChooseCount(5);
    files.Answer(saved);
    Press(kCfLoad);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{point_file_cases::NotNumberBox(point_file_cases::Language::English,
                                                                                 saved, "CORRECT_FACTOR1", "abc")});
    EXPECT_EQ(Text(kCfCount), "5");
    EXPECT_EQ(Text(Second(1)), "abc");
    ChooseCount(2);
    EXPECT_FALSE(Enabled(First(2)));
    Press(kCfWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误：修正系数不是有效的数字！"});
    EXPECT_TRUE(ReadFrames().empty());

    // A file without a table, with more points than rows, or not whole
    // leaves the page as it is and says so in one box naming the file; a
    // file with more points once filled all ten rows with "0.000".
    const std::string none = (dir / "one.pfd").string();
    std::ofstream(none) << "[PFTRIM_DATA]\nPOINTS=1\nMEDIA_PRESS0=9\n";
    files.Answer(none);
    Press(kCfLoad);
    using point_file_cases::Language;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{point_file_cases::CountBox(Language::English, none, "POINTS", "1", 2, 10)});
    EXPECT_EQ(Text(First(0)), "300");
    point_file_cases::Shape shape;
    shape.section = "PFTRIM_DATA";
    shape.firstCountKey = shape.countKey = "POINTS";
    shape.lowest = 2;
    shape.highest = 10;
    shape.rowLines = [](int i) {
        return "MEDIA_PRESS" + std::to_string(i) + "=" + std::to_string(i) + "\nCORRECT_FACTOR" + std::to_string(i) +
               "=1\n";
    };
    shape.firstKey = [](int i) { return "MEDIA_PRESS" + std::to_string(i); };
    const std::string damaged = (dir / "damaged.pfd").string();
    for (const point_file_cases::Case& c : point_file_cases::DamagedFiles(shape, damaged, Language::English)) {
        std::filesystem::remove(damaged);
        if (!c.missing) std::ofstream(damaged, std::ios::binary) << c.content;
        files.Answer(damaged);
        Press(kCfLoad);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box}) << c.what;
        EXPECT_EQ(Text(First(0)), "300") << c.what;
        EXPECT_EQ(Text(Second(1)), "abc") << c.what;
        EXPECT_EQ(Text(kCfCount), "2") << c.what;
        EXPECT_FALSE(Enabled(First(2))) << c.what;
    }
    const std::string tooMany = (dir / "eleven.pfd").string();
    std::ofstream(tooMany) << "[PFTRIM_DATA]\nPOINTS=11\nMEDIA_PRESS9=7\nMEDIA_PRESS10=8\n";
    files.Answer(tooMany);
    Press(kCfLoad);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(Text(First(9)), "");
    EXPECT_EQ(Text(First(0)), "300");
    // A save that fails says so, and why.
    const std::string gone = (dir / "gone" / "table.pfd").string();
    files.Answer(gone);
    Press(kCfSave);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The file " + gone +
                                                   " could not be written: the file or its folder does not exist."});

    // Corrected, it loads and writes.
    std::ofstream(saved) << "[PFTRIM_DATA]\nPOINTS=2\nMEDIA_PRESS0=300\nCORRECT_FACTOR0=1.1\nMEDIA_PRESS1=200\n"
                            "CORRECT_FACTOR1=0.9\n";
    files.Answer(saved);
    Press(kCfLoad);
    Press(kCfWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(0x46, {0}), Rec(0x47, 0, 300, 1.1f), Rec(0x47, 1, 200, 0.9f),
                                                ByteRec(0x46, {2})}));
}

class CorrectionShots : public CorrectionPage, public ::testing::WithParamInterface<std::string> {};
TEST_P(CorrectionShots, Screenshot) {
    OpenCorrection(GetParam());
    ChooseCount(3);
    TypeRows({{"100", "1.02"}, {"50", "0.98"}, {"20", "1"}});
    ExpectTableShot("pfcorrect-" + GetParam() + ".png", {{"100", "1.02"}, {"50", "0.98"}, {"20", "1"}});
}
INSTANTIATE_TEST_SUITE_P(Languages, CorrectionShots, ::testing::Values("CN", "EN"));

// --- the temperature table: the same page on its own records, texts and file ----------------

TEST_F(CorrectionPage, TemperatureTableEntersWritesAndReadsItsOwnRecords) {
    OpenTemperature();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{Rd(0x26, 0), E(15)}));
    EXPECT_EQ(Text(19085), "介质温度(degC)");
    ChooseCount(2);
    TypeRows({{"-20", "1.05"}, {"120.5", "0.97"}});
    Press(kCfWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(0x26, {0}), Rec(0x27, 0, -20, 1.05f),
                                                Rec(0x27, 1, 120.5f, 0.97f), ByteRec(0x26, {2})}));
    EXPECT_EQ(prm::ParameterIndex(Device(), 0x26), 2);
    EXPECT_EQ(prm::ParameterIndex(Device(), 0x46), 0);   // the pressure table untouched
    EXPECT_EQ(Text(kCfState), "已校准");

    for (int row = 0; row < 2; ++row) Type(First(row), "");
    Press(kCfRead);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Rd(0x26, 0), Rd(0x27, 0), Rd(0x27, 1)}));
    EXPECT_EQ(Text(First(1)), "120.5000");
    EXPECT_EQ(Text(kCfPoints), "2");

    Press(kCfCancel);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"提示：是否取消温度-流量修正？"});
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(0x26, {0})}));
    EXPECT_EQ(Text(kCfState), "未校准");
}

TEST_F(CorrectionPage, TemperatureRefusalsUseItsOwnTexts) {
    OpenTemperature();
    ChooseCount(2);
    TypeRows({{"", "1"}, {"20", "1"}});
    Press(kCfWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误：介质温度不能为空！"});
    TypeRows({{"20", "1"}, {"20", "1"}});
    Press(kCfWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误：介质温度升降序错误！"});
    TypeRows({{"nan", "1"}, {"20", "1"}});
    Press(kCfWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误：介质温度不是有效的数字！"});
    // Past single precision: the typed-value refusal naming the column.
    TypeRows({{"1e999", "1"}, {"20", "1"}});
    Press(kCfWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"介质温度(degC) is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."});
    EXPECT_EQ(Text(First(0)), "1e999");
    EXPECT_TRUE(ReadFrames().empty());
}

// A stored count that is no table's: after entering the dictionary's "not
// calibrated", after Read all ten rows read and shown but not editable.
TEST_F(CorrectionPage, ACountOutsideTwoToTenIsNotCalibratedAndReadsAllRows) {
    OpenTemperature([](sim::DeviceState& s) {
        prm::SetParameterIndex(s, 0x26, 0, 11);
        for (std::uint8_t row = 0; row < 10; ++row) prm::SetParameterFloats(s, 0x27, row, row + 1.0f, 1.0f);
    });
    EXPECT_EQ(Text(kCfState), "Not calibrated");
    Press(kCfRead);
    const auto frames = ReadFrames();
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_EQ(frames.back(), Rd(0x27, 9));
    EXPECT_EQ(Text(kCfState), "未校准");
    EXPECT_EQ(Text(kCfPoints), "");
    EXPECT_EQ(Text(First(9)), "10.00000");
    EXPECT_FALSE(Enabled(First(0)));
}

TEST_F(CorrectionPage, FailedEnterShowsTheNoteAndAFailedWriteLeavesTheStateEmpty) {
    Open({"TFCorrectFactorPage01", "multivar", "5C3DB7150101B.men", "EN", 19075},
         [](sim::Simulator& sim) { sim.SetFault(0, 204, sim::Fault{sim::FaultKind::ResponseCode, 6}); });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(19096)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kCfWrite)));
    EXPECT_TRUE(uitest::IsShown(Control(19057)));
    sim_.ClearFaults();
    ClearBoxes();
    ClickAndSettle(19057);
    ASSERT_TRUE(uitest::IsShown(Control(kCfWrite)));
    ReadFrames();

    sim_.SetFault(0, 203, sim::Fault{sim::FaultKind::ResponseCode, 6});
    ChooseCount(2);
    TypeRows({{"1", "1"}, {"2", "1"}});
    Press(kCfWrite);
    EXPECT_EQ(ReadFrames().size(), 1u);   // the switch-off refused: nothing after it
    EXPECT_EQ(BoxTexts().size(), 2u);      // the question, then the failure
    EXPECT_EQ(Text(kCfState), "");
}

// Save and load through the dialogs: the temperature file's section and
// keys, a pressure file that it does not read.
TEST_F(CorrectionPage, TemperatureTableFile) {
    const auto dir = std::filesystem::path(TEST_OUTPUT_DIR) / "tfd";
    std::filesystem::create_directories(dir);
    const std::string saved = (dir / "saved.tfd").string();
    std::ofstream(saved) << "[TFTRIM_DATA]\r\nPOINTS=3\r\nMEDIA_TEMP2=99\r\n";
    OpenTemperature();
    uitest::FileDialogRecorder files;
    ChooseCount(2);
    TypeRows({{"10", "1.1"}, {"30", "0.9"}});
    files.Answer(saved);
    Press(kCfSave);
    const auto requests = files.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].defaultExt, "tfd");
    EXPECT_EQ(requests[0].fileName, "*.tfd");
    const std::string text = FileText(saved);
    EXPECT_NE(text.find("[TFTRIM_DATA]"), std::string::npos) << text;
    EXPECT_NE(text.find("POINTS=2"), std::string::npos) << text;
    EXPECT_NE(text.find("MEDIA_TEMP1=30"), std::string::npos) << text;
    EXPECT_NE(text.find("CORRECT_FACTOR0=1.1"), std::string::npos) << text;

    const std::string pressure = (dir / "pressure.pfd").string();
    std::ofstream(pressure) << "[PFTRIM_DATA]\nPOINTS=2\nMEDIA_PRESS0=1\nMEDIA_PRESS1=2\n";
    files.Answer(pressure);
    Press(kCfLoad);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{point_file_cases::ForeignBox(point_file_cases::Language::English,
                                                                                 pressure, "TFTRIM_DATA", "POINTS")});
    EXPECT_EQ(Text(First(0)), "10");

    for (int row = 0; row < 2; ++row) Type(First(row), "");
    files.Answer(saved);
    Press(kCfLoad);
    EXPECT_EQ(Text(First(1)), "30");
    EXPECT_FALSE(Enabled(First(2)));
    Press(kCfWrite);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{ByteRec(0x26, {0}), Rec(0x27, 0, 10, 1.1f), Rec(0x27, 1, 30, 0.9f),
                                                ByteRec(0x26, {2})}));
}

class TemperatureShots : public CorrectionPage, public ::testing::WithParamInterface<std::string> {};
TEST_P(TemperatureShots, Screenshot) {
    OpenCorrection(GetParam(), {}, "TFCorrectFactorPage01");
    ChooseCount(3);
    TypeRows({{"-20", "1.02"}, {"50", "0.98"}, {"120", "1"}});
    ExpectTableShot("tfcorrect-" + GetParam() + ".png", {{"-20", "1.02"}, {"50", "0.98"}, {"120", "1"}});
}
INSTANTIATE_TEST_SUITE_P(Languages, TemperatureShots, ::testing::Values("CN", "EN"));

}  // namespace parameters_page_test
