/*
 * Holds the painting work trend graphs share: a picture built off screen and copied to the window
 * when its buffer is destroyed, a window put in a placeholder's position, and a thin frame.
 */
#include "trend_paint.h"

#include <algorithm>

namespace page {

OffscreenBuffer::OffscreenBuffer(CDC& paint, const CRect& client) : paint_(paint), client_(client) {
    if (client.Width() <= 0 || client.Height() <= 0) return;
    if (!memory_.CreateCompatibleDC(&paint)) return;
    if (!bitmap_.CreateCompatibleBitmap(&paint, client.Width(), client.Height())) return;
    // Kept for the destructor, which has to select it back, because GDI does not delete a bitmap
    // that is still selected.
    previous_ = memory_.SelectObject(&bitmap_);
    // Set only after each step succeeded; otherwise Context() stays null and the destructor copies
    // nothing.
    ready_ = true;
}

OffscreenBuffer::~OffscreenBuffer() {
    if (ready_) {
        paint_.BitBlt(client_.left, client_.top, client_.Width(), client_.Height(), &memory_, client_.left,
                      client_.top, SRCCOPY);
        memory_.SelectObject(previous_);
    }
    bitmap_.DeleteObject();
    memory_.DeleteDC();
}

BOOL PlaceOverStatic(CWnd& graph, UINT id, CWnd* parent) {
    if (parent == nullptr) return FALSE;
    CWnd* placeholder = parent->GetDlgItem(static_cast<int>(id));
    if (placeholder == nullptr) return FALSE;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    // A child window is created in its parent's client coordinates, while GetWindowRect gives
    // screen ones.
    parent->ScreenToClient(&rect);
    const DWORD exStyle = placeholder->GetExStyle();
    const DWORD style = placeholder->GetStyle() | WS_CHILD | WS_VISIBLE;
    // The placeholder goes first so that the id then names the graph alone.
    placeholder->DestroyWindow();
    return graph.CreateEx(exStyle, nullptr, "", style, rect, parent, id);
}

void Draw3dFrame(CDC& dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
    const int cx = rect.Width();
    const int cy = rect.Height();
    if (cx <= 0 || cy <= 0) return;
    // The top and left edges stop one pixel short, leaving the top right and bottom left corners
    // to bottomRight. The max keeps a frame one pixel wide from getting an empty edge.
    dc.FillSolidRect(rect.left, rect.top, std::max(cx - 1, 1), 1, topLeft);
    dc.FillSolidRect(rect.left, rect.top, 1, std::max(cy - 1, 1), topLeft);
    dc.FillSolidRect(rect.right - 1, rect.top, 1, cy, bottomRight);
    dc.FillSolidRect(rect.left, rect.bottom - 1, cx, 1, bottomRight);
}

}  // namespace page
