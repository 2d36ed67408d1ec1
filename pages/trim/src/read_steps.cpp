/*
 * Sends a list of read steps within a busy frame, skipping those not needed and stopping once the
 * frame has failed.
 */
#include "trim/trim_pages.h"

namespace trim {

void RunReadSteps(BusyFrame& frame, TrimData& data, const std::vector<ReadStep>& steps) {
    for (const ReadStep& step : steps) {
        if (!frame.Ok()) return;
        bool needed;
        {
            const auto lock = data.Lock();
            // A step without a test is always sent.
            needed = !step.needed || step.needed(data);
        }
        if (needed) frame.SendStep(step.command, step.request);
    }
}

}  // namespace trim
