// ClonePage07: the Z4917A3 transmitters (the maker's B711 pressure line).
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage07()};

}  // namespace
