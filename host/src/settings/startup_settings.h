// The settings steps of the host's start-up, in their order: the program
// folder and the paths of its files, the settings of the implementation
// (config.ini may override them), then the dictionary compiled in memory and
// loaded, so that the language and every text are known from here on.
// Writing standard.dct is left for later (WriteCompiledDictionary), after
// the single-instance check.
#pragma once

#include "dictionary/dictionary_files.h"

namespace korvane::settings {

// Problems are shown through `show`; start-up goes on whatever the result.
DictStatus InitStartupSettings(const MessageBoxFn& show);

}  // namespace korvane::settings
