/*
 * Builds requests with every byte zeroed first, optionally overwriting the front with the
 * configured guard prefix.
 */
#include "common/whole_request.h"

#include "platform/implementation_settings.h"

namespace page {

Request ZeroedRequest(std::uint8_t count) { return Request(count).Zeros(0, count); }

Request GuardedRequest(std::uint8_t count) {
    return ZeroedRequest(count).Bytes(0, korvane::GetImplementationSettings().guardPrefix);
}

}  // namespace page
