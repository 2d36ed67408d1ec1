/*
 * Reads the work mode record and writes a new mode over the host link; both functions return 1 on
 * success and 0 at the first failed send.
 */
#include "parameters/work_mode.h"

#include "common/parameter_record.h"

namespace parameters {

using namespace page::records;

int ReadWorkModeRecord(const page::CHartItem& workMode, page::CDeviceData& data, page::HostLink& link, bool force) {
    {
        const auto lock = data.Lock();
        if (!force && !workMode.IsNotRead()) return 1;
    }
    if (link.Send(kParameterRead, ReadRequest(kWorkModeSelector, kValueReadIndex)) != 1) return 0;
    link.StepProgress();
    return 1;
}

int WriteWorkModeSteps(page::HostLink& link, std::uint8_t code) {
    if (link.Send(kParameterWrite, FloatRecord(kWorkModeSelector, code, 0.0f)) != 1) return 0;
    link.StepProgress();
    // A failure here leaves the mode record already sent; the four sends match WriteJob's progress
    // range.
    for (const std::uint8_t command : {1, 14, 15}) {
        if (link.Send(command, page::Request(0)) != 1) return 0;
        link.StepProgress();
    }
    return 1;
}

}  // namespace parameters
