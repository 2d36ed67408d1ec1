/*
 * Keeps the two value histories of a trend with their unit and bounds behind one mutex. Each
 * method of TrendData takes the lock itself, and Copy hands out a whole snapshot, so a reader can
 * work on it without holding the lock.
 */
#include "common/trend_history.h"

namespace page {

// Returns true when old values had to go. The trim comes before the push, so a full history of 101
// values ends up with 82.
bool AppendTrimmed(std::vector<float>& history, float value) {
    bool trimmed = false;
    if (history.size() >= kTrendHistoryLimit) {
        // Keep positions 20 to 100: the 20 oldest go, 81 stay.
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(kTrendTrimCount));
        // Changes nothing when the history held exactly the limit; a longer one is cut to the same
        // length.
        history.resize(kTrendHistoryLimit - kTrendTrimCount);
        trimmed = true;
    }
    history.push_back(value);
    return trimmed;
}

bool TrendData::Push(TrendSeries series, float value) {
    const std::lock_guard lock(mutex_);
    return AppendTrimmed(series == TrendSeries::First ? data_.first : data_.second, value);
}

void TrendData::SetScale(std::string_view unit, float lower, float upper) {
    const std::lock_guard lock(mutex_);
    data_.unit = std::string(unit);
    data_.lower = lower;
    data_.upper = upper;
}

void TrendData::Clear() {
    const std::lock_guard lock(mutex_);
    data_.first.clear();
    data_.second.clear();
}

std::size_t TrendData::Size(TrendSeries series) const {
    const std::lock_guard lock(mutex_);
    return series == TrendSeries::First ? data_.first.size() : data_.second.size();
}

TrendData::Snapshot TrendData::Copy() const {
    const std::lock_guard lock(mutex_);
    return data_;
}

}  // namespace page
