// Message boxes.  Every box, whatever the call that raises it, goes through
// ShowMessageBox, which a test can answer and record with a hook.  A box may
// have an owner window or none, also before any main window exists.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = MB_OK;   // MB_OK / MB_YESNO ... | MB_ICON...
};

// Returns IDOK, IDCANCEL, IDYES, IDNO ...  Runs on the UI thread (the caller
// waits when it is on another thread).
int ShowMessageBox(const MessageBoxRequest& request);
int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type = MB_OK);
int AfxMessageBox(std::string_view text, UINT type = MB_OK);

// A hook answers instead of the user; it runs on the UI thread.  Returns the
// hook it replaces; an empty hook restores the real box.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
