/*
 * Colours a page's label controls by handing back the page brush for ids that a predicate or a
 * list accepts, and null for others.
 */
#include "common/page_colors.h"

#include "common/enter_failure.h"

#include "platform/ui/wnd.h"

#include <algorithm>

namespace page {

HBRUSH PaintPageLabelsIf(CDC* dc, CWnd* wnd, const std::function<bool(int id)>& isLabel, int failureNote,
                         CBrush& brush) {
    if (wnd == nullptr || dc == nullptr) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    // Set before the label test, so the note gets its colour even when null is returned.
    if (id == failureNote) dc->SetTextColor(kEnterFailureNoteColor);
    if (!isLabel(id)) return nullptr;
    dc->SetBkColor(kPageColor);
    return static_cast<HBRUSH>(brush.GetSafeHandle());
}

HBRUSH PaintPageLabels(CDC* dc, CWnd* wnd, std::span<const int> labels, int failureNote, CBrush& brush) {
    return PaintPageLabelsIf(
        dc, wnd, [labels](int id) { return std::find(labels.begin(), labels.end(), id) != labels.end(); },
        failureNote, brush);
}

}  // namespace page
