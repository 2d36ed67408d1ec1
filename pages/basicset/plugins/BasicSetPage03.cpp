// BasicSetPage03: the basic settings page of the B712 flow transmitters with
// user unit factor and alarm modes.  Tables in src/variant03.cpp, the family's
// window in src/flowu_page.cpp.
#include "basicset/flowu_page.h"
#include "basicset/variant03.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec = basicset::flowu::MakePageSpec(
        {&basicset::Variant03(), 536, true, true, "cut_value_range3_20", ""});
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
