// ClonePage11: the H314 vortex flow transmitters (B712), in fixed Chinese texts.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage11()};

}  // namespace
