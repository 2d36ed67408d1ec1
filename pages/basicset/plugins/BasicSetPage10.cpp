// BasicSetPage10: the basic settings page of the B712 flow transmitters with
// totals, later firmware (dryness on the second display line); its worker
// reports with a job-done message number of its own.  The variant is in
// src/variant10.cpp, the window shared with its sibling in src/totals_page.cpp.
#include "basicset/basicset_dlg.h"
#include "basicset/totals_page.h"
#include "basicset/variant10.h"

namespace {

using namespace basicset;

// 1282, where its sibling BasicSetPage09 has 1281.
constexpr UINT kJobDoneMessage = page::WM_JOB_DONE_SECOND;

const PageSpec& Spec() {
    static const PageSpec spec = totals::MakeTotalsSpec(Variant10(), kJobDoneMessage);
    return spec;
}

const BasicSetPage page{Spec()};

}  // namespace
