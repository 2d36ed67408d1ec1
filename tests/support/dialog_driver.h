// Drives a page's modal collection dialog from a thread of its own while
// the page's click waits inside the dialog's loop on the user-interface
// thread: finds the dialog, waits for a state of it.  Every wait looks
// every 5 ms and gives up after 20 s, so a dialog that never comes (or
// never gets there) ends the wait instead of hanging the test; a script
// that gave up closes the modal windows it leaves, so that the click comes
// back and the test ends with its failure.
#pragma once

#include "platform/ui/test_tools.h"
#include "platform/ui/wnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace dialog_driver {

// What a wait that ran out adds as the test's failure.
inline constexpr const char* kStateNeverCame = "the dialog never reached the state waited for";
inline constexpr const char* kDialogNeverCame = "the collection dialog did not come";

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(20);

// Polls `done` until it holds; false after `limit`.
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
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
// that runs out (after `limit`) fails with `timeout`; the script's later
// waits then end at once, and once it has run the modal windows still
// open are closed.
class DialogScript {
public:
    explicit DialogScript(std::function<void(DialogScript&)> script, const char* timeout = kStateNeverCame,
                          std::chrono::milliseconds limit = kWaitLimit)
        : timeout_(timeout), limit_(limit), thread_([this, script] {
              script(*this);
              if (gaveUp_) uitest::CloseModalWindows();
          }) {}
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
    void Until(const std::function<bool()>& done) {
        if (gaveUp_) return;
        if (dialog_driver::Until(done, limit_)) return;
        gaveUp_ = true;
        ADD_FAILURE() << timeout_;
    }

private:
    const char* timeout_;
    std::chrono::milliseconds limit_;
    std::atomic<bool> gaveUp_{false};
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
            // Whatever holds the click instead.
            uitest::CloseModalWindows();
            return;
        }
        script(dialog);
    });
    click();
    driver.join();
}

}  // namespace dialog_driver
