// BasicSetPage06: the B712 flow page with user unit factor for the
// instruments without alarm modes.
#include "basicset/variant06.h"

namespace basicset {

const Variant& Variant06() {
    static const Variant v = flowu::WithoutAlarmModes();
    return v;
}

}  // namespace basicset
