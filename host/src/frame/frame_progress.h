// The frame's progress state, as its progress messages change it: a total
// and a position never above it.  Pure: the frame shows Percent() in the
// status bar's progress pane when a message asks for it.
#pragma once

#include <cstdint>

namespace korvane {

class FrameProgress {
public:
    // 1129: a new total, the position back to 0; the bar keeps showing what
    // it showed.
    void Start(std::intptr_t total) { total_ = ToInt(total); pos_ = 0; }
    // 1140: a new total, the position unchanged.
    void SetTotal(std::intptr_t total) { total_ = ToInt(total); }
    // 1132: the position, at most the total (the value is unsigned, as the
    // message parameter is).  True when the bar is to show it.
    bool SetPos(std::intptr_t position);
    // 1133: one step, at most the total.  True when the bar is to show it.
    bool Step();

    int Total() const { return total_; }
    int Pos() const { return pos_; }
    // Position / total x 100, truncated, within 0 to 100; 0 for a total of 0.
    int Percent() const;

private:
    static int ToInt(std::intptr_t value);
    int total_ = 0;
    int pos_ = 0;
};

}  // namespace korvane
