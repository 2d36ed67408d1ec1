// The colours most pages give their statics from WM_CTLCOLOR: the labels on
// the page colour with the page's brush, the enter-failure note in red.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/types.h"

#include <span>

class CWnd;

namespace page {

inline constexpr COLORREF kPageColor = 0xF0F0F0;

// The brush for `wnd` when it is one of `labels` (nullptr otherwise, the
// default colours); the note `failureNote` also gets red text.
HBRUSH PaintPageLabels(CDC* dc, CWnd* wnd, std::span<const int> labels, int failureNote, CBrush& brush);

}  // namespace page
