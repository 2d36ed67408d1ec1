/*
 * Looks up each table row's text and hands it to the setter, so no window is needed here.
 */
#include "dictionary/dialog_texts.h"

namespace korvane {

std::string DialogItemText(const TextDictionary& dictionary, std::string_view key, int mode)
{
    std::string text = dictionary.Lookup(key, 0);
    if (mode == 1) text += ':';
    return text;
}

void ApplyDialogTexts(const TextDictionary& dictionary, std::span<const DialogTextItem> items,
                      const SetControlTextFn& setText)
{
    // Calling an empty std::function would throw, so without a setter nothing is done.
    if (!setText) return;
    for (const DialogTextItem& item : items) {
        setText(item.controlId, DialogItemText(dictionary, item.key, item.mode));
    }
}

}  // namespace korvane
