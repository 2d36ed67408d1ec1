// The monitor page variants, each a page spec (variant data and dialog).
#pragma once

#include "monitor/monitor_dlg.h"

namespace monitor {

const PageSpec& Page01();
const PageSpec& Page02();
const PageSpec& Page03();
const PageSpec& Page04();
const PageSpec& Page05();
const PageSpec& Page06();
const PageSpec& Page07();
const PageSpec& Page08();
const PageSpec& Page09();
const PageSpec& Page10();
const PageSpec& Page11();

}  // namespace monitor
