// BasicSetPage09: the basic settings page of the B712 flow transmitters with
// totals, first firmware.  The variant is in src/variant09.cpp, the window
// shared with its sibling in src/totals_page.cpp.
#include "basicset/basicset_dlg.h"
#include "basicset/totals_page.h"
#include "basicset/variant09.h"

namespace {

using namespace basicset;

const PageSpec& Spec() {
    static const PageSpec spec = totals::MakeTotalsSpec(Variant09(), page::WM_JOB_DONE);
    return spec;
}

const BasicSetPage page{Spec()};

}  // namespace
