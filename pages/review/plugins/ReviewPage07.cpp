// ReviewPage07: the review page of the maker's pressure transmitters, second
// layout, 7 x 5 compensation table.
#include "review/pressure.h"
#include "review/review_dlg.h"

namespace {

review::pressure::PressureData data(review::pressure::Page::Review07);
const review::ReviewPage page{review::pressure::Deliverable07(), data};

}  // namespace
