// InformationPage05: the information page of the B6A0 transmitters.  The page (template,
// texts, records, jobs) is in the information frame.
#include "information/pages.h"

namespace {

const information::InformationPage page{information::InformationPage05()};

}  // namespace
