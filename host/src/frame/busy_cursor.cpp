/*
 * Sets the cursor from the host's busy state; a null state counts as idle.
 */
#include "frame/busy_cursor.h"

#include "platform/ui/resources.h"

namespace korvane {

BOOL SetBusyCursor(const HostBusyState* busy) {
    const bool waiting = busy && busy->IsBusy();
    SetCursor(LoadStandardCursor(waiting ? IDC_WAIT : IDC_ARROW));
    return TRUE;
}

}  // namespace korvane
