// What must hold of a dictionary loaded from compiled bytes, whoever wrote them.
#pragma once

#include <cstdint>
#include <span>

#include "dictionary/text_dictionary.h"

namespace fuzz {

// Loads `compiled` into the host's dictionary as start-up does and checks
// it: the records read are exactly the bytes they came from, every text of
// every key is UTF-8 in both languages and stays whole when a page's buffer
// cuts it, and a dictionary reported loaded passed its end checks.
korvane::DictStatus CheckCompiledDictionary(std::span<const std::uint8_t> compiled, std::uint8_t shift);

}  // namespace fuzz
