/*
 * Collects a command's data bytes as pairs of index and value, then copies them to the link and
 * sends the command, with or without showing errors.
 */
#include "trim/request.h"

#include <bit>

namespace trim {

Request& Request::Byte(int index, std::uint8_t value) {
    sets_.push_back({index, value});
    return *this;
}

Request& Request::Bytes(int index, std::span<const std::uint8_t> values) {
    for (const std::uint8_t v : values) Byte(index++, v);
    return *this;
}

Request& Request::Zeros(int index, int count) {
    for (int k = 0; k < count; ++k) Byte(index + k, 0);
    return *this;
}

// The highest byte goes first, as HART expects: 1.0f is 0x3F800000 and is stored as 3F 80 00 00.
Request& Request::Float(int index, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) Byte(index + k, static_cast<std::uint8_t>(bits >> (24 - 8 * k)));
    return *this;
}

namespace {

// Applies the pairs in the order they were added. The length comes from the request's own count,
// not from the number of pairs.
void Fill(page::HostLink& link, const Request& request) {
    for (const Request::Set& s : request.Sets())
        link.SetRequestByte(static_cast<std::uint8_t>(s.index), s.value);
    link.SetRequestCount(static_cast<std::uint8_t>(request.Count()));
}

}  // namespace

int Send(page::HostLink& link, std::uint8_t command, const Request& request) {
    Fill(link, request);
    return link.SendHartCommand(command);
}

int SendShowError(page::HostLink& link, std::intptr_t owner, std::uint8_t command, const Request& request) {
    Fill(link, request);
    return link.SendCommandShowError(owner, command);
}

}  // namespace trim
