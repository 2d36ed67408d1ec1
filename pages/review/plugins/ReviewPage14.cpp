// ReviewPage14: the short review page of the vortex flowmeters, fixed Chinese texts.
#include "review/fixedtext.h"
#include "review/review_dlg.h"

namespace {

review::fixedtext::VortexTextData data;
const review::ReviewPage page{review::fixedtext::ReviewPage14(), data};

}  // namespace
