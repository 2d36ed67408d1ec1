// The trim kind's pages on the trim kit: the kit's names are this kind's
// own, and the read steps run over the trim pages' data table.
#pragma once

#include "trim/trim_data.h"
#include "trimkit/trim_kit.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace trim {

using namespace trimkit;

// One command of a read, sent only while `needed` holds (the table locked).
struct ReadStep {
    std::uint8_t command;
    Request request;
    std::function<bool(const TrimData&)> needed;
};

// Runs the steps inside `frame`, a progress step after each command sent.
void RunReadSteps(BusyFrame& frame, TrimData& data, const std::vector<ReadStep>& steps);

}  // namespace trim
