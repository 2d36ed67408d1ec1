// AdditionalFuncPage04: the additional functions page of the pressure transmitters with the output sensitivity, Chinese texts compiled in.
#include "additional/additional_dlg.h"

namespace {

const additional::AdditionalFuncPage page{additional::Variant04()};

}  // namespace
