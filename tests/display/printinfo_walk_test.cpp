// The verification record page as its user sees it: opened from the B711's
// tree, the range read and shown, three points collected on the up travel,
// the print preview opened and closed, and the page still answering after.
#include "display_harness.h"

#include "sim/b711_process_values.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace printinfo_walk {

using display_test::ProgramOnDisplay;
using display_test::WindowMap;

constexpr int kRange = 19076;
constexpr int kPointsList = 19018;
constexpr int kPrint = 19054;
constexpr int kRead = 19053;
constexpr int kUpErrors[] = {19148, 19149, 19150};
constexpr int kCollectUp[] = {19000, 19001, 19002};
constexpr int kHeaders[] = {19011, 19050, 19059, 19140, 19066, 19073, 19090, 19147, 19154};

bool PreviewShown(const WindowMap& map) {
    for (const auto& w : map.windows)
        if (w.title == "Print Preview") return true;
    return false;
}

class PrintInfoWalk : public ProgramOnDisplay {};

TEST_F(PrintInfoWalk, CollectThePointsAndPreviewTheRecord) {
    Start({.profile = "b711", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_print_info"));
    WaitForText(kRange, "0.000 ~ 100.000  kPa");
    ChooseComboEntry(kPointsList, "3");

    // 0, 50 and 100 %: the loop current 4 mA over the span plus 0.008 mA.
    const float pressures[] = {0.0f, 50.0f, 100.0f};
    for (int k = 0; k < 3; ++k) {
        Sim().ModifyState(0, [&](sim::DeviceState& s) {
            sim::b711::SetProcessValues(s, pressures[k], 4.008f + 0.16f * pressures[k]);
        });
        ClickControl(kCollectUp[k]);
        WaitForText(kUpErrors[k], "0.050");
    }
    Screenshot("printinfo_collected");
    ExpectNoTextCut();
    // The grid's column headers show whole ("Actual Pressure", not "al Pressure").
    ExpectWholeTexts([](const display_test::Control& c) {
        return c.kind == "edit" && std::find(std::begin(kHeaders), std::end(kHeaders), c.id) != std::end(kHeaders);
    });

    ClickControl(kPrint);
    const WindowMap shown = WaitForMap(PreviewShown, "the print preview");
    Screenshot("printinfo_preview");
    unsigned long preview = 0;
    for (const auto& w : shown.windows)
        if (w.title == "Print Preview") preview = w.window;
    std::optional<display_test::Control> close;
    for (const auto& c : shown.controls)
        if (c.window == preview && c.kind == "button" && c.text == "Close") close = c;
    ASSERT_TRUE(close.has_value()) << shown.Describe();
    ClickAt(close->rect.CentreX(), close->rect.CentreY());
    WaitForMap([](const WindowMap& m) { return !PreviewShown(m); }, "the preview closed");

    // The page still reads.
    Sim().ModifyState(0, [](sim::DeviceState& s) {
        auto& pv = sim::MutableRecord(s, "pv", 17);
        pv[3] = 0x43;   // upper range value 200.0
        pv[4] = 0x48;
        pv[5] = 0;
        pv[6] = 0;
    });
    ClickControl(kRead);
    WaitForText(kRange, "0.000 ~ 200.000  kPa");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace printinfo_walk
