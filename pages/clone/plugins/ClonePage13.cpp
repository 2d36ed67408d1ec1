// ClonePage13: the H6137 flow transmitters (B712) with their flow characteristic and 16-point flow trim.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage13()};

}  // namespace
