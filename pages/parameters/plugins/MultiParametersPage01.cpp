// MultiParametersPage01: the flow computation settings of the
// multi-parameter flow transmitters.
#include "parameters/multiparam_dlg.h"

namespace {

const parameters::MultiParametersPage page;

}  // namespace
