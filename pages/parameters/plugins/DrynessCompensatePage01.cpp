// DrynessCompensatePage01: the dryness compensation of the steam flowmeters.
#include "parameters/dryness_dlg.h"

namespace {

const parameters::DrynessPage page;

}  // namespace
