// The cursor of a window that honours the host's busy state.
#pragma once

#include "pagehost/busy_state.h"
#include "platform/ui/types.h"

namespace korvane {

// The wait cursor while the host is busy, else the arrow.  Always handled.
BOOL SetBusyCursor(const HostBusyState* busy);

}  // namespace korvane
