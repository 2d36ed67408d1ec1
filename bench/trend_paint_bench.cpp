// One repaint of a trend graph with a full history, through the real paint
// path (invalidate and update now: the off-screen bitmap, every scale, grid
// and label, both series, the copy to the window), on Qt's offscreen platform.
//   BM_MonitorGraphRepaint      the monitor pages' graph, 760 x 290 pixels,
//                               101 values in each series
//   BM_MonitorGraphPushRepaint  one PushBothSeries on that full graph
//                               (trim, append, repaint), as each polling cycle does
//   BM_StripChartRepaint/n      the strip chart, 760 x 290, labels and grid,
//                               n full lines (as many values as fit the plot)
// Goal of each: a repaint within one frame of a 60 Hz display, so that a
// polling cycle's repaint never holds up the page.

#include "bench_main.h"

#include <cmath>
#include <cstdlib>

#include "common/multi_line_graph.h"
#include "common/trend_graph.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/test_tools.h"

namespace {

constexpr char kGoal[] = "goal: at most 16667 us";

const DialogTemplate kPage{
    24000, 540, 240, WS_POPUP, "Bench",
    {{24005, ControlKind::Static, 5, 5, 100, 50, SS_LEFT, ""}}};

struct Page {
    CDialog dialog;
    Page() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureTestApplication();
        dialog.Create(kPage, nullptr);
        dialog.ShowWindow(SW_SHOW);
        dialog.GetDlgItem(24005)->MoveWindow(10, 10, 760, 290);
        PumpMessages();
    }
};

void FillMonitor(page::C2DPushGraph& graph) {
    graph.SetScale("kPa", 0, 100);
    for (int i = 0; i < 101; ++i) {
        graph.PushFirstSeries(12 + 7 * std::sin(i * 0.1f));
        graph.PushSecondSeries(50 + 45 * std::cos(i * 0.1f));
    }
}

void BM_MonitorGraphRepaint(benchmark::State& state) {
    Page page;
    page::C2DPushGraph graph;
    graph.CreateFromStatic(24005, &page.dialog);
    FillMonitor(graph);
    for (auto _ : state) graph.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    state.SetLabel(kGoal);
}
BENCHMARK(BM_MonitorGraphRepaint)->Unit(benchmark::kMicrosecond);

void BM_MonitorGraphPushRepaint(benchmark::State& state) {
    Page page;
    page::C2DPushGraph graph;
    graph.CreateFromStatic(24005, &page.dialog);
    FillMonitor(graph);
    int i = 0;
    for (auto _ : state) {
        ++i;
        graph.PushBothSeries(12 + 7 * std::sin(i * 0.1f), 50 + 45 * std::cos(i * 0.1f));
    }
    state.SetLabel(kGoal);
}
BENCHMARK(BM_MonitorGraphPushRepaint)->Unit(benchmark::kMicrosecond);

void BM_StripChartRepaint(benchmark::State& state) {
    Page page;
    page::CMultiLineGraph chart;
    chart.CreateFromStatic(24005, &page.dialog);
    chart.SetShowGrid(true);
    chart.SetShowLabels(true);
    chart.SetAxisLabels("P", "", "V");
    const int lines = static_cast<int>(state.range(0));
    for (int l = 0; l < lines; ++l) chart.AddLine(static_cast<UINT>(l), RGB(0, 255 - 40 * l, 40 * l));
    for (int i = 0; i < 400; ++i) {
        for (int l = 0; l < lines; ++l) chart.Push(50 + 40 * std::sin(i * 0.05f + l), static_cast<UINT>(l));
        chart.Update();
    }
    for (auto _ : state) chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    state.counters["points"] = static_cast<double>(chart.FindLine(0)->values.size());
    state.SetLabel(kGoal);
}
BENCHMARK(BM_StripChartRepaint)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

KORVANE_BENCHMARK_MAIN("trend_paint_bench")
