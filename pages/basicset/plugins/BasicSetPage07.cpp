// BasicSetPage07: the full B711 pressure page for the firmware with 3.8 mA /
// 22.0 mA fault currents.  Same window as BasicSetPage04; the variant
// (src/variant07.cpp) differs only in its fault current texts.
#include "basicset/basicset_dlg.h"
#include "basicset/press_spec.h"
#include "basicset/variant07.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec = basicset::press::FullPageSpec(basicset::Variant07());
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
