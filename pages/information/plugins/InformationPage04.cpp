// InformationPage04: the information page of the first B712 firmware.  The page (template,
// texts, records, jobs) is in the information frame.
#include "information/pages.h"

namespace {

const information::InformationPage page{information::InformationPage04()};

}  // namespace
