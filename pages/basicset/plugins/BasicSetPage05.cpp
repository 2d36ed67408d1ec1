// BasicSetPage05: the basic settings page of the B713 level transmitters with
// the cut-off firmware.  The variant is in src/variant05.cpp; the window is
// BasicSetPage04's pressure window without the square-root mode row, its
// cut-off value ranging from 0 to 3 %.
#include "basicset/basicset_dlg.h"
#include "basicset/press_spec.h"
#include "basicset/variant05.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec =
        basicset::press::PressPageSpec({&basicset::Variant05(), false, "% (范围: 0~3%)", "cut_value_range_0_3"});
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
