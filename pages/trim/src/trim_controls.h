// Dialog template helpers that several trim dialogs share (internal to the
// trim frame).
#pragma once

#include "platform/ui/dialog.h"

namespace trim {

// A static text of the usual height.
inline ControlTemplate Label(int id, int x, int y, int cx, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, 12, style, text};
}

}  // namespace trim
