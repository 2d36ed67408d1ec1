// ReviewPage12: the review page of the float-type flowmeters.
#include "review/level.h"
#include "review/review_dlg.h"

namespace {

review::level::LevelData data(review::level::Form::Flow);
const review::ReviewPage page{review::level::ReviewPage12(), data};

}  // namespace
