// The sensor limits as the instrument takes them: converted from the unit
// they are shown in to kPa by the variant's factor build, or to mm.
#include "rerange/frame.h"

#include "common/unit_conversion.h"

#include <cmath>

namespace rerange {

namespace {

std::optional<LimitValues> Finite(double lower, double upper) {
    const auto lowerF = static_cast<float>(lower);
    const auto upperF = static_cast<float>(upper);
    if (!std::isfinite(lowerF) || !std::isfinite(upperF)) return std::nullopt;
    return LimitValues{upperF, lowerF};
}

}  // namespace

std::optional<LimitValues> LimitsToInstrument(const Variant& v, RerangeData& data, page::HostLink& link, int unit,
                                              double lower, double upper, bool* readFailed) {
    if (readFailed != nullptr) *readFailed = false;
    switch (v.limitWrite) {
    case LimitWrite::Millimetre:
        return Finite(page::ConvertLengthToMm(unit, lower), page::ConvertLengthToMm(unit, upper));
    case LimitWrite::KiloPascal: {
        // The divisor of the length units is read first where the build
        // says so; a failed read is a failed command, an unusable factor a
        // refusal.
        bool divisorRead = false;
        int answer = 1;
        const auto readDivisor = [&] {
            divisorRead = true;
            answer = page::DensityReader(link)();
            return answer;
        };
        page::UnitScale scale;
        page::SetPressureUnitFactor(scale, unit, v.factor, data, readDivisor);
        if (readFailed != nullptr) *readFailed = divisorRead && answer != 1;
        const std::optional<double> lowerKPa = scale.ToBase(lower);
        const std::optional<double> upperKPa = scale.ToBase(upper);
        if (!lowerKPa || !upperKPa) return std::nullopt;
        return Finite(*lowerKPa, *upperKPa);
    }
    case LimitWrite::None: break;
    }
    return std::nullopt;
}

}  // namespace rerange
