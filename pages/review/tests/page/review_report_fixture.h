// What the review report tests share: a review page entered on its
// simulated instrument, its report saved through the save dialog into the
// test output, the file's bytes, and the progress total the report set.
#pragma once

#include "review_page_fixture.h"

#include "review/review.h"

#include "pagehost/host_shell.h"
#include "platform/ui/test_tools.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace review_report_fixture {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file with its first print time ("YYYY-MM-DD hh:mm" before a line end)
// made constant.
inline std::string WithoutTime(const std::string& bytes) {
    static const std::regex time("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}\r\n");
    return std::regex_replace(bytes, time, "YYYY-MM-DD hh:mm\r\n", std::regex_constants::format_first_only);
}

// A read of configuration table `table` (command 202) at indexes `i`, `j`.
inline page_test::Frame Table(std::uint8_t table, std::uint8_t i = 0, std::uint8_t j = 0) {
    return {202, page_test::Guarded({table, i, j})};
}
// The reads of table `table`'s first `count` entries.
inline std::vector<page_test::Frame> Indexed(std::uint8_t table, int count) {
    std::vector<page_test::Frame> f;
    for (int i = 0; i < count; ++i) f.push_back(Table(table, static_cast<std::uint8_t>(i)));
    return f;
}

inline std::string Expected(const std::string& name) { return ReadBytes(std::string(REVIEW_EXPECTED_DIR) + "/" + name); }

// The files beside `path` whose names begin with its own and go on (a
// temporary file the report left behind).
inline std::vector<std::string> LeftBeside(const std::string& path) {
    namespace fs = std::filesystem;
    std::vector<std::string> left;
    const std::string name = fs::path(path).filename().string();
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        const std::string other = entry.path().filename().string();
        if (other.size() > name.size() && other.rfind(name, 0) == 0) left.push_back(other);
    }
    return left;
}

// No report at `path` (Save removed any before), nor any part of one.
inline bool NoReportAt(const std::string& path) { return !std::filesystem::exists(path) && LeftBeside(path).empty(); }

// A report that failed over an older file at `path`: the older bytes `old`
// stand whole with nothing left beside them, and `boxes` are the overwrite
// question, then the failure `text` under `caption`.
inline void ExpectOldReportKept(const std::string& path, const std::string& old,
                                const std::vector<page_test::Box>& boxes, const std::string& text,
                                const std::string& caption = "错误") {
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(LeftBeside(path).empty());
    ASSERT_EQ(boxes.size(), 2u) << "the overwrite question, then the failure";
    EXPECT_EQ(boxes[1].text, text);
    EXPECT_EQ(boxes[1].caption, caption);
}

class ReportFixture : public review_page_fixture::ReviewFixture {
protected:
    // Opens the page's instrument (changed by `prepare`), enters the page
    // and forgets the enter read's frames.
    void OpenAndEnter(const page_test::PageSetup& setup, const std::function<void(sim::DeviceState&)>& prepare = {}) {
        Open(setup, [&prepare](sim::Simulator& sim) {
            if (prepare) sim.ModifyState(0, prepare);
        });
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(review::kSaveToPc)); }));
        Settle();
        Frames();
        shell_.Clear();
    }
    // Saves the report under `name` in the test output; its path.
    std::string Save(const std::string& name) {
        std::filesystem::create_directories(dir_);
        const std::string path = dir_ + "/" + name;
        std::filesystem::remove(path);
        uitest::FileDialogRecorder files;
        files.Answer(path);
        ClickAndSettle(review::kSaveToPc);
        saveTitle_ = files.Requests().empty() ? "" : files.Requests()[0].title;
        return path;
    }
    std::string dir_ = uitest::OutputPath("review/reports");
    std::string saveTitle_;
};

}  // namespace review_report_fixture
