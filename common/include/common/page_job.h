// A page's jobs: one task at a time on a worker thread, so the page stays
// responsive while the host talks to the instrument.  The busy flag says a
// job runs (a looping job also reads it to know whether to go on); the done
// flag is what stopping waits for.  When a job ends its result is handed to
// the done notifier (the page posts its end-of-job message from there).
//
// A page stops and joins its job before its dialog goes away (Shutdown), so
// a worker never touches a destroyed dialog.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace page {

class HostLink;

// Task ids shared by the families; others are page-specific.
enum PageTaskId : int {
    kTaskRead = 1,
    kTaskFullRead = 2,
    kTaskWrite = 3,
    kTaskReadAfterUnitChange = 4,
    kTaskEnter = 7,
    kTaskMonitorCycle = 25,
    kTaskSaveReviewReport = 26,
    kTaskReadAndSaveClone = 30,
};

enum class JobStart { Started, Busy, Failed };

class PageJob {
public:
    using Task = std::function<int(int taskId)>;
    using DoneNotifier = std::function<void(int taskId, int result)>;
    // Starts a thread running `body`; false when none can be started.
    using ThreadStarter = std::function<bool(std::thread& thread, std::function<void()> body)>;

    explicit PageJob(DoneNotifier notifier = {}, ThreadStarter starter = {});
    ~PageJob();
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    // Starts `task` unless a job runs.  A thread that cannot be started
    // leaves the job idle (busy cleared, done set) and reports Failed.
    JobStart Start(int taskId, Task task);

    bool IsBusy() const;
    bool IsDone() const;
    int GetTask() const;
    // Asks a running job to finish: its loop sees the busy flag cleared.
    void RequestStop();
    // A job's own pause: returns once `milliseconds` have passed, or at once
    // when the job is asked to stop (then false), so that a loop pausing
    // between its rounds ends as soon as it is stopped without waking up
    // to look.
    bool PauseUnlessStopped(int milliseconds);
    // Waits for the done flag.  With `pump` (the window-message pump of the
    // UI thread) the wait serves events and cross-thread calls, calling
    // `pump` between looks; without, it sleeps until the job ends.
    void WaitUntilDone(const std::function<void()>& pump = {});
    // Stops, silences the notifier and joins: afterwards no job runs and
    // none will report.
    void Shutdown(const std::function<void()>& pump = {});

private:
    void Run(int taskId, Task task);
    void JoinFinished();

    DoneNotifier notifier_;
    ThreadStarter starter_;
    std::mutex startMutex_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;   // busy_ or done_ changed
    bool busy_ = false;
    bool done_ = true;
    bool silenced_ = false;
    int task_ = 0;
    std::thread thread_;
};

// Stops a looping job and waits for it with the host held busy (wait
// cursor) meanwhile; nothing happens when no job runs.
void StopPageTask(PageJob& job, HostLink& link, const std::function<void()>& pump = {});

}  // namespace page
