/*
 * Switches a dialog between its working controls and a failure view made of a note and a button.
 * ShowPageControls changes the visibility first, then places the two failure controls below a rule
 * line at the offsets PlaceEnterFailure works out.
 */
#include "common/enter_failure.h"

#include "common/page_dlg.h"
#include "platform/ui/wnd.h"

#include <algorithm>

namespace page {

namespace {

constexpr int kNoteBelowRule = 30;
constexpr int kButtonBelowRule = 70;
// Between the note and the button.
constexpr int kNoteGap = 4;

void Show(CWnd* w, bool show) {
    if (w != nullptr) w->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

// `minHeight`: the height the control takes at least.
void MoveKeepingSize(CWnd* w, CPoint to, int minHeight = 0) {
    if (w == nullptr) return;
    CRect r;
    w->GetWindowRect(&r);
    w->MoveWindow(to.x, to.y, r.Width(), std::max(r.Height(), minHeight));
}

}  // namespace

EnterFailurePlaces PlaceEnterFailure(int ruleLeft, int ruleBottom) {
    // The note gets 70 - 30 - 4 = 36 of height, which ends it 4 above the button.
    return {CPoint(ruleLeft, ruleBottom + kNoteBelowRule), CPoint(ruleLeft, ruleBottom + kButtonBelowRule),
            kButtonBelowRule - kNoteBelowRule - kNoteGap};
}

void ShowPageControls(CWnd& dialog, std::span<const int> workingControls, const EnterFailureControls& failure,
                      bool show) {
    for (const int id : workingControls) Show(dialog.GetDlgItem(id), show);
    CWnd* note = dialog.GetDlgItem(failure.note);
    CWnd* button = dialog.GetDlgItem(failure.reEnterButton);
    // A dialog that is a CPageDlg learns the two control ids when the failure view is entered,
    // before the controls appear; for any other dialog the cast gives null and this is skipped.
    if (!show)
        if (auto* page = dynamic_cast<CPageDlg*>(&dialog)) page->TellEnterFailure(failure.note, failure.reEnterButton);
    Show(note, !show);
    Show(button, !show);
    dialog.Invalidate();
    CWnd* rule = dialog.GetDlgItem(failure.topRule);
    // The visibility is already switched here, so a dialog without the rule loses only the
    // placing.
    if (rule == nullptr) return;
    CRect ruleRect;
    rule->GetWindowRect(&ruleRect);
    // GetWindowRect gives screen coordinates, while MoveWindow places a child control in its
    // parent's client coordinates.
    dialog.ScreenToClient(&ruleRect);
    const EnterFailurePlaces at = PlaceEnterFailure(ruleRect.left, ruleRect.bottom);
    MoveKeepingSize(note, at.note, at.noteHeight);
    MoveKeepingSize(button, at.button);
}

}  // namespace page
