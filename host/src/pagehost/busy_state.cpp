#include "pagehost/busy_state.h"

#include "pagehost/host_shell.h"

namespace korvane {

namespace {
std::atomic<HostBusyState*> registeredBusy{nullptr};
}  // namespace

void HostBusyState::SetBusy() {
    {
        CriticalSectionLock hold(lock_);
        state_ = 2;
    }
    Notify();
}

void HostBusyState::SetIdle() {
    {
        CriticalSectionLock hold(lock_);
        // A page's job that began meanwhile (say on the enter code of a page
        // switch) keeps the host busy until the page ends it.
        state_ = pageJob_.load() ? 2 : 1;
    }
    Notify();
}

int HostBusyState::State() const {
    CriticalSectionLock hold(lock_);
    return state_;
}

void HostBusyState::PageBegan() {
    pageJob_ = true;
    SetBusy();
}

void HostBusyState::PageEnded() {
    pageJob_ = false;
    SetIdle();
}

void HostBusyState::Notify() {
    shell_.SendViewMessage(kMsgRefreshCursor);
    shell_.SendFrameMessage(kMsgRefreshCursor);
}

void RegisterBusyFunctions(HostBusyState* busy) { registeredBusy = busy; }

void HostSetBusy() {
    if (HostBusyState* busy = registeredBusy.load()) busy->SetBusy();
}

void HostSetIdle() {
    if (HostBusyState* busy = registeredBusy.load()) busy->SetIdle();
}

}  // namespace korvane
