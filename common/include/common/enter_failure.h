// What a page shows when its enter read failed: its working controls hidden,
// and in their place a red note and a re-enter button just under the page's
// top rule (the title and the rule stay).  Every page kind with an enter read
// shows it the same way.
//
// A page kind names its three controls once and calls one function after
// each enter read, typically from its job-done handler:
//
//   const page::EnterFailureControls kFailure{.topRule = 24031, .note = 3016, .reEnterButton = 3015};
//   page::ShowPageControls(*this, kWorkingControls, kFailure, result == 1);
//
// and paints the note in kEnterFailureNoteColor from its OnCtlColor.  On a
// page of the framework's base (CPageDlg) the note then says what ended the
// read: the instrument's refusal by its response code's text, or the page's
// own note when the line failed; a note the base tells asks for the re-enter
// button by the text that button shows.  The re-enter button starts the
// enter job again (the page's own BN_CLICKED).
#pragma once

#include <span>

#include "platform/ui/types.h"

class CWnd;

namespace page {

// The red of the failure note's text.
constexpr COLORREF kEnterFailureNoteColor = 0x0000FF;

struct EnterFailureControls {
    int topRule = 0;        // the one-pixel rule under the page title
    int note = 0;           // static, hidden in the template
    int reEnterButton = 0;  // button, hidden in the template
};

// Where the note and the button go: the rule's left edge, 30 and 70 pixels
// below its bottom (dialog client coordinates).  The note is at least as
// high as the room above the button, two lines of text: a note the page
// base tells (a refusal, a reply too short) takes two in either language.
struct EnterFailurePlaces {
    CPoint note;
    CPoint button;
    int noteHeight = 0;   // the note's least height
    bool operator==(const EnterFailurePlaces&) const = default;
};
EnterFailurePlaces PlaceEnterFailure(int ruleLeft, int ruleBottom);

// `show`: the working controls shown and the note and button hidden;
// otherwise the other way round.  Then the dialog is invalidated and the
// note and button moved under the top rule, keeping their widths and the
// button its height (the note is made as high as its place's least height
// where it is lower).  Ids the dialog does not have are skipped.
void ShowPageControls(CWnd& dialog, std::span<const int> workingControls, const EnterFailureControls& failure,
                      bool show);

}  // namespace page
