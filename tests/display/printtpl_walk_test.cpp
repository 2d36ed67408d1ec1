// The template record page as its user sees it: opened from the B711r07's
// tree, a record filled on the general form (points spread and collected),
// evaluated, and written into the shipped general report template through
// the real file dialogs; the values are found in the written .docx.  The
// second tab is shown too.  The page's texts are fixed Chinese, so one
// language serves.
#include "display_harness.h"

#include "printinfo/report_docx.h"
#include "sim/b711_process_values.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace printtpl_walk {

using display_test::ProgramOnDisplay;
using display_test::WindowMap;
namespace fs = std::filesystem;

constexpr int kRangeField = 1008;
constexpr int kTabs = 9209;
constexpr int kTypeList = 1160, kGroupsList = 1154, kPointsList = 1159;
constexpr int kSpread = 1166, kCompute = 1147, kChooseTemplate = 1165, kOutputReport = 1145;
constexpr int kAllowedError = 1131, kAllowedHysteresis = 1134, kCompany = 1002;
constexpr int kMeasuredError = 1132, kConclusion = 1129, kForm1Heading = 9095;

class PrintTemplateWalk : public ProgramOnDisplay {
protected:
    // Answers the file dialog that `button` opens with `path`.
    void ThroughFileDialog(int button, const std::string& path) {
        ClickControl(button);
        WaitForMap([](const WindowMap& m) { return m.windows.size() >= 2; }, "the file dialog");
        const std::vector<display_test::TopLevel> mapped = MappedWindows();
        ASSERT_GE(mapped.size(), 2u);
        TypeInto(mapped.back().window, path);
        PressKeyInto(mapped.back().window, "Return");
        WaitForMap([](const WindowMap& m) { return m.windows.size() == 1; }, "the dialog closed");
        WaitUntilIdle();
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(PrintTemplateWalk, FillEvaluateAndWriteTheReport) {
    Start({.profile = "b711r07", .language = "CN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_print_info"));
    WaitForText(kRangeField, "0.000 ~ 100.000 kPa");
    ChooseComboEntry(kTypeList, "压力值");
    ChooseComboEntry(kGroupsList, "1");
    ChooseComboEntry(kPointsList, "2");
    ClickControl(kSpread);
    WaitForText(1030, "100.000");

    struct Point {
        int button, field;
        float pressure;
        const char* shown;
    };
    const Point points[] = {{9000, 1039, 0.01f, "0.010000"},
                            {9010, 1049, -0.01f, "-0.010000"},
                            {9001, 1040, 100.02f, "100.019997"},
                            {9011, 1050, 99.99f, "99.989998"}};
    for (const Point& p : points) {
        Sim().ModifyState(0, [&](sim::DeviceState& s) { sim::b711::SetProcessValues(s, p.pressure, 12.0f); });
        ClickControl(p.button);
        WaitForText(p.field, p.shown);
    }
    Retype(kAllowedError, "0.05");
    Retype(kAllowedHysteresis, "0.05");
    Retype(kCompany, "ACME");
    ClickControl(kCompute);
    WaitForText(kConclusion, "合格");
    WaitForText(kMeasuredError, "0.020000");
    Screenshot("printtpl_general_tab");

    const std::string general = (fs::path(KORVANE_PROGRAM).parent_path() / "Template" / "通用模板.docx").string();
    const std::string before = Bytes(general);
    ThroughFileDialog(kChooseTemplate, general);
    const fs::path folder = fs::temp_directory_path() / ("korvane-printtpl-walk-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string out = (folder / "report.docx").string();
    ThroughFileDialog(kOutputReport, out);

    const printinfo::DocxText text = printinfo::ReadDocxFile(out);
    ASSERT_TRUE(text.ok) << text.error;
    std::string all;
    for (const std::string& p : text.paragraphs) all += p + "\n";
    for (const char* value : {"ACME", "0.05 kPa", "0.020000 kPa", "合格", "100.019997", "-0.010000"})
        EXPECT_NE(all.find(value), std::string::npos) << value << " in\n" << all;
    EXPECT_EQ(Bytes(general), before) << "the template never changes";
    fs::remove_all(folder);

    // The second tab: form 1 in place of the general form.
    const display_test::Control tabs = WaitForControl(kTabs);
    ClickAt(tabs.rect.x + 100, tabs.rect.y + 10);
    WaitForMap([](const WindowMap& m) { for (const auto& c : m.controls)
            if (c.id == kForm1Heading) return true;
        return false; }, "form 1 shown");
    Screenshot("printtpl_form1_tab");
    ExpectNoTextCut();
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace printtpl_walk
