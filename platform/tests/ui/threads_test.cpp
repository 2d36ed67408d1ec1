// Workers touch windows directly while the UI thread waits for them.
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/msgbox.h"
#include "ui_test_support.h"

namespace {

// Worker threads drive a dialog, its controls, a message box and a modal loop directly, while the
// UI thread waits in a way that still serves them. A test shows the dialog, starts its workers,
// waits, and reads what the handlers stored only once the workers are finished and the posted
// messages are delivered. Sent messages hand a result back to the worker, whereas posted ones need
// a later pump. Two further tests pin down the wait itself: how often it looks at its condition,
// when it gives up, and how a wake ends it.
constexpr int kState = 4001, kValue = 4002, kWrite = 4003, kList = 4004;
constexpr UINT WM_JOB_DONE = WM_USER + 257;
constexpr UINT WM_ASK = WM_USER + 10;

const DialogTemplate kTemplate{
    24000, 220, 120, WS_POPUP, "Worker",
    {
        {kState, ControlKind::Static, 10, 10, 100, 12, SS_LEFT, "offline"},
        {kValue, ControlKind::Edit, 10, 30, 100, 14, 0, ""},
        {kWrite, ControlKind::Button, 120, 30, 50, 14, BS_PUSHBUTTON, "Write"},
        {kList, ControlKind::ListBox, 10, 50, 100, 50, LBS_NOTIFY, ""},
    }};

class CWorkerDlg : public CDialog {
public:
    // One entry for each handled WM_JOB_DONE, in order of arrival, which is what the ordering test
    // relies on.
    std::vector<std::pair<WPARAM, LPARAM>> done;
    // Set by OnAsk to the thread that really ran the handler, so the test can compare it with its
    // own.
    std::thread::id handlerThread;
    CListBox list;
protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kList, list); }
    LRESULT OnJobDone(WPARAM w, LPARAM l) {
        done.emplace_back(w, l);
        return 0;
    }
    // Doubling the argument shows that it went in and the result came back: 21 sent gives 42.
    LRESULT OnAsk(WPARAM w, LPARAM) {
        handlerThread = std::this_thread::get_id();
        return static_cast<LRESULT>(w * 2);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CWorkerDlg, CDialog)
    ON_MESSAGE(WM_JOB_DONE, &CWorkerDlg::OnJobDone)
    ON_MESSAGE(WM_ASK, &CWorkerDlg::OnAsk)
END_MESSAGE_MAP()

using ThreadsTest = UiTest;

TEST_F(ThreadsTest, WorkerDrivesControlsAndAsksWhileTheUiThreadWaits) {
    uitest::MessageBoxRecorder boxes;
    // With No as the answer, the worker later posts 0 rather than 1 as the LPARAM.
    boxes.Answer(IDNO);
    CWorkerDlg dlg;
    ShowModeless(dlg, kTemplate);

    int answer = 0;
    std::string readBack;
    LRESULT asked = 0;
    CRect moved;
    // The lambda fills the locals above by reference; the test reads them only after the wait has
    // seen the thread end.
    HANDLE worker = CreateThread([&]() -> DWORD {
        // Everything a page's worker does with its dialog, called directly.
        dlg.SetDlgItemText(kState, "连接");
        CWnd* value = dlg.GetDlgItem(kValue);
        value->SetWindowText("12.500");
        value->MoveWindow(20, 40, 90, 20);
        value->GetWindowRect(&moved);
        // GetWindowRect gives screen coordinates, so they are converted before the comparison:
        // (20, 40) with a size of 90 x 20 becomes (20, 40, 110, 60).
        dlg.ScreenToClient(&moved);
        dlg.GetDlgItem(kWrite)->EnableWindow(FALSE);
        for (int address : {0, 5}) {
            const int line = dlg.list.AddString("地址" + std::to_string(address));
            dlg.list.SetItemData(line, static_cast<DWORD_PTR>(address));
        }
        answer = MessageBox(dlg.GetSafeHwnd(), "note_restore_backup", "note", MB_YESNO | MB_ICONEXCLAMATION);
        readBack = value->GetWindowText();
        asked = dlg.SendMessage(WM_ASK, 21, 0);
        // Posted, not sent: the worker can end before the handler has run.
        dlg.PostMessage(WM_JOB_DONE, 7, answer == IDYES ? 1 : 0);
        return 0;
    });
    ASSERT_NE(worker, nullptr);
    // The UI thread joins the worker, serving its calls meanwhile.
    ASSERT_EQ(WaitWithEvents(worker, 30000), WAIT_OBJECT_0);
    CloseHandle(worker);
    // Delivers the posted WM_JOB_DONE if the wait has not already done so; `done` is checked
    // below.
    PumpMessages();

    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(readBack, "12.500");
    EXPECT_EQ(asked, 42);
    EXPECT_EQ(dlg.handlerThread, std::this_thread::get_id());   // handlers run on the UI thread
    EXPECT_EQ(moved, CRect(20, 40, 110, 60));
    EXPECT_EQ(dlg.GetDlgItemText(kState), "连接");
    EXPECT_FALSE(dlg.GetDlgItem(kWrite)->IsWindowEnabled());
    EXPECT_EQ(dlg.list.GetCount(), 2);
    EXPECT_EQ(dlg.list.GetItemData(1), 5u);
    ASSERT_EQ(dlg.done.size(), 1u);
    EXPECT_EQ(dlg.done[0], (std::pair<WPARAM, LPARAM>(7, 0)));
    const auto requests = boxes.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, "note");
    EXPECT_EQ(requests[0].type, MB_YESNO | MB_ICONEXCLAMATION);
}

TEST_F(ThreadsTest, PostsFromManyThreadsArriveInOrderPerThread) {
    CWorkerDlg dlg;
    ShowModeless(dlg, kTemplate);
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> workers;
    std::atomic<int> running{kThreads};
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // WPARAM names the sending thread and LPARAM counts its posts, so the order can be
            // checked for each sender.
            for (int i = 0; i < kEach; ++i) ::PostMessage(dlg.GetSafeHwnd(), WM_JOB_DONE, static_cast<WPARAM>(t), i);
            // Counted down after the last post, so zero means that all 800 messages have been
            // posted.
            --running;
        });
    }
    ASSERT_TRUE(WaitWithEvents([&] { return running == 0; }, 30000));
    for (auto& w : workers) w.join();
    PumpMessages();
    ASSERT_EQ(dlg.done.size(), static_cast<std::size_t>(kThreads * kEach));
    // The index expected next from each thread. Threads may interleave freely, but after 0 and 1
    // from thread 2, a 3 from it would fail because next[2] is 2.
    std::vector<LPARAM> next(kThreads, 0);
    for (const auto& [thread, index] : dlg.done) {
        EXPECT_EQ(index, next[thread]);
        next[thread] = index + 1;
    }
}

// A wait sleeps between looks at its condition, on the UI thread (in the
// event loop) and off it alike: a condition no one announces is looked at
// every few milliseconds, not every one, and the deadline is kept to the
// millisecond.
TEST_F(ThreadsTest, AWaitSleepsBetweenLooksAndKeepsItsDeadline) {
    using Ms = std::chrono::milliseconds;
    struct Outcome {
        bool result;
        Ms took;
        int looks;
    };
    // The condition counts its own calls and stays false, since the count rises from zero, so only
    // the 300 ms limit can end the wait.
    const auto wait = [] {
        int looks = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool result = WaitWithEvents([&] { return ++looks < 0; }, 300);
        return Outcome{result, std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start), looks};
    };
    const Outcome onUi = wait();
    // launch::async forces a new thread; a deferred call would run inside get() on the UI thread
    // and measure the same case twice.
    const Outcome offUi = std::async(std::launch::async, wait).get();
    for (const auto& [where, o] : {std::pair{"UI thread", onUi}, std::pair{"another thread", offUi}}) {
        EXPECT_FALSE(o.result) << where;
        // duration_cast cuts off fractions, so a wait of 299.9 ms would count as 299 and fail.
        EXPECT_GE(o.took, Ms(300)) << where;
        // The allowance scales with the recheck interval: an interval of 5 ms, for example, would
        // permit 60 + 10 looks.
        EXPECT_LE(o.looks, 300 / kWaitRecheckMs + 10) << where;
    }
}

// A change announced with WakeWaitingThreads ends a wait without a limit.
TEST_F(ThreadsTest, AWakeEndsAWaitForWhatChanged) {
    std::atomic<bool> changed{false};
    std::thread changer([&] {
        // The change is stored before the wake, so a waiter that looks again because of the wake
        // finds it.
        changed = true;
        WakeWaitingThreads();
    });
    EXPECT_TRUE(WaitWithEvents([&] { return changed.load(); }));
    changer.join();
    std::atomic<bool> offChanged{false};
    auto off = std::async(std::launch::async, [&] { return WaitWithEvents([&] { return offChanged.load(); }); });
    offChanged = true;
    WakeWaitingThreads();
    EXPECT_TRUE(off.get());
}

TEST_F(ThreadsTest, WorkerCallsCompleteWhileAModalDialogRuns) {
    CWorkerDlg page;
    ShowModeless(page, kTemplate);
    const DialogTemplate modalTemplate{316, 120, 60, WS_POPUP | WS_CAPTION, "Poll",
                                       {{IDCANCEL, ControlKind::Button, 10, 10, 50, 14, BS_PUSHBUTTON, "Stop"}}};
    CDialog modal(modalTemplate);
    std::thread worker;
    // The worker is started from a posted call, so that the loop DoModal runs below is what picks
    // it up. That loop ends through the worker's EndDialog, so `worker` holds a started thread
    // when it is joined.
    PostToUiThread([&] {
        worker = std::thread([&] {
            // The worker updates the page and then ends the modal loop.
            for (int i = 0; i < 16; ++i) page.SetDlgItemText(kState, "address " + std::to_string(i));
            modal.EndDialog(IDCANCEL);
        });
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    worker.join();
    // The updates run from 0 to 15 in order, so the last one must be the text left standing.
    EXPECT_EQ(page.GetDlgItemText(kState), "address 15");
}

}  // namespace
