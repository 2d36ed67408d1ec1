// A request as the trim pages build it: its length and the bytes it names,
// filled into the host's request buffer and sent in one step.
#pragma once

#include "common/host_link.h"

#include <cstdint>
#include <span>
#include <vector>

namespace trim {

class Request {
public:
    explicit Request(int count = 0) : count_(count) {}
    Request& Byte(int index, std::uint8_t value);
    Request& Bytes(int index, std::span<const std::uint8_t> values);
    Request& Zeros(int index, int count);
    Request& Float(int index, float value);

    int Count() const { return count_; }
    struct Set {
        int index;
        std::uint8_t value;
    };
    const std::vector<Set>& Sets() const { return sets_; }

private:
    int count_;
    std::vector<Set> sets_;
};

// Fills the named bytes and the count, then sends `command`.
int Send(page::HostLink& link, std::uint8_t command, const Request& request);
// As Send; a failure is reported with the text of the link's error.
int SendShowError(page::HostLink& link, std::intptr_t owner, std::uint8_t command, const Request& request);

}  // namespace trim
