// The reports of ReviewPage10 (the pressure report's row for the level
// meters, against the simulated B713), ReviewPage11 (the pressure report in
// fixed Chinese texts, against the B711 of firmware 62) and ReviewPage14
// (the vortex flowmeter's short report) through the real page host: each
// file against the expected one, the Chinese reports under an English
// program, which requests follow the calibration states, a request failing
// mid-report, and a path that cannot be opened.
#include "review_report_fixture.h"

#include "review/fixedtext.h"
#include "review/levelmeter.h"
#include "review/review.h"
#include "sim/general_commands.h"
#include "sim/linetrim_table.h"
#include "sim/snsrcfg_profile.h"
#include "sim/tempcomp_profile.h"
#include "sim/trim_commands.h"
#include "sim/vortex_profile.h"

#include "common/hart_item.h"
#include "platform/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

namespace review_fixedtext_report_test {

using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace review;
using namespace review_report_fixture;

// Finds the simulated profile and menu file that belong to a plug-in. A name not in the list gives
// a default setup with no plug-in, so a new report page needs its line here first.
PageSetup ReportSetup(const std::string& plugin, std::string language) {
    struct Instrument {
        const char* plugin;
        const char* profile;
        const char* menuFile;
    };
    static constexpr Instrument kInstruments[] = {{"ReviewPage10", "b713", "5C3DB7130601B.men"},
                                                  {"ReviewPage11", "b711r62", "5C3DB7110462B.men"},
                                                  {"ReviewPage14", "vortex", "5C3DB7140101B.men"}};
    for (const Instrument& i : kInstruments)
        if (plugin == i.plugin) {
            // `language` is moved from inside the loop, which is sound because the function
            // returns in the same pass.
            PageSetup s{i.plugin, i.profile, i.menuFile, std::move(language)};
            s.titleControl = kTitle;
            return s;
        }
    return {};
}


// What the instrument holds: calibration states and table sizes.
struct Calibration {
    // Bit 0 stands for the line points, bit 1 for the compensation and bit 2 for the user points;
    // the default sets the low six. A clear bit keeps the matching requests out, whatever the
    // counts below say.
    std::uint8_t states = 0x3F;
    std::uint8_t parameters2 = 0x10;   // bit 4: cut-off on
    // Equal to the number of points PrepareTables writes; a case may claim more, to reach the
    // report's limits.
    std::uint8_t linePoints = 3;
    std::uint8_t temperatures = 2;
    std::uint8_t pressures = 4;
    // Equal to the two user points Pressure writes. PrepareTables doesn't use it, so a level
    // instrument's records don't depend on it.
    std::uint8_t userPoints = 2;
};

// The line, compensation and trim tables of a pressure or level instrument.
void PrepareTables(sim::DeviceState& s, const Calibration& c) {
    // Each cell gets a value of its own, so a report that swaps rows and columns can't match the
    // expected file: row 1, column 2 is 20 + 0.5 = 20.5, while row 2, column 1 is 10 + 1 = 11.
    sim::tempcomp::Table table;
    for (std::size_t k = 0; k < table.sensorTemperature.size(); ++k) {
        table.sensorTemperature[k] = 1000.0f + 100.0f * static_cast<float>(k);
        // The standard temperatures run -20, 20, 60 and on in steps of 40.
        table.standardTemperature[k] = -20.0f + 40.0f * static_cast<float>(k);
        for (std::size_t p = 0; p < 6; ++p)
            table.sensorPressure[k][p] = 10.0f * static_cast<float>(p) + 0.5f * static_cast<float>(k);
    }
    for (std::size_t p = 0; p < 6; ++p) table.standardPressure[p] = 25.0f * static_cast<float>(p);
    sim::tempcomp::WriteTable(s, table);
    sim::linetrim::LineTrim line;
    line.points = {{0.125f, 0.0f}, {50.5f, 50.0f}, {100.25f, 100.0f}};
    sim::linetrim::WriteLineTrim(s, line);
    // Read first and then changed, so the trim fields not named here keep the instrument's own
    // values.
    sim::trim::TrimState trim = sim::trim::ReadTrim(s);
    trim.lowerRaw = 0.02f;
    trim.lowerStandard = 0.0f;
    trim.upperRaw = 99.5f;
    trim.upperStandard = 100.0f;
    trim.offset = -0.375f;
    sim::trim::WriteTrim(s, trim);
    // The counts are stored apart from the tables, so they can announce more entries than were
    // filled in. Page10Limits relies on this with twenty line points.
    s.records["config/0"] = {c.states, c.parameters2};
    s.records["config/1"] = {c.temperatures, c.pressures};
    s.records["config/2"] = {c.linePoints};
}

// The returned function runs later, when the page is opened, so it holds its own copy of the
// calibration; a reference to the default argument would dangle by then.
std::function<void(sim::DeviceState&)> Level(const Calibration& c = {}) {
    return [c](sim::DeviceState& s) {
        PrepareTables(s, c);
        s.records["pv"][2] = 48;   // cm: the report's lengths are converted from mm
    };
}

std::function<void(sim::DeviceState&)> Pressure(const Calibration& c = {}) {
    return [c](sim::DeviceState& s) {
        PrepareTables(s, c);
        sim::linetrim::LineTrim user;
        user.points = {{1.5f, 1.0f}, {99.0f, 100.0f}};
        sim::linetrim::WriteUserTrim(s, user);
        sim::snsrcfg::SetSettings(s, {3, 2, 0, 100});
        // Written again after the user trim and the sensor settings, so the record ends with this
        // case's states whatever those calls leave in it.
        s.records["config/0"] = {c.states, c.parameters2};
        s.records["config/3"] = {c.userPoints};
    };
}

// The defaults describe an instrument with its user calibration done at three points.
std::function<void(sim::DeviceState&)> Vortex(std::uint8_t states = 0x04, std::uint8_t userPoints = 3) {
    return [states, userPoints](sim::DeviceState& s) {
        // The points are {100, 1.00}, {200, 1.01}, {300, 1.02}. The report prints the second
        // number first, so the middle one reads "1.010000 | 200.0000".
        for (std::size_t i = 0; i < userPoints; ++i)
            sim::linetrim::WriteUserTrimPoint(s, i, {100.0f * static_cast<float>(i + 1), 1.0f + 0.01f * static_cast<float>(i)});
        s.records["config/0"] = {states, 0x10};
        s.records["config/3"] = {userPoints};
    };
}

// Gives these reports a folder of their own, so they don't meet the files of the other report
// tests.
class TextReports : public review_report_fixture::ReportFixture {
protected:
    TextReports() { dir_ = uitest::OutputPath("review/text_reports"); }
};

// --- the files ------------------------------------------------------------------

struct FileCase {
    const char* plugin;
    const char* language;
    // Names both the file that is written and the stored one it is compared with.
    const char* expected;
};

class TextReportFile : public TextReports, public testing::WithParamInterface<FileCase> {};

TEST_P(TextReportFile, WritesTheExpectedFile) {
    const FileCase& c = GetParam();
    const std::string plugin = c.plugin;
    // Each plug-in gets the tables its report reads, with every calibration done by default.
    OpenAndEnter(ReportSetup(plugin, c.language),
                 plugin == "ReviewPage10" ? Level() : plugin == "ReviewPage11" ? Pressure() : Vortex());
    const std::string written = ReadBytes(Save(std::string(c.expected)));
    EXPECT_EQ(WithoutTime(written), Expected(c.expected));
    // In a CR LF file an empty line is CR LF CR LF, so two line feeds side by side show that a
    // carriage return is missing.
    EXPECT_EQ(written.find("\n\n"), std::string::npos) << "every line feed is CR LF";
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TextReportFile,
                         testing::Values(FileCase{"ReviewPage10", "EN", "ReviewPage10_EN.inf"},
                                         FileCase{"ReviewPage11", "EN", "ReviewPage11_EN.inf"},
                                         FileCase{"ReviewPage14", "EN", "ReviewPage14_EN.inf"}),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.plugin); });

// --- the requests and the progress total ----------------------------------------

std::vector<Frame> FixedRequests10() {
    // What this report asks for whatever the states are, in order. The progress total doesn't
    // follow from the length: nine requests here, but a total of 13.
    std::vector<Frame> f{Table(255), {12, {}}, {13, {}}, {14, {}}, {15, {}}, {164, {}}, {162, {}}};
    f.push_back(Table(10));
    f.push_back(Table(8));
    return f;
}

// Unlike ReviewPage10's list this has commands 184 and 239 and four more tables: fifteen requests
// against a progress total of 14.
std::vector<Frame> FixedRequests11() {
    std::vector<Frame> f{Table(255), {12, {}}, {13, {}}, {14, {}}, {184, {}}, {15, {}}, {164, {}}, {239, {}}, {162, {}}};
    for (const std::uint8_t t : {66, 65, 68, 64, 10, 8}) f.push_back(Table(t));
    return f;
}

// 22 requests against a total of 21. The order carries the failure tests below: table 53 must
// follow 33, and 29 must follow 28, because those tests refuse the request after the one they
// watch for.
std::vector<Frame> Requests14() {
    std::vector<Frame> f{Table(255), {12, {}}, {13, {}}, {14, {}}, {15, {}}, Table(49), {164, {}}, Table(10),
                         {144, {0}}, {144, {1}}, {138, {}}, {150, {}}};
    for (const std::uint8_t t : {36, 37, 11, 50, 26, 27, 33, 53, 28, 29}) f.push_back(Table(t));
    return f;
}

struct RequestCase {
    const char* name;
    const char* plugin;
    std::function<void(sim::DeviceState&)> prepare;
    std::vector<Frame> requests;
    // The range the progress is opened with: the fixed part plus one for each request the
    // calibration states add.
    int total;
    int steps;                    // progress steps made; -1: not counted
    std::vector<const char*> lines;   // lines the file holds
};

std::vector<Frame> Cat(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The compensation requests: `groups` column groups, then the rows, then
// every row's groups.
std::vector<Frame> Compensation(int rows, int groups) {
    // Gives groups + rows + rows * groups frames. Seven rows with two groups are 2 + 7 + 14 = 23,
    // which is the 7 * 3 + 2 in the Page11TenByEight total.
    std::vector<Frame> f = Indexed(12, groups);
    for (const Frame& row : Indexed(11, rows)) f.push_back(row);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < groups; ++k) f.push_back(Table(13, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k)));
    return f;
}

class TextReportRequests : public TextReports, public testing::WithParamInterface<RequestCase> {
protected:
    int Steps() {
        int steps = 0;
        // Counts only the step messages; others of the same kind, such as the one that sets the
        // range, mustn't add to it.
        for (const auto& m : shell_.Only('F'))
            if (m.message == korvane::kMsgStepProgress) ++steps;
        return steps;
    }
};

TEST_P(TextReportRequests, FollowTheStatesAndTheLimitedTableSizes) {
    const RequestCase& c = GetParam();
    OpenAndEnter(ReportSetup(c.plugin, "EN"), c.prepare);
    const std::string written = ReadBytes(Save(std::string(c.name) + ".inf"));
    // Compared as a whole, so an extra request, a missing one and a changed order all fail.
    EXPECT_EQ(Frames(), c.requests);
    EXPECT_EQ(ProgressRange(), c.total);
    // -1 leaves the steps unchecked; where they are counted, the cases expect as many steps as the
    // total.
    if (c.steps >= 0) {
        EXPECT_EQ(Steps(), c.steps);
    }
    EXPECT_TRUE(Boxes().empty());
    for (const char* line : c.lines) EXPECT_NE(written.find(Utf8ToGbk(line)), std::string::npos) << line;
}

// Leaves `parameters2` at its default, so the cut-off stays on in every case. Unlike in
// Calibration itself, the user points default to none.
Calibration States(std::uint8_t states, std::uint8_t lines, std::uint8_t temperatures, std::uint8_t pressures,
                   std::uint8_t users = 0) {
    Calibration c;
    c.states = states;
    c.linePoints = lines;
    c.temperatures = temperatures;
    c.pressures = pressures;
    c.userPoints = users;
    return c;
}

// A held count and the number of requests differ once a limit is reached. ReviewPage10 stops at 15
// line points, 7 temperatures and 3 columns. ReviewPage11 takes 7 temperatures and 5 pressures,
// and five columns need two groups of three. Nine user points give only five requests, though the
// text still says nine. The totals follow the requests: 14 + 5 = 19 for ReviewPage11 and 21 + 5 =
// 26 for ReviewPage14.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextReportRequests,
    testing::Values(
        RequestCase{"Page10NothingCalibrated", "ReviewPage10", Level(States(0x00, 3, 2, 3)), FixedRequests10(), 13, -1,
                    {"Not linearised\r\n\r\n"}},
        // Twenty points and nine by five read: fifteen points, seven rows
        // and one group of three columns.
        RequestCase{"Page10Limits", "ReviewPage10", Level(States(0x03, 20, 9, 5)),
                    Cat(Cat(FixedRequests10(), Indexed(4, 15)), Compensation(7, 1)), 13 + 15 + 2 * 7 + 1, -1,
                    {"Linearised with 15 points\r\n", "Compensated at 7 temperatures and 3 levels\r\n",
                     "Collected ((pF)) | Calibrated (cm)\r\n", "0.125000          0.000\r\n"}},
        // No columns: still the one group.
        RequestCase{"Page10NoColumns", "ReviewPage10", Level(States(0x02, 0, 2, 0)),
                    Cat(FixedRequests10(), Compensation(2, 1)), 13 + 2 * 2 + 1, -1, {}},
        RequestCase{"Page11NothingCalibrated", "ReviewPage11", Pressure(States(0x00, 3, 2, 4)), FixedRequests11(), 14, 14,
                    {"------线性化------\r\n线性化: 未校准\r\n\r\n", "温度补偿: 未校准\r\n\r\n", "用户校准: 未校准\r\n\r\n",
                     "上限校准: 未校准\r\n下限校准: 未校准\r\n\r\n", "零点校准: 未校准\r\n"}},
        RequestCase{"Page11TenByEight", "ReviewPage11", Pressure(States(0x02, 0, 10, 8)),
                    Cat(FixedRequests11(), Compensation(7, 2)), 14 + 7 * 3 + 2, 14 + 7 * 3 + 2,
                    {"温度补偿: 已经过7点温度5点压力校准.\r\n"}},
        RequestCase{"Page11NineUserPoints", "ReviewPage11", Pressure(States(0x04, 0, 0, 0, 9)),
                    Cat(FixedRequests11(), Indexed(5, 5)), 19, 19, {"用户校准: 已经过9点校准.\r\n"}},
        RequestCase{"Page14NotCalibrated", "ReviewPage14", Vortex(0x00, 3), Requests14(), 21, 21,
                    {"小压力切除: 2.500000.\r\n0.750000 | 0.000\r\n", "大气压力: 101.324997 kPa.\r\n",
                     "175.8600 | 175.8400\r\n用户校准: 未校准\r\n"}},
        RequestCase{"Page14NineUserPoints", "ReviewPage14", Vortex(0x04, 9), Cat(Requests14(), Indexed(5, 5)), 26, 26,
                    {"用户校准: 已经过9点校准.\r\n频率值,   修正系数\r\n"}}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// --- failures -------------------------------------------------------------------------

// The alarm current's request unanswered: the report ends there, the old
// file stays, and the failure is told once with the page's own box.
struct CutCase {
    const char* plugin;
    std::function<void(sim::DeviceState&)> prepare;
    std::vector<Frame> sent;   // the requests up to the unanswered one
    // With `notSaved` this frames the reason, which is in the program's language, so the
    // ReviewPage11 box has an English line between Chinese ones.
    const char* box;        // the page's failure text
    const char* notSaved;   // what became of the report
    const char* caption;
};

class TextReportCut : public TextReports, public testing::WithParamInterface<CutCase> {};

TEST_P(TextReportCut, AFailedRequestLeavesTheOldFileAndShowsThePagesBox) {
    const CutCase& c = GetParam();
    OpenAndEnter(ReportSetup(c.plugin, "EN"), c.prepare);
    // Set only after the page has been entered, so that the enter read isn't touched and the
    // report itself meets the fault.
    sim_.SetFault(0, 162, sim::Fault{sim::FaultKind::NoAnswer});
    const std::string path = dir_ + "/cut_short_" + c.plugin + ".inf";
    const std::string old = "an older report\r\n";
    std::filesystem::create_directories(dir_);
    // The temporary stream is closed at the end of the statement; the old text is complete before
    // the save begins.
    std::ofstream(path, std::ios::binary) << old;
    uitest::FileDialogRecorder files;
    files.Answer(path);
    ClickAndSettle(kSaveToPc);
    // The unanswered request is the last one expected: nothing may be asked after it.
    EXPECT_EQ(SentFrames(), c.sent);
    ExpectOldReportKept(path, old, Boxes(),
                        std::string(c.box) + "\nThe instrument did not answer command 162.\n" + c.notSaved, c.caption);
}

// Keeps the list up to and including command 162. The list must hold that command, since one past
// a failed find is not a valid position. ReviewPage10 keeps seven requests, ReviewPage11 nine.
std::vector<Frame> UpTo162(std::vector<Frame> requests) {
    requests.erase(std::find(requests.begin(), requests.end(), Frame{162, {}}) + 1, requests.end());
    return requests;
}

// ReviewPage14 has no case because its report never sends command 162; its failures are tested
// separately below.
INSTANTIATE_TEST_SUITE_P(
    Deliverables, TextReportCut,
    testing::Values(CutCase{"ReviewPage10", Level(), UpTo162(FixedRequests10()),
                            "The operation was not completed.",
                            "No report was saved; the file of that name already there is unchanged.", "Error"},
                    CutCase{"ReviewPage11", Pressure(), UpTo162(FixedRequests11()), "错误: 命令发送失败!",
                            "报告未保存，同名的原有文件未改动。", "错误"}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.plugin); });

TEST_F(TextReports, Page14TemperatureHighPointFailingEndsTheReport) {
    OpenAndEnter(ReportSetup("ReviewPage14", "EN"), Vortex(0x04, 3));
    // The observer acts when it sees table 28 asked for, and the fault takes the next command 202,
    // which is table 29. The count of 1 lets only that one request fail.
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        // The table number is byte 2, behind the two guard bytes, hence the size check before it
        // is read.
        if (r.frame.command == 202 && r.frame.data.size() > 2 && r.frame.data[2] == 28)
            sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::ResponseCode, 2}, 1);
    });
    const std::string path = Save("cut_short_14.inf");
    // Taken out once the save is done, so that no later request can set the fault again.
    sim_.SetObserver(nullptr);
    // The user calibration bit is set, so three requests for table 5 would have followed if the
    // report had gone on.
    EXPECT_EQ(Frames(), Requests14()) << "no user calibration request after it";
    EXPECT_TRUE(NoReportAt(path)) << "a report cut short is no report";
    // There was no earlier file, so the box says only that the report wasn't saved, without the
    // words about an unchanged one.
    ExpectOneErrorBox("错误: 命令发送失败!\nThe instrument refused command 202: Invalid selection (response code 2).\n报告未保存。");
}

// Unlike a refusal of table 29, one of table 53 doesn't end the report: the value is printed as
// dashes and the remaining requests are still made.
TEST_F(TextReports, Page14AtmosphereRefusedPrintsDashesAndTheReportGoesToItsEnd) {
    OpenAndEnter(ReportSetup("ReviewPage14", "CN"), Vortex(0x04, 3));
    // The request after the small-pressure cut-off's (table 33) is refused.
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        if (r.frame.command == 202 && r.frame.data.size() > 2 && r.frame.data[2] == 33)
            sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::ResponseCode, 2}, 1);
    });
    const std::string path = Save("atmosphere_refused_14.inf");
    sim_.SetObserver(nullptr);
    // All the fixed requests and the three user points are sent, just as without the refusal.
    EXPECT_EQ(Frames(), Cat(Requests14(), Indexed(5, 3)));
    const std::string written = ReadBytes(path);
    EXPECT_NE(written.find(Utf8ToGbk("压力采集方式: 手动输入.\r\n大气压力: -- kPa.\r\n小压力切除: 2.500000.\r\n")),
              std::string::npos)
        << written;
    const std::string tail = Utf8ToGbk("频率值,   修正系数\r\n1.000000 | 100.0000\r\n1.010000 | 200.0000\r\n"
                                       "1.020000 | 300.0000\r\n");
    // Guards the subtraction below, which would wrap round for a file shorter than the tail.
    ASSERT_GE(written.size(), tail.size());
    // Compared at the very end of the file, so anything written after the last user point fails
    // too.
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail) << "the last sections kept";
    EXPECT_TRUE(Boxes().empty()) << "a read passed over tells nothing";
}

TEST_F(TextReports, Page14UserPointFailingIsLeftOut) {
    OpenAndEnter(ReportSetup("ReviewPage14", "CN"), Vortex(0x04, 3));
    // Watches for point 0 of table 5, so the refusal falls on point 1, the "1.010000 | 200.0000"
    // line. Byte 3 holds the point, hence the larger size check.
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        if (r.frame.command == 202 && r.frame.data.size() > 3 && r.frame.data[2] == 5 && r.frame.data[3] == 0)
            sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::ResponseCode, 2}, 1);
    });
    const std::string written = ReadBytes(Save("point_left_out_14.inf"));
    sim_.SetObserver(nullptr);
    // Point 2 is still asked for after the refusal of point 1.
    EXPECT_EQ(Frames(), Cat(Requests14(), Indexed(5, 3)));
    // The refused point has no line of its own, neither dashes nor a blank; the points on both
    // sides of it close up.
    const std::string tail = Utf8ToGbk("频率值,   修正系数\r\n1.000000 | 100.0000\r\n1.020000 | 300.0000\r\n");
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    EXPECT_TRUE(Boxes().empty()) << "the report went to its end";
}

// A division by a value of zero (the user unit factor, the output pulse
// coefficient) prints "--", never "inf".
struct ZeroCase {
    const char* plugin;
    std::function<void(sim::DeviceState&)> prepare;
    std::string_view record;   // the zero float's record and place
    // Byte offset of the float within the record; the four bytes from here on are cleared.
    std::size_t at;
    const char* line;
};

class TextReportZero : public TextReports, public testing::WithParamInterface<ZeroCase> {};

TEST_P(TextReportZero, DivisionsByZeroPrintDashes) {
    const ZeroCase& c = GetParam();
    OpenAndEnter(ReportSetup(c.plugin, "EN"), [&c](sim::DeviceState& s) {
        // The instrument is prepared first, since a preparation that ran later could write over
        // the zero.
        c.prepare(s);
        auto& record = s.records[std::string(c.record)];
        // Only ever grows the record, so the bytes behind the float are kept. With `at` 19 the
        // record has at least 23 bytes.
        record.resize(std::max(record.size(), c.at + 4));
        // Four zero bytes are the float 0.0 in either byte order.
        std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(c.at), 4, std::uint8_t{0});
    });
    const std::string written = ReadBytes(Save(std::string("zero_") + c.plugin + ".inf"));
    EXPECT_NE(written.find(Utf8ToGbk(c.line)), std::string::npos) << c.line;
    // Looks through the whole file, so a division elsewhere in the report that got past the check
    // is found as well.
    for (const char* word : {"inf", "nan", "INF", "NAN"}) EXPECT_EQ(written.find(word), std::string::npos) << word;
}

INSTANTIATE_TEST_SUITE_P(
    Deliverables, TextReportZero,
    testing::Values(ZeroCase{"ReviewPage11", Pressure(), sim::general::kLcdCustomUnitRecord, 5, "用户单位系数: --\r\n"},
                    ZeroCase{"ReviewPage14", Vortex(), sim::vortex::kBlockRecord, 19,
                             "脉冲因子: --.\r\n输出脉冲系数: 0.000000.\r\n"}),
    [](const testing::TestParamInfo<ZeroCase>& info) { return std::string(info.param.plugin); });

struct OpenCase {
    const char* plugin;
    const char* title;
    const char* fileName;
    const char* text;      // the box's text before and after the path
    const char* after;
    const char* caption;
};

class TextReportOpen : public TextReports, public testing::WithParamInterface<OpenCase> {};

TEST_P(TextReportOpen, AnUnopenablePathIsRefusedWithItsOwnTextBeforeAnyFrame) {
    const OpenCase& c = GetParam();
    // ReviewPage10 and ReviewPage11 get an empty function and keep the simulated instrument's own
    // state, which is enough because no report is read. The type is spelled out so that both
    // branches of the conditional agree.
    OpenAndEnter(ReportSetup(c.plugin, "EN"),
                 std::string(c.plugin) == "ReviewPage14" ? Vortex() : std::function<void(sim::DeviceState&)>{});
    // The folder is never created, so opening the file has to fail.
    const std::string path = dir_ + "/no such folder/report.inf";
    uitest::FileDialogRecorder files;
    files.Answer(path);
    ClickAndSettle(kSaveToPc);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].title, c.title);
    // The proposed name comes from what the enter read brought, so it is there before the report
    // sends a request.
    EXPECT_EQ(files.Requests()[0].fileName, c.fileName) << "manufacturer, type, variant code, device id";
    // The file is opened before the first request, so a path that can't be used is refused at
    // once.
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, std::string(c.text) + path + c.after);
    EXPECT_EQ(Boxes()[0].caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Deliverables, TextReportOpen,
    testing::Values(OpenCase{"ReviewPage10", "Save", "5C3DB713060B7130", "The file ",
                             " could not be written: the file or its folder does not exist.", "Error"},
                    // The fixed Chinese text, then the system's reason in Chinese
                    // (the program's language here is English).
                    OpenCase{"ReviewPage11", "保存文件", "5C3DB711040B7110", "错误: 文件",
                             "打开失败!\n文件或其所在的文件夹不存在。", "错误"},
                    OpenCase{"ReviewPage14", "保存文件", "5C3DB714010B7401", "错误: 文件",
                             "打开失败!\n文件或其所在的文件夹不存在。", "错误"}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.plugin); });

// A report onto a disk that is full (a link to the kernel's /dev/full,
// which answers every write with "no space left"): the box says the file
// could not be written and why, not that it could not be opened.
struct FullCase {
    const char* plugin;
    const char* language;
    const char* before;   // the box's text before and after the path
    // Left empty where the box doesn't name the path at all, as with ReviewPage11; the test then
    // leaves the path out of the expected text.
    const char* after;
    const char* caption;
};

class TextReportOnAFullDisk : public TextReports, public testing::WithParamInterface<FullCase> {};

TEST_P(TextReportOnAFullDisk, IsToldAsNotWrittenForWantOfSpace) {
    const FullCase& c = GetParam();
    OpenAndEnter(ReportSetup(c.plugin, c.language));
    std::filesystem::create_directories(dir_);
    const std::string path = dir_ + "/full_" + c.plugin + "_" + c.language + ".inf";
    // A link left by an interrupted run would make create_symlink throw.
    std::filesystem::remove(path);
    // Opening through the link succeeds and only the writing fails, which is what separates this
    // case from the unopenable path.
    std::filesystem::create_symlink("/dev/full", path);
    uitest::FileDialogRecorder files;
    files.Answer(path);
    ClickAndSettle(kSaveToPc);
    // The question over the file that is there, answered yes; then the failure.
    const auto boxes = Boxes();
    // The link counts as an existing file, so the overwrite question comes first and the failure
    // is the second box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, c.before + (c.after[0] == '\0' ? std::string() : path) + c.after);
    EXPECT_EQ(boxes[1].caption, c.caption);
    // Removes the link itself, not the device it points to.
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Deliverables, TextReportOnAFullDisk,
    testing::Values(FullCase{"ReviewPage10", "EN", "The file ", " could not be written: no space is left on the disk.",
                             "Error"},
                    FullCase{"ReviewPage10", "CN", "无法写入文件 ", "：磁盘空间已满。", "错误"},
                    FullCase{"ReviewPage11", "CN", "错误: 无法写入文件: 磁盘空间已满!", "", "错误"},
                    // The fixed Chinese box keeps its language when the program's is English.
                    FullCase{"ReviewPage11", "EN", "错误: 无法写入文件: 磁盘空间已满!", "", "错误"}),
    [](const testing::TestParamInfo<FullCase>& info) {
        // The language is part of the name because each plug-in appears twice and test names must
        // be unique.
        return std::string(info.param.plugin) + "_" + info.param.language;
    });

// --- the user unit ---------------------------------------------------------------------

TEST(Page11Report, UserUnitCodesByItsOwnTable) {
    struct Case {
        std::vector<std::uint8_t> codes;
        const char* text;
    };
    // Codes 0 to 25 are the letters A to Z, and 26 to 30 are blank, slash, 2, 4 and 3. From 31 on
    // the character is the code plus 65: 31 gives 96, the backquote, and 61 gives 126, the tilde.
    // 63 would be 128, past ASCII, and becomes a question mark. Only five codes are printed; the
    // sixth byte, 0, would otherwise add an A.
    const Case cases[] = {
        // Five codes and the sixth byte the item holds.
        {{12, 30, 27, 7, 26, 0}, "M3/H "},   // the codes the instrument shows for m3/h
        {{0, 25, 28, 29, 30, 0}, "AZ243"},
        {{31, 40, 61, 63, 200, 0}, "`i~??"},   // c + 65; past ASCII no character of its own
    };
    for (const Case& c : cases) {
        page::CHartTextItem unit = page::CHartTextItem::Ascii(6);
        // An assertion, because formatting a text that wasn't stored would test nothing.
        ASSERT_TRUE(unit.StoreText(c.codes));
        EXPECT_EQ(fixedtext::FormatCustomUnitText(unit), c.text);
    }
}

}  // namespace review_fixedtext_report_test
