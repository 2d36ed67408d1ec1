// ReviewPage11: the review page of a pressure transmitter family with fixed Chinese texts and a read button.
#include "review/fixedtext.h"
#include "review/review_dlg.h"

namespace {

review::fixedtext::PressureTextData data;
const review::ReviewPage page{review::fixedtext::ReviewPage11(), data};

}  // namespace
