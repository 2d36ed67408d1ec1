/*
 * Looks up both keys undecorated and passes them to the caller's function, after refusing an empty
 * std::function, whose call would throw.
 */
#include "dictionary/lang_message_box.h"

namespace korvane {

int LangMessageBox(const TextDictionary& dictionary, std::string_view textKey, std::string_view captionKey,
                   unsigned type, const MessageBoxFn& show)
{
    if (!show) return 0;
    return show(dictionary.Lookup(textKey, 0), dictionary.Lookup(captionKey, 0), type);
}

}  // namespace korvane
