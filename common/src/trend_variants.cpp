/*
 * Finds the trend variant for a page by its exact name in a fixed table.
 */
#include "common/trend_variants.h"

#include <array>
#include <utility>

namespace page {
namespace {

using Entry = std::pair<std::string_view, const TrendGraphVariant*>;

// The entries are pointers, so pages with the same behaviour share one variant object, and a
// change to that object reaches each of them.
constexpr std::array kMonitorPages{
    Entry{"MonitorPage01", &kStagedTrend},         Entry{"MonitorPage02", &kImmediateTrend},
    Entry{"MonitorPage03", &kImmediateTrend},      Entry{"MonitorPage04", &kImmediateTrend},
    Entry{"MonitorPage05", &kStagedTrend},         Entry{"MonitorPage06", &kImmediateTrend},
    Entry{"MonitorPage07", &kImmediateTrend},      Entry{"MonitorPage08", &kChineseCaptionTrend},
    Entry{"MonitorPage09", &kStagedAlignedTrend},  Entry{"MonitorPage10", &kChineseCaptionTrend},
    Entry{"MonitorPage11", &kImmediateTrend},
};

}  // namespace

const TrendGraphVariant& TrendVariantOf(std::string_view deliverable) {
    for (const auto& [name, variant] : kMonitorPages)
        if (name == deliverable) return *variant;
    // An unlisted name is no error: it gets the immediate variant, so callers have a valid
    // reference in either case.
    return kImmediateTrend;
}

}  // namespace page
