// Template 9000 (602 x 518 dialog units) as the page is laid out; widths the
// description leaves open are ours, wide enough for the English texts.
#include "printinfo/printinfo_dlg.h"
#include "printinfo/record_fields.h"

namespace printinfo {

namespace printinfo_template {

// The columns stand 45 units apart and the cells are 42 wide, so 3 units stay free between them.
// The vertical rule goes into that gap: column 0 ends at 98, the rule of column 1 is at 99 and its
// cells start at 101.
constexpr std::array<int, kColumnCount> kColumnX{56, 101, 146, 191, 236, 281, 326, 371, 416};
// The headers take two lines ("Actual" over "Pressure"): at one line a cell
// is narrower than most of them.  The point rows and everything below stand
// lower by as much.
constexpr int kHeaderH = 28;
constexpr int kBelowHeaders = kHeaderH - 13;
// Row 0 is the header and keeps its place; the point rows move down by kBelowHeaders, which is 28
// - 13 = 15. The header thus ends at 320, its rule is at 322 and the first point row starts at
// 324.
constexpr std::array<int, kRowCount> kRowY{292,
                                           309 + kBelowHeaders,
                                           326 + kBelowHeaders,
                                           343 + kBelowHeaders,
                                           360 + kBelowHeaders,
                                           378 + kBelowHeaders,
                                           395 + kBelowHeaders};
constexpr int kCellW = 42;
constexpr int kCellH = 13;
constexpr std::array<const char*, 5> kInfoTexts{"Product SN:", "PV Sensor Range:", "PV Range:", "Transfer Function:",
                                               "PV Damp:"};
// Paired by index with kRecordLabels and kRecordFields in Make, so the order here must match
// theirs and kRecordFieldCount must not exceed the nine texts.
constexpr std::array<const char*, 9> kRecordTexts{"Title:",    "Company:",    "Transmitter Model:",
                                                 "Temperature:", "Humidity:", "Insulation Resistance:",
                                                 "Accuracy:", "Verifier:",   "Verifier Nr.:"};

// Fills the template top to bottom. WorkingControls and FontControls walk the same list, so a
// control added here is picked up by both unless their conditions exclude it, and both keep this
// order.
DialogTemplate Make() {
    using K = ControlKind;
    DialogTemplate t;
    t.id = kTemplateId;
    t.cx = 602;
    t.cy = 518;
    auto& c = t.controls;
    c.push_back({kTitle, K::Static, 29, 4, 193, 11, 0, "精度测试"});
    c.push_back({kRuleTop, K::Static, 26, 19, 545, 1, SS_ETCHEDHORZ, ""});
    c.push_back({kHeadTransmitter, K::Static, 29, 27, 105, 10, 0, "Transmitter Information:"});
    for (int k = 0; k < 5; ++k) {
        c.push_back({kInfoLabels[k], K::Static, 136, 30 + 14 * k, 93, 13, SS_RIGHT, kInfoTexts[k]});
        c.push_back({kInfoEdits[k], K::Edit, 241, 30 + 14 * k, 138, 13, ES_READONLY | ES_AUTOHSCROLL, ""});
    }
    c.push_back({kRuleInfo, K::Static, 30, 106, 543, 1, SS_ETCHEDHORZ, ""});
    c.push_back({kHeadPrinting, K::Static, 30, 112, 100, 10, 0, "Printing Information:"});
    for (int k = 0; k < kRecordFieldCount; ++k) {
        c.push_back({kRecordLabels[k], K::Static, 137, 118 + 14 * k, 93, 13, SS_RIGHT, kRecordTexts[k]});
        c.push_back({kRecordFields[k].edit, K::Edit, 241, 118 + 14 * k, 140, 13, ES_AUTOHSCROLL, ""});
    }
    // Stands beside the seventh record row, "Accuracy:", since 118 + 14 * 6 = 202. It must move
    // along if the record rows are reordered or respaced.
    c.push_back({kPercentSign, K::Static, 387, 202, 10, 10, 0, "%"});
    c.push_back({kRuleTest, K::Static, 30, 250, 543, 1, SS_ETCHEDHORZ, ""});
    c.push_back({kHeadTest, K::Static, 30, 258, 100, 10, 0, "Precision Test:"});
    c.push_back({kTravelLabel, K::Static, 51, 274, 34, 10, 0, "Travel:"});
    // The height of a combo box counts its dropped list, so 80 units here do not cover the grid
    // below while the list is closed.
    c.push_back({kTravelList, K::ComboBox, 87, 272, 54, 80, CBS_DROPDOWNLIST, ""});
    c.push_back({kDataTypeLabel, K::Static, 144, 274, 50, 10, 0, "Data Type:"});
    c.push_back({kDataTypeList, K::ComboBox, 196, 272, 78, 80, CBS_DROPDOWNLIST, ""});
    c.push_back({kPointsLabel, K::Static, 279, 274, 48, 10, 0, "Test Points:"});
    c.push_back({kPointsList, K::ComboBox, 329, 272, 52, 80, CBS_DROPDOWNLIST, ""});
    c.push_back({kPvUnitNote, K::Static, 390, 274, 70, 10, 0, "(PV Unit: kPa)"});
    // Each column is added as header first, then its point cells. Only the header cell is
    // multi-line, which lets a heading such as "Actual Pressure" wrap in a cell 42 units wide.
    for (int col = 0; col < kColumnCount; ++col) {
        c.push_back({Cell(col, 0), K::Edit, kColumnX[col], kRowY[0], kCellW, kHeaderH,
                     ES_READONLY | ES_MULTILINE | ES_CENTER, ""});
        for (int row = 1; row < kRowCount; ++row)
            c.push_back({Cell(col, row), K::Edit, kColumnX[col], kRowY[row], kCellW, kCellH,
                         ES_READONLY | ES_AUTOHSCROLL | ES_CENTER, ""});
    }
    // Rules: above the headers and under each row, then left of each column
    // and at the right edge.
    int rule = kFirstGridRule;
    // The frame lies 2 units outside the cells: left 54, right 460, top 290, bottom 425. The rules
    // take consecutive ids from kFirstGridRule, one on top, one per row, one per column and one at
    // the right edge, so that many ids must stay free there.
    const int left = kColumnX[0] - 2;
    const int right = kColumnX[kColumnCount - 1] + kCellW + 2;
    const int top = kRowY[0] - 2;
    const int bottom = kRowY[kRowCount - 1] + kCellH + 2;
    c.push_back({rule++, K::Static, left, top, right - left, 1, SS_ETCHEDHORZ, ""});
    for (int row = 0; row < kRowCount; ++row)
        c.push_back({rule++, K::Static, left, kRowY[row] + (row == 0 ? kHeaderH : kCellH) + 2, right - left, 1,
                     SS_ETCHEDHORZ, ""});
    for (int col = 0; col < kColumnCount; ++col)
        c.push_back({rule++, K::Static, kColumnX[col] - 2, top, 1, bottom - top, SS_ETCHEDVERT, ""});
    c.push_back({rule++, K::Static, right, top, 1, bottom - top, SS_ETCHEDVERT, ""});
    const int headingY = kRowY[0] + (kHeaderH - 10) / 2;
    c.push_back({kUpHeading, K::Static, 465, headingY, 38, 10, SS_CENTER, "Up"});
    c.push_back({kDownHeading, K::Static, 507, headingY, 38, 10, SS_CENTER, "Down"});
    for (int k = 0; k < kMaxPoints; ++k) {
        // Follows the point rows with an even step of 17, so a change to kRowY or kBelowHeaders
        // has to be checked against the buttons too. The first pair is at 324, level with the
        // first point row.
        const int y = 309 + kBelowHeaders + 17 * k;
        c.push_back({kCollectUp[k], K::Button, 465, y, 38, 14, BS_PUSHBUTTON, "Collect"});
        c.push_back({kCollectDown[k], K::Button, 507, y, 38, 14, BS_PUSHBUTTON, "Collect"});
    }
    c.push_back({kRuleButtons, K::Static, 30, 416 + kBelowHeaders, 543, 1, SS_ETCHEDHORZ, ""});
    c.push_back({kRead, K::Button, 195, 424 + kBelowHeaders, 54, 18, BS_PUSHBUTTON, "Read"});
    c.push_back({kPrint, K::Button, 351, 424 + kBelowHeaders, 54, 18, BS_PUSHBUTTON, "Print"});
    // This note and the button beside it start hidden, and WorkingControls leaves both out, so
    // code that goes through that list does not touch them.
    c.push_back({kEnterFailedNote, K::Static, 18, 480, 357, 21, CTL_HIDDEN,
                 "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    c.push_back({kReEnter, K::Button, 402, 480, 72, 24, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    return t;
}

}  // namespace printinfo_template

// Built on the first call and kept until the program ends, so callers may hold the reference.
const DialogTemplate& PrintInfoTemplate() {
    static const DialogTemplate t = printinfo_template::Make();
    return t;
}

const std::vector<int>& WorkingControls() {
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const ControlTemplate& c : PrintInfoTemplate().controls)
            if (c.id != kTitle && c.id != kRuleTop && c.id != kEnterFailedNote && c.id != kReEnter) v.push_back(c.id);
        return v;
    }();
    return ids;
}

const std::vector<int>& FontControls() {
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const ControlTemplate& c : PrintInfoTemplate().controls) {
            // Style numbers mean different things for each control class, so the kind is tested as
            // well. The comparison is exact: a rule given further style bits would count as a
            // control with text.
            const bool rule = (c.style == SS_ETCHEDHORZ || c.style == SS_ETCHEDVERT) && c.kind == ControlKind::Static;
            if (!rule) v.push_back(c.id);
        }
        return v;
    }();
    return ids;
}

}  // namespace printinfo
