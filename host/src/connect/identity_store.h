// The connected instrument's identity, shared by the threads that decode
// replies into it (whichever thread ran command 0, 13 or 202) and those that
// read it (pages' requests, the tree, the connect step).
#pragma once

#include <functional>
#include <mutex>

#include "device/hart_identity.h"

namespace korvane {

class IdentityStore {
public:
    HartIdentity Snapshot() const {
        std::lock_guard hold(mutex_);
        return identity_;
    }
    void Update(const std::function<void(HartIdentity&)>& change) {
        std::lock_guard hold(mutex_);
        change(identity_);
    }

private:
    mutable std::mutex mutex_;
    HartIdentity identity_;
};

}  // namespace korvane
