// What the clone page walks share: the page opened from the instrument's
// tree with one group ticked, the group read, the block written to a second
// instrument that the simulated line presents at polling address 0, and the
// walk's end (no text cut, a screenshot, the program closed).
#pragma once

#include "display_harness.h"

#include <cstddef>
#include <functional>
#include <string>

namespace clone_page_walk {

// The buttons every clone page has.
constexpr int kRead = 13001, kWrite = 13021;

class ClonePageWalk : public display_test::ProgramOnDisplay {
protected:
    // Starts the program on the instrument `profile` in `language`, connects
    // by clicking, opens the clone page from the tree and, once its enter
    // read has ended, ticks the group `box`.
    void OpenWithGroupTicked(const std::string& profile, const char* language, int box) {
        Start({.profile = profile, .language = language});
        ConnectByClicking();
        ClickTreeItem(DictionaryText("menu_page_clone"));
        WaitForControl(kRead);
        WaitUntilIdle();
        ClickControl(box);
    }

    // Reads the ticked group and answers the note that ends the read with
    // OK; the note's text.
    std::string ReadTheGroup() {
        const std::size_t before = Sim().Requests().size();
        ClickControl(kRead);
        WaitUntilIdle(before);
        return AnswerMessageBox("OK");
    }

    // Makes the instrument another one (`second` changes it: another device
    // id, another value of the group), clicks write and answers its question
    // with Yes, then waits until `written` holds of the instrument (`what`
    // names it) and the line is quiet; the question's text.
    std::string WriteToASecondInstrument(const std::function<void(sim::DeviceState&)>& second,
                                         const std::function<bool(const sim::DeviceState&)>& written,
                                         const std::string& what) {
        Sim().ModifyState(0, second);
        const std::size_t before = Sim().Requests().size();
        ClickControl(kWrite);
        const std::string question = AnswerMessageBox("Yes");
        WaitForSim(written, what);
        WaitUntilIdle(before);
        return question;
    }

    // The page as the walk leaves it: no text cut short, the screenshot
    // `name`, and the program closed by its close box with exit code 0.
    void EndTheWalk(const std::string& name) {
        ExpectNoTextCut();
        Screenshot(name);
        EXPECT_EQ(ExitByCloseBox(), 0);
    }
};

}  // namespace clone_page_walk
