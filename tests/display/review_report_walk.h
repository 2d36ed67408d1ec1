// What the review page walks share: the report saved as its user saves it
// (the page's save button, the name typed into the save dialog), and the
// texts the file should hold.
#pragma once

#include "display_harness.h"

#include "platform/core.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace review_report_walk {

// A dictionary text (as the program shows it) or a fixed text as the report
// writes it: GBK, each line break as CR LF.
inline std::string InFile(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    return Utf8ToGbk(text);
}

class ReportWalk : public display_test::ProgramOnDisplay {
protected:
    ~ReportWalk() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Clicks the page's save button, types the report's path (`name` in a
    // folder of the walk's own) into the save dialog, waits until the report
    // has been written; the file's bytes (empty when there is none).
    std::string SaveReport(const std::string& name) {
        std::filesystem::create_directories(folder_);
        const std::string path = (folder_ / name).string();
        std::filesystem::remove(path);
        const std::size_t before = Sim().Requests().size();
        ClickControl(21001);
        WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() >= 2; }, "the save dialog");
        const std::vector<display_test::TopLevel> mapped = MappedWindows();
        if (mapped.size() < 2) return {};
        TypeInto(mapped.back().window, path);
        PressKeyInto(mapped.back().window, "Return");   // the dialog takes the typed name
        WaitUntilIdle(before);
        WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() == 1; }, "the dialog closed");
        WaitUntilIdle();
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in) << path;
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("korvane-review-report-walk-" + std::to_string(::getpid()));
};

}  // namespace review_report_walk
