// The trend graphs' window-free rules: trimming, layout, where values land,
// scale labels, the variants table and the strip chart's storage and scrolling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "common/multi_line_graph.h"
#include "common/trend_history.h"
#include "common/trend_layout.h"
#include "common/trend_variants.h"

namespace page {
namespace {

// Not-a-number never compares equal, even to itself, so results that may be NaN are checked with
// std::isnan below, not with EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The small whole numbers are exact as floats, so after a trim the first and last values tell
// which positions survived, and they can be compared without a tolerance.
std::vector<float> Counting(int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1.0f);   // values 1..n: a value is its position
    return v;
}

TEST(TrendHistoryTest, A101stValueIsAppendedAndThe102ndTrimsTheOldest20) {
    std::vector<float> history = Counting(100);
    EXPECT_FALSE(AppendTrimmed(history, 101));
    EXPECT_EQ(history.size(), 101u);
    // The history is at its limit of 101, so this push first drops the oldest 20, leaving 21..101
    // (81 values), and then appends 102: 82 values in all, with 101 at index 80.
    EXPECT_TRUE(AppendTrimmed(history, 102));
    ASSERT_EQ(history.size(), 82u);
    EXPECT_EQ(history.front(), 21);
    EXPECT_EQ(history[80], 101);
    EXPECT_EQ(history.back(), 102);
    // Never more than 101.
    for (int i = 0; i < 500; ++i) AppendTrimmed(history, 0);
    // From 82 values, 19 pushes fill the history to 101 and the twentieth trims it back to 82, so
    // the size moves between those two however long the run is.
    EXPECT_LE(history.size(), kTrendHistoryLimit);
}

// The return value of Push reports a trim. The first series holds 101 values and is cut to 82,
// while the second just grows from 50 to 51; the two sizes may therefore differ.
TEST(TrendHistoryTest, EachSeriesIsTrimmedOnItsOwn) {
    TrendData data;
    for (int i = 0; i < 101; ++i) data.Push(TrendSeries::First, 12);
    for (int i = 0; i < 50; ++i) data.Push(TrendSeries::Second, 1);
    EXPECT_TRUE(data.Push(TrendSeries::First, 12));
    EXPECT_FALSE(data.Push(TrendSeries::Second, 1));
    EXPECT_EQ(data.Size(TrendSeries::First), 82u);
    EXPECT_EQ(data.Size(TrendSeries::Second), 51u);
    // No scale until the page gives one.
    EXPECT_TRUE(std::isnan(data.Copy().lower));
    data.SetScale("kPa", 0, 100);
    // Clearing drops the values but keeps the unit and the limits, so a page may set its scale
    // before it empties the histories, as well as after.
    data.Clear();
    const TrendData::Snapshot s = data.Copy();
    EXPECT_TRUE(s.first.empty() && s.second.empty());
    EXPECT_EQ(s.unit, "kPa");
    EXPECT_EQ(s.upper, 100);
}

// The plot is 600 wide, 100 steps of 6, and 240 high, 12 steps of 20. A full history has indexes 0
// to 100, so its last point lies at 80 + 100 * 6 = 680, the right edge.
TEST(TrendLayoutTest, TheMonitorPagesSizeLaysOutAsDrawn) {
    const TrendLayout l = ComputeTrendLayout(CRect(0, 0, 760, 290));
    EXPECT_EQ(l.plotWidth, 600);
    EXPECT_EQ(l.verticalStep, 20);
    EXPECT_EQ(l.horizontalStep, 6);
    EXPECT_EQ(l.leftAxis.x1, 70);
    EXPECT_EQ(l.leftAxis.y1, 10);
    EXPECT_EQ(l.leftAxis.y2, 250);
    EXPECT_EQ(l.plot, CRect(80, 10, 680, 250));
    EXPECT_EQ(l.bottomAxis.y1, 260);
    EXPECT_EQ(l.rightAxis.x1, 690);
    EXPECT_EQ(TrendPointX(100, l), 680);   // a full history spans the plot
}

TEST(TrendLayoutTest, ValuesLandOnTheirLinesLimitedToTheBand) {
    const TrendLayout l = ComputeTrendLayout(CRect(0, 0, 760, 290));
    struct Case {
        double value, lower, upper;
        std::optional<int> y;
    };
    // In this layout y = 230 - 200 * (value - lower) / (upper - lower), with the fraction held
    // between -0.1 and 1.1. For 2 on 4..20 the fraction is -0.125, held at -0.1, which gives 250.
    // For 95 on 100..0 it is -5 / -100 = 0.05, which gives 220.
    const Case cases[] = {
        {0, 0, 100, 230},       // 0 %: line 11
        {100, 0, 100, 30},      // 100 %: line 1
        {50, 0, 100, 130},      // 50 %: line 6
        {4, 4, 20, 230},        // loop current 4 mA
        {20, 4, 20, 30},        // 20 mA
        {2, 4, 20, 250},        // -12.5 % limited to -10 %: the plot bottom
        {22, 4, 20, 10},        // 112.5 % limited to 110 %: the plot top
        {-1e30, 0, 100, 250},   // far outside: still inside the band
        {95, 100, 0, 220},      // a falling scale works too
        // Nothing to place: equal limits, values or limits not numbers.
        {5, 7, 7, std::nullopt},
        {kNaN, 0, 100, std::nullopt},
        {kInf, 0, 100, std::nullopt},
        {-kInf, 0, 100, std::nullopt},
        {5, kNaN, 100, std::nullopt},
        {5, 0, kInf, std::nullopt},
        {5, -3e38, 3e38, 130},   // a span beyond the float range is a double
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrendValueY(c.value, c.lower, c.upper, l), c.y) << c.value << " on " << c.lower << ".." << c.upper;
}

// A usable value on a usable scale must give a row even when the client area is empty or smaller
// than the margins. Only the lower bound of the plot is checked, since such a plot has no sensible
// height.
TEST(TrendLayoutTest, TinyWindowsStillLayOutWithoutFaults) {
    for (const CRect& client : {CRect(0, 0, 0, 0), CRect(0, 0, 10, 10), CRect(0, 0, 100, 40)}) {
        const TrendLayout l = ComputeTrendLayout(client);
        const auto y = TrendValueY(50, 0, 100, l);
        ASSERT_TRUE(y);
        EXPECT_LE(*y, l.plot.bottom);
    }
}

TEST(TrendLayoutTest, ScaleLabels) {
    // Three decimals are shown. Neighbouring floats near 12345 lie about 0.001 apart, so the
    // stored value still prints as 12345.678.
    EXPECT_EQ(FormatScaleValue(12345.678f), "12345.678");
    EXPECT_EQ(FormatScaleValue(0), "0.000");
    EXPECT_EQ(FormatScaleValue(kNaN), "---");
    EXPECT_EQ(FormatScaleValue(-kInf), "---");
    // Nine characters fit. A longer label keeps its first eight and ends in "~", so the reader
    // sees that it was cut: the ten characters of "123456.789" become "123456.7~".
    EXPECT_EQ(CutScaleLabel("12345.678"), "12345.678");
    EXPECT_EQ(CutScaleLabel("123456.789"), "123456.7~");
    EXPECT_EQ(CutScaleLabel("kPa"), "kPa");
    // Characters, not bytes: a Chinese unit is cut between characters.
    EXPECT_EQ(CutScaleLabel("一二三四五六七八九十"), "一二三四五六七八~");
    EXPECT_EQ(CutScaleLabel("一二三四五六七八九"), "一二三四五六七八九");
    EXPECT_EQ(DropLastCharacter("kPa"), "kP");
    EXPECT_EQ(DropLastCharacter("米水柱"), "米水");
    EXPECT_EQ(DropLastCharacter(""), "");
}

TEST(TrendVariantTest, EachMonitorPageHasItsForm) {
    struct Case {
        const char* page;
        TrendPushForm push;
        TrendCaptions captions;
        unsigned delay;
        bool aligns;
    };
    const Case cases[] = {
        {"MonitorPage01", TrendPushForm::Staged, TrendCaptions::ByLanguage, 300, false},
        {"MonitorPage02", TrendPushForm::Immediate, TrendCaptions::ByLanguage, 0, false},
        {"MonitorPage05", TrendPushForm::Staged, TrendCaptions::ByLanguage, 300, false},
        {"MonitorPage08", TrendPushForm::Immediate, TrendCaptions::AlwaysChinese, 0, false},
        {"MonitorPage09", TrendPushForm::Staged, TrendCaptions::ByLanguage, 200, true},
        {"MonitorPage10", TrendPushForm::Immediate, TrendCaptions::AlwaysChinese, 0, false},
        {"MonitorPage11", TrendPushForm::Immediate, TrendCaptions::ByLanguage, 0, false},
        {"SomethingElse", TrendPushForm::Immediate, TrendCaptions::ByLanguage, 0, false},
    };
    for (const Case& c : cases) {
        // A page name that the table does not hold gets the immediate push with captions by
        // language, as the last row checks.
        const TrendGraphVariant& v = TrendVariantOf(c.page);
        EXPECT_EQ(v.push, c.push) << c.page;
        EXPECT_EQ(v.captions, c.captions) << c.page;
        EXPECT_EQ(v.secondDelayMs, c.delay) << c.page;
        EXPECT_EQ(v.alignsOnTrim, c.aligns) << c.page;
        // In every row here the form that aligns on a trim is the one whose appends do not
        // repaint, so the table needs no column of its own for this.
        EXPECT_EQ(v.appendRepaints, !c.aligns) << c.page;
    }
}

// The value is limited to the range and then stored as its distance from the lower end: 4 on
// 2.24..21.44 becomes 1.76. On 0..100 a value at or below the lower end is stored as 0.6, not 0.
TEST(StripChartRulesTest, PushLimitsToTheRangeAndStoresAboveTheMinimum) {
    EXPECT_FLOAT_EQ(StripStoredValue(150, 0, 100), 100);
    EXPECT_FLOAT_EQ(StripStoredValue(-5, 0, 100), 0.6f);
    EXPECT_FLOAT_EQ(StripStoredValue(42, 0, 100), 42);
    EXPECT_FLOAT_EQ(StripStoredValue(4, 2.24f, 21.44f), 1.76f);
    EXPECT_FLOAT_EQ(StripStoredValue(kInf, 0, 100), 100);
    EXPECT_FLOAT_EQ(StripStoredValue(-kInf, 0, 100), 0.6f);
    EXPECT_TRUE(std::isnan(StripStoredValue(kNaN, 0, 100)));   // kept as a gap
    EXPECT_FLOAT_EQ(StripStoredValue(9, 5, 5), 0);              // equal limits: no division here
}

// The width is divided by the interval, rounded up, and 2 is added: 300 / 2 + 2 = 152, and 301
// gives 151 + 2 = 153. A negative width or an interval of 0 falls back to 1, so nothing divides by
// zero.
TEST(StripChartRulesTest, VisiblePointCount) {
    EXPECT_EQ(VisiblePointCount(300, 2), 152);
    EXPECT_EQ(VisiblePointCount(301, 2), 153);
    EXPECT_EQ(VisiblePointCount(0, 2), 2);
    EXPECT_EQ(VisiblePointCount(-7, 2), 1);
    EXPECT_EQ(VisiblePointCount(300, 0), 1);
}

TEST(StripChartRulesTest, GridScrollsOneIntervalPerPushOnceFull) {
    int offset = 0;
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) {
        // With 152 values for 152 visible points the grid moves one interval of 2 to the left.
        // Past a whole cell of 15 the offset wraps: -14 - 2 = -16 becomes -1, so the grid lines
        // keep their spacing.
        offset = ScrolledGridOffset(offset, 2, 152, 152, 15);
        seen.push_back(offset);
    }
    EXPECT_EQ(seen, (std::vector<int>{-2, -4, -6, -8, -10, -12, -14, -1, -3}));
    EXPECT_EQ(ScrolledGridOffset(-4, 2, 100, 152, 15), -4);   // not full yet
    EXPECT_EQ(ScrolledGridOffset(-4, 2, 100, -1, 15), -4);    // not laid out yet
    // The number of intervals is values - visible + 1, here 155 - 152 + 1 = 4, so several pushes
    // between two updates move the grid as far as single ones would.
    EXPECT_EQ(ScrolledGridOffset(0, 2, 155, 152, 15), -8);    // four behind: four intervals
}

TEST(StripChartRulesTest, LinesArePaddedToTheLongestAndTrimmedBelowTheVisibleCount) {
    std::vector<PushGraphLine> lines(3);
    lines[0].values = Counting(200);
    lines[2].values = {5};
    // All three lines are brought to the longest length, 200, and then cut to one less than the
    // visible count. The first keeps its newest 151 values, 50 to 200.
    ASSERT_TRUE(PadAndTrimLines(lines, 152));
    for (const PushGraphLine& line : lines) EXPECT_EQ(line.values.size(), 151u);
    EXPECT_EQ(lines[0].values.front(), 50);
    EXPECT_EQ(lines[0].values.back(), 200);
    EXPECT_EQ(lines[1].values.front(), 0);   // an empty line gets one 0, repeated
    EXPECT_EQ(lines[2].values.back(), 5);

    // A visible count of 1 is refused, since cutting below it would leave no value at all.
    EXPECT_FALSE(PadAndTrimLines(lines, 1));
}

// Each non-zero component moves by 40 up and down, held within 0..255: 250 gives 255 and 210, and
// 20 gives 60 and 0. A zero component stays 0, so a pure green bar keeps a pure green frame.
TEST(StripChartRulesTest, BarFramesLightenAndDarkenNonZeroComponents) {
    EXPECT_EQ(BarFrameColors(0x00FF00), std::make_pair(COLORREF{0x00FF00}, RGB(0, 215, 0)));
    EXPECT_EQ(BarFrameColors(RGB(100, 0, 250)), std::make_pair(RGB(140, 0, 255), RGB(60, 0, 210)));
    EXPECT_EQ(BarFrameColors(RGB(20, 30, 0)), std::make_pair(RGB(60, 70, 0), RGB(0, 0, 0)));
}

}  // namespace
}  // namespace page
