// Counts the calls that plug-ins have made into the host and that have not
// returned yet (ExeFunc, the menu-library callbacks), per thread and in all.
// Before a library is freed the host waits until no other thread is inside
// such a call: a page's worker or a menu library's thread may still be on
// its way back into the library.
#pragma once

namespace korvane {

class HostEntryScope {
public:
    HostEntryScope();
    ~HostEntryScope();
    HostEntryScope(const HostEntryScope&) = delete;
    HostEntryScope& operator=(const HostEntryScope&) = delete;
};

// Calls in progress on threads other than the caller's.
int HostEntriesOnOtherThreads();

}  // namespace korvane
