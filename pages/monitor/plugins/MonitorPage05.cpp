// MonitorPage05 (src/pages_flow.cpp).
#include "monitor/pages.h"

namespace {
// Registers the Page05 spec with the page framework during static initialisation.
const monitor::MonitorPage page{monitor::Page05()};
}
