// ReviewPage09: the review page of the density and concentration meters.
#include "review/density.h"
#include "review/review_dlg.h"

namespace {

review::density::DensityData data;
const review::ReviewPage page{review::density::ReviewPage09(), data};

}  // namespace
