// ClonePage06: the H6382T pressure transmitters on the B711 firmware.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage06()};

}  // namespace
