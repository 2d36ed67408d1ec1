// LinearisationPage01: the two-point linearisation of a temperature
// transmitter's resistance input; the page lies in src/.
#include "linearisation/linearisation_dlg.h"

namespace {
const linearisation::LinearisationPage page;
}  // namespace
