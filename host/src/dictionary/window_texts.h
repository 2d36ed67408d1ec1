// The dictionary's texts on real windows: the setter and message-box
// functions that the dialog-text and message-box helpers take, bound to the
// windows layer.
#pragma once

#include "dictionary/dialog_texts.h"
#include "dictionary/lang_message_box.h"

#include "platform/ui/msgbox.h"
#include "platform/ui/wnd.h"

namespace korvane {

// Sets a control of `dialog` by id; kDialogCaptionId sets the dialog's own
// caption.
SetControlTextFn DialogTextSetter(CWnd* dialog);

// Shows a real message box owned by `owner` (nullptr: no owner).
MessageBoxFn WindowMessageBox(HWND owner);

}  // namespace korvane
