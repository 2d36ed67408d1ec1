// The common page layout: title, reference rule, labelled rows in sections,
// the backup and restore rows, Read and Write at the foot.  Positions are in
// dialog units on the 686 x 512 page.
#include "basicset/page_spec.h"

#include <algorithm>

namespace basicset {
namespace {

constexpr int kMargin = 12;
constexpr int kTitleHeight = 14;
constexpr int kRowHeight = 18;
constexpr int kControlHeight = 13;
constexpr int kGroupHeight = 16;
constexpr int kSectionGap = 6;
constexpr int kGroupX = kMargin;
constexpr int kLabelX = 30;
constexpr int kLabelWidth = 140;
// Works out to 30 + 140 + 6 = 176; unit texts and button explanations are placed from it, so a
// wider label column pushes them right as well.
constexpr int kControlX = kLabelX + kLabelWidth + 6;
constexpr int kControlWidth = 150;
constexpr int kButtonWidth = 70;
constexpr int kRuleWidth = kPageWidth - 2 * kMargin;

ControlTemplate Static(int id, int x, int y, int cx, const char* text = "", DWORD style = 0) {
    return RowText(id, x, y, cx, text, style);
}

// A rule is a static one unit high filled by SS_BLACKRECT. AddRule in press_window.cpp finds
// existing rules by that style bit.
ControlTemplate Rule(int id, int y) { return {id, ControlKind::Static, kMargin, y, kRuleWidth, 1, SS_BLACKRECT, ""}; }

// Adds one to three controls at the same y: a right-aligned label if the row has one, the control
// itself, and the unit text if it has an id. The caller advances y.
void AddRow(DialogTemplate& t, const LayoutRow& row, int y) {
    if (row.label != 0) t.controls.push_back(Static(row.label, kLabelX, y, kLabelWidth, "", SS_RIGHT));
    DWORD style = WS_TABSTOP | row.style;
    if (row.kind == ControlKind::Edit) style |= ES_AUTOHSCROLL;
    t.controls.push_back({row.control, row.kind, kControlX, y, kControlWidth, kControlHeight, style, ""});
    if (row.unitText != 0) {
        // Past the page's right margin a text would reach over the page's
        // edge.
        constexpr int unitX = kControlX + kControlWidth + 6;
        // unitX is 176 + 150 + 6 = 332, so on a page 686 wide a unit text gets at most 686 - 12 -
        // 332 = 342 units, whatever width the row asks for.
        const int width = std::min(row.unitWidth, kPageWidth - kMargin - unitX);
        t.controls.push_back(Static(row.unitText, unitX, y, width, row.unitInitial));
    }
}

}  // namespace

ControlTemplate RowText(int id, int x, int y, int cx, const char* text, DWORD style) {
    // 11 dialog units are 17 or 18 pixels, whatever the row's place: the
    // fallback face's line of the English page font is 17 pixels high.
    constexpr int kTextHeight = kControlHeight - 2;
    // The text starts 2 units lower than the row and is 2 units shorter than a control, so both
    // end at y + 13.
    return {id, ControlKind::Static, x, y + 2, cx, kTextHeight, style, text};
}

// Works down the page with one running y: title, reference rule, sections, optional rule, button
// rows. The foot buttons and the hidden pair have fixed places instead, so nothing here stops a
// long page from running into the foot.
DialogTemplate LayoutPage(const LayoutIds& ids, const std::vector<LayoutSection>& sections,
                          const std::vector<ButtonRow>& buttonRows, int ruleAboveButtons) {
    DialogTemplate t;
    t.id = ids.dialogId;
    t.cx = kPageWidth;
    t.cy = kPageHeight;
    t.style = WS_CHILD;
    int y = kMargin;
    t.controls.push_back(Static(ids.title, kMargin, y, kRuleWidth));
    y += kTitleHeight + 4;
    t.controls.push_back(Rule(ids.referenceRule, y));
    y += kSectionGap + 2;
    // The first section starts at 12 + 18 + 8 = 38. With a heading and four rows, the rows stand
    // at 54, 72, 90 and 108, the rule at 128, and the next section starts at 134.
    for (const LayoutSection& section : sections) {
        if (section.groupLabel != 0) {
            t.controls.push_back(Static(section.groupLabel, kGroupX, y, kLabelWidth + 60));
            y += kGroupHeight;
        }
        for (const LayoutRow& row : section.rows) {
            AddRow(t, row, y);
            y += kRowHeight;
        }
        // The 2 units above the rule are added only when there is one; the section gap follows in
        // either case.
        if (section.ruleBelow != 0) {
            y += 2;
            t.controls.push_back(Rule(section.ruleBelow, y));
        }
        y += kSectionGap;
    }
    if (ruleAboveButtons != 0) {
        t.controls.push_back(Rule(ruleAboveButtons, y));
        y += kSectionGap;
    }
    for (const ButtonRow& row : buttonRows) {
        t.controls.push_back(Static(row.label, kLabelX, y, kLabelWidth, "", SS_RIGHT));
        t.controls.push_back({row.button, ControlKind::Button, kControlX, y, kButtonWidth, kControlHeight + 1,
                              WS_TABSTOP, ""});
        if (row.explanation != 0)
            t.controls.push_back(Static(row.explanation, kControlX + kButtonWidth + 10, y,
                                        kPageWidth - kMargin - (kControlX + kButtonWidth + 10)));
        y += kRowHeight + 2;
    }
    // Measured from the page bottom: 512 - 12 - 13 - 2 = 485, so the buttons, 15 high, end at 500,
    // exactly on the bottom margin.
    const int footY = kPageHeight - kMargin - kControlHeight - 2;
    t.controls.push_back({ids.readButton, ControlKind::Button, kPageWidth - kMargin - 2 * kButtonWidth - 10, footY,
                          kButtonWidth, kControlHeight + 2, WS_TABSTOP, ""});
    t.controls.push_back({ids.writeButton, ControlKind::Button, kPageWidth - kMargin - kButtonWidth, footY,
                          kButtonWidth, kControlHeight + 2, WS_TABSTOP, ""});
    // Shown only when the enter read failed; ShowPageControls places them.
    t.controls.push_back({ids.enterFailedNote, ControlKind::Static, kMargin, 60, 400, 12, CTL_HIDDEN, ""});
    t.controls.push_back({ids.reEnterButton, ControlKind::Button, kMargin, 90, kButtonWidth, kControlHeight + 2,
                          CTL_HIDDEN | WS_TABSTOP, ""});
    return t;
}

}  // namespace basicset
