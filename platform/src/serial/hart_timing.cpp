#include "platform/hart_timing.h"

namespace hart {

const Timing& Timing::Real() {
    static const Timing real{};
    return real;
}

Timing Timing::Fast(bool scaleByteTime) {
    Timing t;
    if (scaleByteTime) t.byteTimeMs = 0.5;
    t.openSettleMs = 0;
    t.beforeWriteMs = 1;
    t.afterWriteMs = 1;
    t.replyStartTimeoutMs = 150;
    t.replyCompleteTimeoutMs = 200;
    t.retryPauseMs = 20;
    t.busyPauseMs = 60;
    t.postTransactionPauseMs = 5;
    return t;
}

}  // namespace hart
