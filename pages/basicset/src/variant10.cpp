// BasicSetPage10: the B712 flow transmitters with totals, the later firmware,
// whose second display line can also show the dryness.
#include "basicset/variant10.h"

namespace basicset {

const Variant& Variant10() {
    static const Variant v = totals::MakeTotalsVariant(true);
    return v;
}

}  // namespace basicset
