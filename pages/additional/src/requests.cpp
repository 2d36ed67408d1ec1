#include "additional/requests.h"

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"

namespace additional {

RequestBytes& RequestBytes::Byte(std::size_t at, std::uint8_t value) {
    if (at < count_ && at < bytes_.size()) bytes_[at] = value;
    return *this;
}

RequestBytes& RequestBytes::Bytes(std::size_t at, std::span<const std::uint8_t> values) {
    for (std::size_t k = 0; k < values.size(); ++k) Byte(at + k, values[k]);
    return *this;
}

RequestBytes& RequestBytes::Float(std::size_t at, float value) {
    std::array<std::uint8_t, 4> b{};
    hart::PutFloatBE(b, value);
    return Bytes(at, b);
}

RequestBytes& RequestBytes::Guard() {
    const auto& prefix = korvane::GetImplementationSettings().guardPrefix;
    return Bytes(0, prefix);
}

int Send(page::HostLink& link, std::uint8_t command, const RequestBytes& request) {
    link.SetRequestCount(request.Count());
    const auto data = request.Data();
    for (std::size_t k = 0; k < data.size(); ++k) link.SetRequestByte(static_cast<std::uint8_t>(k), data[k]);
    return link.SendHartCommand(command);
}

}  // namespace additional
