// ClonePage04: the H5736T3 transmitters on the B712 firmware.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage04()};

}  // namespace
