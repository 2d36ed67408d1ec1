// Requests built whole: every data byte up to the count is given (zeros
// where the instrument ignores the byte), so nothing an earlier request left
// in the host's buffer travels with them.
#pragma once

#include "common/host_link.h"

#include <cstdint>

namespace page {

// `count` zero bytes.
Request ZeroedRequest(std::uint8_t count);
// `count` bytes: the guard prefix, then zeros.
Request GuardedRequest(std::uint8_t count);

}  // namespace page
