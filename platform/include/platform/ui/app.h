// The UI thread and waiting on it.
//
// The thread that creates the UiApplication is the UI thread: windows live
// there, and calls from other threads are carried there (see wnd.h).
// Whenever the UI thread must wait for another thread, it waits with
// WaitWithEvents, which keeps serving window calls and messages meanwhile,
// because the other thread may itself be waiting on the UI thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/core.h"
#include "platform/ui/types.h"

class UiApplication {
public:
    UiApplication(int& argc, char** argv);
    ~UiApplication();
    UiApplication(const UiApplication&) = delete;
    UiApplication& operator=(const UiApplication&) = delete;
    int Run();                  // the event loop, until Quit
    static void Quit(int exitCode = 0);
private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

bool HasUiThread();
bool IsUiThread();
// Runs `task` on the UI thread and waits for it (directly when already there).
void RunOnUiThread(const std::function<void()>& task);
// Queues `task` for the UI thread and returns at once.
void PostToUiThread(std::function<void()> task);

// Waits until `done` returns true or `milliseconds` pass (INFINITE: no limit),
// processing events and cross-thread window calls while it waits when on the
// UI thread.  Returns whether `done` became true.  Between looks at `done`
// it sleeps (in the event loop on the UI thread) until an event, a
// cross-thread call, a WakeWaitingThreads or the deadline; a change of `done`
// that no one announces is seen within kWaitRecheckMs.
bool WaitWithEvents(const std::function<bool()>& done, DWORD milliseconds = INFINITE);
inline constexpr int kWaitRecheckMs = 10;
// Makes every WaitWithEvents look at its condition again now.  A thread
// that changes what another may be waiting for (a job's end) calls it.
void WakeWaitingThreads();
// The same for a thread or event handle: WAIT_OBJECT_0 or WAIT_TIMEOUT.
inline DWORD WaitWithEvents(HANDLE object, DWORD milliseconds = INFINITE) {
    return WaitWithEvents([object] { return WaitForSingleObject(object, 0) == WAIT_OBJECT_0; }, milliseconds)
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
}
// Processes what is pending now (one round), like pumping one message.
void PumpMessages();
// Runs the UI thread's event loop for `milliseconds`, as the program's own
// loop runs between inputs: it wakes for events only (off the UI thread it
// sleeps).  For tools that measure an idle program.
void ServeEventsFor(DWORD milliseconds);

// Input the user has made up to now that the UI thread has not yet taken
// (it was held by a busy stretch) is dropped when the thread gets to it,
// not carried out late; input made afterwards is taken as usual.  Any thread.
void DropQueuedInput();

// The wait cursor for the whole application while the object lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
private:
    bool active_ = false;
};
void BeginWaitCursor();
void EndWaitCursor();

// The per-module application object of a plug-in or of the program.
class CWnd;
class CWinApp {
public:
    CWinApp() = default;
    virtual ~CWinApp() = default;
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // Offers the message to the windows from its target up to m_pMainWnd,
    // when the target is m_pMainWnd or lies inside it; to none otherwise.
    virtual BOOL PreTranslateMessage(MSG* msg);
    CWnd* m_pMainWnd = nullptr;
    // The module whose resources the application's windows use (resources.h).
    const void* m_hInstance = nullptr;
};
