// The data tables of every page kind but the basic settings pages, each set
// up with the decoders its page registration installs.
#pragma once

#include "common/device_data.h"

#include <functional>
#include <memory>
#include <vector>

namespace fuzz {

using TableFactory = std::function<std::unique_ptr<page::CDeviceData>()>;

std::vector<TableFactory> PageKindTables();

}  // namespace fuzz
