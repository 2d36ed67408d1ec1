// Dictionary text keys of the link's error codes, shown when a command fails.
#pragma once

#include <string_view>

namespace page {

// The text key of a HartLinkError code, or an empty view for a code without
// one (0 and anything above 35).
std::string_view ErrorTextKey(int linkError);

}  // namespace page
