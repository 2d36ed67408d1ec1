// The trend graphs as windows: placed over their placeholders, fed with
// sequences of pushes and rendered to PNG files (under KORVANE_TEST_OUTPUT,
// folder trend/), with pixels checked where the values must land.
#include <cmath>
#include <limits>
#include <string>

#include "common/multi_line_graph.h"
#include "common/trend_graph.h"
#include "platform/ui/gdi.h"
#include "ui_fixture.h"

namespace page {
namespace {

constexpr int kStrip1 = 19161, kStrip2 = 19162, kStrip3 = 19163;
constexpr COLORREF kBackground = RGB(28, 28, 49);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 50, 50);

const DialogTemplate kMonitorPage{
    24000, 540, 240, WS_POPUP, "Monitor",
    {{C2DPushGraph::kPlaceholderId, ControlKind::Static, 5, 5, 100, 50, SS_LEFT, ""}}};

const DialogTemplate kStripPage{
    19160, 540, 400, WS_POPUP, "Strip charts",
    {
        {kStrip1, ControlKind::Static, 5, 5, 500, 140, SS_LEFT, ""},
        {kStrip2, ControlKind::Static, 5, 155, 500, 140, SS_LEFT, ""},
        {kStrip3, ControlKind::Static, 5, 305, 200, 80, SS_LEFT, ""},
    }};

using TrendRenderTest = UiFixture;

// As the monitor pages set the graph up: the placeholder at 760 x 290
// pixels, the graph over it with a sizing frame.
void PlaceGraph(CDialog& page, C2DPushGraph& graph) {
    CWnd* placeholder = page.GetDlgItem(C2DPushGraph::kPlaceholderId);
    ASSERT_NE(placeholder, nullptr);
    placeholder->MoveWindow(10, 10, 760, 290);
    ASSERT_TRUE(graph.CreateFromStatic(C2DPushGraph::kPlaceholderId, &page));
    graph.ModifyStyle(0, WS_THICKFRAME);
    graph.Redraw();
}

// A polling run: a loop current and a primary variable that wander.
void PushRun(C2DPushGraph& graph, int cycles, bool both) {
    for (int i = 0; i < cycles; ++i) {
        const float current = 12.0f + 7.0f * std::sin(i * 0.11f);
        const float pv = 50.0f + 45.0f * std::cos(i * 0.07f);
        if (both && graph.Histories().first.size() >= kTrendHistoryLimit) {
            graph.PushBothSeries(current, pv);
        } else {
            graph.PushFirstSeries(current);
            graph.PushSecondSeries(pv);
        }
    }
}

// Whether any pixel of `area` has `color`, from one rendering of the window.
bool AnyPixel(CWnd* window, const CRect& area, COLORREF color) {
    const std::string path = uitest::OutputPath("trend/scan.png");
    if (!uitest::RenderToPng(window, path)) return false;
    CBitmap image;
    if (!image.LoadFromFile(path.c_str())) return false;
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* previous = memory.SelectObject(&image);
    bool found = false;
    for (int x = area.left; x < area.right && !found; ++x)
        for (int y = area.top; y < area.bottom && !found; ++y) found = memory.GetPixel(x, y) == color;
    memory.SelectObject(previous);
    return found;
}

TEST_F(TrendRenderTest, ImmediateGraphDrawsBothSeriesWhereTheirValuesLie) {
    CDialog page;
    ShowModeless(page, kMonitorPage);
    C2DPushGraph graph;
    PlaceGraph(page, graph);
    EXPECT_EQ(page.GetDlgItem(C2DPushGraph::kPlaceholderId), &graph);
    CRect client;
    graph.GetClientRect(&client);
    const TrendLayout layout = ComputeTrendLayout(client);

    graph.SetScale("kPa", 0, 100);
    graph.ClearHistories();
    for (int i = 0; i < 10; ++i) {
        graph.PushFirstSeries(12);    // 50 %
        graph.PushSecondSeries(75);   // 75 %
    }
    const int x = layout.plot.left + layout.horizontalStep / 2;
    EXPECT_EQ(uitest::PixelAt(&graph, CPoint(x, *TrendValueY(12, 4, 20, layout))), kGreen);
    EXPECT_EQ(uitest::PixelAt(&graph, CPoint(x, *TrendValueY(75, 0, 100, layout))), kRed);
    EXPECT_EQ(uitest::PixelAt(&graph, CPoint(layout.plot.left + 3, layout.plot.top + 3)), kBackground);

    graph.ClearHistories();
    PushRun(graph, 110, true);   // past the limit: trimmed on the way
    EXPECT_LE(graph.Histories().first.size(), kTrendHistoryLimit);
    EXPECT_TRUE(uitest::RenderToPng(&graph, uitest::OutputPath("trend/immediate_en.png")));
}

TEST_F(TrendRenderTest, CaptionsFollowTheLanguageOrStayChinese) {
    CDialog page;
    ShowModeless(page, kMonitorPage);
    C2DPushGraph byLanguage;
    byLanguage.SetLanguageSource([] { return std::string("CN"); });
    PlaceGraph(page, byLanguage);
    byLanguage.SetScale("米水柱", -20, 12345.678f);
    PushRun(byLanguage, 60, false);
    EXPECT_TRUE(uitest::RenderToPng(&byLanguage, uitest::OutputPath("trend/immediate_cn.png")));
    byLanguage.DestroyWindow();

    CDialog other;
    ShowModeless(other, kMonitorPage);
    C2DPushGraph chinese(kChineseCaptionTrend);
    chinese.SetLanguageSource([] { return std::string("EN"); });   // not asked
    PlaceGraph(other, chinese);
    chinese.SetScale("kPa", 0, 123456.789f);
    PushRun(chinese, 70, false);
    EXPECT_TRUE(uitest::RenderToPng(&chinese, uitest::OutputPath("trend/always_chinese.png")));
}

TEST_F(TrendRenderTest, ValuesThatCannotBePlacedAreLeftOut) {
    CDialog page;
    ShowModeless(page, kMonitorPage);
    C2DPushGraph graph;
    PlaceGraph(page, graph);
    CRect client;
    graph.GetClientRect(&client);
    const TrendLayout layout = ComputeTrendLayout(client);
    const CRect plot(layout.plot.left + 1, layout.plot.top + 1, layout.plot.left + 120, layout.plot.bottom);

    // No scale yet: the second series has nothing to be drawn against.
    for (int i = 0; i < 20; ++i) graph.PushSecondSeries(50);
    EXPECT_FALSE(AnyPixel(&graph, plot, kRed));
    // Equal limits: still nothing, and nothing divides by zero.
    graph.SetScale("kPa", 7, 7);
    graph.Redraw();
    EXPECT_FALSE(AnyPixel(&graph, plot, kRed));
    // Not-a-number and infinite values break the line; the others are drawn.
    graph.ClearHistories();
    graph.SetScale("kPa", 0, 100);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {50.f, 50.f, nan, inf, -inf, 50.f, 50.f}) {
        graph.PushSecondSeries(v);
        graph.PushFirstSeries(v == 50.f ? 12.f : v);
    }
    EXPECT_TRUE(AnyPixel(&graph, plot, kRed));
    const int y = *TrendValueY(50, 0, 100, layout);
    EXPECT_EQ(uitest::PixelAt(&graph, CPoint(TrendPointX(0, layout) + 2, y)), kRed);
    EXPECT_NE(uitest::PixelAt(&graph, CPoint(TrendPointX(2, layout) + 2, y)), kRed);   // the gap
    EXPECT_EQ(uitest::PixelAt(&graph, CPoint(TrendPointX(5, layout) + 2, y)), kRed);
    graph.SetScale("kPa", nan, inf);   // labels show "---"
    EXPECT_TRUE(uitest::RenderToPng(&graph, uitest::OutputPath("trend/unplaceable_values.png")));
}

TEST_F(TrendRenderTest, CreateFromStaticNeedsAParentAndAPlaceholder) {
    C2DPushGraph graph;
    EXPECT_FALSE(graph.CreateFromStatic(C2DPushGraph::kPlaceholderId, nullptr));
    EXPECT_EQ(graph.GetSafeHwnd(), nullptr);
    CDialog page;
    ShowModeless(page, kMonitorPage);
    EXPECT_FALSE(graph.CreateFromStatic(4711, &page));
    EXPECT_EQ(graph.GetSafeHwnd(), nullptr);
    // Sizing restyles the parent until the next paint.
    PlaceGraph(page, graph);
    RECT r{0, 0, 700, 280};
    graph.SendMessage(WM_SIZING, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_TRUE(page.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_TRUE(graph.GetStyle() & WS_CLIPSIBLINGS);
    graph.Redraw();
    EXPECT_FALSE(page.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_FALSE(graph.GetStyle() & WS_CLIPSIBLINGS);
}

TEST_F(TrendRenderTest, StagedPushAppendsTheSecondValueAfterTheFirst) {
    CDialog page;
    ShowModeless(page, kMonitorPage);
    C2DPushGraph graph(TrendVariantOf("MonitorPage05"));
    PlaceGraph(page, graph);
    graph.SetScale("kPa", 0, 100);

    // The timers are delivered by hand, so nothing here depends on timing.
    EXPECT_TRUE(graph.StartTimer(12, 40));
    EXPECT_TRUE(graph.IsStaging());
    EXPECT_TRUE(graph.StartTimer(13, 41));   // dropped: one pair at a time
    graph.SendMessage(WM_TIMER, kStagedFirstTimer);
    EXPECT_EQ(graph.Histories().first, std::vector<float>{12});
    EXPECT_TRUE(graph.Histories().second.empty());
    EXPECT_TRUE(graph.IsStaging());
    graph.SendMessage(WM_TIMER, kStagedSecondTimer);
    EXPECT_EQ(graph.Histories().second, std::vector<float>{40});
    EXPECT_FALSE(graph.IsStaging());

    // Full histories: the first is trimmed at the first timer, the second at the second.
    for (int i = 1; i < 101; ++i) graph.PushBothSeries(12, 40);
    graph.StartTimer(14, 42);
    graph.SendMessage(WM_TIMER, kStagedFirstTimer);
    EXPECT_EQ(graph.Histories().first.size(), 82u);
    EXPECT_EQ(graph.Histories().second.size(), 101u);
    graph.SendMessage(WM_TIMER, kStagedSecondTimer);
    EXPECT_EQ(graph.Histories().second.size(), 82u);

    // And with the real timers: both values arrive, in order.
    graph.ClearHistories();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(graph.StartTimer(10.0f + i, 20.0f + 10 * i));
        ASSERT_TRUE(WaitWithEvents([&] { return !graph.IsStaging(); }, 10000));
    }
    EXPECT_EQ(graph.Histories().first, (std::vector<float>{10, 11, 12, 13, 14}));
    EXPECT_EQ(graph.Histories().second, (std::vector<float>{20, 30, 40, 50, 60}));
    EXPECT_TRUE(uitest::RenderToPng(&graph, uitest::OutputPath("trend/staged.png")));
}

TEST_F(TrendRenderTest, AlignedStagedPushTrimsBothHistoriesInOneStep) {
    CDialog page;
    ShowModeless(page, kMonitorPage);
    C2DPushGraph graph(TrendVariantOf("MonitorPage09"));
    PlaceGraph(page, graph);
    graph.SetScale("m3/h", 0, 50);
    for (int i = 0; i < 101; ++i) {
        graph.PushFirstSeries(4 + i * 0.16f);
        graph.PushSecondSeries(i * 0.5f);
    }
    graph.StartTimer(20, 50);
    graph.SendMessage(WM_TIMER, kStagedFirstTimer);
    EXPECT_EQ(graph.Histories().first.size(), 82u);
    EXPECT_EQ(graph.Histories().second.size(), 82u);
    EXPECT_EQ(graph.Histories().second.back(), 50);
    EXPECT_FALSE(graph.IsStaging());   // the next pair is taken at once
    EXPECT_TRUE(graph.StartTimer(20, 50));
    EXPECT_TRUE(graph.IsStaging());
    graph.SendMessage(WM_TIMER, kStagedFirstTimer);
    EXPECT_EQ(graph.Histories().first.size(), 83u);
    EXPECT_EQ(graph.Histories().second.size(), 82u);   // its value follows at the second timer
    graph.SendMessage(WM_TIMER, kStagedSecondTimer);
    EXPECT_EQ(graph.Histories().second.size(), 83u);
    EXPECT_TRUE(uitest::RenderToPng(&graph, uitest::OutputPath("trend/staged_aligned.png")));
}

// ---------------------------------------------------------------------------
// The strip chart of the device menu library's monitor.

TEST_F(TrendRenderTest, StripChartsAsTheMonitorDialogSetsThemUp) {
    CDialog dialog;
    ShowModeless(dialog, kStripPage);
    CMultiLineGraph percent, current;
    ASSERT_TRUE(percent.CreateFromStatic(kStrip1, &dialog));
    percent.ModifyStyle(0, WS_THICKFRAME);
    ASSERT_TRUE(percent.AddLine(0, 0x00FF00));
    percent.SetGridSize(20);
    percent.SetShowGrid(true);
    percent.SetRange(0, 100);
    percent.SetShowLabels(true);
    percent.SetAxisLabels("P", "", "V");
    percent.Update();

    ASSERT_TRUE(current.CreateFromStatic(kStrip2, &dialog));
    current.ModifyStyle(0, WS_THICKFRAME);
    current.AddLine(0, 0x00FF00);
    current.SetGridSize(20);
    current.SetShowGrid(true);
    current.SetTopLabel(" 20mA");
    current.SetBottomLabel(" 4mA");
    current.SetShowLabels(true);
    current.SetRange(2.24f, 21.44f);
    current.SetAxisLabels("C", "u", "r");
    current.Update();

    percent.ClearLine(0);
    current.ClearLine(0);
    // Updates every few pushes keep the test quick; the grid catches up at each.
    bool scrolled = false;
    for (int i = 0; i < 450; ++i) {
        ASSERT_TRUE(percent.Push(50 + 40 * std::sin(i * 0.05f), 0));
        ASSERT_TRUE(current.Push(12 + 9 * std::sin(i * 0.03f), 0));   // beyond both ends at times
        if (i % 5 == 4) {
            percent.Update();
            current.Update();
            scrolled = scrolled || percent.GridOffset() != 0;
        }
    }
    EXPECT_EQ(percent.Push(1, 7), FALSE);   // no such line
    const int visible = percent.VisibleCount();
    ASSERT_GT(visible, 1);
    EXPECT_LT(percent.FindLine(0)->values.size(), static_cast<std::size_t>(visible) + 1);
    EXPECT_TRUE(scrolled);
    EXPECT_LE(percent.GridOffset(), 0);
    EXPECT_GT(percent.GridOffset(), -20);
    EXPECT_TRUE(uitest::RenderToPng(&percent, uitest::OutputPath("trend/strip_percent.png")));
    EXPECT_TRUE(uitest::RenderToPng(&current, uitest::OutputPath("trend/strip_current.png")));
    EXPECT_TRUE(uitest::RenderToPng(&dialog, uitest::OutputPath("trend/strip_dialog.png")));
}

TEST_F(TrendRenderTest, StripChartLinesBarsAndTheirPlaces) {
    CDialog dialog;
    ShowModeless(dialog, kStripPage);
    CMultiLineGraph chart;
    ASSERT_TRUE(chart.CreateFromStatic(kStrip3, &dialog));
    CRect client;
    chart.GetClientRect(&client);
    const int h = client.Height();
    chart.AddLine(1, RGB(0, 128, 255));
    chart.AddLine(2, 0x00FF00);
    ASSERT_TRUE(chart.SetBarMode(1, true));
    EXPECT_FALSE(chart.SetBarMode(9, true));
    chart.SetGridSize(1);
    EXPECT_EQ(chart.GridSize(), 3);
    chart.SetGridSize(15);
    chart.SetShowGrid(true);
    for (int i = 0; i < 40; ++i) {
        chart.Push(static_cast<float>(i % 10) * 10, 1);
        chart.Push(50, 2);
        chart.Update();
    }
    // A line at 50 % lies on the middle row; the bars rise from the bottom.
    EXPECT_EQ(uitest::PixelAt(&chart, CPoint(11, h - h / 2)), kGreen);
    EXPECT_EQ(chart.VisibleCount(), VisiblePointCount(client.Width(), 2));
    EXPECT_TRUE(uitest::RenderToPng(&chart, uitest::OutputPath("trend/strip_bars.png")));

    // Equal limits: the lines are not drawn, nothing divides by zero.
    chart.SetRange(5, 5);
    chart.Push(5, 2);
    chart.Update();
    EXPECT_NE(uitest::PixelAt(&chart, CPoint(11, h - h / 2)), kGreen);
    // An id no line has: nothing changes.
    chart.ClearLine(99);
    EXPECT_FALSE(chart.FindLine(99));
    chart.ClearLine(2);
    EXPECT_TRUE(chart.FindLine(2)->values.empty());
}

}  // namespace
}  // namespace page
