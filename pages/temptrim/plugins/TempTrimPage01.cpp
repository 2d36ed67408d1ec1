// TempTrimPage01: the temperature trim page of the maker's pressure
// transmitters with temperature compensation.
#include "temptrim/temptrim_dlg.h"

namespace {
const temptrim::TempTrimPage page{};
}  // namespace
