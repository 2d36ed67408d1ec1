/*
 * Events are kernel objects whose flag changes under the kernel mutex; setting one wakes the waits
 * registered on it, which then test the flag themselves.
 */
#include "core/kernel_object.h"

using namespace korvane::core;

namespace {

struct EventObject final : KernelObject {
    EventObject(bool manual, bool initial) : manualReset(manual), signalled(initial) {}
    bool IsSignalled() const override { return signalled; }
    void OnWaitSatisfied() override {
        // An auto-reset event is consumed by the wait it satisfies, so one SetEvent releases at
        // most one wait; a manual one stays set until ResetEvent.
        if (!manualReset) signalled = false;
    }
    const bool manualReset;
    bool signalled;
};

BOOL SetEventState(HANDLE handle, bool state) {
    const std::lock_guard lock(KernelMutex());
    const auto event = FindObjectAs<EventObject>(handle);
    if (!event) return FALSE;
    event->signalled = state;
    if (state) NotifyWaiters(*event);
    return TRUE;
}

}  // namespace

HANDLE CreateEvent(bool manualReset, bool initialState) {
    auto event = std::make_shared<EventObject>(manualReset, initialState);
    const std::lock_guard lock(KernelMutex());
    return RegisterObject(std::move(event));
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }

BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }
