// TFCorrectFactorPage01: the medium-temperature correction table of the
// multi-parameter flow transmitters, on the pressure table's dialog.
#include "parameters/correction_dlg.h"

namespace {

const parameters::CorrectionPage page{parameters::TemperatureCorrection()};

}  // namespace
