// ClonePage06: the H6382T pressure transmitters (5C3D/B711), ClonePage05's
// eight groups over a block of 548 bytes: smaller point tables (7 by 5
// temperature compensation points, 5 user trim points), the function flags
// four bytes further on, and the custom unit of five characters and three
// values whose third, the medium density, divides the length units.
#include "clone/pressure_pages.h"

namespace clonepage {

const Variant& ClonePage06() {
    static const Variant v = [] {
        Variant made = MakePressureClone({40, 7, 5, 5, true, 36, 32});
        // The page shows the build id of the page it was made from.
        made.pageId = "ClonePage05";
        made.modelText = "H6382T";
        return made;
    }();
    return v;
}

}  // namespace clonepage
