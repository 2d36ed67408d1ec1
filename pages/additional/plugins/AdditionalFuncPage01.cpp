// AdditionalFuncPage01: the additional functions page of the pressure transmitters with the pressure direction.
#include "additional/additional_dlg.h"

namespace {

const additional::AdditionalFuncPage page{additional::Variant01()};

}  // namespace
