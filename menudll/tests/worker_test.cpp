// The library's worker helper: a worker that sets controls (which runs on
// the user-interface thread) is stopped and joined while that thread keeps
// serving; a send of the user-interface thread while a worker runs is
// caught by the send layer's check.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "controls.h"
#include "menu_page.h"
#include "platform/ui/app.h"
#include "platform/ui/test_tools.h"
#include "request.h"

namespace worker_test {

using namespace h7e2c;

std::atomic<int> sends{0};
int Command(int) {
    ++sends;
    return 1;
}
void Read(void* out) {
    std::memset(out, 0, 128);
    static_cast<std::uint8_t*>(out)[0] = 2;   // the status bytes only
}
int Set(unsigned count, const char*) { return static_cast<int>(count); }
int Address() { return 0; }
int Progress(int) { return 1; }

class H7E2CWorker : public testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        SetHostCallbacks(&Command, &Read, &Set, &Address, &Progress);
        ASSERT_TRUE(window_.Create(nullptr, "worker", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(edit_.Create(0, CRect(5, 5, 150, 25), &window_, 1));
    }
    void TearDown() override {
        SetHostCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
        window_.DestroyWindow();
    }
    CWnd window_;
    CEdit edit_;
};

TEST_F(H7E2CWorker, StopsAndJoinsWhileItsBodySetsAControl) {
    CWorker worker;
    std::atomic<int> passes{0};
    ASSERT_TRUE(worker.Start([&](CWorker& self) {
        while (!self.StopRequested()) {
            SendCmd(33, HartRequest(4));
            edit_.SetWindowText(std::to_string(passes.load()));   // waits for the user-interface thread
            ++passes;
            self.Pause(500);
        }
    }));
    EXPECT_FALSE(worker.Start([](CWorker&) {}));   // one body at a time
    ASSERT_TRUE(WaitWithEvents([&] { return passes.load() >= 1; }, 20000));
    worker.StopAndJoin();   // ends the pause at once; the body's last window call is served
    EXPECT_FALSE(worker.Running());
    const int before = passes.load();
    PumpMessages();
    EXPECT_EQ(passes.load(), before);
    worker.StopAndJoin();   // again: nothing to do
    // It starts again after a stop.
    ASSERT_TRUE(worker.Start([](CWorker& self) { self.Pause(100000); }));
    worker.StopAndJoin();
}

TEST_F(H7E2CWorker, TheUserInterfaceThreadSendsOnlyOnceTheWorkerIsStopped) {
    const int caught = UiSendsWhileWorkerRan();
    CWorker& monitor = MonitorWorker();
    std::atomic<bool> started{false};
    ASSERT_TRUE(monitor.Start([&](CWorker& self) {
        started = true;
        while (!self.StopRequested()) {
            SendCmd(33, HartRequest(4));
            self.Pause(20);
        }
    }));
    ASSERT_TRUE(WaitWithEvents([&] { return started.load(); }, 20000));
    // Out of order: the page sends while its worker runs.  Caught.
    SendCmd(38);
    EXPECT_EQ(UiSendsWhileWorkerRan(), caught + 1);
    // In the order the pages keep: stop first, then send.
    StopMonitorThread();
    EXPECT_FALSE(monitor.Running());
    const int sent = sends.load();
    EXPECT_EQ(SendCmd(38), 1);   // a command without decoder: the status bytes do
    EXPECT_EQ(sends.load(), sent + 1);
    EXPECT_EQ(UiSendsWhileWorkerRan(), caught + 1);
}

TEST_F(H7E2CWorker, HidingThePagesStopsTheMonitorBeforeTheOutputTestsAreLeft) {
    CWorker& monitor = MonitorWorker();
    std::atomic<bool> started{false};
    ASSERT_TRUE(monitor.Start([&](CWorker& self) {
        started = true;
        while (!self.StopRequested()) {
            SendCmd(33, HartRequest(4));
            self.Pause(500);
        }
    }));
    ASSERT_TRUE(WaitWithEvents([&] { return started.load(); }, 20000));
    // The D/A page's exit sends command 40: the monitor must be gone by then.
    bool monitorRanAtExit = true;
    int exits = 0;
    SetOutputTestExit([&] {
        monitorRanAtExit = monitor.Running();
        ++exits;
        SendCmd(40, HartRequest(4));
    });
    const int caught = UiSendsWhileWorkerRan();
    HideAllPages();   // what a tree click and TerminalDll run first
    EXPECT_FALSE(monitor.Running());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(monitorRanAtExit);
    EXPECT_EQ(UiSendsWhileWorkerRan(), caught);
    SetOutputTestExit({});
}

}  // namespace worker_test
