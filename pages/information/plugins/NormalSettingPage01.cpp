// NormalSettingPage01: the universal settings of every instrument.  The page (template,
// texts, records, jobs) is in the information frame.
#include "information/pages.h"

namespace {

const information::InformationPage page{information::NormalSettingPage01()};

}  // namespace
