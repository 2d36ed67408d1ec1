// FloatPropertiesPage01: the medium properties of the float-type flowmeters.
#include "floatproperties/properties_dlg.h"

namespace {

const floatproperties::PropertiesPage page;

}  // namespace
