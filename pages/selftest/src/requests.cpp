#include "selftest/requests.h"

namespace selftest {

int SendEmpty(page::HostLink& link, std::uint8_t command) {
    link.SetRequestCount(0);
    return link.SendHartCommand(command);
}

}  // namespace selftest
