// NormalInformationPage01: the universal information of every instrument.  The page (template,
// texts, records, jobs) is in the information frame.
#include "information/pages.h"

namespace {

const information::InformationPage page{information::NormalInformationPage01()};

}  // namespace
