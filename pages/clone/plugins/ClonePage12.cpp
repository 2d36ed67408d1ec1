// ClonePage12: the H518 level transmitters (B713) with a magnet float and a second float.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage12()};

}  // namespace
