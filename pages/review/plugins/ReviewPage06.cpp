// ReviewPage06: the review page of the maker's pressure transmitters (the
// 21-point linearisation firmware).
#include "review/pressure.h"
#include "review/review_dlg.h"

namespace {

review::pressure::PressureData data(review::pressure::Page::Review06);
const review::ReviewPage page{review::pressure::Deliverable06(), data};

}  // namespace
