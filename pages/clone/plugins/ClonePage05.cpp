// ClonePage05: the Z4917U4 pressure transmitters on the B711 firmware.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage05()};

}  // namespace
