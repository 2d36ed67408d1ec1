// The dictionary's files: the source standard.dict (an INI file, GBK) is
// compiled into the record form of standard.dct, and the record form is
// loaded into a TextDictionary.
//
// Start-up order: InitDictionary compiles the source in memory (when it is
// present) and loads the dictionary from that, so texts are available at
// once; writing standard.dct is a separate step, WriteCompiledDictionary,
// which the start-up runs only after the single-instance check so that a
// second instance never rewrites the file the first one uses.  The file is
// written to a temporary name and renamed into place; a folder that cannot
// be written keeps the dictionary in memory.
#pragma once

#include "dictionary/lang_message_box.h"
#include "platform/checked_format.h"
#include "platform/text_key.h"
#include "dictionary/text_dictionary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

// Reads every section of the source with the profile functions and returns
// the compiled records: the section name, then KEY for LANGUAGE, or CN and
// EN for every other section (a missing value gives an empty record).  A
// section whose name is longer than a record holds is left out.
std::vector<std::uint8_t> CompileDictionarySource(const std::string& sourcePath, std::uint8_t shift);

// Writes `bytes` to a temporary file beside `path` and renames it into
// place.  False when the folder or the file cannot be written (*error, when
// given, says why: an errno value); an existing file is then left as it was.
bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes, int* error = nullptr);

// The whole file, or nullopt when it does not exist or cannot be read.
std::optional<std::vector<std::uint8_t>> ReadCompiledFile(const std::string& path);

// Loads compiled bytes (GBK texts) into `dictionary`.
DictStatus LoadCompiledBytes(TextDictionary& dictionary, std::span<const std::uint8_t> bytes, std::uint8_t shift);

// --- the host's one dictionary ------------------------------------------

TextDictionary& HostDictionary();

// Compiles (in memory) and loads the dictionary of the program folder, with
// the language from config.ini.  A problem is shown through `show` (no owner
// window: nothing exists yet) and start-up goes on; keys that were not loaded
// give empty texts.  Returns the status (Loaded on success).
DictStatus InitDictionary(const MessageBoxFn& show);

// Writes the compiled form of the source read by InitDictionary to
// standard.dct.  Nothing to do (Loaded) when there was no source, or when the
// source failed its checks: a broken source never replaces the compiled file.  On failure
// the "cannot create" message is shown and the dictionary stays in memory.
DictStatus WriteCompiledDictionary(const MessageBoxFn& show);

// The host dictionary's text of `key`, decorated by `mode`.
std::string LookupText(std::string_view key, int mode = 0);
// The host dictionary's plain text of `key` used as a printf format and
// filled with `args` through the checked formatter: a text whose conversions
// do not fit the arguments is returned as it stands.
std::string LookupFormatted(std::string_view key, std::initializer_list<FormatArg> args);
// The host dictionary's plain texts, for the texts the host builds with the
// plug-ins' code (a command's failure cause, a refused file).
TextLookup HostTexts();
// Host code 176: a whole text translated for the current language.
std::string TranslateText(std::string_view text);
// The host dictionary's language, "CN" or "EN".
std::string GetLanguage();
// A message box whose text and caption are the host dictionary's texts.
int LangMessageBox(std::string_view textKey, std::string_view captionKey, unsigned type, const MessageBoxFn& show);

// Host code 165: the plain text of `key` copied into `out` (at most
// outLen - 1 bytes and a NUL); *english := 1 when the language is not "CN".
// An empty text for a missing key.  Returns 1.
int CopyTextForPage(const char* key, char* out, int outLen, int* english);

}  // namespace korvane
