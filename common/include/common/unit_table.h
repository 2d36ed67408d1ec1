// The common table of HART engineering units shared by every page kind.
#pragma once

#include "common/code_text.h"

#include <string_view>

namespace page {

enum class UnitTableForm {
    Standard,             // 178 entries
    WithoutMicroseconds,  // 177: no 243 "us"
    WithNormalVolume,     // 181: adds 172 "Nm3", 188 "Nm3/h", 190 "Nm3/s"
};

CodeTextTable UnitTable(UnitTableForm form = UnitTableForm::Standard);
// The unit's name, or an empty view for a code the table lacks.
std::string_view UnitText(int code, UnitTableForm form = UnitTableForm::Standard);

}  // namespace page
