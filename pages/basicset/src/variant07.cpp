// BasicSetPage07: BasicSetPage04 with the fault current texts of the
// firmware that drives 3.8 mA and 22.0 mA.
#include "basicset/variant07.h"

#include "basicset/press_family.h"

namespace basicset {
namespace v07 {
namespace {

Variant Make() {
    Variant v = Variant04();
    press::Rebind(v, v07::kFaultCurrent, press::kFaultEnglish, press::kFaultChinese, press::kFaultCount);
    return v;
}

}  // namespace
}  // namespace v07

const Variant& Variant07() {
    static const Variant v = v07::Make();
    return v;
}

}  // namespace basicset
