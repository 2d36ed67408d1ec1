// Drives a page's modal collection dialog from a thread of its own while
// the page's click waits inside the dialog's loop on the user-interface
// thread: finds the dialog, waits for a state of it.  Every wait looks
// every 5 ms and gives up after 20 s, so a dialog that never comes (or
// never gets there) ends the wait instead of hanging the test.
#pragma once

#include "platform/ui/test_tools.h"
#include "platform/ui/wnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace dialog_driver {

// What a wait that ran out adds as the test's failure.
inline constexpr const char* kStateNeverCame = "the dialog never reached the state waited for";
inline constexpr const char* kDialogNeverCame = "the collection dialog did not come";

// Polls `done` until it holds; false after 20 s.
inline bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The window holding the control `marker` found first under `view`, or
// nullptr while there is none.
inline CWnd* HolderOf(CWnd* view, int marker) {
    CWnd* control = uitest::FindControl(view, marker);
    return control != nullptr ? control->GetParent() : nullptr;
}

// As Until, and a failure saying `what` when `done` never held.
inline void ExpectUntil(const std::function<bool()>& done, const char* what) {
    if (!Until(done)) ADD_FAILURE() << what;
}

// Runs `script` on a thread of its own from construction; the destructor
// joins it (after the click that opened the dialog has come back).  A wait
// that runs out fails with `timeout`.
class DialogScript {
public:
    explicit DialogScript(std::function<void(DialogScript&)> script, const char* timeout = kStateNeverCame)
        : timeout_(timeout), thread_([this, script] { script(*this); }) {}
    ~DialogScript() { thread_.join(); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The dialog: the holder of a control `marker` that is not the page's
    // own (the dialogs share their control ids with their pages).
    CWnd* Dialog(CWnd* view, CWnd* page, int marker) {
        CWnd* dialog = nullptr;
        Until([&] {
            for (CWnd* control : uitest::FindControls(view, marker))
                if (control->GetParent() != page) dialog = control->GetParent();
            return dialog != nullptr;
        });
        return dialog;
    }
    // The dialog: the holder of the control `marker` found first under
    // `view` (an id the page has none of).
    CWnd* Dialog(CWnd* view, int marker) {
        CWnd* dialog = nullptr;
        Until([&] { return (dialog = HolderOf(view, marker)) != nullptr; });
        return dialog;
    }
    void Until(const std::function<bool()>& done) { ExpectUntil(done, timeout_); }

private:
    const char* timeout_;
    std::thread thread_;
};

// Runs `script` on the dialog that holds control `marker` (found first under
// `view`) from a second thread while `click`, which opens the dialog, waits
// in it on this one.  A dialog that never comes fails the test and leaves
// the script unrun.
inline void WithCollectDialog(CWnd* view, int marker, const std::function<void(CWnd* dialog)>& script,
                              const std::function<void()>& click) {
    std::thread driver([&] {
        CWnd* dialog = nullptr;
        const bool found = Until([&] { return (dialog = HolderOf(view, marker)) != nullptr; });
        if (!found) {
            ADD_FAILURE() << "no collection dialog";
            return;
        }
        script(dialog);
    });
    click();
    driver.join();
}

}  // namespace dialog_driver
