// The forms of the monitor trend graph.  Every monitor page draws the same
// graph; they differ only in the language of the axis captions and in how a
// value pair reaches the histories: appended by the page at once, or handed
// to the graph, which appends the loop current and, a moment later, the
// primary variable from its own timers so the two lines grow one after the
// other.
#pragma once

#include <string_view>

namespace page {

enum class TrendCaptions {
    ByLanguage,      // "PV" / "SV" in English, stacked Chinese characters otherwise
    AlwaysChinese,   // the language is not asked
};

enum class TrendPushForm {
    Immediate,   // the page appends; each append repaints
    Staged,      // StartTimer: first value after 30 ms, second after `secondDelayMs`
};

struct TrendGraphVariant {
    TrendCaptions captions = TrendCaptions::ByLanguage;
    TrendPushForm push = TrendPushForm::Immediate;
    unsigned secondDelayMs = 0;
    // False: an append does not repaint (the staged timers repaint once per step).
    bool appendRepaints = true;
    // Staged: when the first append trims, the second value follows at once,
    // so the histories are trimmed in the same step and keep equal lengths.
    bool alignsOnTrim = false;
};

inline constexpr unsigned kStagedFirstDelayMs = 30;
inline constexpr unsigned kStagedFirstTimer = 1000;
inline constexpr unsigned kStagedSecondTimer = 1001;

inline constexpr TrendGraphVariant kImmediateTrend{};
inline constexpr TrendGraphVariant kChineseCaptionTrend{TrendCaptions::AlwaysChinese};
inline constexpr TrendGraphVariant kStagedTrend{TrendCaptions::ByLanguage, TrendPushForm::Staged, 300};
inline constexpr TrendGraphVariant kStagedAlignedTrend{TrendCaptions::ByLanguage, TrendPushForm::Staged, 200, false,
                                                       true};

// The graph of a monitor page plug-in by its name ("MonitorPage05"); the
// immediate form for a name the table does not have.
const TrendGraphVariant& TrendVariantOf(std::string_view deliverable);

}  // namespace page
