// The whole program in-process with a simulated instrument, and the steps a
// user takes in it: choosing a tree item, reading and typing into the
// controls of the page shown, and what message boxes came up meanwhile.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"

class CWnd;

namespace app_test {

class ProgramTest : public HostApp {
protected:
    // Closes the program first, so boxes raised while closing are still
    // answered and recorded; only then is the hook taken away.
    void TearDown() override;

    // From now on every message box is answered "Yes" and recorded in
    // boxes_ as "caption/text/type".  The record is the fixture's own, so it
    // outlives the test body and takes the boxes raised during teardown too.
    void RecordMessageBoxes();
    // The first box recorded; empty when there was none.
    std::string FirstBox() const;

    // Connects the instrument at `address` and waits until the connection
    // is done; false when it never ends.
    bool Connect(int address = 0);

    // Serves the program's windows and messages until `done` holds (true)
    // or a generous limit passes (false).
    bool Wait(const std::function<bool()>& done);
    // Serves them for a short moment, for what the page does after a reply.
    void Settle();

    // Every label of the device tree, each in brackets, for failure messages.
    std::string TreeLabels();
    // Clicks the tree item labelled `label`; false when the tree has none.
    bool ClickTreeItem(const std::string& label);
    // Waits for the tree item labelled `label` and clicks it.
    bool OpenTreeItem(const std::string& label);

    // A control of the page shown in the view; nullptr when it has none.
    CWnd* PageControl(int id);
    // Its text; "<none>" when the page has no such control.
    std::string Text(int id);
    // The entries of a combo box of the page; -1 when there is no such combo.
    int ComboCount(int id);
    // Empties an edit of the page and types `text` into it as a user would.
    bool Retype(int id, const std::string& text);
    // Clicks a button of the page.
    bool ClickControl(int id);

    std::vector<std::string> boxes_;
};

}  // namespace app_test
