// BasicSetPage12: the compact B712 flow page with user unit factor: no alarm
// modes, no local display, a cut-off of 0 to 3 per cent.
#include "basicset/flowu_page.h"
#include "basicset/variant12.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec = basicset::flowu::MakePageSpec(
        {&basicset::Variant12(), 434, false, false, "cut_value_range_0_3", "% (范围: 0~3%)"});
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
