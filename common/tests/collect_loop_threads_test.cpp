// The collection loop without windows: it keeps polling until stopped, a stop
// lets the pass in flight finish and counts its reading, the closing hook
// comes once after the last pass, and the host's tries are lowered while it
// runs and given back afterwards.
#include "common/collect_dialog.h"
#include "common/host_link.h"
#include "fake_host.h"
#include "platform/hart_timing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <mutex>

using namespace page;

namespace {

// Readings the test hands to the loop one at a time.
class Feed {
public:
    CollectReading Next() {
        std::unique_lock hold(m_);
        ++asked_;
        cv_.notify_all();
        cv_.wait(hold, [this] { return !queue_.empty(); });
        CollectReading r = queue_.front();
        queue_.erase(queue_.begin());
        return r;
    }
    void Give(CollectReading r) {
        std::lock_guard hold(m_);
        queue_.push_back(r);
        cv_.notify_all();
    }
    // Waits until the loop has asked `n` times.
    void WaitAsked(int n) {
        std::unique_lock hold(m_);
        cv_.wait(hold, [&] { return asked_ >= n; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<CollectReading> queue_;
    int asked_ = 0;
};

struct Ended {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    void Signal() {
        std::lock_guard hold(m);
        ++count;
        cv.notify_all();
    }
    void Wait(int n = 1) {
        std::unique_lock hold(m);
        cv.wait(hold, [&] { return count >= n; });
    }
};

class CollectLoopTest : public testing::Test {
protected:
    void SetUp() override {
        hart::UsePageTiming(hart::Timing::Fast());
        link_.SetExeFunc(&testing_support::FakeHost::Entry);
    }
    testing_support::FakeHost host_;
    HostLink link_;
};

TEST_F(CollectLoopTest, AStopDuringAPassKeepsThatPassesReading) {
    Feed feed;
    Ended ended;
    std::atomic<int> goodReports{0};
    CollectLoop loop(link_, [&](HostLink&) { return feed.Next(); },
                     {[&](bool ok) { goodReports += ok ? 1 : 0; }, [&] { ended.Signal(); }});
    ASSERT_TRUE(loop.Start());
    EXPECT_TRUE(loop.Running());
    feed.Give({true, 1.5f, "kPa", {}});
    feed.WaitAsked(2);            // the second pass is in flight
    loop.Stop();                  // OK pressed now: nothing waits here
    EXPECT_FALSE(loop.Running());
    feed.Give({true, 2.25f, "kPa", {}});
    ended.Wait();
    loop.Join();
    EXPECT_EQ(loop.Passes(), 2);
    EXPECT_EQ(loop.LastGood(), 2.25f);
    EXPECT_EQ(goodReports.load(), 2);
    EXPECT_EQ(ended.count, 1);
}

TEST_F(CollectLoopTest, AFailedPassKeepsTheLastGoodReading) {
    Feed feed;
    Ended ended;
    CollectLoop loop(link_, [&](HostLink&) { return feed.Next(); }, {{}, [&] { ended.Signal(); }});
    ASSERT_TRUE(loop.Start());
    feed.Give({true, 7.0f, "", {}});
    feed.WaitAsked(2);
    loop.Stop();
    feed.Give({false, 0.0f, "", {}});
    ended.Wait();
    loop.Join();
    EXPECT_FALSE(loop.Last().ok);
    EXPECT_EQ(loop.LastGood(), 7.0f);
}

TEST_F(CollectLoopTest, ASilentInstrumentGivesNoValue) {
    Ended ended;
    CollectLoop loop(link_, [&](HostLink&) { return CollectReading{}; }, {{}, [&] { ended.Signal(); }});
    ASSERT_TRUE(loop.Start());
    loop.Stop();                  // set before or during the first pass: the loop still ends
    ended.Wait();
    loop.Join();
    EXPECT_GE(loop.Passes(), 1);
    EXPECT_FALSE(loop.LastGood().has_value());
}

TEST_F(CollectLoopTest, TheHostTriesOnceWhileCollectingAndThreeTimesAfter) {
    Feed feed;
    Ended ended;
    std::atomic<int> triesSeen{0};
    CollectLoop loop(link_,
                     [&](HostLink&) {
                         triesSeen = host_.retries;
                         return feed.Next();
                     },
                     {{}, [&] { ended.Signal(); }}, 1);
    ASSERT_TRUE(loop.Start());
    feed.WaitAsked(1);
    loop.Stop();
    feed.Give({true, 1.0f, "", {}});
    ended.Wait();
    loop.Join();
    EXPECT_EQ(triesSeen.load(), 1);
    EXPECT_EQ(host_.retries, 3);
}

}  // namespace

TEST_F(CollectLoopTest, AGoodReadingHoldsTheNextPollBackAndAStopEndsTheWait) {
    Feed feed;
    Ended ended;
    Ended readings;   // counts the readings
    // A pace far longer than any test: only a stop can end the wait.
    constexpr int kPaceMs = 100000000;
    CollectLoop loop(link_, [&](HostLink&) { return feed.Next(); },
                     {[&](bool) { readings.Signal(); }, [&] { ended.Signal(); }}, 0, 300, kPaceMs);
    // A failed reading is tried again at once; a good one waits.
    feed.Give({false, 0.0f, "", {}});
    feed.Give({true, 4.5f, "", {}});
    feed.Give({true, 9.0f, "", {}});
    ASSERT_TRUE(loop.Start());
    readings.Wait(2);
    loop.Stop();
    ended.Wait();
    loop.Join();
    EXPECT_EQ(loop.Passes(), 2);   // the third reading was never asked for
    EXPECT_EQ(loop.LastGood(), 4.5f);
}
