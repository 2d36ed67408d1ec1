// Why a file could not be read or written, as the system says it: a save to
// a full disk, a read-only medium or a folder the user may not write into
// is told as such, never as a file that "cannot be opened".
#pragma once

#include "platform/file_failure_text.h"
#include "platform/ui/types.h"

#include <functional>
#include <string>
#include <string_view>

namespace page {

class HostLink;

using korvane::TextLookup;

// The reason of `error` (an errno value) in the program's language: no
// space left, read-only, no permission, no such file or folder, or the
// system's own text with its number (platform/file_failure_text.h).
using korvane::FileFailureReason;
std::string FileFailureReason(const HostLink& link, int error);

// The same reasons in one fixed language, whatever the program's: the pages
// whose texts are built in (Chinese, or the device menu library's English)
// tell the reason in the language of the text it follows.
enum class FixedLanguage { Chinese, English };
std::string FileFailureReason(FixedLanguage language, int error);
// A page's own failure text as it stands, then the reason on a line of its
// own: "<text>\n<reason>。" (in English "<text>\n<reason>.", capitalised).
std::string WithFileFailureReason(std::string_view text, FixedLanguage language, int error);

// The errno of the last save on this thread that failed: the settings
// writer (IniFileSave) and the pages' own writers note it, the box that
// tells the failure reads it.
int LastSaveError();
void NoteSaveError(int error);

// "The file <path> could not be written: <reason>."
using korvane::FileWriteFailedText;
std::string FileWriteFailedText(const HostLink& link, const std::string& path, int error);

// A database file the page could not use: held by another program past
// the page's wait ("in use", naming the file), or any other error of the
// database layer (naming the file and the layer's reason).
std::string DatabaseFailedText(const TextLookup& text, const std::string& path, bool inUse, std::string_view reason);
std::string DatabaseFailedText(const HostLink& link, const std::string& path, bool inUse, std::string_view reason);

// The box of a save that failed, under "error": the file and the system's
// reason (`error`, by default the last one noted).
void TellFileNotWritten(const HostLink& link, HWND owner, const std::string& path, int error = LastSaveError());

// A settings write the system refused (IniFileSave::CommitSetting) notes
// why, and whether it was the file's first refusal in this run.
void NoteSettingRefused(int error, bool firstRefusal);
// The box of a refused settings write, under "error", at the file's first
// refusal only (the settings hold for the run; a box at every later change
// of that file would tell nothing new): the file, the system's reason, and
// that the settings hold until the program ends.
void TellSettingNotWritten(const HostLink& link, HWND owner, const std::string& path);

}  // namespace page
