// Painting helpers the trend graphs share: pens and fonts selected for a
// scope, the off-screen buffer of one paint, and taking a placeholder's place.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

#include <optional>

namespace page {

// A solid pen of width 1, selected until the end of the scope.
class SelectedPen {
public:
    SelectedPen(CDC& dc, COLORREF color) : dc_(dc), pen_(PS_SOLID, 1, color), previous_(dc.SelectObject(&pen_)) {}
    ~SelectedPen() { dc_.SelectObject(previous_); }
    SelectedPen(const SelectedPen&) = delete;
    SelectedPen& operator=(const SelectedPen&) = delete;
private:
    CDC& dc_;
    CPen pen_;
    CPen* previous_;
};

class SelectedFont {
public:
    SelectedFont(CDC& dc, CFont& font) : dc_(dc), previous_(dc.SelectObject(&font)) {}
    ~SelectedFont() { dc_.SelectObject(previous_); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
private:
    CDC& dc_;
    CFont* previous_;
};

// A memory context with a bitmap of the client size; on destruction the
// bitmap is copied to the paint context and everything is released.  No
// context for an empty client area.
class OffscreenBuffer {
public:
    OffscreenBuffer(CDC& paint, const CRect& client);
    ~OffscreenBuffer();
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;
    CDC* Context() { return ready_ ? &memory_ : nullptr; }
private:
    CDC& paint_;
    CRect client_;
    CDC memory_;
    CBitmap bitmap_;
    CBitmap* previous_ = nullptr;
    bool ready_ = false;
};

// Creates `graph` in place of the static `id` of `parent` (see CreateFromStatic).
BOOL PlaceOverStatic(CWnd& graph, UINT id, CWnd* parent);

// A frame one pixel wide: top and left edges in `topLeft`, bottom and right in `bottomRight`.
void Draw3dFrame(CDC& dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight);

}  // namespace page
