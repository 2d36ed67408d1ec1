// ReviewPage01: the review page of the level transmitters with floats, the
// build that also keeps the inspection record and reports it.
#include "review/level.h"
#include "review/review_dlg.h"

namespace {

review::level::LevelData data(review::level::Form::LevelDebug);
const review::ReviewPage page{review::level::ReviewPage01(), data};

}  // namespace
