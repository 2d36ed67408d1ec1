// Geometry and texts of the monitor trend graph, recomputed from the client
// rectangle at every paint, and where a value lands on the plot.  Values
// that cannot be placed (not a number, infinite, or on a scale whose limits
// are equal or not numbers) get no position: the graph leaves them out.
#pragma once

#include "platform/ui/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace page {

struct TrendLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TrendLayout {
    static constexpr int kGap = 10;          // axis to plot, plot bottom to time axis
    static constexpr int kSideMargin = 70;   // each scale column
    static constexpr int kTopMargin = 10;
    static constexpr int kBottomMargin = 40;
    static constexpr int kBands = 12;        // value bands of the plot height

    TrendLine leftAxis;
    CRect plot;
    TrendLine rightAxis;
    TrendLine bottomAxis;
    int plotWidth = 0;
    int verticalStep = 0;            // height of one band
    std::uint16_t horizontalStep = 0;   // pixels between two points
};

TrendLayout ComputeTrendLayout(const RECT& client);

// The y of `value` on a scale from `lower` (0 %, one band above the plot
// bottom) to `upper` (100 %, eleven bands above it); the percentage is
// limited to -10 .. 110 and the y to the plot.
std::optional<int> TrendValueY(double value, double lower, double upper, const TrendLayout& layout);
// The x of the point at `index`.
int TrendPointX(std::size_t index, const TrendLayout& layout);

// A scale value as its label shows it: "%.03f", "---" when not finite.
std::string FormatScaleValue(double value);
// A label longer than nine characters is cut to eight and a tilde.
std::string CutScaleLabel(std::string_view text);
// The text without its last character (whole UTF-8 sequences).
std::string DropLastCharacter(std::string_view text);

}  // namespace page
