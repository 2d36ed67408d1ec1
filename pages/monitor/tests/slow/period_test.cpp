// The monitor worker on the real clock: a good cycle lasts the period from
// one request A to the next, and a stop during the pacing wait takes effect
// within milliseconds.
#include "fake_host.h"
#include "common/page_job.h"
#include "monitor/pages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>

namespace period_test {

using namespace monitor;
using Ms = std::chrono::milliseconds;
using Steady = std::chrono::steady_clock;
using testing_support::Concat;
using testing_support::FakeHost;
using testing_support::FloatBytes;
using testing_support::LongReply;

struct Worker {
    explicit Worker(FakeHost& host) {
        v = *Page04().variant;
        v.entry.handshake = false;
        Prepare(v, data);
        link.SetExeFunc(&FakeHost::Entry);
        page::HostLinkHooks hooks;
        hooks.sleep = [](int) {};  // the progress bar's closing pauses are not what is measured
        link.SetHooks(hooks);
        host.onCommand = [this, &host](int command, FakeHost::Reply& reply) {
            std::vector<std::uint8_t> d;
            if (command == 33) {
                if (host.request[0] == 0 && host.request[3] == 4) {  // request A of this variant
                    std::lock_guard hold(mutex);
                    starts.push_back(Steady::now());
                }
                for (int k = 0; k < 4; ++k) d = Concat({d, {host.request[static_cast<std::size_t>(k)], 12}, FloatBytes(1)});
            } else if (command == 15) {
                d = Concat({{0, 0, 12}, FloatBytes(100), FloatBytes(0), FloatBytes(1), {0, 0}});
            }
            reply.frame = LongReply(command, d);
            return true;
        };
    }
    // The loop on a page job with the page's own clock, as the dialog runs it.
    void Start() {
        job.Start(page::kTaskMonitorCycle, [this](int) {
            const WorkerContext c{v, data, link, Clock::Real(job), [this] { return job.IsBusy(); }, [](Event) {},
                                  [] { return std::array<int, 2>{}; }};
            return RunMonitorTask(c);
        });
    }
    void Stop() {
        job.RequestStop();
        job.WaitUntilDone();
    }
    Variant v;
    MonitorData data;
    page::HostLink link{&data};
    std::size_t Starts() {
        std::lock_guard hold(mutex);
        return starts.size();
    }
    std::mutex mutex;
    std::vector<Steady::time_point> starts;
    page::PageJob job;   // last: it ends its loop before the rest goes
};

TEST(MonitorPeriod, GoodCyclesStartThePeriodApart) {
    FakeHost host;
    Worker w(host);
    w.Start();
    while (true) {
        std::this_thread::sleep_for(Ms(20));
        if (w.Starts() >= 2) break;
    }
    w.Stop();
    const auto gap = std::chrono::duration_cast<Ms>(w.starts[1] - w.starts[0]).count();
    EXPECT_GE(gap, static_cast<long>(kCyclePeriodMs));
    EXPECT_LT(gap, static_cast<long>(kCyclePeriodMs) + 200);
}

TEST(MonitorPeriod, AStopDuringThePacingWaitEndsTheLoopAtOnce) {
    FakeHost host;
    Worker w(host);
    w.Start();
    std::this_thread::sleep_for(Ms(1000));  // inside the first cycle's pacing wait
    const auto stop = Steady::now();
    w.Stop();
    EXPECT_LT(std::chrono::duration_cast<Ms>(Steady::now() - stop).count(), 50);
    EXPECT_EQ(w.Starts(), 1u);
    EXPECT_EQ(host.retries, 3);
}

}  // namespace period_test
