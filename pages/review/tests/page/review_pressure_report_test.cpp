// The pressure review reports through the real page host against the
// simulated B711 firmware forms: the file of each layout against the
// expected one, which requests each deliverable sends and the progress total
// it sets for the calibration states and table sizes the instrument holds,
// a table request failing mid-section, and a path that cannot be opened;
// then the deliverables' excitation-current and amplification rules.
#include "review_report_fixture.h"

#include "common/value_format.h"
#include "review/pressure.h"
#include "review/review.h"
#include "sim/linetrim_table.h"
#include "sim/snsrcfg_profile.h"
#include "sim/tempcomp_profile.h"
#include "sim/trim_commands.h"

#include "pagehost/host_shell.h"
#include "platform/core.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace review_pressure_report_test {

using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;
using review_report_fixture::Expected;
using review_report_fixture::Indexed;
using review_report_fixture::Table;
using review_report_fixture::ReadBytes;
using review_report_fixture::WithoutTime;
namespace fs = std::filesystem;

// Chinese by default; the request cases rely on it, since the lines they look for in the file are
// Chinese.
PageSetup ReportSetup(const std::string& plugin, std::string language = "CN") {
    return review_page_fixture::PressureSetup(plugin, std::move(language));
}

// What the instrument holds: calibration states, table sizes and the
// tables' values, the sensor front end.
struct Calibration {
    // One bit for each trim section, all six set by default. The request cases show the low ones:
    // 0x01 brings the linearisation requests, 0x02 the compensation table, 0x04 the user trim, and
    // 0x38 the three single requests 7, 6 and 9.
    std::uint8_t states = 0x3F;
    std::uint8_t parameters2 = 0x12;   // bit 4: cut-off on
    // The cases fill these members by position, so their order is fixed. Members a case leaves out
    // keep the defaults: {0x00, 0x00} still holds three line points, and the report must skip them
    // because the state bit is clear.
    std::uint8_t linePoints = 3;
    std::uint8_t temperatures = 2;
    std::uint8_t pressures = 4;
    std::uint8_t userPoints = 2;
};

// Fills the simulated instrument with fixed values that the expected files contain; changing a
// number here changes those files too. The counts written at the end come from the case and may
// exceed the points stored above, as with twenty line points over three stored ones.
void Prepare(sim::DeviceState& s, const Calibration& c) {
    sim::tempcomp::Table table;
    table.gain = 0.5f;
    table.offset = -2.25f;
    for (std::size_t k = 0; k < table.sensorTemperature.size(); ++k) {
        table.sensorTemperature[k] = 1000.0f + 100.0f * static_cast<float>(k);
        table.standardTemperature[k] = -20.0f + 40.0f * static_cast<float>(k);
        // Row and column both enter the value, so a swapped cell shows in the file: row 1, column
        // 2 holds 20.5, row 2, column 1 holds 11.
        for (std::size_t p = 0; p < 6; ++p) table.sensorPressure[k][p] = 10.0f * static_cast<float>(p) + 0.5f * static_cast<float>(k);
    }
    for (std::size_t p = 0; p < 6; ++p) table.standardPressure[p] = 25.0f * static_cast<float>(p);
    sim::tempcomp::WriteTable(s, table);
    sim::linetrim::LineTrim line;
    // The first number of a pair is the collected value, printed before the bar in the report; the
    // second is the standard value printed after it.
    line.points = {{0.125f, 0.0f}, {50.5f, 50.0f}, {100.25f, 100.0f}};
    sim::linetrim::WriteLineTrim(s, line);
    sim::linetrim::LineTrim user;
    user.points = {{1.5f, 1.0f}, {99.0f, 100.0f}};
    sim::linetrim::WriteUserTrim(s, user);
    // Read first and then changed, so the trim fields not set here keep what the simulator had.
    sim::trim::TrimState trim = sim::trim::ReadTrim(s);
    trim.lowerRaw = 0.02f;
    trim.lowerStandard = 0.0f;
    trim.upperRaw = 99.5f;
    trim.upperStandard = 100.0f;
    trim.offset = -0.375f;
    sim::trim::WriteTrim(s, trim);
    sim::snsrcfg::SetSettings(s, {3, 2, 0, 100});
    s.records["config/0"] = {c.states, c.parameters2};
    // Temperatures come before pressures in this record, the same order as in Calibration.
    s.records["config/1"] = {c.temperatures, c.pressures};
    s.records["config/2"] = {c.linePoints};
    s.records["config/3"] = {c.userPoints};
}


// The requests before the trim sections.
std::vector<Frame> FixedRequests(const std::string& plugin) {
    // Plain string comparison works because the plug-in names have equal length and differ in the
    // last digit alone. This split puts ReviewPage06 with 04 and 05, unlike the enter read, where
    // it goes without the custom unit record.
    const bool first = plugin <= "ReviewPage06";
    const bool frontEnd = plugin != "ReviewPage06";
    std::vector<Frame> f{Table(255), {12, {}}, {13, {}}, {14, {}}};
    if (first) f.push_back({184, {}});
    f.push_back({15, {}});
    if (first) f.push_back({164, {}});
    f.push_back({162, {}});
    // Four more table requests, in this order, for the plug-ins other than ReviewPage06.
    // ReviewPage05 so comes to 14 fixed requests, ReviewPage06 to 10 and ReviewPage07 to 12.
    if (frontEnd)
        for (const std::uint8_t t : {66, 65, 68, 64}) f.push_back(Table(t));
    f.push_back(Table(10));
    f.push_back(Table(8));
    return f;
}

class PressureReport : public review_report_fixture::ReportFixture {
protected:
    PressureReport() { dir_ = uitest::OutputPath("review/pressure_reports"); }
    // Hides the base's function of the same name, hence the qualified call inside. The lambda
    // holds the calibration by reference, so it has to run before this call returns.
    void OpenAndEnter(const std::string& plugin, const Calibration& c = {}, const std::string& language = "CN") {
        ReportFixture::OpenAndEnter(ReportSetup(plugin, language), [&c](sim::DeviceState& s) { Prepare(s, c); });
    }
};

struct FileCase {
    const char* plugin;
    const char* language;
    const char* expected;
};

class PressureReportFile : public PressureReport, public testing::WithParamInterface<FileCase> {};

// Runs with the default calibration, where all six state bits are set, so the compared file
// contains the trim sections as well as the fixed part.
TEST_P(PressureReportFile, WritesTheExpectedFile) {
    const FileCase& c = GetParam();
    OpenAndEnter(c.plugin, {}, c.language);
    const std::string written = ReadBytes(Save(std::string(c.plugin) + "_" + c.language + ".inf"));
    // The time differs from run to run and is taken out before the comparison; the rest must match
    // byte for byte.
    EXPECT_EQ(WithoutTime(written), Expected(c.expected));
    // A blank line written as CR LF CR LF never has two line feeds side by side, so finding such a
    // pair means a bare one was written.
    EXPECT_EQ(written.find("\n\n"), std::string::npos) << "every line feed is CR LF";
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, PressureReportFile,
                         testing::Values(FileCase{"ReviewPage04", "CN", "ReviewPage04_CN.inf"},
                                         FileCase{"ReviewPage07", "EN", "ReviewPage07_EN.inf"}));

// Which trim-section requests follow the fixed ones, and the progress total.
struct RequestCase {
    const char* name;
    const char* plugin;
    Calibration calibration;
    std::vector<Frame> sections;
    // A base for the plug-in plus one for each section request: 14, or 13 on ReviewPage06. It is
    // not the number of frames, as ReviewPage06 sends 10 fixed requests and still sets 13.
    int total;
    const char* line;   // a line the file holds ("" for none to look at)
};


// The compensation table's requests: the pressure groups, the rows, then
// every row's groups.
std::vector<Frame> Compensation(int rows, int columns) {
    // Three pressures to a group, rounded up: four columns need two groups, three columns one.
    const int groups = (columns + 2) / 3;
    std::vector<Frame> f = Indexed(12, groups);
    for (const Frame& row : Indexed(11, rows)) f.push_back(row);
    // Row by row, with the groups inside. Seven rows of four columns give 2 + 7 + 14 = 23
    // requests, which on the base of 14 makes the total of 37.
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < groups; ++k) f.push_back(Table(13, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k)));
    return f;
}

class PressureReportRequests : public PressureReport, public testing::WithParamInterface<RequestCase> {};

// The requests are compared as one list, fixed part first, so a section sent early, twice or for a
// point beyond the limit fails, even if the file reads correctly.
TEST_P(PressureReportRequests, FollowTheStatesAndTheLimitedTableSizes) {
    const RequestCase& c = GetParam();
    OpenAndEnter(c.plugin, c.calibration);
    const std::string path = Save(std::string(c.name) + ".inf");
    std::vector<Frame> expected = FixedRequests(c.plugin);
    expected.insert(expected.end(), c.sections.begin(), c.sections.end());
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(ProgressRange(), c.total);
    EXPECT_TRUE(Boxes().empty());
    if (*c.line != '\0') {
        // The report is written in GBK while the source literals are UTF-8, so the line is
        // converted before the search.
        EXPECT_NE(ReadBytes(path).find(Utf8ToGbk(c.line)), std::string::npos) << c.line;
    }
}

// Where the instrument holds more than a layout takes, the requests stop at the limit: of 20 line
// points ReviewPage04 reads 15 and ReviewPage06 all 20; nine by four becomes seven by four on
// ReviewPage07 and eight by three on ReviewPage08. The linearisation and compensation texts give
// the limited size, the user trim text the held one: 20 points named, 15 read.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressureReportRequests,
    testing::Values(
        RequestCase{"Page05NothingCalibrated", "ReviewPage05", {0x00, 0x00}, {}, 14, "未线性化\r\n\r\n"},
        RequestCase{"Page06NothingCalibrated", "ReviewPage06", {0x00, 0x00}, {}, 13, "------零点校准------\r\n"},
        RequestCase{"Page07NothingCalibrated", "ReviewPage07", {0x00, 0x00}, {}, 14, "下限未校准\r\n\r\n零点未校准"},
        RequestCase{"Page04TwentyLinePoints", "ReviewPage04", {0x01, 0x00, 20}, Indexed(4, 15), 29,
                    "已经过15点线性化"},
        RequestCase{"Page06TwentyLinePoints", "ReviewPage06", {0x01, 0x00, 20}, Indexed(4, 20), 33,
                    "已经过20点线性化"},
        RequestCase{"Page07NineByFour", "ReviewPage07", {0x02, 0x00, 0, 9, 4}, Compensation(7, 4), 37,
                    "已经过7点温度4点压力补偿"},
        RequestCase{"Page08NineByFour", "ReviewPage08", {0x02, 0x00, 0, 9, 4}, Compensation(8, 3), 31,
                    "已经过8点温度3点压力补偿"},
        RequestCase{"Page05TwentyUserPoints", "ReviewPage05", {0x04, 0x00, 0, 0, 0, 20}, Indexed(5, 15), 29,
                    "已经过20点校准"},
        RequestCase{"Page07NineUserPoints", "ReviewPage07", {0x04, 0x00, 0, 0, 0, 9}, Indexed(5, 5), 19,
                    "已经过9点校准"},
        RequestCase{"Page04Trims", "ReviewPage04", {0x38, 0x00}, {Table(7), Table(6), Table(9)}, 17,
                    "零点已校准:\r\n-0.375"}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(PressureReport, ATableRequestFailingMidSectionEndsTheReportWithOneMessageAndNoFile) {
    // Seven columns: the instrument keeps two groups of cells, so the third
    // group of the first row is refused; the section's last request failed,
    // so the run ends there, and a report cut short replaces no file.
    Calibration c;
    // (7 + 2) / 3 makes three groups, numbered 0 to 2, so the refused request is the one for row
    // 0, group 2.
    c.pressures = 7;
    OpenAndEnter("ReviewPage04", c);
    const std::string path = Save("cut_short.inf");
    std::vector<Frame> sent = Frames();
    const Frame refused = Table(13, 0, 2);
    // Asserted, since back() on an empty list is undefined.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), refused) << "no request after the refused one";
    EXPECT_TRUE(review_report_fixture::NoReportAt(path));
    ExpectOneErrorBox("操作未能完成。\n仪表拒绝了命令202：无效的选择（响应码2）。\n报告未保存。");
}

// Two points cover both sides: one whose collected value is infinite and whose standard value
// overflows on conversion, and an ordinary one that must still be converted.
TEST_F(PressureReport, AValueWithoutAFiniteConversionPrintsUnconvertedAndNeverInfinity) {
    // In Pa a value near the float's largest overflows: it is printed as
    // held; a collected value that is infinite itself prints "--".
    Calibration c;
    c.states = 0x01;
    c.linePoints = 2;
    // Opened and entered step by step instead of through OpenAndEnter, because the line points and
    // the unit must be set after Prepare has written its own.
    Open(ReportSetup("ReviewPage05"), [&c](sim::Simulator& sim) {
        sim.ModifyState(0, [&c](sim::DeviceState& s) {
            Prepare(s, c);
            sim::linetrim::LineTrim line = sim::linetrim::ReadLineTrim(s);
            // A float ends near 3.4e38, so 3.0e38 kPa times 1000 does not fit, while 50 kPa
            // becomes 50000 Pa.
            line.points = {{std::numeric_limits<float>::infinity(), 3.0e38f}, {1.0f, 50.0f}};
            sim::linetrim::WriteLineTrim(s, line);
            s.records["config/0"] = {c.states, 0};
            s.records["pv"][2] = 11;   // Pa
        });
    });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kSaveToPc)); }));
    Settle();
    const std::string written = ReadBytes(Save("not_finite.inf"));
    EXPECT_NE(written.find("-- | " + page::FormatFloatAuto(3.0e38f) + "\r\n"), std::string::npos)
        << "the value as held in kPa";
    // The collected value stays 1.000000: the unit conversion applies to the standard value alone.
    EXPECT_NE(written.find("1.000000 | 50000.00\r\n"), std::string::npos) << "a finite one converted";
    // The search covers the whole file, so this report may not contain these letters in another
    // word either.
    for (const char* word : {"inf", "nan", "INF", "NAN"}) EXPECT_EQ(written.find(word), std::string::npos) << word;
}

// The folder is missing, so the file cannot be created; the refusal has to come after the dialog
// and before the first request to the instrument.
TEST_F(PressureReport, AnUnopenablePathIsRefusedBeforeAnyFrame) {
    OpenAndEnter("ReviewPage07");
    const std::string path = dir_ + "/no such folder/report.inf";
    uitest::FileDialogRecorder files;
    // Set before the click, so that the save dialog finds its answer waiting.
    files.Answer(path);
    ClickAndSettle(kSaveToPc);
    // The recorder must have seen exactly one dialog before its title and proposed name are looked
    // at.
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].title, "保存文件") << "the second layout's own title";
    EXPECT_EQ(files.Requests()[0].fileName, "5C3DB71104" "0B7110") << "manufacturer, type, variant code, device id";
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "无法写入文件 " + path + "：文件或其所在的文件夹不存在。");
    EXPECT_FALSE(fs::exists(path));
}

// --- the deliverables' rules -----------------------------------------------------

TEST(PressureReportRules, ExcitationCurrentByTheDeliverablesScale) {
    using pressure::Page;
    struct Case {
        Page page;
        int code;
        double mA;
    };
    // Certain codes give a round current and the others a scaled one. On Review05 code 72 is 2.0,
    // though 72 * 3300 / 119850 is about 1.98; on Review04 the same code is scaled by 255000 and
    // gives about 0.93.
    const Case cases[] = {
        {Page::Review05, 72, 2.0},   {Page::Review05, 29, 0.8},    {Page::Review05, 100, 100 * 3300.0f / 119850.0f},
        {Page::Review07, 58, 1.6},   {Page::Review04, 154, 2.0},   {Page::Review04, 77, 1.0},
        {Page::Review04, 139, 1.8},  {Page::Review04, 72, 72 * 3300.0f / 255000.0f},
    };
    // The tolerance of 1e-6 is tight enough to tell a round current from the scaled value next to
    // it.
    for (const Case& c : cases)
        EXPECT_NEAR(pressure::ExcitationCurrent(pressure::ReportFormOf(c.page), c.code), c.mA, 1e-6)
            << static_cast<int>(c.page) << " " << c.code;
}

TEST(PressureReportRules, AmplificationTextByWorkMode) {
    using pressure::Page;
    struct Case {
        Page page;
        int workMode, excitationMode, code;
        const char* text;
    };
    // The gain is two to the power of the code: 3 gives 8, 7 gives 128. On Review05 the range
    // beside it changes with the excitation mode, 200 mV against 625 mV at gain 8. Some
    // combinations give an empty text, such as code 9, and work mode 7 there, like 5 on Review04,
    // gives the word NULL.
    const Case cases[] = {
        {Page::Review05, 0, 2, 3, "8 (±200mV)"},   {Page::Review05, 0, 0, 3, "8 (±625mV)"},
        {Page::Review05, 2, 2, 1, ""},             {Page::Review05, 7, 2, 1, "NULL"},
        {Page::Review05, 0, 2, 9, ""},             {Page::Review05, 3, 2, 3, ""},
        {Page::Review05, 3, 0, 2, "4 (±410mV)"},   {Page::Review05, 4, 2, 2, "4 (±1250mV)"},
        {Page::Review04, 0, 0, 7, "128 (±12.5mV)"}, {Page::Review04, 3, 2, 5, "32 (±50mV)"},
        {Page::Review04, 1, 2, 0, ""},             {Page::Review04, 5, 2, 0, "NULL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressure::AmplificationText(pressure::ReportFormOf(c.page), c.workMode, c.excitationMode, c.code), c.text)
            << static_cast<int>(c.page) << " " << c.workMode << " " << c.code;
}

}  // namespace review_pressure_report_test
