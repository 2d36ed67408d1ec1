// The menu files' scramble table as the implementation settings give it: one
// home for the driver tests that read and write menu files, which a unity
// build puts into one translation unit.
#pragma once

#include "driver/menu_file_format.h"
#include "platform/implementation_settings.h"

namespace korvane::test {

inline const MenuScrambleTable& Table() { return GetImplementationSettings().menuScrambleTable; }

}  // namespace korvane::test
