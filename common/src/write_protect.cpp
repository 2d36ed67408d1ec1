#include "common/write_protect.h"

#include "common/device_data.h"
#include "common/host_link.h"

namespace page {

namespace {
constexpr int kProtected = 1;
constexpr std::uint8_t kReadRangeCommand = 15;
}  // namespace

int QueryWriteProtect(CDeviceData& data, HostLink& link) {
    {
        auto lock = data.Lock();
        if (!data.WriteProtect.IsNotRead()) return data.WriteProtect.GetInteger();
    }
    // The table is not locked while the host runs the command.
    if (link.Send(kReadRangeCommand, Request(0)) != 1) return kProtected;
    auto lock = data.Lock();
    if (data.WriteProtect.IsNotRead()) return kProtected;
    return data.WriteProtect.GetInteger();
}

}  // namespace page
