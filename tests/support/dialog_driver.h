// Drives a modal collection dialog from a thread of its own while the
// page's click waits inside it: finds the dialog, waits for a state of it.
#pragma once

#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace trim_test {

// The collection dialogs' OK and Cancel buttons.
inline constexpr int kCollectOkButton = 15002;
inline constexpr int kCollectCancelButton = 15003;

class DialogScript {
public:
    explicit DialogScript(std::function<void(DialogScript&)> script) : thread_([this, script] { script(*this); }) {}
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
    void Until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the dialog never reached the state waited for";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    std::thread thread_;
};

}  // namespace trim_test
