#include "core/kernel_object.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>

namespace korvane::core {
namespace {

using Registry = std::unordered_map<const KernelObject*, std::shared_ptr<KernelObject>>;

Registry& Objects() {
    static Registry objects;
    return objects;
}

// The most objects one wait accepts, as on the original system.
constexpr DWORD kMaximumWaitObjects = 64;

using Held = std::vector<std::shared_ptr<KernelObject>>;

// The result of the wait if it can return now; consumes what it returns.
std::optional<DWORD> TrySatisfy(const Held& objects, bool waitAll) {
    if (waitAll) {
        const bool all = std::all_of(objects.begin(), objects.end(),
                                     [](const auto& o) { return o->IsSignalled(); });
        if (!all) return std::nullopt;
        for (const auto& o : objects) o->OnWaitSatisfied();
        return WAIT_OBJECT_0;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalled()) {
            objects[i]->OnWaitSatisfied();
            return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
    }
    return std::nullopt;
}

// Registers a waiter's condition variable with each object for the
// lifetime of the wait.  Constructed and destroyed with the lock held.
class WaiterRegistration {
public:
    WaiterRegistration(const Held& objects, std::condition_variable& cv) : objects_(objects), cv_(cv) {
        for (const auto& o : objects_) o->waiters.push_back(&cv_);
    }
    ~WaiterRegistration() {
        for (const auto& o : objects_) {
            auto& w = o->waiters;
            // Remove one entry per registration: the same object may appear
            // twice in one wait-for-any.
            if (auto it = std::find(w.begin(), w.end(), &cv_); it != w.end()) w.erase(it);
        }
    }
    WaiterRegistration(const WaiterRegistration&) = delete;
    WaiterRegistration& operator=(const WaiterRegistration&) = delete;

private:
    const Held& objects_;
    std::condition_variable& cv_;
};

}  // namespace

std::mutex& KernelMutex() {
    static std::mutex mutex;
    return mutex;
}

HANDLE RegisterObject(std::shared_ptr<KernelObject> object) {
    KernelObject* const raw = object.get();
    Objects().emplace(raw, std::move(object));
    return raw;
}

std::shared_ptr<KernelObject> FindObject(HANDLE handle) {
    if (handle == nullptr) return nullptr;
    const auto it = Objects().find(handle);
    return it == Objects().end() ? nullptr : it->second;
}

bool UnregisterObject(HANDLE handle) {
    return handle != nullptr && Objects().erase(handle) == 1;
}

void NotifyWaiters(const KernelObject& object) {
    for (auto* cv : object.waiters) cv->notify_all();
}

}  // namespace korvane::core

using namespace korvane::core;

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, bool waitAll, DWORD milliseconds) {
    if (count == 0 || count > kMaximumWaitObjects || objects == nullptr) return WAIT_FAILED;

    std::unique_lock lock(KernelMutex());
    Held held;
    held.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = FindObject(objects[i]);
        if (!object) return WAIT_FAILED;
        held.push_back(std::move(object));
    }
    if (waitAll) {
        // Waiting for all of a set that names one object twice is refused,
        // as on the original system.
        for (std::size_t i = 0; i < held.size(); ++i)
            for (std::size_t j = i + 1; j < held.size(); ++j)
                if (held[i] == held[j]) return WAIT_FAILED;
    }

    if (auto result = TrySatisfy(held, waitAll)) return *result;
    if (milliseconds == 0) return WAIT_TIMEOUT;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::condition_variable cv;
    const WaiterRegistration registration(held, cv);
    for (;;) {
        if (milliseconds == INFINITE) {
            cv.wait(lock);
        } else if (cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            if (auto result = TrySatisfy(held, waitAll)) return *result;
            return WAIT_TIMEOUT;
        }
        if (auto result = TrySatisfy(held, waitAll)) return *result;
    }
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &object, false, milliseconds);
}

BOOL CloseHandle(HANDLE object) {
    std::shared_ptr<KernelObject> closing;
    {
        const std::lock_guard lock(KernelMutex());
        closing = FindObject(object);
        if (!closing || !UnregisterObject(object)) return FALSE;
        closing->OnClose();
    }
    // A wait still running keeps its own reference; otherwise the object
    // ends here, outside the lock.
    return TRUE;
}
