// How a looked-up text is decorated.  The host's own lookups know 0 to 2;
// the pages decorate the plain text they receive and also know 3.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

enum class LookupMode : int {
    Plain = 0,
    Colon = 1,        // a label: append ":"
    ErrorPrefix = 2,  // prefix "Error: " in English, "错误: " in Chinese
    FullStop = 3,     // page side only: append "."
};

enum class DecorationSide { Host, Page };

// The decorated text.  On the page side an empty text stays empty whatever
// the mode, because a page cannot tell an empty text from a missing key; the
// host decorates every text it found (it never decorates a missing key).
// Modes the side does not know leave the text as it is.
std::string DecorateText(std::string_view text, int mode, bool english, DecorationSide side);

}  // namespace korvane
