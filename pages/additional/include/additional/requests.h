// The requests of the additional functions pages, built whole: every data
// byte up to the count is given (zeros where the instrument ignores the
// byte), so nothing an earlier request left in the host's buffer travels.
#pragma once

#include "common/host_link.h"

#include <cstdint>

namespace additional {

// The raw temperature's selector (command 200): sent in the request and
// repeated first in the reply.
inline constexpr std::uint8_t kTemperatureSelector = 4;

// `count` zero bytes.
page::Request Zeroed(std::uint8_t count);
// `count` bytes: the guard prefix, then zeros.
page::Request Guarded(std::uint8_t count);

}  // namespace additional
