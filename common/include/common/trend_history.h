// What the monitor trend graph plots: two bounded value histories and the
// primary variable's scale, guarded by their own lock so that a page's
// polling worker pushes while the UI thread paints a copy.  The lock is held
// only to copy or change the data, never while anything is drawn or a window
// is called.
#pragma once

#include <cstddef>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace page {

// A history holds at most 101 values; appending to a full one first drops
// the 20 oldest, so it then holds 82.
inline constexpr std::size_t kTrendHistoryLimit = 101;
inline constexpr std::size_t kTrendTrimCount = 20;

// Appends `value`, trimming first when the history is full; true when it trimmed.
bool AppendTrimmed(std::vector<float>& history, float value);

enum class TrendSeries { First, Second };

class TrendData {
public:
    struct Snapshot {
        std::vector<float> first;    // loop current, mA, oldest first
        std::vector<float> second;   // primary variable, oldest first
        std::string unit;
        // Not a number until the page gives a scale: nothing of the second
        // series is drawn and the left labels show "---" meanwhile.
        float lower = std::numeric_limits<float>::quiet_NaN();
        float upper = std::numeric_limits<float>::quiet_NaN();
    };

    // True when the append trimmed the history.
    bool Push(TrendSeries series, float value);
    void SetScale(std::string_view unit, float lower, float upper);
    void Clear();
    std::size_t Size(TrendSeries series) const;
    Snapshot Copy() const;

private:
    mutable std::mutex mutex_;
    Snapshot data_;
};

}  // namespace page
