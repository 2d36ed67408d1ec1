#include "common/page_colors.h"

#include "common/enter_failure.h"

#include "platform/ui/wnd.h"

#include <algorithm>

namespace page {

HBRUSH PaintPageLabels(CDC* dc, CWnd* wnd, std::span<const int> labels, int failureNote, CBrush& brush) {
    if (wnd == nullptr || dc == nullptr) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    if (id == failureNote) dc->SetTextColor(kEnterFailureNoteColor);
    if (std::find(labels.begin(), labels.end(), id) == labels.end()) return nullptr;
    dc->SetBkColor(kPageColor);
    return static_cast<HBRUSH>(brush.GetSafeHandle());
}

}  // namespace page
