// The device's write-protect code, read once per page entry.
#pragma once

namespace page {

class CDeviceData;
class HostLink;

// 0 not protected, 1 protected.  A value already read is returned at once;
// otherwise command 15 is sent with an empty request.  A failed command, or a
// reply too short to carry the code, counts as protected.
int QueryWriteProtect(CDeviceData& data, HostLink& link);

}  // namespace page
