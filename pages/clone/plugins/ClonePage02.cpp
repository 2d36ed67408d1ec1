// ClonePage02: the older density transmitter, with its trim record.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage02()};

}  // namespace
