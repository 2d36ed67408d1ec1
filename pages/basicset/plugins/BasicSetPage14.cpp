// BasicSetPage14: the basic settings page of the B712 flow transmitters whose
// third display line offers four or seven variables by the flow kind.  The
// variant is in src/variant14.cpp, the window shared with BasicSetPage15 in
// src/flow_page_spec.cpp.
#include "basicset/basicset_dlg.h"
#include "basicset/flow_page_spec.h"
#include "basicset/variant14.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec = basicset::flow::MakeFlowPageSpec(basicset::Variant14());
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
