// ClonePage03: the multi-parameter flow transmitter on its B712 firmware.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage03()};

}  // namespace
