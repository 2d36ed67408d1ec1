// TEXT_KEY("key") marks a dictionary text key in source code.  It is the key
// itself; the mark lets the dictionary checker (tools/dictcheck) find every
// key the code uses and fail the build when standard.dict lacks one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#define TEXT_KEY(key) key

namespace korvane {

// A dictionary's text of a key in the program's language (empty when the
// dictionary lacks it): what code shared by the host and the plug-ins is
// given to build its texts, each side passing its own dictionary.
using TextLookup = std::function<std::string(std::string_view key)>;

}  // namespace korvane
