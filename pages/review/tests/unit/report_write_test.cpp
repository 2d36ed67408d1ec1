// The review report's own judgement of its line writes, window-free: a line
// the disk refused fails the report even when the file then closes well
// (the disk took the rest), so a report with a hole is never told as saved.
#include "review/report.h"

#include "common/device_data.h"
#include "common/host_link.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace report_write_test {

namespace fs = std::filesystem;
using namespace review;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// No file may grow while it lives (a full disk for one write).
class NoFileGrows {
public:
    NoFileGrows() : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit none = before_;
        none.rlim_cur = 0;
        set_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~NoFileGrows() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    bool Set() const { return set_; }

private:
    void (*signal_)(int);
    rlimit before_{};
    bool set_ = false;
};

TEST(ReportWrite, ALineTheDiskRefusedFailsTheReportThoughTheFileClosesWell) {
    const fs::path dir = fs::temp_directory_path() / ("review_report_write_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "refused_line.inf").string();
    const std::string old = "an older report\r\n";
    std::ofstream(path, std::ios::binary) << old;

    page::CDeviceData data;
    page::HostLink link(&data);
    ReportFamily family;
    bool refused = false;
    family.sections = {[&refused](ReportRun& run) {
        {
            // More than the stream holds, so the write reaches the disk now.
            const NoFileGrows full;
            if (!full.Set()) return 0;
            run.Write(std::string(64 * 1024, 'x'));
            refused = run.WriteFailed();
        }
        run.Write("the last line\n");
        return 1;
    }};
    std::vector<std::string> told;
    ReportHooks hooks;
    hooks.chooseFile = [&path](const std::string&) { return std::optional<std::string>(path); };
    hooks.showFailure = [&told](const std::string& text, const std::string&) { told.push_back(text); };
    hooks.keepGoing = [] { return true; };
    hooks.now = [] { return std::tm{}; };

    EXPECT_EQ(SaveReport(family, FailureDisplay::ChineseBox, data, link, hooks), 0);
    EXPECT_TRUE(refused) << "the disk refused the long line";
    // The fixed Chinese box with the system's reason (the file size limit).
    const std::string reason =
        "系统错误 " + std::to_string(EFBIG) + "：" + std::error_code(EFBIG, std::generic_category()).message();
    EXPECT_EQ(told, std::vector<std::string>{"错误: 无法写入文件: " + reason + "!"});
    EXPECT_EQ(ReadAll(path), old) << "the old file stands";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"refused_line.inf"}) << "nothing left beside it";
    fs::remove_all(dir);
}

}  // namespace report_write_test
