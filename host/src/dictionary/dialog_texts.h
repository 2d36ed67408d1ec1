// Dialog texts by key, as logic: a table of (control id, key, mode) yields the
// texts, and a caller-supplied setter puts each one on its control.  The
// windows layer passes a setter that calls SetDlgItemText on the real dialog.
#pragma once

#include "dictionary/text_dictionary.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// Control id that stands for the dialog's own caption in a text table; no
// control of the host's dialogs uses it.
inline constexpr int kDialogCaptionId = 0;

struct DialogTextItem {
    int controlId;
    const char* key;
    int mode;  // 0 plain, 1 append ":"
};

using SetControlTextFn = std::function<void(int controlId, const std::string& text)>;

// The text a dialog control gets for `key`: the plain text, with ":" appended
// in mode 1 even when the key is missing (so a missing label shows ":"); other
// modes add nothing.
std::string DialogItemText(const TextDictionary& dictionary, std::string_view key, int mode);

// Calls `setText` once per item, in table order.
void ApplyDialogTexts(const TextDictionary& dictionary, std::span<const DialogTextItem> items,
                      const SetControlTextFn& setText);

}  // namespace korvane
