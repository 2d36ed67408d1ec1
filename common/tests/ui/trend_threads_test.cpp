// Polling workers push into the graphs and drive bound controls while the UI
// thread paints them, for the pushes' own redraws and for reasons of its own.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "common/ddl_controls.h"
#include "common/device_data.h"
#include "common/multi_line_graph.h"
#include "common/trend_graph.h"
#include "ui_fixture.h"

namespace page {
namespace {

constexpr int kStrip = 19161, kEdit = 1001;

const DialogTemplate kPage{
    24000, 540, 320, WS_POPUP, "Monitor",
    {
        {C2DPushGraph::kPlaceholderId, ControlKind::Static, 5, 5, 100, 50, SS_LEFT, ""},
        {kStrip, ControlKind::Static, 5, 220, 300, 60, SS_LEFT, ""},
        {kEdit, ControlKind::Edit, 320, 220, 80, 14, 0, ""},
    }};

// The edit gets its window through the data exchange, so the reader worker can use it only after
// the dialog has been created.
class CMonitorDlg : public CDialog {
public:
    CDDLEdit value;
protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kEdit, value); }
};

using TrendThreadsTest = UiFixture;

TEST_F(TrendThreadsTest, WorkersPushWhileTheUiThreadPaints) {
    CMonitorDlg page;
    ShowModeless(page, kPage);
    // The placeholder must have its final size before CreateFromStatic, because the graph is
    // placed over it.
    page.GetDlgItem(C2DPushGraph::kPlaceholderId)->MoveWindow(10, 10, 760, 290);
    C2DPushGraph graph;
    ASSERT_TRUE(graph.CreateFromStatic(C2DPushGraph::kPlaceholderId, &page));
    CMultiLineGraph strip;
    ASSERT_TRUE(strip.CreateFromStatic(kStrip, &page));
    strip.AddLine(0, 0x00FF00);
    strip.AddLine(1, 0x0000FF);
    strip.SetShowGrid(true);
    strip.SetShowLabels(true);
    strip.SetRange(0, 100);

    CDeviceData table;
    std::atomic<int> finished{0};
    constexpr int kCycles = 150;

    // The immediate-push monitor page's polling worker.
    std::thread monitor([&] {
        // The limits are set before the first push, since the second series cannot be drawn
        // without a scale.
        graph.SetScale("kPa", 0, 100);
        graph.ClearHistories();
        for (int i = 0; i < kCycles; ++i) {
            const float current = 12 + 8 * std::sin(i * 0.1f);
            const float pv = 50 + 50 * std::cos(i * 0.1f);
            // Both branches add one value to each series per cycle, so the two histories end at
            // the same size, which is checked after the run.
            if (graph.Histories().first.size() >= kTrendHistoryLimit) {
                graph.PushBothSeries(current, pv);
            } else {
                graph.PushFirstSeries(current);
                graph.PushSecondSeries(pv);
            }
            // This runs at cycles 0, 50 and 100, so the last upper limit is 100 + 2 * 100 = 300.
            if (i % 50 == 0) graph.SetScale("kPa", 0, 100 + 2 * i);
        }
        ++finished;
    });
    // The device menu library's monitor worker.
    std::thread menu([&] {
        for (int i = 0; i < kCycles; ++i) {
            strip.Push(50 + 50 * std::sin(i * 0.2f), 0);
            strip.Push(static_cast<float>(i % 100), 1);
            strip.Update();
        }
        ++finished;
    });
    // A page worker showing values and reading the user's edits.
    std::thread reader([&] {
        for (int i = 0; i < kCycles; ++i) {
            {
                // The lock covers only the store and is released at the end of the block, so this
                // worker does not hold the table while it calls into a control of the UI thread.
                const auto lock = table.Lock();
                const std::uint8_t bytes[] = {0x41, 0x48, 0x00, static_cast<std::uint8_t>(i)};
                table.PvValue.StoreFloat(bytes);
            }
            page.value.ShowVariable(table.PvValue, &table);
            if (page.value.UserChanged.load() == 0) (void)page.value.GetFloat();
        }
        ++finished;
    });

    // Meanwhile the UI thread repaints for reasons of its own.
    int ownPaints = 0;
    // The condition runs on the UI thread while events are handled. Invalidate with UpdateWindow
    // paints at once, so the paints fall between and during the workers' pushes.
    const bool done = WaitWithEvents(
        [&] {
            graph.Invalidate(FALSE);
            graph.UpdateWindow();
            strip.Invalidate(FALSE);
            strip.UpdateWindow();
            ++ownPaints;
            return finished.load() == 3;
        },
        120000);
    // The workers are joined before the assertion: a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the process. They also use this function's
    // local variables.
    monitor.join();
    menu.join();
    reader.join();
    ASSERT_TRUE(done);
    EXPECT_GT(ownPaints, 0);

    const TrendData::Snapshot s = graph.Histories();
    EXPECT_LE(s.first.size(), kTrendHistoryLimit);
    EXPECT_EQ(s.first.size(), s.second.size());
    EXPECT_EQ(s.upper, 300);
    // An update cuts the lines to fewer values than the visible count, and this worker's last call
    // was an update.
    EXPECT_LT(strip.FindLine(1)->values.size(), static_cast<std::size_t>(strip.VisibleCount()));
    // Values shown by the program must not count as edits by the user.
    EXPECT_EQ(page.value.UserChanged.load(), 0);
    EXPECT_TRUE(uitest::RenderToPng(&page, uitest::OutputPath("trend/threads_page.png")));
}

}  // namespace
}  // namespace page
