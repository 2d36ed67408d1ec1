// AdditionalFuncPage03: the additional functions page of the level transmitters.
#include "additional/additional_dlg.h"

namespace {

const additional::AdditionalFuncPage page{additional::Variant03()};

}  // namespace
