// The reports of the level and float flow review pages through the real page
// host against the simulated instruments: each page's file against the
// expected one, the trim point section by the trim state and the point
// count, a point whose read fails, the medium factor of gas and liquid, the
// inspection record's read failing, and a path that cannot be opened.
#include "review_report_fixture.h"

#include "review/level.h"
#include "review/review.h"
#include "sim/floatflow_profile.h"
#include "sim/linetrim_table.h"

#include "common/value_format.h"
#include "platform/core.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace review_level_report_test {

using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;
using review_report_fixture::Expected;
using review_report_fixture::ReadBytes;
using review_report_fixture::WithoutTime;
namespace fs = std::filesystem;

using review_page_fixture::LevelSetup;
using review_page_fixture::SetUserTrim;


// Requests for points 0 to count - 1 of table 5, in order: a count of 3 gives indices 0, 1 and 2,
// and a count of 0 gives an empty list, which is what an untrimmed instrument must lead to.
std::vector<Frame> PointReads(std::size_t count) {
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < count; ++i) frames.push_back({202, Guarded({5, static_cast<std::uint8_t>(i), 0})});
    return frames;
}

// Guarded() puts two bytes ahead of the payload, so the table number stands at data[2] and the
// point index at data[3]. The size is tested first, so a short frame is passed over without
// reading beyond its end.
std::vector<Frame> Only202Table5(const std::vector<Frame>& frames) {
    std::vector<Frame> out;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(out), [](const Frame& f) {
        return f.command == 202 && f.data.size() > 2 && f.data[2] == 5;
    });
    return out;
}

// Base of the report suites. OpenAndEnter brings a page to the state where it can save, Save runs
// one report through the file dialog, and the frames taken afterwards belong to that report alone.
class LevelReport : public review_page_fixture::ReviewFixture {
protected:
    void OpenAndEnter(const std::string& plugin, const std::string& language = "CN",
                      const std::function<void(sim::DeviceState&)>& change = {}) {
        // The change reaches the simulated instrument before the page enters, so the page reads
        // the changed values and the report finds them already held. An empty function leaves the
        // instrument as it is.
        Open(LevelSetup(plugin, language), [&change](sim::Simulator& s) {
            if (change) s.ModifyState(0, change);
        });
        Enter();
        // The page pointer is tested before the control is looked up, since the page may not exist
        // yet while the host is still opening it.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kSaveToPc)); }));
        Settle();
        // Takes the enter read's frames away. The request counts and frame lists in the tests rely
        // on this.
        Frames();
    }
    // Saves to `name` (anew) and returns the file's bytes.
    std::string Save(const std::string& name) {
        // The folder must exist for the report to be opened, and a file left by an earlier run
        // must go, or its bytes could pass for the new report.
        fs::create_directories(dir_);
        const std::string path = dir_ + "/" + name;
        fs::remove(path);
        // The recorder has to be in place with its answer before the click, because the click is
        // what brings up the file dialog.
        uitest::FileDialogRecorder files;
        files.Answer(path);
        ClickAndSettle(kSaveToPc);
        // The recorder ends with this method, so its requests are kept in a member for the test to
        // look at afterwards.
        asked_ = files.Requests();
        return ReadBytes(path);
    }
    std::string dir_ = uitest::OutputPath("review/reports");
    std::vector<FileDialogRequest> asked_;
};

// One page's whole report: the stored file it must match, the name the dialog must propose, and
// the number of frames sent between the click and the end.
struct FileCase {
    const char* plugin;
    const char* language;
    const char* expected;
    const char* defaultName;
    std::size_t requests;
};

class LevelReportFile : public LevelReport, public testing::WithParamInterface<FileCase> {};

TEST_P(LevelReportFile, WritesTheExpectedFile) {
    const FileCase& c = GetParam();
    // Three stored points fix the length of the point section, so that both the expected file and
    // the request count hold.
    OpenAndEnter(c.plugin, c.language, [](sim::DeviceState& s) { SetUserTrim(s, true, 3); });
    const std::string written = Save(std::string(c.plugin) + "_" + c.language + ".inf");
    // The time of writing differs from run to run and is taken out before the comparison.
    EXPECT_EQ(WithoutTime(written), Expected(c.expected));
    // An empty line in CR LF text reads CR LF CR LF, so two line feeds side by side would mean
    // that one was written without its CR.
    EXPECT_EQ(written.find("\n\n"), std::string::npos) << "every line feed is CR LF";
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].fileName, c.defaultName);
    EXPECT_EQ(Frames().size(), c.requests) << "no pre-read (the enter read has the tables), the fixed reads, 3 points";
    EXPECT_TRUE(Boxes().empty());
}

// Each request count includes the three point reads, leaving 19, 21 and 12 for the fixed ones. The
// test name is the plug-in's alone, so a second case for the same plug-in would need another
// naming.
INSTANTIATE_TEST_SUITE_P(Pages, LevelReportFile,
                         testing::Values(FileCase{"ReviewPage13", "CN", "ReviewPage13_CN.inf", "5C3D73C501073C51", 22},
                                         FileCase{"ReviewPage01", "EN", "ReviewPage01_EN.inf", "5C3D73C501073C51", 24},
                                         FileCase{"ReviewPage12", "CN", "ReviewPage12_CN.inf",
                                                  "H6137-5C3DB716070B7601", 15}),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.plugin); });

// `count` is what the instrument states and `read` what the report may ask for. They part when the
// count exceeds what the page holds: a count of 20 leads to 11 reads on ReviewPage13 and 16 on
// ReviewPage12.
struct PointCase {
    const char* plugin;
    bool stored;
    std::uint8_t count;
    std::size_t read;   // point requests the report sends
};

class LevelReportPoints : public LevelReport, public testing::WithParamInterface<PointCase> {};

TEST_P(LevelReportPoints, FollowTheTrimStateAndTheCountUpToWhatThePageHolds) {
    const PointCase& c = GetParam();
    OpenAndEnter(c.plugin, "CN", [&c](sim::DeviceState& s) { SetUserTrim(s, c.stored, c.count); });
    // Plug-in, state and count all go into the file name, so the cases do not overwrite one
    // another's reports.
    const std::string written =
        Save(std::string("points_") + c.plugin + (c.stored ? "_stored_" : "_none_") + std::to_string(c.count) + ".inf");
    EXPECT_EQ(Only202Table5(Frames()), PointReads(c.read));
    // The report is written in GBK, so each Chinese text searched for is converted from UTF-8
    // first; the raw literal would not match.
    const std::string heading = Utf8ToGbk("---用户校准---\r\n");
    const std::size_t at = written.find(heading);
    ASSERT_NE(at, std::string::npos);
    const std::string section = written.substr(at + heading.size());
    if (!c.stored) {
        // Compares all that is left of the file, so neither a point line nor a column heading may
        // follow.
        EXPECT_EQ(section, Utf8ToGbk("未校准\r\n")) << "the file ends there";
        return;
    }
    // rfind with position 0 tests for a prefix. The sentence gives the instrument's own count, 20
    // for instance, even though only 11 or 16 lines follow it.
    EXPECT_EQ(section.rfind(Utf8ToGbk("已经过" + std::to_string(c.count) + "点校准\r\n"), 0), 0u) << "the count as read";
    // Each point line has one '|' and so has the column heading: 11 points give 12.
    EXPECT_EQ(static_cast<std::size_t>(std::count(section.begin(), section.end(), '|')), c.read + 1)
        << "the column heading and a line a point";
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelReportPoints,
                         testing::Values(PointCase{"ReviewPage13", false, 5, 0}, PointCase{"ReviewPage13", true, 20, 11},
                                         PointCase{"ReviewPage12", true, 20, 16}, PointCase{"ReviewPage12", false, 3, 0}),
                         [](const testing::TestParamInfo<PointCase>& info) {
                             return std::string(info.param.plugin) + (info.param.stored ? "Stored" : "None") +
                                    std::to_string(info.param.count);
                         });

struct LeftOutCase {
    const char* plugin;
    const char* separator;   // between a point's two values
};

// Four points are stored and point 1 gets no answer. The report has to go on with points 2 and 3,
// leave no line for the lost one and show no message.
class LevelReportPointLeftOut : public LevelReport, public testing::WithParamInterface<LeftOutCase> {};

TEST_P(LevelReportPointLeftOut, APointThatFailsIsLeftOutTheNextAreWrittenAndNothingIsTold) {
    const LeftOutCase& c = GetParam();
    OpenAndEnter(c.plugin, "CN", [](sim::DeviceState& s) { SetUserTrim(s, true, 4); });
    // Point 1 goes unanswered, each of the link's tries.
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        // The request for point 0 sets off the fault, which then falls on the one after it, point
        // 1. Limiting it to the link's number of tries uses it up there, so point 2 is answered
        // again.
        if (r.frame.command == 202 && r.frame.data.size() > 3 && r.frame.data[2] == 5 && r.frame.data[3] == 0)
            sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer}, comm_.Retries());
    });
    const std::string written = Save(std::string("point_failed_") + c.plugin + ".inf");
    sim_.SetObserver(nullptr);
    // Point 1 was still asked for, and its repeated tries count as one request here, so the list
    // is the same as for four answered points.
    EXPECT_EQ(Only202Table5(SentFrames()), PointReads(4));
    // The file ends with a line for points 0, 2 and 3, each led by its first
    // value as held (10 i).
    const std::string heading = Utf8ToGbk("---用户校准---\r\n");
    const std::size_t at = written.find(heading);
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> lines;
    std::istringstream section(written.substr(at + heading.size()));
    // getline splits at the line feed and leaves the CR at the end of each line, which the loop
    // below checks.
    for (std::string line; std::getline(section, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u + 3u) << "the count, the column heading, three points";
    for (std::size_t k = 0; k < 3; ++k) {
        // The lines left are those of points 0, 2 and 3, whose first values are 0, 20 and 30. The
        // separator is part of the lead, so 20 cannot match a longer number.
        const std::string lead = page::FormatFloatAuto(std::array<double, 3>{0.0, 20.0, 30.0}[k]) + c.separator;
        EXPECT_EQ(lines[2 + k].rfind(lead, 0), 0u) << lines[2 + k];
        EXPECT_EQ(lines[2 + k].back(), '\r');
    }
    EXPECT_TRUE(Boxes().empty()) << "a point passed over tells nothing";
}

INSTANTIATE_TEST_SUITE_P(Pages, LevelReportPointLeftOut,
                         testing::Values(LeftOutCase{"ReviewPage13", "   |   "}, LeftOutCase{"ReviewPage12", "      |      "}),
                         [](const testing::TestParamInfo<LeftOutCase>& info) { return std::string(info.param.plugin); });

// One medium with its values, the lines the report must hold and the flow expected for point 1
// after the division by the factor.
struct MediumCase {
    const char* name;
    sim::floatflow::Medium medium;
    // `third` is written for gas only; the liquid cases leave it at 0.
    float first, second, third;   // liquid: density, float density; gas: density, pressure, temperature
    std::uint8_t rangeUnit;
    std::vector<std::string> lines;   // lines the file holds
    std::string flowOfPoint1;         // the flow column of point 1 (b = 105 m3/h)
};

class LevelReportMedium : public LevelReport, public testing::WithParamInterface<MediumCase> {};

TEST_P(LevelReportMedium, DividesTheFlowColumnByTheMediumFactor) {
    const MediumCase& c = GetParam();
    OpenAndEnter("ReviewPage12", "EN", [&c](sim::DeviceState& s) {
        SetUserTrim(s, true, 2);
        s.records[std::string(sim::floatflow::kMediumTypeRecord)] = {c.medium};
        s.records["pv"][2] = c.rangeUnit;
        const std::uint8_t unit = 1;
        sim::floatflow::SetMediumPair(s, c.medium, 0, {unit, c.first});
        sim::floatflow::SetMediumPair(s, c.medium, 1, {unit, c.second});
        // A liquid has just two values, so the third pair is set for gas alone.
        if (c.medium == sim::floatflow::kGas) sim::floatflow::SetMediumPair(s, c.medium, 2, {unit, c.third});
    });
    const std::string written = Save(std::string("medium_") + c.name + ".inf");
    // The CR LF is part of the search, so a line with anything after the expected text does not
    // count.
    for (const std::string& line : c.lines) EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line;
    // The density heading of the other medium must be absent: a report describes one medium only.
    EXPECT_EQ(written.find(c.medium == sim::floatflow::kGas ? "Liquid density" : "Gas density"), std::string::npos);
    // Point 1 has the first value 10, and its flow of 105 is divided by the factor: with the
    // factor 2 the line ends in 52.5.
    EXPECT_NE(written.find(page::FormatFloatAuto(10.0) + "      |      " + c.flowOfPoint1 + "\r\n"), std::string::npos)
        << written;
    // Equal densities of 1 would make the formula (1 - 1) x 1 / (1 - 1), zero by zero, so the
    // report is searched for inf and nan. The word boundaries keep words that merely contain those
    // letters from matching.
    EXPECT_FALSE(std::regex_search(written, std::regex("\\b-?(inf|nan)\\b", std::regex::icase))) << written;
}

// The gas temperature is held as a float. The nearest one to 293.15 prints with six decimals as
// 293.149994, and that is the text to expect.
INSTANTIATE_TEST_SUITE_P(
    Media, LevelReportMedium,
    testing::Values(
        // q = (3 - 1) x 2 / (3 - 2) = 4: the factor 2.
        MediumCase{"LiquidFactorTwo", sim::floatflow::kLiquid, 2.0f, 3.0f, 0.0f, 19,
                   {"Medium type: Liquid", "Liquid density: 2.000000 g/cm3", "Float density: 3.000000 g/cm3"},
                   page::FormatFloatAuto(52.5)},
        // A float as dense as the liquid: no factor, the flow undivided.
        MediumCase{"LiquidNoFactor", sim::floatflow::kLiquid, 1.0f, 1.0f, 0.0f, 19, {"Medium type: Liquid"},
                   page::FormatFloatAuto(105.0)},
        // The normal state itself: the factor 1 (Nm3/h, the gas's own base flow).
        MediumCase{"GasNormalState", sim::floatflow::kGas, 1.293f, 0.1013f, 293.15f, 121,
                   {"Medium type: Gas", "Gas density: 1.293000 kg/cm3 (0 degC, 0.101MPa)",
                    "Gas pressure: 0.101300 MPa", "Gas temperature: 293.149994 Kelvin"},
                   page::FormatFloatAuto(105.0)}),
    [](const testing::TestParamInfo<MediumCase>& info) { return std::string(info.param.name); });

TEST_F(LevelReport, TheInspectionRecordsReadFailingEndsTheReportWithOneMessage) {
    OpenAndEnter("ReviewPage01", "CN");
    // Set after the enter, so the page itself loads normally and only the report meets the fault.
    sim_.SetFault(0, 172, sim::Fault{sim::FaultKind::NoAnswer});
    const std::string written = Save("inspection_failed.inf");
    // The four reads before command 172 are answered. The list ends with 172, so nothing further
    // is asked once it has failed.
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{{202, Guarded({255, 0, 0})}, {12, {}}, {13, {}}, {16, {}}, {172, {}}}));
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(review_report_fixture::NoReportAt(dir_ + "/inspection_failed.inf")) << "a report cut short is no report";
    ExpectOneErrorBox("操作未能完成。" + UnansweredCn(172) + "\n报告未保存。");
}

TEST_F(LevelReport, UnreadTablesZeroAndThreeAreReadFirstAndNoOthers) {
    OpenAndEnter("ReviewPage12", "CN");
    // The tables just read by the enter no longer count as held, so the report has to fetch those
    // it needs before its own reads.
    pages_.BroadcastInvalidate();
    Save("pre_read.inf");
    const std::vector<Frame> sent = Frames();
    // Must stop the test if it fails, since the next check takes three frames from the start of
    // the vector.
    ASSERT_GE(sent.size(), 3u);
    // Only the first three frames are compared. Table 255 in third place is enough to show that
    // tables 1 and 2 were not read ahead of the report.
    EXPECT_EQ(std::vector<Frame>(sent.begin(), sent.begin() + 3),
              (std::vector<Frame>{{202, Guarded({0, 0, 0})}, {202, Guarded({3, 0, 0})}, {202, Guarded({255, 0, 0})}}))
        << "the pre-reads, then the report's own first read";
}

TEST_F(LevelReport, AnUnopenablePathIsRefusedBeforeAnyFrameEvenWhereReadsTellNothing) {
    OpenAndEnter("ReviewPage13", "CN");
    // Nothing creates this folder, so the file cannot be opened.
    const std::string path = dir_ + "/no such folder/report.inf";
    uitest::FileDialogRecorder files;
    files.Answer(path);
    ClickAndSettle(kSaveToPc);
    // No frame at all means that the path is tried before the instrument is asked for anything.
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "无法写入文件 " + path + "：文件或其所在的文件夹不存在。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_FALSE(fs::exists(path));
}

// The two values are stored as the four bytes of a float, high byte first. A value that is no
// finite number becomes "--" while its label and its unit, where it has one, stay in the line.
TEST_F(LevelReport, AValueThatIsNoNumberPrintsDashesNeverInfOrNan) {
    OpenAndEnter("ReviewPage13", "CN", [](sim::DeviceState& s) {
        s.records["value/1"] = {0x7F, 0xC0, 0x00, 0x00};   // the bottom offset: a NaN
        s.records["value/7"] = {0xFF, 0x80, 0x00, 0x00};   // the second float's range: minus infinity
    });
    const std::string written = Save("no_number.inf");
    EXPECT_NE(written.find(Utf8ToGbk("底部偏移: --\r\n")), std::string::npos) << written;
    EXPECT_NE(written.find(Utf8ToGbk("量程下限: -- mm\r\n")), std::string::npos);
    EXPECT_NE(written.find(Utf8ToGbk("最低液位: 20.000\r\n")), std::string::npos) << "the other values as they are";
    EXPECT_FALSE(std::regex_search(written, std::regex("\\b-?(inf|nan)\\b", std::regex::icase)));
}

}  // namespace review_level_report_test
