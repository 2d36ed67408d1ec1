/*
 * Subtracts the calling thread's own open scopes from a process-wide total, so nested entries on
 * one thread cancel out.
 */
#include "pagehost/entry_tracker.h"

#include <atomic>

namespace korvane {

namespace {
std::atomic<int> allEntries{0};
thread_local int threadEntries = 0;
}  // namespace

HostEntryScope::HostEntryScope() {
    ++threadEntries;
    ++allEntries;
}

HostEntryScope::~HostEntryScope() {
    --allEntries;
    --threadEntries;
}

// With 3 entries in all and 1 on the caller, this gives 2.
int HostEntriesOnOtherThreads() { return allEntries.load() - threadEntries; }

}  // namespace korvane
