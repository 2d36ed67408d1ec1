// ClonePage10: the H672 level transmitters on the B713 firmware.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage10()};

}  // namespace
