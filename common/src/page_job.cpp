/*
 * Runs one task at a time on a worker thread and reports its end through a notifier. Start marks
 * the job busy and launches Run, which executes the task, sets done_, wakes the waiters and
 * notifies. busy_ doubles as the stop signal: RequestStop clears it, while done_ stays false until
 * the task has returned.
 */
#include "common/page_job.h"

#include "common/host_link.h"
#include "platform/ui/app.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace page {

namespace {

bool StartStdThread(std::thread& thread, std::function<void()> body) {
    try {
        thread = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

PageJob::PageJob(DoneNotifier notifier, ThreadStarter starter)
    : notifier_(std::move(notifier)), starter_(starter ? std::move(starter) : ThreadStarter(StartStdThread)) {}

PageJob::~PageJob() { Shutdown(); }

JobStart PageJob::Start(int taskId, Task task) {
    // Held throughout, so two callers cannot both pass the busy check; mutex_ is released before
    // the join because Run needs it to finish.
    std::lock_guard starting(startMutex_);
    {
        std::lock_guard lock(mutex_);
        if (busy_) return JobStart::Busy;
    }
    // The previous job has ended (its done flag is set); reap its thread.
    JoinFinished();
    {
        std::lock_guard lock(mutex_);
        done_ = false;
        busy_ = true;
        task_ = taskId;
    }
    if (!starter_(thread_, [this, taskId, task = std::move(task)] { Run(taskId, task); })) {
        // Rolls the flags back, or WaitUntilDone would wait for a thread that does not exist.
        std::lock_guard lock(mutex_);
        busy_ = false;
        done_ = true;
        return JobStart::Failed;
    }
    return JobStart::Started;
}

void PageJob::Run(int taskId, Task task) {
    const int result = task ? task(taskId) : 0;
    bool notify;
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
        done_ = true;
        // Decided under the lock but called after it, so the notifier may call Start or IsBusy.
        notify = !silenced_ && static_cast<bool>(notifier_);
    }
    changed_.notify_all();
    WakeWaitingThreads();
    if (notify) notifier_(taskId, result);
}

bool PageJob::IsBusy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

bool PageJob::IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

int PageJob::GetTask() const {
    std::lock_guard lock(mutex_);
    return task_;
}

void PageJob::RequestStop() {
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
    changed_.notify_all();
}

bool PageJob::PauseUnlessStopped(int milliseconds) {
    // A fixed deadline keeps early wake-ups from lengthening the pause. The result is true after
    // the full time, false once a stop is requested.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    std::unique_lock lock(mutex_);
    return !changed_.wait_until(lock, until, [this] { return !busy_; });
}

void PageJob::WaitUntilDone(const std::function<void()>& pump) {
    if (!pump) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return done_; });
        return;
    }
    // The job may be waiting on the UI thread meanwhile: its calls are served
    // while this waits, and its end wakes the wait.
    WaitWithEvents([&] {
        pump();
        return IsDone();
    });
}

void PageJob::JoinFinished() {
    if (!thread_.joinable()) return;
    // A job that starts the next one from its own thread cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
}

void PageJob::Shutdown(const std::function<void()>& pump) {
    {
        std::lock_guard lock(mutex_);
        // Keeps a task that ends during the shutdown from notifying; cleared after the join so the
        // job can be started again.
        silenced_ = true;
        busy_ = false;
    }
    changed_.notify_all();
    WaitUntilDone(pump);
    JoinFinished();
    std::lock_guard lock(mutex_);
    silenced_ = false;
}

// Unlike Shutdown, this leaves the notifier active, so the stopped task still reports its end.
void StopPageTask(PageJob& job, HostLink& link, const std::function<void()>& pump) {
    if (!job.IsBusy()) return;
    link.BeginBusy();
    job.RequestStop();
    job.WaitUntilDone(pump);
    link.EndBusy();
}

}  // namespace page
