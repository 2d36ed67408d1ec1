// The frame drawn over the control that holds the keyboard focus.
#pragma once

// Its colour (0xRRGGBB): drawn nowhere else, so that a test reading the
// screen knows the mark when it sees it.
inline constexpr unsigned kFocusFrameRgb = 0x0078D7;
