// The shared machinery behind every HANDLE: one process-wide lock guards the
// state of all kernel objects (events, threads, instance locks), and each
// waiting thread registers its own condition variable with the objects it
// waits on, so a signal wakes exactly the threads that care.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core.h"

struct KernelObject {
    virtual ~KernelObject() = default;
    // The three functions below are called with KernelMutex() held.
    virtual bool IsSignalled() const = 0;
    // Runs on the object a wait returns for: an auto-reset event resets here,
    // so only the wait that reports an event consumes it.
    virtual void OnWaitSatisfied() {}
    // Runs when the last handle is closed.
    virtual void OnClose() {}

    // Condition variables of the threads waiting on this object.
    std::vector<std::condition_variable*> waiters;
};

namespace korvane::core {

std::mutex& KernelMutex();

// Hands out a handle for `object`; the object lives until CloseHandle and
// until every wait that holds it has returned.  Lock held by the caller.
HANDLE RegisterObject(std::shared_ptr<KernelObject> object);
// The live object behind `handle`, or nullptr for a closed or foreign
// handle.  Lock held by the caller.
std::shared_ptr<KernelObject> FindObject(HANDLE handle);
// Removes the handle; false when it was not live.  Lock held by the caller.
bool UnregisterObject(HANDLE handle);
// Wakes every thread waiting on `object`.  Lock held by the caller.
void NotifyWaiters(const KernelObject& object);

template <class T>
std::shared_ptr<T> FindObjectAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(FindObject(handle));
}

}  // namespace korvane::core
