// Drives a line trim page's modal collection dialog from a second thread
// while the page's click waits in the dialog's loop on the UI thread.
#pragma once

#include "platform/ui/test_tools.h"
#include "platform/ui/wnd.h"

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace linetrim_test {

// Runs `script` against the collection dialog while the page's click waits in it.
inline void WithCollectDialog(CWnd* view, const std::function<void(CWnd* dialog)>& script,
                              const std::function<void()>& click) {
    std::thread driver([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        CWnd* dialog = nullptr;
        while (dialog == nullptr && std::chrono::steady_clock::now() < deadline) {
            CWnd* value = uitest::FindControl(view, 19090);
            dialog = value != nullptr ? value->GetParent() : nullptr;
            if (dialog == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (dialog == nullptr) {
            ADD_FAILURE() << "no collection dialog";
            return;
        }
        script(dialog);
    });
    click();
    driver.join();
}

// Polls `done` until it holds; false after 20 s.
inline bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace linetrim_test
