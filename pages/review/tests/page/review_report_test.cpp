// The review reports through the real page host against the simulated
// multi-parameter flow transmitters: the save dialog (cancelled, answered),
// the file against the expected one, a file replaced only by a whole report
// (a request failing mid-report, a page closed mid-report, a failed
// pre-read and a device that refuses the bytes leave the old one), a path
// that cannot be opened, the host busy from the pre-reads, and the progress
// total.
#include "review_report_fixture.h"

#include "review/multivar.h"
#include "review/review.h"

#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace review_report_test {

using page_test::PageSetup;
using namespace review;
using review_report_fixture::Expected;
using review_report_fixture::LeftBeside;
using review_report_fixture::ReadBytes;
using review_report_fixture::WithoutTime;
namespace fs = std::filesystem;

// Tests on a page run in one order: open the plug-in on the simulated instrument, enter its page,
// set any fault, observer or old file, press the save button with the dialog's answer prepared,
// then compare the frames sent, the message boxes and the bytes on disk. Entering ends by emptying
// the frame record, so a later count holds the report's own requests. The two tests at the end
// call the report's arithmetic and text helpers directly and need no page.
PageSetup ReviewSetup(const char* plugin, std::string language = "CN") {
    return review_page_fixture::MultivarSetup(plugin, std::move(language));
}

class ReviewReport : public page_test::PageFixture {
protected:
    // The save button showing is the sign that the enter read succeeded. A failed ASSERT leaves
    // this helper, not the test that called it.
    void OpenAndEnter(const char* plugin, const std::string& language = "CN") {
        Open(ReviewSetup(plugin, language));
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kSaveToPc)); }));
        Settle();
        Frames();
    }
    // The caller owns the recorder so that it can look at the dialog's requests afterwards. An
    // empty `path` stands for a cancelled dialog.
    std::string Save(uitest::FileDialogRecorder& files, std::optional<std::string> path) {
        files.Answer(std::move(path));
        ClickAndSettle(kSaveToPc);
        return dir_ + "/";
    }
    std::string Path(const std::string& name) {
        // Neither a stream nor a symbolic link creates its parent folder, so the folder has to be
        // there before a test puts anything at the path.
        fs::create_directories(dir_);
        return dir_ + "/" + name;
    }
    // A file at `name` holding `bytes`; its path.
    std::string OldFile(const std::string& name, const std::string& bytes) {
        const std::string path = Path(name);
        // The temporary stream closes at the end of this statement, so the old bytes are on disk
        // before the report starts.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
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
    // No frame at all shows that the dialog is asked before the first request goes out.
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
    // Plug-in and language are both in the name, so the cases do not write over one another's
    // output.
    const std::string path = Path(std::string(c.plugin) + "_" + c.language + ".inf");
    {
        std::ofstream old(path, std::ios::binary);
        // A filler that would show either mistake: an append keeps the run of x in front, and
        // writing over without truncating leaves its tail whenever the report is shorter than
        // 20000 bytes. The inner scope closes the stream before the save.
        old << std::string(20000, 'x');
    }
    uitest::FileDialogRecorder files;
    Save(files, path);
    const std::string written = ReadBytes(path);
    // The print time differs from run to run, so it is blanked here, while the checks below look
    // at the raw bytes.
    EXPECT_EQ(WithoutTime(written), Expected(c.expected));
    EXPECT_EQ(written.find("xxx"), std::string::npos) << "the old file is replaced, not appended to";
    // An empty line in CR LF is \r\n\r\n, which has no two line feeds side by side. A hit
    // therefore means a line feed without its CR.
    EXPECT_EQ(written.find("\n\n"), std::string::npos) << "every line feed is CR LF";
    EXPECT_NE(written.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(Frames().size(), c.requests);
    ASSERT_EQ(Boxes().size(), 1u) << "only the overwrite question";
}

// The 58 requests of ReviewPage03 are repeated in later tests as the mark of a report read to its
// end, so the numbers have to change together.
INSTANTIATE_TEST_SUITE_P(Pages, ReviewReportFile,
                         testing::Values(FileCase{"ReviewPage03", "CN", "ReviewPage03_CN.inf", 58},
                                         FileCase{"ReviewPage02", "EN", "ReviewPage02_EN.inf", 84}));

TEST_F(ReviewReport, ARequestFailingMidReportLeavesTheOldFileAndSaysSoOnce) {
    OpenAndEnter("ReviewPage03");
    const std::string old = "an older report\r\n";
    const std::string path = OldFile("cut_short.inf", old);
    // Set after the page is entered, so that the fault meets the report and not the enter read.
    sim_.SetFault(0, 204, sim::Fault{sim::FaultKind::NoAnswer});
    uitest::FileDialogRecorder files;
    Save(files, path);
    EXPECT_GT(sim_.Requests().size(), 10u) << "the report had begun";
    review_report_fixture::ExpectOldReportKept(path, old, Boxes(), "操作未能完成。\n仪表没有应答命令204。\n报告未保存，同名的原有文件未改动。");
}

TEST_F(ReviewReport, ADeviceThatRefusesTheBytesIsToldAndStaysADevice) {
    // A report chosen through a link to the full device: the device is
    // written in place (a file renamed over it would replace it) and takes
    // no byte.
    const std::string path = Path("full.inf");
    // Removes a link left by an interrupted run, since create_symlink fails on an existing name.
    // The link itself goes, not the device behind it.
    fs::remove(path);
    // On Linux /dev/full can be opened for writing, but a write to it fails with "no space left".
    fs::create_symlink("/dev/full", path);
    OpenAndEnter("ReviewPage03");
    uitest::FileDialogRecorder files;
    Save(files, path);
    EXPECT_EQ(Frames().size(), 58u) << "the whole report was read";
    ASSERT_EQ(Boxes().size(), 2u) << "the overwrite question, then the failure";
    EXPECT_EQ(Boxes()[1].text, "无法写入文件 " + path + "：磁盘空间已满。");
    EXPECT_EQ(Boxes()[1].caption, "错误");
    // is_symlink looks at the name itself without following it, so a plain file put in the link's
    // place would fail here.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(LeftBeside(path).empty());
    fs::remove(path);
}

// A disk that takes only the first kilobyte of a file (a file size limit
// stands in for a full disk): the report is told as not written, the old
// file stays whole and nothing is left beside it.
TEST_F(ReviewReport, ADiskThatTakesPartOfTheReportLeavesTheOldFileAndSaysSo) {
    OpenAndEnter("ReviewPage03");
    const std::string old(2000, 'o');
    const std::string path = OldFile("too_big.inf", old);
    // The limit holds for the whole process, so a destructor lifts it even when an ASSERT leaves
    // the scope early.
    struct FileSizeLimit {
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with EFBIG instead, and this must be in place before the limit is
        // lowered.
        explicit FileSizeLimit(rlim_t bytes) : signal(std::signal(SIGXFSZ, SIG_IGN)) {
            getrlimit(RLIMIT_FSIZE, &before);
            rlimit limited = before;
            // Lowers the soft limit and keeps the hard one, because a process without privileges
            // may raise the soft limit again but not the hard one.
            limited.rlim_cur = bytes;
            set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
        ~FileSizeLimit() {
            // The limit goes first: with the signal's old action back while the limit still held,
            // a large write could end the process.
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, signal);
        }
        rlimit before{};
        bool set = false;
        void (*signal)(int);
    };
    {
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.set);
        uitest::FileDialogRecorder files;
        Save(files, path);
    }
    EXPECT_EQ(Frames().size(), 58u) << "the whole report was read";
    review_report_fixture::ExpectOldReportKept(path, old, Boxes(),
                                               "无法写入文件 " + path + "：系统错误 " + std::to_string(EFBIG) +
                                                   "：" + std::error_code(EFBIG, std::generic_category()).message() + "。");
}

TEST_F(ReviewReport, APageClosedMidReportStopsAtTheNextRequestAndLeavesTheOldFile) {
    OpenAndEnter("ReviewPage03");
    const std::string old = "an older report\r\n";
    const std::string path = OldFile("closed.inf", old);
    uitest::FileDialogRecorder files;
    files.Answer(path);
    // The request record still holds the enter read, so the report's share is counted from here.
    const std::size_t before = sim_.Requests().size();
    // A plain click, without settling, because the test has to act while the report is still
    // running.
    ASSERT_TRUE(uitest::Click(Control(kSaveToPc)));
    // Ten of the 58 requests put the report well under way with most of it still to come.
    ASSERT_TRUE(WaitFor([&] { return sim_.Requests().size() >= before + 10; }));
    // The page told to go (control code 135) while its report runs: the host
    // itself waits for an idle page before it unloads, so the code goes to
    // the plug-in straight.
    const std::string library = folder_.Path() + "/Driver/ReviewPage03.so";
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so the call reaches the
    // copy the host is running. The handle adds a reference, which dlclose below gives back.
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto control = reinterpret_cast<plugin::DllFuncControl>(dlsym(module, "DLLFuncControl"));
    ASSERT_NE(control, nullptr);
    int result = 0;
    control(0, plugin::DFC_DESTROY_PAGE, nullptr, 0, nullptr, 0, &result);
    dlclose(module);
    // Taken as soon as the control call returns. The equal count after settling then proves that
    // no request followed it.
    const std::size_t sent = sim_.Requests().size() - before;
    EXPECT_LT(sent, 58u) << "the report stopped";
    Settle();
    EXPECT_EQ(sim_.Requests().size() - before, sent) << "nothing after the page went";
    ASSERT_EQ(Boxes().size(), 1u) << "the overwrite question; a report stopped by its page closing tells nothing";
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(LeftBeside(path).empty());
}

TEST_F(ReviewReport, AnUnopenablePathIsRefusedBeforeAnyFrame) {
    OpenAndEnter("ReviewPage02");
    const std::string path = dir_ + "/no such folder/report.inf";
    uitest::FileDialogRecorder files;
    Save(files, path);
    EXPECT_TRUE(Frames().empty());
    // With no file at the path there is no overwrite question, so the single box is the failure.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "无法写入文件 " + path + "：文件或其所在的文件夹不存在。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ReviewReport, AnUnreadTableIsReadBeforeTheProgressTotal) {
    OpenAndEnter("ReviewPage02");
    // From here the tables brought by the enter read no longer count as read, so the report has to
    // fetch them again.
    pages_.BroadcastInvalidate();
    const std::string path = Path("pre_read.inf");
    uitest::FileDialogRecorder files;
    Save(files, path);
    const std::vector<page_test::Frame> sent = Frames();
    ASSERT_GE(sent.size(), 4u);
    using page_test::Guarded;
    // The order matters as well as the content: tables 0, 2, 1, 3. The size check above keeps
    // `begin() + 4` inside the vector.
    const std::vector<page_test::Frame> preReads(sent.begin(), sent.begin() + 4);
    EXPECT_EQ(preReads, (std::vector<page_test::Frame>{{202, Guarded({0, 0, 0})}, {202, Guarded({2, 0, 0})},
                                                            {202, Guarded({1, 0, 0})}, {202, Guarded({3, 0, 0})}}));
}

TEST_F(ReviewReport, AFailedPreReadLeavesTheOldFileAndSaysSoOnce) {
    OpenAndEnter("ReviewPage02");
    pages_.BroadcastInvalidate();
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    const std::string old = "an older report";
    const std::string path = OldFile("pre_read_failed.inf", old);
    uitest::FileDialogRecorder files;
    Save(files, path);
    // Table 0 is the first pre-read; left unanswered, it ends the report before table 2 is asked
    // for.
    EXPECT_EQ(SentFrames(), (std::vector<page_test::Frame>{{202, page_test::Guarded({0, 0, 0})}}));
    review_report_fixture::ExpectOldReportKept(path, old, Boxes(), "操作未能完成。\n仪表没有应答命令202。\n报告未保存，同名的原有文件未改动。");
}

TEST_F(ReviewReport, TheHostIsBusyFromTheFirstPreRead) {
    OpenAndEnter("ReviewPage02");
    pages_.BroadcastInvalidate();
    std::atomic<int> preReads{0}, whileBusy{0};
    sim_.SetObserver([&](const sim::RecordedRequest& r) {
        // Two guard bytes come first, so data[2] is the table number, and the size check protects
        // that access. Reads of tables 0 to 3 later in the report pass too, hence "at least 4"
        // below.
        if (r.frame.command != 202 || r.frame.data.size() < 3 || r.frame.data[2] > 3) return;
        ++preReads;
        if (busy_.IsBusy()) ++whileBusy;
    });
    uitest::FileDialogRecorder files;
    Save(files, Path("busy.inf"));
    // The observer holds references to the local counters and must be gone before they are.
    sim_.SetObserver(nullptr);
    EXPECT_GE(preReads.load(), 4);
    EXPECT_EQ(whileBusy.load(), preReads.load()) << "every pre-read while the host is busy (the wait cursor)";
    EXPECT_FALSE(busy_.IsBusy());
}

struct TotalCase {
    int flags, line, temperatures, pressures, user;
    multivar::Firmware firmware;
    int total;
};

TEST(ReviewReportTotal, FollowsTheTablesTheStatesSay) {
    // The rows can be read against each other: with flags 0x01, 40 line points give the same 75 as
    // 15; with flags 0x02, going from 5 pressure points to 3 takes 8 off, 83 to 75.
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
        // The flags are printed in decimal on a failure, so 0x3C appears as 60.
        EXPECT_EQ(multivar::ReportProgressTotal(data), c.total) << c.flags << " " << c.line;
    }
}

TEST(ReviewReportForms, ExcitationAmplificationAndColumns) {
    // Code 36 is a case of its own: the formula of the next line would give 36 * 3300 / 119850,
    // about 0.991, not 1. Code 100 follows the formula, about 2.753.
    EXPECT_FLOAT_EQ(multivar::ExcitationCurrent(36), 1.0f);
    EXPECT_FLOAT_EQ(multivar::ExcitationCurrent(100), 100.0f * 3300.0f / 119850.0f);
    EXPECT_EQ(multivar::AmplificationText(3), "8 (±650mV)");
    EXPECT_EQ(multivar::AmplificationText(9), "");
    EXPECT_EQ(PadReportField("修正系数"), "修正系数 ") << "four GBK characters are eight bytes";
    // Three characters at two bytes and six ASCII ones make twelve bytes, and the label comes back
    // without padding.
    EXPECT_EQ(PadReportField("采集值(ohm),"), "采集值(ohm),");
    EXPECT_EQ(PointPair(1.5, -20.0).size(), 20u);
}

}  // namespace review_report_test
