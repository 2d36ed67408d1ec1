// Why a file could not be written, in the program's language, from the
// system's error: the host and the plug-ins tell a refused file in the same
// words, each through its own dictionary.
#pragma once

#include "platform/text_key.h"

#include <string>

namespace korvane {

// The reason of `error` (an errno value): no space left, read-only, no
// permission, no such file or folder, or the system's own text with its
// number.
std::string FileFailureReason(const TextLookup& text, int error);

// "The file <path> could not be written: <reason>."
std::string FileWriteFailedText(const TextLookup& text, const std::string& path, int error);

// A settings file the system refused (WriteSettingsChanges): the file and
// the reason, then that the settings hold until the program ends.
std::string SettingsNotWrittenText(const TextLookup& text, const std::string& path, int error);

}  // namespace korvane
