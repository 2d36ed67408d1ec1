// MonitorPage06 (src/pages_*.cpp).
#include "monitor/pages.h"

namespace {
// Constructs the static object that registers Page06's spec at load.
const monitor::MonitorPage page{monitor::Page06()};
}
