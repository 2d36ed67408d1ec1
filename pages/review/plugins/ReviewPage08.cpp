// ReviewPage08: the review page of the maker's pressure transmitters, second
// layout, 8 x 3 compensation table.
#include "review/pressure.h"
#include "review/review_dlg.h"

namespace {

review::pressure::PressureData data(review::pressure::Page::Review08);
const review::ReviewPage page{review::pressure::Deliverable08(), data};

}  // namespace
