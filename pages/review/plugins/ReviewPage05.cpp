// ReviewPage05: the review page of the maker's pressure transmitters (the
// base transmitters).
#include "review/pressure.h"
#include "review/review_dlg.h"

namespace {

review::pressure::PressureData data(review::pressure::Page::Review05);
const review::ReviewPage page{review::pressure::Deliverable05(), data};

}  // namespace
