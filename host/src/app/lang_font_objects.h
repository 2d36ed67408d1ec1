// The ten language fonts as window fonts, created once on the UI thread
// from their descriptions the first time one is asked for.
#pragma once

#include <initializer_list>

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

namespace korvane {

// The font of the current language for `height` (12, 14, 16, 18, 20; any
// other value, such as -1, gives the language's default height).
CFont* HostLangFont(int height);

// Sets HostLangFont(height) on each control of `window` in `ids`, with redraw.
void SetLangFontOn(CWnd* window, std::initializer_list<int> ids, int height);

}  // namespace korvane
