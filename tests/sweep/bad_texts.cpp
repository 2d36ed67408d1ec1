/*
 * Makes bad texts for number and packed fields and types them into an edit, for both sweeps.
 */
#include "bad_texts.h"

#include "platform/ui/test_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sweep {

std::string JustPast(const std::optional<page::ValueBounds>& bounds, bool integer) {
    // The lowest float is about -3.4e38, so this lies below it.
    if (!bounds) return "-4e38";
    const page::ValueBounds b = *bounds;
    const bool above = b.high < std::numeric_limits<float>::max();
    const double edge = above ? b.high : b.low;
    if (integer) return std::to_string(static_cast<std::int64_t>(above ? edge + 1 : edge - 1));
    // The step grows with the edge, yet an edge of 0 still moves: 600 goes to 600.6, 0 to 0.001.
    const double step = std::max(std::fabs(edge) * 1e-3, 1e-3);
    return page::BoundText(above ? edge + step : edge - step);
}

std::vector<std::string> BadPackedTexts(std::size_t characters) {
    std::string past;
    // The <= adds the one character too many: 8 gives the nine letters ABCDEFGHI.
    for (std::size_t i = 0; i <= characters; ++i) past.push_back(static_cast<char>('A' + i % 26));
    return {"\xE4\xB8\xAD\xE6\x96\x87", "\xEF\xBD\x81\xEF\xBD\x82", past};   // 中文, ａｂ
}

void TypeAsUser(CWnd* edit, const std::string& text) {
    edit->SetWindowText("");
    if (!text.empty()) {
        uitest::TypeText(edit, text);
        return;
    }
    uitest::TypeText(edit, "0");
    uitest::PressKey(edit, VK_BACK);
}

}  // namespace sweep
