// AdditionalFuncPage02: the additional functions page of the pressure transmitters (the base page).
#include "additional/additional_dlg.h"

namespace {

const additional::AdditionalFuncPage page{additional::Variant02()};

}  // namespace
