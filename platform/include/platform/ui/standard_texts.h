// The layer's standard texts (the buttons of message boxes, the file
// dialogs and their questions) in the program's language: Qt's own
// translations of that language, installed beside Qt.
#pragma once

#include <string>
#include <string_view>

// "EN" keeps Qt's English; any other code (the dictionary's "CN") loads the
// Chinese translations.  Returns false when they are not installed: the
// texts then stay English.  Call on the UI thread, after the application
// exists; a later call replaces the language.
bool SetStandardTextLanguage(std::string_view languageCode);

// A standard text of Qt's own in the language set: `context` and `source`
// as Qt's sources name them ("QPlatformTheme", "&Yes").
std::string StandardText(const char* context, const char* source);
