// Message boxes whose caption and text are dictionary entries.  Showing the
// box is the caller's: it passes a function that shows a real message box
// (or, in a test, records the call and answers it).
#pragma once

#include "dictionary/text_dictionary.h"

#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// Shows a message box and returns the button pressed.  `type` carries the
// usual button and icon bits of a message box.
using MessageBoxFn = std::function<int(const std::string& text, const std::string& caption, unsigned type)>;

// Message-box type bits used by the dictionary's own messages.
inline constexpr unsigned kMessageBoxOk = 0x00;
inline constexpr unsigned kMessageBoxIconError = 0x10;
inline constexpr unsigned kMessageBoxIconWarning = 0x30;

// Text and caption are the plain texts of the two keys (a missing key gives
// an empty text).  Returns what `show` returns, or 0 when there is no `show`.
int LangMessageBox(const TextDictionary& dictionary, std::string_view textKey, std::string_view captionKey,
                   unsigned type, const MessageBoxFn& show);

}  // namespace korvane
