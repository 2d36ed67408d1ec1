// The host's busy state: 1 idle, 2 busy.  Pages set it around their jobs,
// the host around connecting, page switches and menu-library commands; while
// it is busy the host refuses to connect, close the device or exit.
//
// Besides the state itself it remembers whether a page holds it (a page job
// runs), so that the host can wait for that job before it destroys pages.
#pragma once

#include <atomic>

#include "platform/core.h"

namespace korvane {

class HostShell;

class HostBusyState {
public:
    explicit HostBusyState(HostShell& shell) : shell_(shell) {}

    // Set the state under the busy lock, then tell the view and the frame to
    // refresh their cursor and status.
    void SetBusy();
    void SetIdle();
    int State() const;
    bool IsBusy() const { return State() == 2; }

    // A page's job began (host code 139) or ended (140).
    void PageBegan();
    void PageEnded();
    bool PageJobRunning() const { return pageJob_.load(); }

private:
    void Notify();

    HostShell& shell_;
    mutable CriticalSection lock_;
    int state_ = 1;
    std::atomic<bool> pageJob_{false};
};

// The host's two busy functions as plain functions, for a menu library's
// SetCursorStatusFunc; they act on the busy state registered here.
void RegisterBusyFunctions(HostBusyState* busy);
void HostSetBusy();
void HostSetIdle();

}  // namespace korvane
