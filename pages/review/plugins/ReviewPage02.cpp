// ReviewPage02: the review page of the multi-parameter flow transmitters.
#include "review/multivar.h"
#include "review/review_dlg.h"

namespace {

review::multivar::MultivarData data(review::multivar::Firmware::First);
const review::ReviewPage page{review::multivar::ReviewPage02(), data};

}  // namespace
