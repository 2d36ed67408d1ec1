/*
 * Wraps window calls in function objects for the dialog-text and message-box helpers.
 */
#include "dictionary/window_texts.h"

namespace korvane {

SetControlTextFn DialogTextSetter(CWnd* dialog)
{
    // Captures the bare pointer, so the dialog must outlive the returned setter; a null dialog
    // makes each call do nothing.
    return [dialog](int controlId, const std::string& text) {
        if (dialog == nullptr) return;
        if (controlId == kDialogCaptionId) dialog->SetWindowText(text);
        else dialog->SetDlgItemText(controlId, text);
    };
}

MessageBoxFn WindowMessageBox(HWND owner)
{
    return [owner](const std::string& text, const std::string& caption, unsigned type) {
        return MessageBox(owner, text, caption, type);
    };
}

}  // namespace korvane
