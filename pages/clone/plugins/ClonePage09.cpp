// ClonePage09: the Z4917U4 transmitters on the B711 firmware, texts fixed in Chinese.
#include "clone/clone_dlg.h"

namespace {

const clonepage::ClonePage page{clonepage::ClonePage09()};

}  // namespace
