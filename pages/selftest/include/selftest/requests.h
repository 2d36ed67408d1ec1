// One request of the page: the byte count (no data) and the command, sent
// in one step.
#pragma once

#include "common/host_link.h"

#include <cstdint>

namespace selftest {

int SendEmpty(page::HostLink& link, std::uint8_t command);

}  // namespace selftest
