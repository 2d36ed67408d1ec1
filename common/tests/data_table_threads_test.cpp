// The page data table is written by the thread that ran a command while the
// UI thread reads it: a reader holding the lock sees whole replies.
#include "common/device_data.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace page;
using testing_support::Concat;
using testing_support::FloatBytes;
using testing_support::LongReply;

namespace {

TEST(DataTableThreads, AReaderUnderTheLockSeesWholeReplies) {
    CDeviceData data;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 1; i <= 2000; ++i) {
            const float current = static_cast<float>(i);
            data.DecodeReply(LongReply(2, Concat({FloatBytes(current), FloatBytes(2 * current)})), 2);
            if (i % 100 == 0) data.InvalidateAll();
        }
        stop = true;
    });
    int mismatches = 0;
    while (!stop) {
        auto lock = data.Lock();
        if (data.LoopCurrent.IsValid() && data.PercentOfRange.IsValid() &&
            data.PercentOfRange.GetFloat() != 2 * data.LoopCurrent.GetFloat())
            ++mismatches;
    }
    writer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(data.LoopCurrent.GetFloat(), 2000.0f);
}

}  // namespace
