// InformationPage03: the information page of the B711 pressure transmitters.  The page (template,
// texts, records, jobs) is in the information frame.
#include "information/pages.h"

namespace {

const information::InformationPage page{information::InformationPage03()};

}  // namespace
