// InformationPage02: the information page of the B712 flow transmitters.  The page (template,
// texts, records, jobs) is in the information frame.
#include "information/pages.h"

namespace {

const information::InformationPage page{information::InformationPage02()};

}  // namespace
