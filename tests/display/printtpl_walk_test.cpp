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
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace printtpl_walk {

using display_test::ProgramOnDisplay;
using display_test::WindowMap;
namespace fs = std::filesystem;

constexpr int kRangeField = 1008;
constexpr int kTabs = 9209;
constexpr int kTypeList = 1160, kGroupsList = 1154, kPointsList = 1159;
constexpr int kSpread = 1166, kCompute = 1147, kChooseTemplate = 1165, kOutputReport = 1145;
constexpr int kAllowedError = 1131, kAllowedHysteresis = 1134, kCompany = 1002;
constexpr int kClassDisplay = 9162;
constexpr int kMeasuredError = 1132, kConclusion = 1129, kForm1Heading = 9095;

class PrintTemplateWalk : public ProgramOnDisplay {
protected:
    // Opens the list of combo box `id` and clicks `entry`.  The form's lists
    // start without a selection, so the open list lies over the box itself,
    // where the toolkit may take the first click as the end of the click
    // that opened it; a user then clicks again, and so does the walk.
    void Choose(int id, const std::string& entry) {
        ClickControl(id);
        std::optional<display_test::Control> item;
        WaitForMap(
            [&](const WindowMap& m) {
                item.reset();
                for (const auto& c : m.controls)
                    if (!item && c.kind == "item" && c.id == 0 && c.text == entry && !c.visible.Empty()) item = c;
                return item.has_value();
            },
            "the open list of " + std::to_string(id));
        if (!item) return;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            ClickAt(item->visible.CentreX(), item->visible.CentreY());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < deadline) {
                if (Shows(Map(), id, entry)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            LogRepeat("clicked \"" + entry + "\" in the list of " + std::to_string(id) + " again");
        }
        WaitForText(id, entry);
    }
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
    // At the size a user gives the frame on a 1440 x 1080 screen the page
    // fits its view across, and what it shows is whole and apart: the user
    // guide under the tabs, the grid's headings each over its column.
    void ExpectLaidOut() {
        ExpectNoSidewaysScroll();
        ExpectNoTextCut();
        ExpectNoOverlap(
            [](const display_test::Control& c) { return c.kind == "static" && c.id >= 1000 && !c.text.empty(); });
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(PrintTemplateWalk, FillEvaluateAndWriteTheReport) {
    Start({.profile = "b711r07", .language = "CN", .screenWidth = 1440, .screenHeight = 1080});
    ConnectByClicking();
    ResizeFrame(1400, 1000);
    ClickTreeItem(DictionaryText("menu_page_print_info"));
    WaitForText(kRangeField, "0.000 ~ 100.000 kPa");
    ExpectLaidOut();
    Choose(kTypeList, "压力值");
    Choose(kGroupsList, "1");
    Choose(kPointsList, "2");
    ClickControl(kSpread);
    WaitForText(1030, "100.000");

    struct Point {
        int button, field;
        float pressure;
        const char* shown;
    };
    // Values a float holds exactly, so the texts are known.
    const Point points[] = {{9000, 1039, 0.5f, "0.500000"},
                            {9010, 1049, -0.25f, "-0.250000"},
                            {9001, 1040, 100.75f, "100.750000"},
                            {9011, 1050, 99.5f, "99.500000"}};
    for (const Point& p : points) {
        Sim().ModifyState(0, [&](sim::DeviceState& s) { sim::b711::SetProcessValues(s, p.pressure, 12.0f); });
        ClickControl(p.button);
        WaitForText(p.field, p.shown);
    }
    Retype(kAllowedError, "1");
    Retype(kAllowedHysteresis, "2");
    Retype(kCompany, "ACME");
    ClickControl(kCompute);
    WaitForText(kConclusion, "合格");
    WaitForText(kMeasuredError, "0.750000");
    WaitForText(kClassDisplay, "1.0 级");
    Screenshot("printtpl_general_tab");

    // The shipped general template, copied to a path the walk can type
    // (the X keyboard types no Chinese).
    const fs::path folder = fs::temp_directory_path() / ("korvane-printtpl-walk-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string general = (folder / "general.docx").string();
    fs::copy_file(fs::path(KORVANE_PROGRAM).parent_path() / "Template" / "通用模板.docx", general,
                  fs::copy_options::overwrite_existing);
    const std::string before = Bytes(general);
    ThroughFileDialog(kChooseTemplate, general);
    const std::string out = (folder / "report.docx").string();
    ThroughFileDialog(kOutputReport, out);

    const printinfo::DocxText text = printinfo::ReadDocxFile(out);
    ASSERT_TRUE(text.ok) << text.error;
    std::string all;
    for (const std::string& p : text.paragraphs) all += p + "\n";
    for (const char* value : {"ACME", "1 kPa", "0.750000 kPa", "1.250000 kPa", "合格", "100.750000", "-0.250000"})
        EXPECT_NE(all.find(value), std::string::npos) << value << " in\n" << all;
    EXPECT_EQ(Bytes(general), before) << "the template never changes";
    fs::remove_all(folder);

    // The second tab: form 1 in place of the general form.
    // Writing the report scrolled the view down; back up to the tabs.
    const display_test::Control area = WaitForControl(kTabs);
    WheelAt(area.visible.CentreX(), area.visible.CentreY(), 4, 15);
    WaitForMap(
        [](const WindowMap& m) {
            for (const auto& c : m.controls)
                if (c.id == kTabs && c.rect.y >= c.visible.y) return true;
            return false;
        },
        "the tabs in view");
    const display_test::Control tabs = WaitForControl(kTabs);
    // The wheel over the row of tabs, which has not the focus, chooses no
    // other form: it scrolls the view, as anywhere else on the page.
    WheelAt(tabs.rect.x + 40, tabs.rect.y + 10, 5);
    const WindowMap turned = WaitForMap(
        [&](const WindowMap& m) {
            for (const auto& c : m.controls)
                if (c.id == kForm1Heading || (c.id == kTabs && c.rect.y != tabs.rect.y)) return true;
            return false;
        },
        "the wheel over the tabs taken");
    EXPECT_FALSE(turned.Find(kForm1Heading, {}).has_value()) << "the wheel chose the second form";
    WheelAt(tabs.visible.CentreX(), tabs.visible.CentreY(), 4, 2);
    WaitForMap(
        [&](const WindowMap& m) {
            for (const auto& c : m.controls)
                if (c.id == kTabs && c.rect.y == tabs.rect.y) return true;
            return false;
        },
        "the tabs back in view");
    const display_test::Control row = WaitForControl(kTabs);
    ClickAt(row.rect.x + 100, row.rect.y + 10);
    WaitForMap([](const WindowMap& m) { for (const auto& c : m.controls)
            if (c.id == kForm1Heading) return true;
        return false; }, "form 1 shown");
    Screenshot("printtpl_form1_tab");
    ExpectLaidOut();
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace printtpl_walk
