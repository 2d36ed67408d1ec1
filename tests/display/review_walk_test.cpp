// The multi-parameter flow transmitter's review page as its user sees it:
// opened from the tree, read, its report saved through the save dialog, and
// the file holding the dictionary's texts of the program's language.
#include "display_harness.h"

#include "platform/core.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using display_test::ProgramOnDisplay;
namespace fs = std::filesystem;

// A dictionary text (as the program shows it) as the report writes it: GBK,
// each line break as CR LF.
std::string InFile(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    return Utf8ToGbk(text);
}

class ReviewWalk : public ProgramOnDisplay, public testing::WithParamInterface<const char*> {};

TEST_P(ReviewWalk, ReviewPage02ReadsAndSavesItsReport) {
    const std::string language = GetParam();
    Start({.profile = "multivar", .language = language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_review"));
    WaitForText(21003, "5C3D-B715-010101-0B7501");
    // The walk's program copy writes its own config.ini, without device names.
    WaitForText(21004, DictionaryText("unknown"));
    Screenshot("review_entered_" + language);
    ExpectNoTextCut();

    const fs::path folder = fs::temp_directory_path() / ("korvane-review-walk-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / ("report-" + language + ".inf")).string();
    fs::remove(path);
    const std::size_t before = Sim().Requests().size();
    ClickControl(21001);
    WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() >= 2; },
                                   "the save dialog");
    const std::vector<display_test::TopLevel> mapped = MappedWindows();
    ASSERT_GE(mapped.size(), 2u);
    TypeInto(mapped.back().window, path);
    PressKeyInto(mapped.back().window, "Return");   // the dialog takes the typed name
    // The last request of the report is the multi-parameter settings' last read.
    WaitUntilIdle(before);
    WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() == 1; }, "the dialog closed");
    WaitUntilIdle();

    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.rfind(InFile(DictionaryText("hart_transmitter")), 0), 0u) << "the title first";
    for (const char* key : {"basic_information", "print52", "print56"})
        EXPECT_NE(bytes.find(InFile(DictionaryText(key))), std::string::npos) << key;
    EXPECT_NE(bytes.find(Utf8ToGbk("\r\n---多参量参数设置---\r\n")), std::string::npos) << "the last section";
    fs::remove_all(folder);
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReviewWalk, testing::Values("CN", "EN"));

}  // namespace
