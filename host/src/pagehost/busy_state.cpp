#include "pagehost/busy_state.h"

#include "pagehost/host_shell.h"
#include "platform/ui/app.h"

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
    // A stretch that held the UI thread (a page switch, a menu library's
    // command) leaves what the user did meanwhile waiting for the thread:
    // it was done while the program was busy and is dropped, not carried
    // out now.  A page's job on its worker leaves the UI thread free, so
    // input during it has been taken or swallowed as it came.
    if (IsUiThread()) DropQueuedInput();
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
