// The density meter's review report through the real page host against the
// simulated density meter: the file against the expected one (Chinese
// lines under an English program), the requests for an instrument with no
// calibration, the medium lines at the end of their table, a request
// failing with only the report's own final box (the old file kept), a path
// that cannot be opened; the fixed-width numbers.
#include "review_report_fixture.h"

#include "review/density.h"
#include "review/review.h"
#include "sim/linetrim_table.h"
#include "sim/trim_commands.h"

#include "pagehost/host_shell.h"
#include "platform/core.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace review_density_report_test {

using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;
using review_report_fixture::Expected;
using review_report_fixture::Table;
using review_report_fixture::ReadBytes;
using review_report_fixture::WithoutTime;
namespace fs = std::filesystem;


// The requests a save makes whatever the calibration states are. The tests compare whole vectors,
// so the order here is part of what is checked.
std::vector<Frame> BasicRequests() {
    std::vector<Frame> f{Table(255), {12, {}}, {13, {}}, {14, {}}, {15, {}}, {164, {}}, {162, {}}};
    for (const std::uint8_t t : {58, 56, 57, 48, 49, 50, 51, 52, 10}) f.push_back(Table(t));
    return f;
}

class DensityReport : public review_report_fixture::ReportFixture {
protected:
    DensityReport() { dir_ = uitest::OutputPath("review/density_reports"); }
    // `states` becomes the first byte of config/0, whose bits say which calibrations were done:
    // 0x00 is none, 0x3F sets the low six.
    void OpenAndEnter(std::uint8_t states, const std::string& language = "EN") {
        ReportFixture::OpenAndEnter(PageSetup{"ReviewPage09", "density", "009E004B0002B.men", language, kTitle},
                                    [states](sim::DeviceState& s) {
                                        sim::linetrim::LineTrim line;
                                        // 12.3456789 has more digits than a seven-character column
                                        // holds, so the file shows the cutting too.
                                        line.points = {{0.125f, 0.0f}, {12.3456789f, 12.5f}, {1.5f, 2.0f}};
                                        sim::linetrim::WriteLineTrim(s, line);
                                        sim::linetrim::LineTrim user;
                                        user.points = {{1.5f, 1.0f}, {99.0f, 100.0f}};
                                        sim::linetrim::WriteUserTrim(s, user);
                                        s.records["config/0"] = {states, 0x10};
                                        // Three temperatures by four densities; the next two
                                        // records hold the point counts and must agree with the
                                        // three line points and two user points written above.
                                        s.records["config/1"] = {3, 4};
                                        s.records["config/2"] = {3};
                                        s.records["config/3"] = {2};
                                        // The medium code, which the medium test below overwrites.
                                        s.records["config/56"] = {10};
                                        s.records["config/58"] = {2};
                                        s.records[std::string(sim::trim::kValueUnitRecord)] = {91};
                                    });
    }
};

TEST_F(DensityReport, WritesTheExpectedFileInChineseUnderAnEnglishProgram) {
    OpenAndEnter(0x3F);
    const std::string written = ReadBytes(Save("ReviewPage09_EN.inf"));
    // Only the written side has its time removed, so the stored file must already be in the form
    // WithoutTime leaves.
    EXPECT_EQ(WithoutTime(written), ReadBytes(std::string(REVIEW_EXPECTED_DIR) + "/ReviewPage09_EN.inf"));
    // The 28 is the total with nothing calibrated, as the next test shows; the calibrated sections
    // add the other 70.
    EXPECT_EQ(ProgressRange(), 28 + 21 + 44 + 5);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DensityReport, NothingCalibratedReadsTheBasicsAndTheConcentrationTrims) {
    OpenAndEnter(0x00, "CN");
    const std::string written = ReadBytes(Save("nothing.inf"));
    std::vector<Frame> expected = BasicRequests();
    // Index 1 picks the concentration's entry in tables 6, 7 and 9. These reads follow the basic
    // ones even though no state bit is set.
    for (const Frame& f : {Table(70, 0), Table(70, 1), Table(6, 1), Table(7, 1), Table(9, 1)}) expected.push_back(f);
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(ProgressRange(), 28);
    // The report is written in GBK, so each line is converted before it is looked for.
    for (const char* line : {"温度补偿: 未校准\r\n\r\n", "用户校准: 未校准\r\n\r\n", "密度下限校准: 未校准\r\n密度上限校准: 未校准\r\n",
                             "密度零点校准: 未校准\r\n", "测量单元: 矿浆密度浓度\r\n干矿密度: 2.650000\r\n",
                             "测量类型: 密度浓度\r\n"})
        EXPECT_NE(written.find(Utf8ToGbk(line)), std::string::npos) << line;
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DensityReport, TheLastMediumHasItsLineAndACodePastItNone) {
    OpenAndEnter(0x00, "CN");
    // What the file holds between the measurement type and the frequency
    // output, for the medium code the instrument holds.
    const auto mediumLines = [this](std::uint8_t code) {
        // The page isn't entered again between saves, so the new code can only reach the file if
        // each save reads table 56 afresh.
        sim_.ModifyState(0, [code](sim::DeviceState& s) { s.records["config/56"] = {code}; });
        const std::string written = ReadBytes(Save("medium_" + std::to_string(code) + ".inf"));
        const std::string from = Utf8ToGbk("测量类型: 密度浓度\r\n");
        const std::size_t begin = written.find(from), end = written.find(Utf8ToGbk("频率输出下限"));
        // A missing or misplaced marker gives its own text, because an empty result is a valid
        // answer below: no medium line at all.
        if (begin == std::string::npos || end == std::string::npos || end < begin) return std::string("(not found)");
        return written.substr(begin + from.size(), end - begin - from.size());
    };
    EXPECT_EQ(mediumLines(18), Utf8ToGbk("测量单元: 乙二醇\r\n"));
    // One past the last medium: the whole line is left out, not printed with an empty or unknown
    // name.
    EXPECT_EQ(mediumLines(19), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DensityReport, AFailedRequestLeavesTheOldFileAndShowsOnlyTheReportsBox) {
    OpenAndEnter(0x00);
    // Command 162 comes after six answered requests, so the report fails when it is already under
    // way.
    sim_.SetFault(0, 162, sim::Fault{sim::FaultKind::NoAnswer});
    // The folder must exist first, or the old file couldn't be made and the save would be refused
    // for its path instead.
    fs::create_directories(dir_);
    const std::string path = dir_ + "/cut_short.inf";
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the page looks at the path.
    std::ofstream(path, std::ios::binary) << "an older report";
    uitest::FileDialogRecorder files;
    files.Answer(path);
    ClickAndSettle(kSaveToPc);
    EXPECT_EQ(ReadBytes(path), "an older report");
    ASSERT_EQ(Boxes().size(), 2u) << "the overwrite question, then the report's own box";
    // The outer lines are the report's fixed Chinese; the reason between them follows the
    // program's language, English here.
    EXPECT_EQ(Boxes()[1].text, "错误: 读取变送器数据失败!\nThe instrument did not answer command 162.\n报告未保存，同名的原有文件未改动。");
    EXPECT_EQ(Boxes()[1].caption, "错误");
}

TEST_F(DensityReport, AnUnopenablePathIsRefusedBeforeAnyFrame) {
    OpenAndEnter(0x3F);
    const std::string path = dir_ + "/no-such-folder/report.inf";
    uitest::FileDialogRecorder files;
    files.Answer(path);
    ClickAndSettle(kSaveToPc);
    // The path is tried before the instrument is asked for anything, so a bad path costs no
    // traffic.
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The file " + path + " could not be written: the file or its folder does not exist.");
    EXPECT_EQ(Boxes()[0].caption, "Error");
}

TEST(DensityReportNumbers, FixedWidthCutsOrFills) {
    // Cut, not rounded: six decimals give 12.345679, and its first seven characters are 12.3456,
    // where rounding would end in 7.
    EXPECT_EQ(density::FormatFixedWidth(12.3456789, 7), "12.3456");
    EXPECT_EQ(density::FormatFixedWidth(1.5, 7), "1.50000");
    // 1.500000 has eight characters, so two blanks fill it to ten.
    EXPECT_EQ(density::FormatFixedWidth(1.5, 10), "1.500000  ");
    // A width of 100 is held to 65 characters.
    EXPECT_EQ(density::FormatFixedWidth(1.5, 100).size(), 65u);
    // Each value takes seven characters and three blanks, and only the first two of the three are
    // used. The sign counts as a character, so -2.5 keeps one decimal fewer than 1.0.
    EXPECT_EQ(density::JoinFixedWidth(2, {1.0, -2.5, 3.0}), "1.00000   -2.5000   ");
    EXPECT_EQ(density::JoinFixedWidth(0, {1.0}), "");
    EXPECT_EQ(density::JoinFixedWidth(5, {1.0}), "1.00000   ") << "never past the values held";
}

}  // namespace review_density_report_test
