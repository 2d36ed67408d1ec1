// Numbered resources: bitmaps, cursors and icons are image files compiled in
// with Qt's resource system (or files on disk), found by number.
//
// Every module has its own: the program (module null) and each plug-in, so
// two loaded plug-ins may both have a bitmap 9001.  The program's are found at
// ":/bitmaps/n.png" (or ".bmp") and ":/cursors/n.png" unless registered by
// path.  A plug-in's images are compiled into it as one resource bundle that
// the plug-in registers under its module when it loads and withdraws when it
// unloads (cmake: korvane_module_resources); inside the bundle, bitmap n is
// "bitmaps/n.png" and cursor n "cursors/n.png".  Nothing the layer keeps
// refers to a bundle once it is withdrawn.
#pragma once

#include <string>

#include "platform/ui/types.h"

// A module: the load address of the program or of a plug-in.
using HINSTANCE = const void*;
// The module that holds `address` (code or data), null when none does.
HINSTANCE ModuleOfAddress(const void* address);
// Mounts a module's bundle (data that lives as long as the module);
// false when the module already has one or the data is no bundle.
bool RegisterModuleResources(HINSTANCE module, const unsigned char* bundle);
// Withdraws the module's bundle and what was made from it; cursors still held
// show the arrow from then on.
void UnregisterModuleResources(HINSTANCE module);
// A cursor's hot spot (images carry none); the image's centre otherwise.
void RegisterCursorHotSpot(HINSTANCE module, UINT id, int hotX, int hotY);

// The program's resources registered by path.
void RegisterBitmapResource(UINT id, const char* path);
void RegisterCursorResource(UINT id, const char* path, int hotX, int hotY);
void RegisterIconResource(UINT id, const char* path);
// The path a number resolves to ("" when none is found).
std::string FindBitmapResource(UINT id);
std::string FindBitmapResource(HINSTANCE module, UINT id);

// Standard cursors.
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_CROSS = 32515;
constexpr UINT IDC_APPSTARTING = 32650;
constexpr UINT IDC_HAND = 32649;

// module == nullptr and a standard id: the standard cursor; otherwise the
// module's numbered cursor (nullptr when missing).
HCURSOR LoadCursor(HINSTANCE module, UINT id);
HCURSOR LoadStandardCursor(UINT id);
HICON LoadIcon(HINSTANCE module, UINT id);
// Sets the cursor shown over the window under the mouse; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The number a cursor was loaded by (IDC_... or a resource number), 0 for none.
UINT CursorId(HCURSOR cursor);
