/*
 * Builds and sends requests for configuration records told apart by a sub-command. A writer calls
 * SetConfigWriteHead first, because it sizes and clears the shared request buffer, and then fills
 * in its record's bytes.
 */
#include "basicset/flow_family.h"

#include "platform/implementation_settings.h"

namespace basicset::flow {

std::vector<RequestByte> ConfigReadRequest(std::uint8_t subCommand) {
    return {kGuard0, kGuard1, Lit(subCommand), Lit(0), Lit(0)};
}

bool PvRecordNotRead(const BasicSetData& d) {
    return d.WriteProtect.IsNotRead() || d.TransferFunction.IsNotRead() || d.RangeUnit.IsNotRead() ||
           d.UpperRangeValue.IsNotRead() || d.LowerRangeValue.IsNotRead() || d.Damping.IsNotRead();
}

void SetConfigWriteHead(page::HostLink& link, std::uint8_t subCommand) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    link.SetRequestCount(kConfigWriteSize);
    // The record's bytes the caller leaves go out as zero, not as what an
    // earlier request left in the host's buffer.
    for (std::uint8_t i = 3; i < kConfigWriteSize; ++i) link.SetRequestByte(i, 0);
    link.SetRequestByte(0, guard[0]);
    link.SetRequestByte(1, guard[1]);
    link.SetRequestByte(2, subCommand);
}

// The float starts at byte 6, after the unit. The step flag picks c.Send or a direct
// SendHartCommand, and the caller judges the result either way.
int WriteCutOffValue(WriteContext& c, float value, bool step) {
    SetConfigWriteHead(c.link, kConfigCutOff);
    c.link.SetRequestByte(3, 0);
    c.link.SetRequestByte(4, 0);
    c.link.SetRequestByte(5, kPercentUnit);
    c.link.SetRequestFloat(6, value);
    return step ? c.Send(kCmdConfigWrite) : c.link.SendHartCommand(kCmdConfigWrite);
}

WriteCheck CutOffRangeCheck(int control, std::string refusal) {
    return [control, refusal = std::move(refusal)](const ControlSnapshot& s) {
        const auto it = s.find(control);
        // A control that is absent or unchanged passes, and an empty string means accepted. NaN
        // fails both comparisons below, so it is refused.
        if (it == s.end() || !it->second.changed) return std::string{};
        const float v = it->second.value;
        return v >= 0.0f && v <= kCutOffMax ? std::string{} : refusal;
    };
}

}  // namespace basicset::flow
