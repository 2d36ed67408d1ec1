// The colours most pages give their statics from WM_CTLCOLOR: the labels on
// the page colour with the page's brush, the enter-failure note in red.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/types.h"

#include <functional>
#include <span>

class CWnd;

namespace page {

inline constexpr COLORREF kPageColor = 0xF0F0F0;

// The brush for `wnd` when it is one of `labels` (nullptr otherwise, the
// default colours); the note `failureNote` also gets red text.
HBRUSH PaintPageLabels(CDC* dc, CWnd* wnd, std::span<const int> labels, int failureNote, CBrush& brush);

// The same for a page that tells its labels by a test of their id (its
// variant's lists, or a label shown only in some variants).
HBRUSH PaintPageLabelsIf(CDC* dc, CWnd* wnd, const std::function<bool(int id)>& isLabel, int failureNote,
                         CBrush& brush);

}  // namespace page
