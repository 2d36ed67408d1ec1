// ClonePage08: the H461T transmitters (the maker's B711 pressure line).
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage08()};

}  // namespace
