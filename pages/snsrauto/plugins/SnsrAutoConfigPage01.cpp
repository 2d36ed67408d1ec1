// SnsrAutoConfigPage01: the sensor auto-configuration page of the step-class transmitters.
#include "snsrauto/snsrauto_dlg.h"

namespace {
const snsrauto::SnsrAutoConfigPage page{snsrauto::StepClassEdition()};
}  // namespace
