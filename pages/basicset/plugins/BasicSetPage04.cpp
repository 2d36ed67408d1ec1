// BasicSetPage04: the basic settings page of the B711 pressure transmitters.
// The variant (sequences and tables) is in src/variant04.cpp; the window
// (template, texts, fonts, labels and handlers) is the full pressure page
// that BasicSetPage07 shares (src/press_spec.cpp).
#include "basicset/basicset_dlg.h"
#include "basicset/press_spec.h"
#include "basicset/variant04.h"

namespace {

const basicset::PageSpec& Spec() {
    static const basicset::PageSpec spec = basicset::press::FullPageSpec(basicset::Variant04());
    return spec;
}

const basicset::BasicSetPage page{Spec()};

}  // namespace
