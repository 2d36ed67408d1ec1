// WorkModePage01: the work mode of the multi-parameter flow transmitters.
#include "parameters/workmode_dlg.h"

namespace {

const parameters::WorkModePage page;

}  // namespace
