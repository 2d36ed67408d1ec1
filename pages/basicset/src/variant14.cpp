// BasicSetPage14: the B712 flow page; the third display line offers four or
// seven variables by the flow kind.
#include "basicset/variant14.h"

#include "basicset/flow_page.h"

namespace basicset {

const Variant& Variant14() {
    static const Variant v = flow::MakeFlowVariant(flow::ThirdLineOf, flow::ThirdLineFull());
    return v;
}

}  // namespace basicset
