#include "shipped_pages.h"

namespace sweep {

// Pages whose writes do not yet refuse every bad value the framework's way
// (each named with what the sweep saw of it in the commit that added it).
// Take a page off this list once its fields go through page::ReadTypedValue.
const std::vector<std::string> kPagesAwaitingTypedValues = {
};

}  // namespace sweep
