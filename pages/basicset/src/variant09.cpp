// BasicSetPage09: the B712 flow transmitters with totals, the first firmware.
#include "basicset/variant09.h"

namespace basicset {

const Variant& Variant09() {
    static const Variant v = totals::MakeTotalsVariant(false);
    return v;
}

}  // namespace basicset
