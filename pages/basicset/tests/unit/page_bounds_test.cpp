// The shared windows of the basic settings pages keep every control inside
// the page: a control past the page's right or bottom edge lies over the
// edge of the page's window, and the view scrolls for nothing.
#include "basicset/flow_page_spec.h"
#include "basicset/press_spec.h"
#include "basicset/totals_page.h"
#include "basicset/variant04.h"
#include "basicset/variant09.h"
#include "basicset/variant14.h"
#include "basicset/variant15.h"
#include "common/page_dlg.h"

#include <gtest/gtest.h>

#include <functional>

namespace page_bounds_test {

using namespace basicset;

struct Window {
    const char* name;
    std::function<PageSpec()> make;
};

TEST(BasicSetWindows, EveryControlLiesWithinThePage) {
    const Window windows[] = {
        {"BasicSetPage04", [] { return press::FullPageSpec(Variant04()); }},
        {"BasicSetPage09", [] { return totals::MakeTotalsSpec(Variant09(), page::WM_JOB_DONE); }},
        {"BasicSetPage14", [] { return flow::MakeFlowPageSpec(Variant14()); }},
        {"BasicSetPage15", [] { return flow::MakeFlowPageSpec(Variant15()); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const DialogTemplate t = w.make().dialog;
        for (const ControlTemplate& c : t.controls) {
            EXPECT_GE(c.x, 0) << c.id;
            EXPECT_LE(c.x + c.cx, t.cx) << "control " << c.id << " reaches past the page's right edge";
            EXPECT_LE(c.y + c.cy, t.cy) << "control " << c.id << " reaches past the page's foot";
        }
    }
}

}  // namespace page_bounds_test
