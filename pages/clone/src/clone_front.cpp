/*
 * Looks for the first front check, among those of ticked groups, that the block does not pass. A
 * check whose group is missing or unticked, or whose flag bit is clear, is passed over; an empty
 * result means that nothing was refused.
 */
#include "clone/clone_block.h"

#include <algorithm>

namespace clonepage {

std::optional<FrontRefusal> FailedFrontCheck(const Variant& v, std::span<const std::uint8_t> block,
                                             const std::vector<bool>& ticked) {
    const std::vector<int> counts = WriteCounts(v, block);
    for (const FrontCheck& f : v.frontChecks) {
        const auto g = std::find_if(v.groups.begin(), v.groups.end(), [&f](const Group& x) { return x.index == f.group; });
        const auto at = static_cast<std::size_t>(g - v.groups.begin());
        if (g == v.groups.end() || at >= ticked.size() || !ticked[at]) continue;
        if (f.flagsAt >= 0 && (BlockByte(block, f.flagsAt) >> f.bit & 1) == 0) continue;
        const WriteProgram one{{f.check}, {}};
        // FailedCheck takes a whole program, so the check goes in alone, in one without steps.
        if (FailedCheck(one, block, counts) != nullptr)
            return FrontRefusal{f.check.key, f.check.kind == Check::CountRange ? BlockByte(block, f.check.offset) : 0};
    }
    return std::nullopt;
}

}  // namespace clonepage
