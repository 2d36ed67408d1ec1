/*
 * Copies a text and adds the mark its mode asks for, with the side deciding what applies.
 */
#include "dictionary/lookup_mode.h"

namespace korvane {

std::string DecorateText(std::string_view text, int mode, bool english, DecorationSide side)
{
    std::string out(text);
    // Without this, an empty page text in mode 1 would become ":", as it does for the host.
    if (out.empty() && side == DecorationSide::Page) return out;
    switch (static_cast<LookupMode>(mode)) {
    case LookupMode::Colon:
        out += ':';
        break;
    case LookupMode::ErrorPrefix:
        out.insert(0, english ? "Error: " : "错误: ");
        break;
    case LookupMode::FullStop:
        if (side == DecorationSide::Page) out += '.';
        break;
    default:
        break;
    }
    return out;
}

}  // namespace korvane
