// The review pages of the 73K5 level transmitter and the float flowmeter as
// their user sees them: opened from the tree, read, the report saved through
// the save dialog, the file holding the dictionary's texts of the program's
// language.
#include "display_harness.h"

#include "platform/core.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace review_level_walk_test {

using display_test::ProgramOnDisplay;
namespace fs = std::filesystem;

// A dictionary text (as the program shows it) as the report writes it: GBK,
// each line break as CR LF.
std::string InFile(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    return Utf8ToGbk(text);
}

struct WalkCase {
    const char* profile;
    const char* language;
    const char* identification;
    const char* head;                    // the report's first line
    std::vector<const char*> sections;   // dictionary keys of section headings
};

class ReviewLevelWalk : public ProgramOnDisplay, public testing::WithParamInterface<WalkCase> {};

TEST_P(ReviewLevelWalk, OpensReadsAndSavesTheReport) {
    const WalkCase& c = GetParam();
    const std::string language = c.language;
    Start({.profile = c.profile, .language = language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_review"));
    WaitForText(21003, c.identification);
    // The walk's program copy writes its own config.ini, without device names.
    WaitForText(21004, "未知设备");
    Screenshot(std::string("review_level_entered_") + c.profile + "_" + language);
    ExpectNoTextCut();

    const fs::path folder = fs::temp_directory_path() / ("korvane-review-level-walk-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / (std::string("report-") + c.profile + "-" + language + ".inf")).string();
    fs::remove(path);
    const std::size_t before = Sim().Requests().size();
    ClickControl(21001);
    WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() >= 2; }, "the save dialog");
    const std::vector<display_test::TopLevel> mapped = MappedWindows();
    ASSERT_GE(mapped.size(), 2u);
    TypeInto(mapped.back().window, path);
    PressKeyInto(mapped.back().window, "Return");
    WaitUntilIdle(before);
    WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() == 1; }, "the dialog closed");
    WaitUntilIdle();

    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.rfind(c.head, 0), 0u) << "the model's line first";
    for (const char* key : c.sections) EXPECT_NE(bytes.find(InFile(DictionaryText(key))), std::string::npos) << key;
    EXPECT_NE(bytes.find(InFile(DictionaryText("print59"))), std::string::npos) << "the last section";
    fs::remove_all(folder);
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ReviewLevelWalk,
    testing::Values(WalkCase{"73k5", "CN", "5C3D-73C5-010102-073C51", "H518 Information\r\n",
                             {"transmitter_information", "print_magnet_charac", "print_float2"}},
                    WalkCase{"73k5", "EN", "5C3D-73C5-010102-073C51", "H518 Information\r\n",
                             {"transmitter_information", "print_magnet_charac", "print_float2"}},
                    WalkCase{"floatflow", "CN", "5C3D-B716-070104-0B7601", "H6137 Information\r\n",
                             {"transmitter_information", "print_float_charac", "print_basic_set"}}),
    [](const testing::TestParamInfo<WalkCase>& info) {
        return std::string(info.param.profile == std::string("73k5") ? "Level" : "Flow") + info.param.language;
    });

}  // namespace review_level_walk_test
