// ReviewPage10: the review page of the level meters with length units.
#include "review/levelmeter.h"
#include "review/review_dlg.h"

namespace {

review::levelmeter::LevelMeterData data;
const review::ReviewPage page{review::levelmeter::ReviewPage10(), data};

}  // namespace
