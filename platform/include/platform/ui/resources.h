// Numbered resources: bitmaps, cursors and icons are image files compiled in
// with Qt's resource system (or files on disk), registered under their number.
// Without a registration, bitmap n is looked for at ":/bitmaps/n.png" and
// ":/bitmaps/n.bmp", cursor n at ":/cursors/n.png", icon n at ":/icons/n.png".
#pragma once

#include <string>

#include "platform/ui/types.h"

void RegisterBitmapResource(UINT id, const char* path);
void RegisterCursorResource(UINT id, const char* path, int hotX, int hotY);
void RegisterIconResource(UINT id, const char* path);
// The path a number resolves to ("" when none is found).
std::string FindBitmapResource(UINT id);

// Standard cursors.
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_CROSS = 32515;
constexpr UINT IDC_APPSTARTING = 32650;
constexpr UINT IDC_HAND = 32649;

// module == nullptr and a standard id: the standard cursor; otherwise the
// numbered cursor resource (nullptr when missing).
HCURSOR LoadCursor(const void* module, UINT id);
HCURSOR LoadStandardCursor(UINT id);
HICON LoadIcon(const void* module, UINT id);
// Sets the cursor shown over the window under the mouse; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The number a cursor was loaded by (IDC_... or a resource number), 0 for none.
UINT CursorId(HCURSOR cursor);
