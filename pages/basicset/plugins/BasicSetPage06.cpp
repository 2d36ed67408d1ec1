// BasicSetPage06: the B712 flow page with user unit factor for the
// instruments without alarm modes.
#include "basicset/flowu_page.h"
#include "basicset/variant06.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec = basicset::flowu::MakePageSpec(
        {&basicset::Variant06(), 518, false, true, "cut_value_range3_20", ""});
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
