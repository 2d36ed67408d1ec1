/*
 * Passes both request builders straight on to the shared page helpers, adding nothing.
 */
#include "additional/requests.h"

#include "common/whole_request.h"

namespace additional {

page::Request Zeroed(std::uint8_t count) { return page::ZeroedRequest(count); }

page::Request Guarded(std::uint8_t count) { return page::GuardedRequest(count); }

}  // namespace additional
