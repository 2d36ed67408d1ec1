// The UI thread's queue of calls from other threads.  The queue is guarded by
// a mutex of its own (not only Qt's event queue), so that every hand-over
// between threads is an ordinary lock the thread checker understands; a Qt
// event only wakes the UI thread to drain it.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "ui_thread.h"

namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable changed;   // a task was queued, or a wake (wakes WaitWithEvents)
    std::deque<std::function<void()>> tasks;
    bool wakePending = false;
    std::uint64_t wakes = 0;           // counts WakeWaitingThreads calls
};
Queue& TheQueue() {
    static Queue* queue = new Queue;   // outlives every thread that may post
    return *queue;
}

QObject* g_waker = nullptr;

}  // namespace

namespace ui_detail {

// Runs every queued task; a task queued while draining runs in this round too.
void DrainTasks() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(TheQueue().mutex);
            if (TheQueue().tasks.empty()) return;
            task = std::move(TheQueue().tasks.front());
            TheQueue().tasks.pop_front();
        }
        task();
    }
}

}  // namespace ui_detail

// Wakes the UI thread to drain the queue.  It is invoked by name, so that the
// queued call is made entirely inside Qt and this thread's only hand-over to
// the UI thread is the queue's own lock.
class Waker : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void Drain() {
        {
            std::lock_guard lock(TheQueue().mutex);
            TheQueue().wakePending = false;
        }
        ui_detail::DrainTasks();
    }
};

namespace ui_detail {
// The waker belongs to the application's thread whichever thread first needs
// it, so an application made without UiApplication works as well.
void InstallUiThreadQueue() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto* app = QCoreApplication::instance();
        auto* waker = new Waker;   // lives until exit
        if (app && waker->thread() != app->thread()) waker->moveToThread(app->thread());
        std::lock_guard lock(TheQueue().mutex);
        g_waker = waker;
    });
}
}  // namespace ui_detail

bool HasUiThread() { return QCoreApplication::instance() != nullptr; }

bool IsUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void PostToUiThread(std::function<void()> task) {
    bool wake = false;
    {
        std::lock_guard lock(TheQueue().mutex);
        TheQueue().tasks.push_back(std::move(task));
        if (!TheQueue().wakePending) {
            TheQueue().wakePending = true;
            wake = true;
        }
    }
    TheQueue().changed.notify_all();
    if (!wake || !QCoreApplication::instance()) return;
    ui_detail::InstallUiThreadQueue();
    QObject* waker = nullptr;
    {
        std::lock_guard lock(TheQueue().mutex);
        waker = g_waker;
    }
    QMetaObject::invokeMethod(waker, "Drain", Qt::QueuedConnection);
}

void RunOnUiThread(const std::function<void()>& task) {
    if (IsUiThread() || !HasUiThread()) {
        task();
        return;
    }
    struct Completion {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        std::exception_ptr error;
    } completion;
    PostToUiThread([&] {
        std::exception_ptr error;
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(completion.mutex);
        completion.error = error;
        completion.done = true;
        completion.cv.notify_all();
    });
    std::unique_lock lock(completion.mutex);
    completion.cv.wait(lock, [&] { return completion.done; });
    if (completion.error) std::rethrow_exception(completion.error);
}

void PumpMessages() {
    if (!IsUiThread()) return;
    ui_detail::DrainTasks();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

using WaitClock = std::chrono::steady_clock;

// A condition whose change no one announces with WakeWaitingThreads (a lock
// another thread gives back) is still looked at this often.
constexpr auto kRecheck = std::chrono::milliseconds(kWaitRecheckMs);

std::uint64_t WakesSoFar() {
    std::lock_guard lock(TheQueue().mutex);
    return TheQueue().wakes;
}

// Off the UI thread nothing needs serving: sleep on the queue's condition
// until a wake after the `seen` ones, or `until`.
void SleepUntilWoken(std::uint64_t seen, WaitClock::time_point until) {
    std::unique_lock lock(TheQueue().mutex);
    TheQueue().changed.wait_until(lock, until, [seen] { return TheQueue().wakes != seen; });
}

// On the UI thread: block in the event loop until an event arrives (input,
// a posted message, a cross-thread call or a wake, which all post one) or
// `until` passes, then handle what came.
void WaitForEventsUntil(WaitClock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - WaitClock::now()).count();
    if (left <= 0) return;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(static_cast<int>(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

bool WaitWithEvents(const std::function<bool()>& done, DWORD milliseconds) {
    const auto start = WaitClock::now();
    const bool bounded = milliseconds != INFINITE;
    const auto end = start + std::chrono::milliseconds(bounded ? milliseconds : 0);
    const bool onUi = IsUiThread();
    for (;;) {
        if (onUi) PumpMessages();
        // Counted before the look, so that a wake during it is not slept through.
        const std::uint64_t seen = onUi ? 0 : WakesSoFar();
        if (done()) return true;
        const auto now = WaitClock::now();
        if (bounded && now >= end) return false;
        const auto until = bounded ? std::min(end, now + kRecheck) : now + kRecheck;
        if (onUi) WaitForEventsUntil(until);
        else SleepUntilWoken(seen, until);
    }
}

void ServeEventsFor(DWORD milliseconds) {
    if (!IsUiThread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void WakeWaitingThreads() {
    {
        std::lock_guard lock(TheQueue().mutex);
        ++TheQueue().wakes;
    }
    TheQueue().changed.notify_all();
    // The UI thread waits in its event loop: an empty call posted there wakes it.
    if (HasUiThread() && !IsUiThread()) PostToUiThread([] {});
}

#include "ui_thread.moc"
