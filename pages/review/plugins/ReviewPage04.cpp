// ReviewPage04: the review page of the maker's pressure transmitters (the
// 3.3 mA sensor front end).
#include "review/pressure.h"
#include "review/review_dlg.h"

namespace {

review::pressure::PressureData data(review::pressure::Page::Review04);
const review::ReviewPage page{review::pressure::Deliverable04(), data};

}  // namespace
