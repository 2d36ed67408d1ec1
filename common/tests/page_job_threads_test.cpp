#include "common/host_link.h"
#include "common/page_job.h"
#include "fake_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

using namespace page;

namespace {

// A gate a job waits at until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void Open() {
        std::lock_guard l(m);
        open = true;
        cv.notify_all();
    }
    void Wait() {
        std::unique_lock l(m);
        cv.wait(l, [this] { return open; });
    }
};

TEST(PageJob, OneJobAtATimeAndItsResultIsReported) {
    std::promise<std::pair<int, int>> reported;
    std::atomic<int> reports{0};
    PageJob job([&](int task, int result) {
        if (reports++ == 0) reported.set_value({task, result});
    });
    Gate gate;
    EXPECT_EQ(job.Start(kTaskEnter, [&](int task) {
        gate.Wait();
        return task * 10;
    }), JobStart::Started);
    EXPECT_TRUE(job.IsBusy());
    EXPECT_EQ(job.GetTask(), kTaskEnter);
    EXPECT_EQ(job.Start(kTaskWrite, [](int) { return 0; }), JobStart::Busy);
    gate.Open();
    EXPECT_EQ(reported.get_future().get(), std::make_pair(7, 70));
    job.WaitUntilDone();
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(job.Start(kTaskWrite, [](int) { return 1; }), JobStart::Started);
    job.Shutdown();
    EXPECT_LE(reports, 2);
}

TEST(PageJob, AThreadThatCannotStartLeavesTheJobIdle) {
    int notified = 0;
    PageJob job([&](int, int) { ++notified; }, [](std::thread&, std::function<void()>) { return false; });
    EXPECT_EQ(job.Start(kTaskRead, [](int) { return 1; }), JobStart::Failed);
    EXPECT_FALSE(job.IsBusy());
    EXPECT_TRUE(job.IsDone());
    EXPECT_EQ(notified, 0);
}

TEST(PageJob, StopPageTaskEndsALoopWithTheHostBusy) {
    testing_support::FakeHost host;
    HostLink link;
    link.SetExeFunc(&testing_support::FakeHost::Entry);
    std::atomic<int> cycles{0};
    PageJob job;
    std::atomic<bool> started{false};
    job.Start(kTaskMonitorCycle, [&](int) {
        started = true;
        while (job.IsBusy()) ++cycles;
        return 0;
    });
    while (!started) std::this_thread::yield();
    int pumps = 0;
    StopPageTask(job, link, [&] {
        ++pumps;
        std::this_thread::yield();
    });
    EXPECT_TRUE(job.IsDone());
    EXPECT_THAT(host.Codes(), ::testing::ElementsAre(139, 140));
    host.calls.clear();
    StopPageTask(job, link);  // nothing runs: nothing happens
    EXPECT_TRUE(host.calls.empty());
}

TEST(PageJob, ShutdownJoinsAndSilencesTheJob) {
    std::atomic<int> notified{0};
    Gate gate;
    {
        PageJob job([&](int, int) { ++notified; });
        job.Start(kTaskFullRead, [&](int) {
            gate.Wait();
            return 1;
        });
        // The job can only end once Shutdown is waiting for it: the gate
        // opens from Shutdown's own wait.
        int pumps = 0;
        job.Shutdown([&] {
            ++pumps;
            gate.Open();
        });
        EXPECT_TRUE(job.IsDone());
        EXPECT_GT(pumps, 0);
    }
    EXPECT_EQ(notified, 0);
}

// How often the calling thread has blocked so far: a wait that sleeps
// through adds one or two, one that wakes every millisecond adds hundreds.
long Blocks() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

// A job's pause lasts its whole length and sleeps through it; a stop ends a
// pause at once; a wait for the job's end sleeps until the end comes.
TEST(PageJob, PausesAndWaitsSleepThrough) {
    using Ms = std::chrono::milliseconds;
    struct Pause {
        bool ran;
        Ms length;
        long blocks;
    };
    std::promise<Pause> full;
    std::promise<bool> second;
    Gate inLongPause;
    PageJob job;
    job.Start(kTaskMonitorCycle, [&](int) {
        const long before = Blocks();
        const auto start = std::chrono::steady_clock::now();
        const bool ran = job.PauseUnlessStopped(300);
        full.set_value({ran, std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - start),
                        Blocks() - before});
        inLongPause.Open();
        second.set_value(job.PauseUnlessStopped(600000));
        // The job's last work after the stop, which the wait below sleeps through.
        std::this_thread::sleep_for(Ms(300));
        return 0;
    });
    const Pause p = full.get_future().get();
    EXPECT_TRUE(p.ran);
    EXPECT_GE(p.length, Ms(300));
    EXPECT_LE(p.blocks, 5);
    inLongPause.Wait();
    job.RequestStop();
    EXPECT_FALSE(second.get_future().get()) << "the stop ended the pause";
    const long before = Blocks();
    job.WaitUntilDone();
    EXPECT_TRUE(job.IsDone());
    EXPECT_LE(Blocks() - before, 5);
}

TEST(PageJob, DestroyingAnIdleOrFinishedJobIsSafe) {
    { PageJob idle; }
    PageJob job;
    job.Start(kTaskRead, [](int) { return 1; });
    job.WaitUntilDone();
}

}  // namespace
