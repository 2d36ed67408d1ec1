// Answers the library's warning box (a modal dialog the pages open on the
// user-interface thread) from a thread of its own, and records each box:
// its caption, its text and the buttons it showed.  Every wait looks every
// 5 ms; the destructor stops and joins.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dialog_driver.h"
#include "platform/ui/app.h"
#include "platform/ui/test_tools.h"

namespace h7e2c_test {

struct Warning {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;   // the labels of the shown buttons, 19000 to 19002
    bool operator==(const Warning&) const = default;
};

// A failed comparison shows the box as it was read.
inline void PrintTo(const Warning& w, std::ostream* out) {
    *out << '"' << w.caption << "\": \"" << w.text << "\" [";
    for (std::size_t i = 0; i < w.buttons.size(); ++i) *out << (i > 0 ? ", " : "") << w.buttons[i];
    *out << ']';
}

class WarningAnswerer {
public:
    // `button`: the id to click; 0 clicks the first shown of 19001, 19000, 19002.
    explicit WarningAnswerer(CWnd* view, int button = 0) : view_(view), button_(button), thread_([this] { Run(); }) {}
    // The thread may be waiting for the user-interface thread (the tools run
    // there), so that thread serves while it waits for the end.
    ~WarningAnswerer() {
        stop_ = true;
        WaitWithEvents([this] { return finished_.load(); });
        thread_.join();
    }
    WarningAnswerer(const WarningAnswerer&) = delete;
    WarningAnswerer& operator=(const WarningAnswerer&) = delete;

    std::vector<Warning> Taken() {
        std::lock_guard hold(mutex_);
        return taken_;
    }
    void Clear() {
        std::lock_guard hold(mutex_);
        taken_.clear();
    }
    void SetButton(int button) { button_ = button; }

private:
    static constexpr int kText = 19033;
    // Each look runs whole on the user-interface thread, so the box looked at
    // cannot go away half way; a box answered is hidden at once and skipped.
    void Run() {
        while (!stop_) {
            bool answered = false;
            RunOnUiThread([&] { answered = AnswerShownBox(); });
            if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        finished_ = true;
    }
    bool AnswerShownBox() {
        CWnd* box = nullptr;
        for (CWnd* text : uitest::FindControls(view_, kText))
            if (uitest::IsShown(text->GetParent())) box = text->GetParent();
        if (box == nullptr) return false;
        Warning w;
        w.caption = box->GetWindowText();
        w.text = uitest::ReadText(uitest::FindControl(box, kText));
        for (int id : {19000, 19001, 19002}) {
            CWnd* b = uitest::FindControl(box, id);
            if (b != nullptr && uitest::IsShown(b)) w.buttons.push_back(uitest::ReadText(b));
        }
        CWnd* click = nullptr;
        for (int id : {button_.load(), 19001, 19000, 19002}) {
            CWnd* b = id != 0 ? uitest::FindControl(box, id) : nullptr;
            if (b != nullptr && uitest::IsShown(b)) {
                click = b;
                break;
            }
        }
        {
            std::lock_guard hold(mutex_);
            taken_.push_back(w);
        }
        uitest::Click(click);
        return true;
    }

    CWnd* view_;
    std::atomic<int> button_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::vector<Warning> taken_;
    std::thread thread_;
};

}  // namespace h7e2c_test
