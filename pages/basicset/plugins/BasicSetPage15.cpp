// BasicSetPage15: the basic settings page of the B712 flow transmitters whose
// third display line always offers every variable and the flow velocity.  The
// variant is in src/variant15.cpp, the window shared with BasicSetPage14 in
// src/flow_page_spec.cpp.
#include "basicset/basicset_dlg.h"
#include "basicset/flow_page_spec.h"
#include "basicset/variant15.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec = basicset::flow::MakeFlowPageSpec(basicset::Variant15());
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
