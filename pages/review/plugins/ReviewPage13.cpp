// ReviewPage13: the review page of the level transmitters with floats.
#include "review/level.h"
#include "review/review_dlg.h"

namespace {

review::level::LevelData data(review::level::Form::Level);
const review::ReviewPage page{review::level::ReviewPage13(), data};

}  // namespace
