// The requests of the additional functions pages, built whole: every data
// byte up to the count is given (zeros where the instrument ignores the
// byte), so nothing an earlier request left in the host's buffer travels.
#pragma once

#include "common/host_link.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace additional {

class RequestBytes {
public:
    explicit RequestBytes(std::uint8_t count) : count_(count) {}
    RequestBytes& Byte(std::size_t at, std::uint8_t value);
    RequestBytes& Bytes(std::size_t at, std::span<const std::uint8_t> values);
    RequestBytes& Float(std::size_t at, float value);
    // The guard prefix at bytes 0 and 1.
    RequestBytes& Guard();
    std::uint8_t Count() const { return count_; }
    std::span<const std::uint8_t> Data() const { return std::span(bytes_).first(count_); }

private:
    std::uint8_t count_;
    std::array<std::uint8_t, 32> bytes_{};
};

// Sets the count and every data byte, then sends the command.
int Send(page::HostLink& link, std::uint8_t command, const RequestBytes& request);

}  // namespace additional
