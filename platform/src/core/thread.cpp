/*
 * Runs a function on a detached thread and stands for it with a kernel object that becomes
 * signalled when the function is done. The thread shares ownership of that object, so it can still
 * store its result there whatever becomes of the handle. The result is written and read under
 * KernelMutex.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <future>
#include <system_error>
#include <thread>

#include "core/kernel_object.h"

using namespace korvane::core;

namespace {

struct ThreadObject final : KernelObject {
    bool IsSignalled() const override { return finished; }
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
};

// An exception that left the thread's function would end the whole process, so it is reported here
// and becomes the exit code WAIT_FAILED.
DWORD RunBody(std::function<DWORD()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: thread ended by an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "korvane: thread ended by an unknown exception\n");
    }
    return WAIT_FAILED;
}

}  // namespace

HANDLE CreateThread(std::function<DWORD()> body, DWORD* threadId) {
    if (!body) return nullptr;
    auto thread = std::make_shared<ThreadObject>();
    HANDLE handle;
    {
        const std::lock_guard lock(KernelMutex());
        handle = RegisterObject(thread);
    }
    std::promise<DWORD> started;
    std::future<DWORD> startedId = started.get_future();
    try {
        std::thread([thread, body = std::move(body), started = std::move(started)]() mutable {
            started.set_value(GetCurrentThreadId());
            const DWORD code = RunBody(body);
            // The body may be code of a plug-in: it is destroyed before the
            // handle is signalled, so that a library can be freed as soon as
            // a wait on its thread has returned.
            body = nullptr;
            const std::lock_guard lock(KernelMutex());
            // Code and flag change under one lock, so whoever sees the thread finished also sees
            // its final code.
            thread->exitCode = code;
            thread->finished = true;
            NotifyWaiters(*thread);
        }).detach();
    } catch (const std::system_error&) {
        // The object was registered before the start, so a thread that could not start must have
        // its handle taken back.
        const std::lock_guard lock(KernelMutex());
        UnregisterObject(handle);
        return nullptr;
    }
    // Blocks until the new thread has reported its id, which it does before it runs the body.
    if (threadId != nullptr) *threadId = startedId.get();
    return handle;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    const std::lock_guard lock(KernelMutex());
    const auto object = FindObjectAs<ThreadObject>(thread);
    // STILL_ACTIVE until the body has returned and been destroyed.
    if (!object || exitCode == nullptr) return FALSE;
    *exitCode = object->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() {
    thread_local const DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}
