// The review reports through the real page host against the simulated
// multi-parameter flow transmitters: the save dialog (cancelled, answered),
// the file against the expected one, a request failing mid-report, a file
// replaced, a path that cannot be opened, and the progress total.
#include "review_report_fixture.h"

#include "review/multivar.h"
#include "review/review.h"

#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace review_report_test {

using basicset_test::PageSetup;
using namespace review;
using review_report_fixture::Expected;
using review_report_fixture::ReadBytes;
using review_report_fixture::WithoutTime;
namespace fs = std::filesystem;

PageSetup ReviewSetup(const char* plugin, std::string language = "CN") {
    const bool second = std::string(plugin) == "ReviewPage03";
    PageSetup s{plugin, second ? "multivar-dry" : "multivar", second ? "5C3DB7150102B.men" : "5C3DB7150101B.men",
                std::move(language)};
    s.titleControl = kTitle;
    return s;
}

class ReviewReport : public basicset_test::PageFixture {
protected:
    void OpenAndEnter(const char* plugin, const std::string& language = "CN") {
        Open(ReviewSetup(plugin, language));
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kSaveToPc)); }));
        Settle();
        Frames();
    }
    std::string Save(uitest::FileDialogRecorder& files, std::optional<std::string> path) {
        files.Answer(std::move(path));
        ClickAndSettle(kSaveToPc);
        return dir_ + "/";
    }
    std::string Path(const std::string& name) {
        fs::create_directories(dir_);
        return dir_ + "/" + name;
    }
    std::string dir_ = uitest::OutputPath("review/reports");
};

TEST_F(ReviewReport, CancelledDialogWritesAndSendsNothing) {
    OpenAndEnter("ReviewPage02");
    uitest::FileDialogRecorder files;
    Save(files, std::nullopt);
    ASSERT_EQ(files.Requests().size(), 1u);
    const FileDialogRequest asked = files.Requests()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.fileName, "5C3DB715010B7501") << "manufacturer, type, variant code, device id";
    EXPECT_EQ(asked.defaultExt, "inf");
    EXPECT_EQ(asked.filter, "(*.inf)|*.inf|");
    EXPECT_EQ(asked.title, "Save");
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Boxes().empty());
}

struct FileCase {
    const char* plugin;
    const char* language;
    const char* expected;
    std::size_t requests;   // frames the report sends: no pre-read (the enter read has the
                            // tables), the sections' reads by the tables' sizes
};

class ReviewReportFile : public ReviewReport, public testing::WithParamInterface<FileCase> {};

TEST_P(ReviewReportFile, WritesTheExpectedFileInPlaceOfAnOldOne) {
    const FileCase& c = GetParam();
    OpenAndEnter(c.plugin, c.language);
    const std::string path = Path(std::string(c.plugin) + "_" + c.language + ".inf");
    {
        std::ofstream old(path, std::ios::binary);
        old << std::string(20000, 'x');
    }
    uitest::FileDialogRecorder files;
    Save(files, path);
    const std::string written = ReadBytes(path);
    EXPECT_EQ(WithoutTime(written), Expected(c.expected));
    EXPECT_EQ(written.find("xxx"), std::string::npos) << "the old file is replaced, not appended to";
    EXPECT_EQ(written.find("\n\n"), std::string::npos) << "every line feed is CR LF";
    EXPECT_NE(written.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(Frames().size(), c.requests);
    ASSERT_EQ(Boxes().size(), 1u) << "only the overwrite question";
}

INSTANTIATE_TEST_SUITE_P(Pages, ReviewReportFile,
                         testing::Values(FileCase{"ReviewPage03", "CN", "ReviewPage03_CN.inf", 58},
                                         FileCase{"ReviewPage02", "EN", "ReviewPage02_EN.inf", 84}));

TEST_F(ReviewReport, ARequestFailingMidReportKeepsWhatWasWrittenAndSaysSo) {
    OpenAndEnter("ReviewPage03");
    sim_.SetFault(0, 204, sim::Fault{sim::FaultKind::NoAnswer});
    const std::string path = Path("cut_short.inf");
    fs::remove(path);
    uitest::FileDialogRecorder files;
    Save(files, path);
    const std::string whole = Expected("ReviewPage03_CN.inf");
    const std::string title = Utf8ToGbk("\r\n---压力线性化---\r\n");
    const std::size_t cut = whole.find(title);
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(WithoutTime(ReadBytes(path)), whole.substr(0, cut + title.size()))
        << "the sections before, the failing section's title, nothing after";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "通信失败，操作未能完成。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
}

TEST_F(ReviewReport, APageClosedMidReportStopsAtTheNextRequestAndKeepsTheFile) {
    OpenAndEnter("ReviewPage03");
    const std::string path = Path("closed.inf");
    fs::remove(path);
    uitest::FileDialogRecorder files;
    files.Answer(path);
    const std::size_t before = sim_.Requests().size();
    ASSERT_TRUE(uitest::Click(Control(kSaveToPc)));
    ASSERT_TRUE(WaitFor([&] { return sim_.Requests().size() >= before + 10; }));
    // The page told to go (control code 135) while its report runs: the host
    // itself waits for an idle page before it unloads, so the code goes to
    // the plug-in straight.
    const std::string library = folder_.Path() + "/Driver/ReviewPage03.so";
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto control = reinterpret_cast<plugin::DllFuncControl>(dlsym(module, "DLLFuncControl"));
    ASSERT_NE(control, nullptr);
    int result = 0;
    control(0, plugin::DFC_DESTROY_PAGE, nullptr, 0, nullptr, 0, &result);
    dlclose(module);
    const std::size_t sent = sim_.Requests().size() - before;
    EXPECT_LT(sent, 58u) << "the report stopped";
    Settle();
    EXPECT_EQ(sim_.Requests().size() - before, sent) << "nothing after the page went";
    EXPECT_TRUE(Boxes().empty()) << "a report stopped by its page closing tells nothing";
    const std::string written = WithoutTime(ReadBytes(path));
    const std::string whole = Expected("ReviewPage03_CN.inf");
    EXPECT_GT(written.size(), 0u);
    EXPECT_LT(written.size(), whole.size());
    EXPECT_EQ(whole.substr(0, written.size()), written) << "what was written before stays, closed";
}

TEST_F(ReviewReport, AnUnopenablePathIsRefusedBeforeAnyFrame) {
    OpenAndEnter("ReviewPage02");
    const std::string path = dir_ + "/no such folder/report.inf";
    uitest::FileDialogRecorder files;
    Save(files, path);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "无法打开文件: " + path);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ReviewReport, AnUnreadTableIsReadBeforeTheProgressTotal) {
    OpenAndEnter("ReviewPage02");
    pages_.BroadcastInvalidate();
    const std::string path = Path("pre_read.inf");
    uitest::FileDialogRecorder files;
    Save(files, path);
    const std::vector<basicset_test::Frame> sent = Frames();
    ASSERT_GE(sent.size(), 4u);
    using basicset_test::Guarded;
    const std::vector<basicset_test::Frame> preReads(sent.begin(), sent.begin() + 4);
    EXPECT_EQ(preReads, (std::vector<basicset_test::Frame>{{202, Guarded({0, 0, 0})}, {202, Guarded({2, 0, 0})},
                                                            {202, Guarded({1, 0, 0})}, {202, Guarded({3, 0, 0})}}));
}

TEST_F(ReviewReport, AFailedPreReadLeavesAnEmptyFileAndSaysSo) {
    OpenAndEnter("ReviewPage02");
    pages_.BroadcastInvalidate();
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    const std::string path = Path("pre_read_failed.inf");
    {
        std::ofstream old(path, std::ios::binary);
        old << "an older report";
    }
    uitest::FileDialogRecorder files;
    Save(files, path);
    std::vector<basicset_test::Frame> sent = Frames();
    sent.erase(std::unique(sent.begin(), sent.end()), sent.end());   // the link's retries
    EXPECT_EQ(sent, (std::vector<basicset_test::Frame>{{202, basicset_test::Guarded({0, 0, 0})}}));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    ASSERT_EQ(Boxes().size(), 2u) << "the overwrite question, then the failure";
    EXPECT_EQ(Boxes()[1].text, "通信失败，操作未能完成。");
}

struct TotalCase {
    int flags, line, temperatures, pressures, user;
    multivar::Firmware firmware;
    int total;
};

TEST(ReviewReportTotal, FollowsTheTablesTheStatesSay) {
    const TotalCase cases[] = {
        {0x00, 20, 7, 5, 5, multivar::Firmware::First, 60},  {0x01, 15, 0, 0, 0, multivar::Firmware::First, 75},
        {0x01, 40, 0, 0, 0, multivar::Firmware::First, 75},  {0x02, 0, 7, 5, 0, multivar::Firmware::First, 83},
        {0x02, 0, 7, 3, 0, multivar::Firmware::First, 75},   {0x3C, 0, 0, 0, 9, multivar::Firmware::First, 68},
        {0x00, 0, 0, 0, 0, multivar::Firmware::Second, 14},
    };
    for (const TotalCase& c : cases) {
        multivar::MultivarData data(c.firmware);
        data.ConfigFlags[0].SetInteger(c.flags);
        data.LinePoints.SetInteger(c.line);
        data.TempPoints.SetInteger(c.temperatures);
        data.PressurePoints.SetInteger(c.pressures);
        data.UserPoints.SetInteger(c.user);
        EXPECT_EQ(multivar::ReportProgressTotal(data), c.total) << c.flags << " " << c.line;
    }
}

TEST(ReviewReportForms, ExcitationAmplificationAndColumns) {
    EXPECT_FLOAT_EQ(multivar::ExcitationCurrent(36), 1.0f);
    EXPECT_FLOAT_EQ(multivar::ExcitationCurrent(100), 100.0f * 3300.0f / 119850.0f);
    EXPECT_EQ(multivar::AmplificationText(3), "8 (±650mV)");
    EXPECT_EQ(multivar::AmplificationText(9), "");
    EXPECT_EQ(PadReportField("修正系数"), "修正系数 ") << "four GBK characters are eight bytes";
    EXPECT_EQ(PadReportField("采集值(ohm),"), "采集值(ohm),");
    EXPECT_EQ(PointPair(1.5, -20.0).size(), 20u);
}

}  // namespace review_report_test
