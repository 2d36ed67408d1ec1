// InformationPage01: the information page of the 73K5 level transmitters.  The page (template,
// texts, records, jobs) is in the information frame.
#include "information/pages.h"

namespace {

const information::InformationPage page{information::InformationPage01()};

}  // namespace
