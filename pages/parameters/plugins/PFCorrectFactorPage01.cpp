// PFCorrectFactorPage01: the medium-pressure correction table of the
// multi-parameter flow transmitters.
#include "parameters/correction_dlg.h"

namespace {

const parameters::CorrectionPage page{parameters::PressureCorrection()};

}  // namespace
