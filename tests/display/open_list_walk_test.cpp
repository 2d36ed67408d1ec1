// The open drop-down list of a page draws every character of its entries:
// on InformationPage02 (B712 flow transmitter, Chinese) the medium
// temperature list's "0℃以下" shows its ℃, which the Chinese face maps to a
// blank glyph, drawn from a face that has it, as the closed box does.
#include "display_harness.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace open_list_walk_test {

using display_test::Control;
using display_test::ProgramOnDisplay;
using display_test::WindowMap;

constexpr int kMediumTemperature = 8049, kInfoWrite = 8037;

// The widest run of blank columns between the first and the last column
// with ink (pixels far from the entry's background colour).
int WidestGapInText(const display_test::Pixels& p) {
    std::map<unsigned, int> counts;
    for (unsigned c : p.rgb) ++counts[c];
    const unsigned background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    const auto far = [background](unsigned c) {
        const int d = std::abs(static_cast<int>((c >> 16) & 0xFF) - static_cast<int>((background >> 16) & 0xFF)) +
                      std::abs(static_cast<int>((c >> 8) & 0xFF) - static_cast<int>((background >> 8) & 0xFF)) +
                      std::abs(static_cast<int>(c & 0xFF) - static_cast<int>(background & 0xFF));
        return d > 150;
    };
    int first = -1, last = -1, widest = 0, gap = 0;
    for (int x = 0; x < p.w; ++x) {
        bool ink = false;
        for (int y = 0; y < p.h && !ink; ++y) ink = far(p.At(x, y));
        if (!ink) {
            ++gap;
            continue;
        }
        if (first >= 0) widest = std::max(widest, gap);
        if (first < 0) first = x;
        last = x;
        gap = 0;
    }
    return first < 0 || first == last ? -1 : widest;
}

class OpenListWalk : public ProgramOnDisplay {};

TEST_F(OpenListWalk, TheDegreeSignShowsInTheOpenListOfInformationPage02) {
    Start({.profile = "b712", .language = "CN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_device_information"));
    WaitForControl(kInfoWrite);
    WaitUntilIdle();
    const std::string entry = "0℃以下";
    ClickControl(kMediumTemperature);
    const WindowMap open = WaitForMap([&](const WindowMap& m) {
        return std::any_of(m.controls.begin(), m.controls.end(), [&](const Control& c) {
            return c.kind == "item" && c.id == 0 && c.text == entry && !c.visible.Empty();
        });
    }, "the open list's entry " + entry);
    const std::optional<Control> item = open.FindText(entry, "item");
    ASSERT_TRUE(item);
    // Drawn blank, ℃ leaves a gap a character wide between "0" and "以".
    const int gap = WidestGapInText(PixelsAt(item->visible));
    Screenshot("medium-temperature-open");
    EXPECT_GE(gap, 0) << "no text drawn in the entry";
    EXPECT_LT(gap, item->visible.h / 3) << "a blank the width of a character inside \"" << entry << "\"";
    ClickAt(item->visible.CentreX(), item->visible.CentreY());
    WaitForText(kMediumTemperature, entry);
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace open_list_walk_test
