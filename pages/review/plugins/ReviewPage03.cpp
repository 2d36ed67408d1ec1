// ReviewPage03: the review page of the multi-parameter flow transmitters'
// second firmware (fewer parameter records, no revision rows).
#include "review/multivar.h"
#include "review/review_dlg.h"

namespace {

review::multivar::MultivarData data(review::multivar::Firmware::Second);
const review::ReviewPage page{review::multivar::ReviewPage03(), data};

}  // namespace
