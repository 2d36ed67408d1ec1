// How far a write of several steps got before one of them failed, as the
// failure box tells it after the page's own text: the steps the instrument
// took and those it did not, or how many points of a table it took.  The
// instrument keeps what it took, while the page's fields still hold what
// was typed: without this line the user cannot tell what the instrument
// now holds.
#pragma once

#include <string>
#include <vector>

namespace page {

class HostLink;

// A step of a write by the names of its fields (a range is two names).
using StepNames = std::vector<std::string>;

// "The instrument took: <taken>. Not written: <not written>." in the
// program's language; "took nothing" when the write failed at its first
// step, and only what it took when nothing but a read-back failed after the
// last value.  Empty when there is nothing to tell (no step named at all).
std::string WriteProgressText(const HostLink& link, const std::vector<StepNames>& taken,
                              const std::vector<StepNames>& notWritten);

// How far a point table's write got before it failed: the points the
// instrument took of those sent.
struct TableProgress {
    int written = 0;
    int total = 0;
    // The trim pages switch the instrument's trim off before the table; a
    // clone writes the table of a parameter group as it stands.
    enum class Kind { TrimTable, CloneGroup } kind = Kind::TrimTable;
    bool operator==(const TableProgress&) const = default;
};
// The line a failed table write's box adds: k of n points written, the
// table incomplete until written again (the trim switched off meanwhile,
// for the trim pages).
std::string TableProgressText(const HostLink& link, const TableProgress& progress);

}  // namespace page
