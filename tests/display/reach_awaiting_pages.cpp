#include <string>
#include <utility>
#include <vector>

namespace reach_walk {

// Pages the reach walk still finds at fault, each named by its plug-in (the
// device menu library by its name) with what the walk saw on it.  Take a page
// off this list once it is mended; KORVANE_REACH_AWAITING=1 checks them all.
const std::vector<std::pair<std::string, std::string>> kPagesAwaitingReach = {
};

}  // namespace reach_walk
