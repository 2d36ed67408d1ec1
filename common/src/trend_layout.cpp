/*
 * Works out where the axes, the plot and the points of a trend go, and shortens the texts beside
 * its scales. ComputeTrendLayout comes first, since TrendValueY and TrendPointX place a point by
 * its result. The label helpers count and cut UTF-8 characters, not bytes.
 */
#include "common/trend_layout.h"

#include "common/str_printf.h"

#include <algorithm>
#include <cmath>

namespace page {
namespace {

// In UTF-8 the bytes after a character's first have the bit pattern 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters of a UTF-8 text (a cut never splits one).
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

// The byte offset where character `index` starts (the size past the last).
std::size_t OffsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(text[i])) continue;
        if (seen == index) return i;
        ++seen;
    }
    return text.size();
}

}  // namespace

TrendLayout ComputeTrendLayout(const RECT& client) {
    using L = TrendLayout;
    TrendLayout out;
    out.plotWidth = client.right - 2 * (L::kSideMargin + L::kGap) - client.left;
    out.verticalStep = (client.bottom - L::kBottomMargin - L::kTopMargin - client.top) / L::kBands;
    // Both divisions round down: a plot 437 wide gives 437 / 5 = 87 and 87 / 20 = 4, so 100 steps
    // cover only 400 of it.
    out.horizontalStep = static_cast<std::uint16_t>((out.plotWidth / 5) / 20);

    const int axisBottom = client.bottom - L::kBottomMargin - client.top;
    out.leftAxis = {L::kSideMargin, L::kTopMargin, L::kSideMargin, axisBottom};
    out.plot = CRect(out.leftAxis.x1 + L::kGap, out.leftAxis.y1, client.right - L::kSideMargin - L::kGap - client.left,
                     out.leftAxis.y2);
    const int timeY = out.plot.bottom + L::kGap;
    out.bottomAxis = {out.plot.left, timeY, out.plot.right, timeY};
    const int rightX = out.plot.right + L::kGap;
    out.rightAxis = {rightX, out.plot.top, rightX, out.plot.bottom};
    return out;
}

std::optional<int> TrendValueY(double value, double lower, double upper, const TrendLayout& layout) {
    const double span = upper - lower;
    // Equal bounds would divide by zero, and two finite but huge bounds can still have an infinite
    // span.
    if (!std::isfinite(value) || !std::isfinite(lower) || !std::isfinite(upper) || !std::isfinite(span) || span == 0)
        return std::nullopt;
    // A value outside the bounds is held at most one band beyond the 0 % or 100 % line.
    const double percent = std::clamp((value - lower) / span * 100.0, -10.0, 110.0);
    const int step = layout.verticalStep;
    // With the plot's bottom at 380 and a step of 30, the 0 % line is at 350 and 50 % at 350 - 0.5
    // * 300 = 200.
    const double y = (layout.plot.bottom - step) - (percent / 100.0) * (10.0 * step);
    const int truncated = static_cast<int>(y);
    // In a very low window the plot's top can lie below its bottom; the min keeps the limits in
    // the order std::clamp requires.
    return std::clamp(truncated, std::min<int>(layout.plot.top, layout.plot.bottom), layout.plot.bottom);
}

int TrendPointX(std::size_t index, const TrendLayout& layout) {
    return layout.plot.left + static_cast<int>(index) * layout.horizontalStep;
}

std::string FormatScaleValue(double value) {
    if (!std::isfinite(value)) return "---";
    return StrPrintf("%.03f", value);
}

// Nine characters stay as they are; from ten on, the first eight are kept and marked:
// "1234567.000" becomes "1234567.~".
std::string CutScaleLabel(std::string_view text) {
    if (CharacterCount(text) <= 9) return std::string(text);
    return std::string(text.substr(0, OffsetOfCharacter(text, 8))) + "~";
}

std::string DropLastCharacter(std::string_view text) {
    if (text.empty()) return {};
    // Steps back over continuation bytes to the last character's first byte, so the cut removes it
    // whole.
    std::size_t end = text.size() - 1;
    while (end > 0 && IsContinuation(text[end])) --end;
    return std::string(text.substr(0, end));
}

}  // namespace page
