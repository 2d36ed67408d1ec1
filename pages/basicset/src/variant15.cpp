// BasicSetPage15: the B712 flow page whose third display line always offers
// every variable and the flow velocity, whatever the flow kind.
#include "basicset/variant15.h"

#include "basicset/flow_page.h"

namespace basicset {
namespace v15 {
namespace {
std::span<const page::CodeText> AlwaysWithVelocity(int) { return flow::ThirdLineWithVelocity(); }
}  // namespace
}  // namespace v15

const Variant& Variant15() {
    static const Variant v = flow::MakeFlowVariant(v15::AlwaysWithVelocity, flow::ThirdLineWithVelocity());
    return v;
}

}  // namespace basicset
