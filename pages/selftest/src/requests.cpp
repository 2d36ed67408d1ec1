/*
 * Sends a command with zero data bytes, returning the link's result.
 */
#include "selftest/requests.h"

namespace selftest {

int SendEmpty(page::HostLink& link, std::uint8_t command) {
    return link.Send(command, page::Request(0));
}

}  // namespace selftest
