#include "additional/requests.h"

#include "platform/implementation_settings.h"

namespace additional {

page::Request Zeroed(std::uint8_t count) { return page::Request(count).Zeros(0, count); }

page::Request Guarded(std::uint8_t count) {
    return Zeroed(count).Bytes(0, korvane::GetImplementationSettings().guardPrefix);
}

}  // namespace additional
