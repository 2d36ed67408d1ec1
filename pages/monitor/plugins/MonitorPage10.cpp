// MonitorPage10 (src/pages_flow.cpp).
#include "monitor/pages.h"

namespace {
// Registers Page10's dialog and data through one static object's constructor.
const monitor::MonitorPage page{monitor::Page10()};
}
