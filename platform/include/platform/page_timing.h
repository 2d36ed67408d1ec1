// A page's pause as a length rather than a sleep, scaled as hart::PagePause
// scales it, for waits that must end early when their loop is told to stop.
#pragma once

namespace hart {

// The scaled length of a page's pause of `milliseconds` (real length).
int PagePauseLength(int milliseconds);

}  // namespace hart
