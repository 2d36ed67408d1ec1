// The parameter-record pages as the program runs them against the simulated
// multivar: the enter reads and a second entry, the writes byte for byte,
// what the instrument holds afterwards, the refusals that send nothing, the
// correction table's file, and screenshots in both languages.
#include "record_page_fixture.h"

#include "platform/ui/file_dialog.h"
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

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
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("workmode-" + GetParam() + ".png")));
}
INSTANTIATE_TEST_SUITE_P(Languages, WorkModeShots, ::testing::Values("CN", "EN"));

// --- correction factors -------------------------------------------------------------------------

constexpr int kCfCount = 19074, kCfState = 19063, kCfPoints = 19064, kCfRead = 19067, kCfWrite = 19068,
              kCfCancel = 19069, kCfLoad = 19065, kCfSave = 19066;
int First(int row) { return 19000 + row; }
int Second(int row) { return 19021 + row; }

class CorrectionPage : public ParametersPage {
protected:
    void OpenCorrection(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenPage("PFCorrectFactorPage01", 19075, kCfWrite, std::move(language), prepare);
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
    {"beyond float", 2, {{"1e39", "1"}, {"2", "1"}}, "错误：介质压力不是有效的数字！"},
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

    Press(kCfSave);   // no count chosen
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 请先选择压力-流量修正点数!"});
    ChooseCount(2);
    TypeRows({{"300", "1.1"}, {"200", "abc"}});
    files.Answer(saved);
    Press(kCfSave);
    EXPECT_TRUE(Boxes().empty());
    const std::string text = FileText(saved);
    EXPECT_NE(text.find("POINTS=2"), std::string::npos) << text;
    EXPECT_NE(text.find("CORRECT_FACTOR1=abc"), std::string::npos) << text;

    // Loaded texts count as typed: the non-number is refused at Write.
    ChooseCount(5);
    files.Answer(saved);
    Press(kCfLoad);
    EXPECT_EQ(Text(First(0)), "300");
    EXPECT_EQ(Text(Second(1)), "abc");
    EXPECT_FALSE(Enabled(First(2)));
    Press(kCfWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误：修正系数不是有效的数字！"});
    EXPECT_TRUE(ReadFrames().empty());

    // A file with more rows than the page has is refused; one without a
    // table leaves the page as it is.
    const std::string tooMany = (dir / "eleven.pfd").string();
    std::ofstream(tooMany) << "[PFTRIM_DATA]\nPOINTS=11\n";
    files.Answer(tooMany);
    Press(kCfLoad);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: 文件中的修正点数超过10点, 未加载!"});
    EXPECT_EQ(Text(First(0)), "300");
    const std::string none = (dir / "one.pfd").string();
    std::ofstream(none) << "[PFTRIM_DATA]\nPOINTS=1\nMEDIA_PRESS0=9\n";
    files.Answer(none);
    Press(kCfLoad);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(First(0)), "300");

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
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("pfcorrect-" + GetParam() + ".png")));
}
INSTANTIATE_TEST_SUITE_P(Languages, CorrectionShots, ::testing::Values("CN", "EN"));

}  // namespace
