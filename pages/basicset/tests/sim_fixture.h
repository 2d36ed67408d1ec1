// What the basic settings sim tests set up alike: the page's link runs its
// requests through the real host (ExeFunc) without waiting between retries,
// and the page's boxes are recorded instead of shown.
#pragma once

#include "basicset/frame.h"
#include "frames.h"
#include "host_fixture.h"

#include <string>
#include <string_view>
#include <vector>

namespace page_test {

// The link sends through the host under test and never sleeps.
inline void UseHost(page::HostLink& link) {
    link.SetExeFunc(&HostExeFunc);
    page::HostLinkHooks hooks;
    hooks.sleep = [](int) {};
    link.SetHooks(hooks);
}

// Every box is recorded as "caption/text" and answered Yes; a formatted box
// as "caption/text(argument)" where `formatted` is set (without it the page
// hands the bare key to the plain box).  The page never sleeps.
inline void RecordBoxes(basicset::PageUi& ui, std::vector<std::string>& boxes, bool formatted = false) {
    ui.messageBox = [&boxes](std::string_view text, std::string_view caption, unsigned) {
        boxes.push_back(std::string(caption) + "/" + std::string(text));
        return basicset::kIdYes;
    };
    if (formatted)
        ui.formattedBox = [&boxes](std::string_view text, std::string_view arg, std::string_view caption, unsigned) {
            boxes.push_back(std::string(caption) + "/" + std::string(text) + "(" + std::string(arg) + ")");
            return basicset::kIdYes;
        };
    ui.textBox = [&boxes](std::string_view text, std::string_view caption, unsigned) {
        boxes.push_back(std::string(caption) + "/" + std::string(text));
        return basicset::kIdYes;
    };
    ui.sleep = [](int) {};
}

}  // namespace page_test
