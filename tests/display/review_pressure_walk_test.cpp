// The B711 pressure transmitter's review page as its user sees it: opened
// from the tree, read, its report saved through the save dialog, and the
// file holding the dictionary's texts of the program's language down to its
// last section.
#include "display_harness.h"

#include "platform/core.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace review_pressure_walk_test {

using display_test::ProgramOnDisplay;
namespace fs = std::filesystem;

// A dictionary text as the report writes it: GBK, each line break CR LF.
std::string InFile(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    return Utf8ToGbk(text);
}

class ReviewPressureWalk : public ProgramOnDisplay, public testing::WithParamInterface<const char*> {};

TEST_P(ReviewPressureWalk, ReviewPage04ReadsAndSavesItsReport) {
    const std::string language = GetParam();
    Start({.profile = "b711", .language = language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_review"));
    WaitForText(21003, "5C3D-B711-040302-0B7110");
    WaitForText(21015, "0.000 ~ 100.000 kPa");
    Screenshot("review_pressure_entered_" + language);
    ExpectNoTextCut();

    const fs::path folder = fs::temp_directory_path() / ("korvane-review-pressure-walk-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / ("report-" + language + ".inf")).string();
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
    EXPECT_EQ(bytes.rfind(InFile(DictionaryText("hart_transmitter")), 0), 0u) << "the title first";
    for (const char* key : {"basic_information", "print36", "print52", "print56", "print59", "print63", "print68"})
        EXPECT_NE(bytes.find(InFile(DictionaryText(key))), std::string::npos) << key;
    EXPECT_NE(bytes.find(InFile(DictionaryText("print69"))), std::string::npos) << "the zero trim's line ends it";
    fs::remove_all(folder);
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReviewPressureWalk, testing::Values("CN", "EN"));

}  // namespace review_pressure_walk_test
