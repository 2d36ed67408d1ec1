// The window specs of BasicSetPage03, 06 and 12: each template holds the
// controls its variant binds and lists, fits its page height with Read and
// Write at the foot, and carries the texts and handlers of its form.
#include "basicset/flowu_page.h"
#include "basicset/variant03.h"
#include "basicset/variant06.h"
#include "basicset/variant12.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace flowu_layout_test {

using namespace basicset;
using namespace basicset::flowu;

// The tests build the window spec of three related pages and check it against the variant behind
// each, without opening a window. Forms() supplies the input for MakePageSpec together with the
// expected numbers of combos, edits, labels and font controls. The first test applies the same
// rules to every form, and the second compares the forms with each other. A change to a template
// therefore usually means adjusting the counts here as well.
struct Form {
    const char* name;
    PageForm form;
    std::size_t combos;
    std::size_t edits;
    std::size_t labels;
    std::size_t fonts;
};

// The order is fixed: the second test picks the full form, the one without alarm modes and the
// compact one by index 0, 1 and 2. The counts shrink along with the rows, for example from 9
// combos to 8 to 4.
std::vector<Form> Forms() {
    return {
        {"03", {&Variant03(), 536, true, true, "cut_value_range3_20", ""}, 9, 7, 38, 59},
        {"06", {&Variant06(), 518, false, true, "cut_value_range3_20", ""}, 8, 7, 35, 55},
        {"12", {&Variant12(), 434, false, false, "cut_value_range_0_3", "x"}, 4, 7, 30, 46},
    };
}

// Returns null when the id is absent, which the tests use to prove that a row is missing. The
// pointer leads into the template's own list and is valid only while that template lives.
const ControlTemplate* Find(const DialogTemplate& t, int id) {
    const auto it = std::find_if(t.controls.begin(), t.controls.end(), [id](const ControlTemplate& c) { return c.id == id; });
    return it == t.controls.end() ? nullptr : &*it;
}

TEST(FlowUserLayout, TemplatesHoldTheVariantsControlsAndFit) {
    for (const Form& f : Forms()) {
        SCOPED_TRACE(f.name);
        const PageSpec spec = MakePageSpec(f.form);
        const DialogTemplate& t = spec.dialog;
        const Variant& v = *f.form.variant;
        EXPECT_EQ(t.cx, 686);
        EXPECT_EQ(t.cy, f.form.dialogHeight);
        std::set<int> ids;
        for (const ControlTemplate& c : t.controls) {
            // Insertion into the set reports false for an id already present, so a duplicate is
            // caught at its second appearance.
            EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
            EXPECT_LE(c.y + c.cy, t.cy) << c.id;
        }
        const auto count = [&t](ControlKind kind) {
            return static_cast<std::size_t>(std::count_if(t.controls.begin(), t.controls.end(),
                                                          [kind](const ControlTemplate& c) { return c.kind == kind; }));
        };
        EXPECT_EQ(count(ControlKind::ComboBox), f.combos);
        EXPECT_EQ(count(ControlKind::Edit), f.edits);
        EXPECT_EQ(spec.labelControls.size(), f.labels);
        EXPECT_EQ(spec.fontControls.size(), f.fonts);
        for (const ComboBinding& b : v.combos) {
            const ControlTemplate* c = Find(t, b.control);
            // This has to stop the test rather than just note the failure, because the next line
            // reads through the pointer.
            ASSERT_NE(c, nullptr) << b.control;
            EXPECT_EQ(c->kind, ControlKind::ComboBox);
        }
        // Each id the variant lists must exist in the template, or the page would address a
        // control that was never created.
        for (const std::vector<int>* list : {&v.pageControls, &v.editableControls, &v.numericEdits})
            for (const int id : *list) EXPECT_NE(Find(t, id), nullptr) << id;
        for (const ControlText& text : spec.texts) EXPECT_NE(Find(t, text.id), nullptr) << text.id;
        // Read and Write below everything but the hidden failure note and button.
        const int foot = Find(t, kReadButton)->y;
        EXPECT_EQ(Find(t, kWriteButton)->y, foot);
        for (const ControlTemplate& c : t.controls) {
            if (c.id != kReadButton && c.id != kWriteButton && c.id != 3015 && c.id != 3016) {
                // Strictly less: a control whose lower edge just touches the top of the buttons
                // already fails.
                EXPECT_LT(c.y + c.cy, foot) << c.id;
            }
        }
    }
}

TEST(FlowUserLayout, FormsDifferInTheirRowsTextsAndHandlers) {
    const auto forms = Forms();
    const PageSpec full = MakePageSpec(forms[0].form);
    const PageSpec noModes = MakePageSpec(forms[1].form);
    const PageSpec compact = MakePageSpec(forms[2].form);
    // The alarm mode row with its notes and label exists in the full form alone; the other two
    // must not keep any part of it.
    for (const int id : {int(kAlarmMode), int(kAlarmModeNote), int(kFaultCurrentNote), int(kAlarmModeLabel)}) {
        EXPECT_NE(Find(full.dialog, id), nullptr) << id;
        EXPECT_EQ(Find(noModes.dialog, id), nullptr) << id;
        EXPECT_EQ(Find(compact.dialog, id), nullptr) << id;
    }
    EXPECT_NE(Find(noModes.dialog, kDisplay1), nullptr);
    EXPECT_EQ(Find(compact.dialog, kDisplay1), nullptr);
    EXPECT_EQ(Find(compact.dialog, 12023), nullptr);
    // The text comes from the last member of the compact form, so this shows that the form's own
    // wording reaches the control.
    EXPECT_STREQ(Find(compact.dialog, kCutOffRangeText)->text, "x");
    EXPECT_EQ(full.onSelection.count(kAlarmMode), 1u);
    EXPECT_TRUE(static_cast<bool>(full.onShow));
    // Without the alarm mode combo there must be no selection handler for it, and this form has no
    // onShow handler either.
    EXPECT_EQ(noModes.onSelection.count(kAlarmMode), 0u);
    EXPECT_FALSE(static_cast<bool>(noModes.onShow));
    for (const PageSpec* s : {&full, &noModes, &compact}) {
        EXPECT_EQ(s->onSelection.count(kCutOffEnable), 1u);
        const auto range = std::find_if(s->texts.begin(), s->texts.end(),
                                        [](const ControlText& t) { return t.id == kCutOffRangeText; });
        ASSERT_NE(range, s->texts.end());
        EXPECT_EQ(range->mode, TextMode::Plain);
    }
    EXPECT_EQ(Variant03().autoFormatEdits, (std::vector<int>{kLowerRange, kUpperRange}));
    EXPECT_EQ(Variant06().autoFormatEdits, Variant03().autoFormatEdits);
    EXPECT_TRUE(Variant12().autoFormatEdits.empty()) << "every value with three decimals";
}

}  // namespace flowu_layout_test
