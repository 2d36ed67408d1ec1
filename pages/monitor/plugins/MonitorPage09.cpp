// MonitorPage09: the base monitor page (src/page09.cpp).
#include "monitor/pages.h"

namespace {
const monitor::MonitorPage page{monitor::Page09()};
}
