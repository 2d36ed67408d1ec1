// Templates 9003 (the tab host), 9000 (the general form) and 9002 (form 1).
// Positions the description leaves open are ours.
#include "printinfo/template_ids.h"
#include "printinfo/template_page.h"

namespace printinfo {

namespace template_layout {

using K = ControlKind;
// Labels without a number of their own.
constexpr int kFirstLabel = 9300;

// Collects controls into a template it only refers to, so the template must outlive it. Label
// hands out ids from 9300 in call order; inserting a label shifts the ids of those after it, so no
// other code should rely on a single one. CRecordForm::OnCtlColor paints ids 9090 to 9499 in the
// page colour, which leaves room for 200 labels.
struct Builder {
    DialogTemplate& t;
    int label = kFirstLabel;
    void Add(int id, K kind, int x, int y, int cx, int cy, DWORD style = 0, const char* text = "") {
        t.controls.push_back({id, kind, x, y, cx, cy, style, text});
    }
    // The text is 10 units high and set 2 lower than y, so a label and an edit given the same y
    // line up.
    void Label(int x, int y, int cx, const char* text, DWORD style = 0) { Add(label++, K::Static, x, y + 2, cx, 10, style, text); }
    void Edit(int id, int x, int y, int cx, DWORD style = 0) {
        Add(id, K::Edit, x, y, cx, 12, ES_AUTOHSCROLL | WS_TABSTOP | style);
    }
    // The edit starts 3 units after its right-aligned label: with x = 4 and the default widths the
    // label covers 4 to 62 and the edit 65 to 165.
    void Field(int id, int x, int y, const char* label, int labelW = 58, int editW = 100) {
        Label(x, y, labelW, label, SS_RIGHT);
        Edit(id, x + labelW + 3, y, editW);
    }
    void Button(int id, int x, int y, int cx, const char* text, DWORD style = 0) {
        Add(id, K::Button, x, y, cx, 13, WS_TABSTOP | style, text);
    }
};

// Lays out the record fields both forms share, three to a line. For k = 4 the place is x = 4 + 1 *
// 180 = 184 and y = 6 + 1 * 15 = 21.
void RecordFields(Builder& b) {
    static constexpr std::pair<int, const char*> kFields[] = {
        {1001, "原始记录编号:"}, {1002, "送检单位:"},   {1003, "样品名称:"},    {1004, "型号规格:"},
        {1005, "准确度等级:"},   {1006, "制造商:"},     {1007, "出厂编号:"},    {1008, "测量范围:"},
        {1009, "检定时温度:"},   {1010, "相对湿度:"}};
    for (int k = 0; k < 10; ++k) {
        const int x = 4 + (k % 3) * 180, y = 6 + (k / 3) * 15;
        // The field at k = 7 is 110 wide; it ends at 184 + 58 + 3 + 110 = 355, still clear of the
        // third column at 364.
        b.Field(kFields[k].first, x, y, kFields[k].second, 58, k == 7 ? 110 : 100);
    }
    // The units after the temperature (third column, third row) and the
    // humidity (first column, fourth row).
    b.Label(364 + 58 + 3 + 100 + 2, 6 + 2 * 15, 12, "℃");
    b.Label(4 + 58 + 3 + 100 + 2, 6 + 3 * 15, 12, "%");
    b.Label(4, 68, 50, "标准器:");
    static constexpr const char* kHeads[] = {"名称", "准确度等级", "测量范围", "编号"};
    for (int c = 0; c < 4; ++c) b.Label(60 + c * 122, 66, 118, kHeads[c]);
    // The ids run along the rows: the third cell of the second row is 1011 + 4 + 2 = 1017.
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 4; ++c) b.Edit(1011 + row * 4 + c, 60 + c * 122, 78 + row * 14, 118);
}

// Ten rows of 13 units end at 260, just above the y = 266 where Results starts. A taller row or a
// further row needs Results moved as well.
constexpr int kGridTop = 130;
constexpr int kRowH = 13;
constexpr int kCellW = 40;

// Gives a column consecutive ids from top to bottom. The page code depends on this, since it
// addresses a cell as column id plus row.
void Cells(Builder& b, int first, int x, DWORD style, int width = kCellW) {
    for (int i = 0; i < tpl::kRows; ++i)
        b.Add(first + i, K::Edit, x, kGridTop + i * kRowH, width, 12, ES_AUTOHSCROLL | ES_CENTER | style);
}

// The collect buttons start disabled; ApplyGroupsAndPoints or ApplyPointCount enables those of the
// rows in use once a choice is made.
void Buttons(Builder& b, int first, int x) {
    for (int i = 0; i < tpl::kRows; ++i) b.Add(first + i, K::Button, x, kGridTop + i * kRowH, 10, 12, WS_DISABLED, "<");
}

// Places everything below the grid. The upper part differs, as form 1 has neither a type list, a
// group list nor a template path; from r = 302 on both forms share one layout, with r carried down
// from block to block.
void Results(Builder& b, bool general) {
    constexpr int y = 266;
    if (general) {
        b.Label(4, y, 44, "检定类型:");
        b.Add(tpl::kTypeList, K::ComboBox, 50, y, 56, 80, CBS_DROPDOWNLIST | WS_TABSTOP);
        b.Label(112, y, 44, "行程组数:");
        b.Add(tpl::kGroupsList, K::ComboBox, 158, y, 40, 80, CBS_DROPDOWNLIST | WS_TABSTOP);
        b.Label(204, y, 44, "检定点数:");
        b.Add(tpl::kPointsList, K::ComboBox, 250, y, 40, 120, CBS_DROPDOWNLIST | WS_TABSTOP);
        b.Button(tpl::kSpread, 300, y, 110, "平均分配\"理论输出值\"");
        b.Label(4, y + 17, 44, "报告单模板:");
        b.Edit(tpl::kTemplatePath, 50, y + 16, 340, ES_READONLY);
        b.Button(tpl::kChooseTemplate, 394, y + 16, 24, "<<<");
    } else {
        b.Label(4, y, 60, "选择检定点数:");
        b.Add(tpl::kPointsList, K::ComboBox, 66, y, 40, 120, CBS_DROPDOWNLIST | WS_TABSTOP);
        b.Button(tpl::kSpread, 120, y, 110, "平均分配 \"压力值\"");
    }
    int r = y + 36;
    b.Label(4, r, 84, "1. 示值误差 最大允许值:", SS_RIGHT);
    b.Edit(tpl::kAllowedError, 90, r, 58);
    b.Add(9120, K::Static, 150, r + 2, 30, 10, 0, "");
    b.Label(184, r, 40, "实测值:", SS_RIGHT);
    b.Edit(tpl::kMeasuredError, 226, r, 70, ES_READONLY);
    b.Add(9122, K::Static, 298, r + 2, 30, 10, 0, "");
    r += 15;
    b.Label(4, r, 84, "2. 回差 最大允许值:", SS_RIGHT);
    b.Edit(tpl::kAllowedHysteresis, 90, r, 58);
    b.Add(9121, K::Static, 150, r + 2, 30, 10, 0, "");
    b.Label(184, r, 40, "实测值:", SS_RIGHT);
    b.Edit(tpl::kMeasuredHysteresis, 226, r, 70, ES_READONLY);
    b.Add(9123, K::Static, 298, r + 2, 30, 10, 0, "");
    // r has already moved to the second line, so r - 15 puts the caption back beside the first
    // one; r - 13 is that line plus the 2 units Label adds.
    b.Label(336, r - 15, 70, "准确度等级(计算值):");
    b.Add(tpl::kClassDisplay, K::Static, 410, r - 13, 60, 10, 0, "");
    r += 17;
    static constexpr std::pair<int, const char*> kChecks[] = {{1136, "绝缘电阻:"}, {1137, "绝缘强度:"},
                                                              {1138, "密封性:"},   {1139, "外观:"},
                                                              {1140, "工作压力:"}, {1141, "零位变化允许:"},
                                                              {1142, "零位变化实际值:"}};
    // Seven fields, three to a line, take three lines of 15 units, and the step of 47 after them
    // clears those 45.
    for (int k = 0; k < 7; ++k) b.Field(kChecks[k].first, 4 + (k % 3) * 180, r + (k / 3) * 15, kChecks[k].second, 58, 100);
    r += 47;
    // These texts have ids of their own instead of going through Label because the general form's
    // OnCtlColor picks out the sentence and the note to colour them.
    b.Add(tpl::kConclusionSentence, K::Static, 4, r + 4, 60, 10, SS_RIGHT, "检定结论:");
    b.Add(tpl::kConclusion, K::Edit, 68, r, 90, 18, ES_READONLY | ES_CENTER);
    b.Add(tpl::kNote, K::Static, 170, r + 4, 360, 10, 0, "注: “1. 示值误差”和“2. 回差”两个条件都满足才判定为合格.");
    r += 24;
    b.Field(tpl::kVerifier, 4, r, "检定员:", 58, 100);
    b.Edit(tpl::kVerifyDate, 170, r, 60);
    b.Field(tpl::kReviewer, 240, r, "复核员:", 40, 100);
    b.Edit(tpl::kReviewDate, 390, r, 60);
    r += 22;
    b.Button(tpl::kLoadInterface, 4, r, 70, "加载界面");
    b.Button(tpl::kSaveInterface, 80, r, 70, "保存界面");
    b.Button(tpl::kClearForm, 156, r, 70, "清除界面表单");
    b.Button(tpl::kCompute, 232, r, 80, "计算检定结果");
    b.Button(tpl::kOutputReport, 318, r, 80, "输出报告单");
}

// Builds the general form as a child window for the tab control. Its grid cells and collect
// buttons start disabled until type, group count and point count are chosen.
DialogTemplate MakeGeneral() {
    DialogTemplate t;
    t.id = tpl::kGeneralTemplateId;
    t.cx = 554;
    t.cy = 590;
    t.style = WS_CHILD;
    Builder b{t};
    RecordFields(b);
    const int head = kGridTop - 22;
    // The two entered columns are as wide as their headings, each heading
    // on one line with its unit below it.
    b.Add(tpl::kSourceHeading, K::Static, 4, head + 2, 60, 10, 0, "压力源实际值");
    b.Add(9124, K::Static, 4, head + 12, 60, 10, 0, "");
    b.Label(66, head, 52, "理论输出值");
    b.Add(9125, K::Static, 66, head + 12, 52, 10, 0, "");
    Cells(b, tpl::kSourceColumn, 4, WS_DISABLED, 60);
    Cells(b, tpl::kTheoryColumn, 66, WS_DISABLED, 52);
    static constexpr const char* kTravelHeads[3] = {"行程组1", "行程组2", "行程组3"};
    for (int g = 0; g < 3; ++g)
        for (int d = 0; d < 2; ++d) {
            // Six travel columns at a step of 52: group 2, return direction, is at 122 + 5 * 52 =
            // 382. Its button takes 10 units and its cell runs from 393 to 433, short of the error
            // column at 436.
            const int x = 122 + (2 * g + d) * 52;
            // The group heading stands over the first of its two columns; the second gets an empty
            // label, which still uses up a label id.
            b.Label(x, head, 50, d == 0 ? kTravelHeads[g] : "");
            b.Label(x, head + 10, 50, d == 0 ? "正行程" : "反行程");
            // Only the id of row 0 is asked for and Buttons and Cells count on from it, so
            // GeneralButton and GeneralTarget must rise by one per row.
            Buttons(b, tpl::GeneralButton(g, 0, d), x);
            Cells(b, tpl::GeneralTarget(g, 0, d), x + 11, WS_DISABLED | ES_READONLY);
        }
    b.Label(436, head + 10, 40, "示值误差");
    b.Label(480, head + 10, 40, "回差");
    Cells(b, tpl::kErrorColumn, 436, WS_DISABLED | ES_READONLY);
    Cells(b, tpl::kHysteresisColumn, 480, WS_DISABLED | ES_READONLY);
    Results(b, true);
    return t;
}

// Builds form 1. Unlike the general form its cells are enabled from the start and only the collect
// buttons wait for a point count.
DialogTemplate MakeForm1() {
    DialogTemplate t;
    t.id = tpl::kForm1TemplateId;
    t.cx = 550;
    t.cy = 596;
    t.style = WS_CHILD;
    Builder b{t};
    RecordFields(b);
    const int head = kGridTop - 22;
    b.Label(4, head, 44, "压力值");
    b.Add(9124, K::Static, 4, head + 12, 44, 10, 0, "");
    b.Label(48, head, 40, "电流值");
    b.Label(48, head + 10, 40, "(mA)");
    Cells(b, tpl::kSourceColumn, 4, 0);
    Cells(b, tpl::kTheoryColumn, 48, 0);
    for (int d = 0; d < 2; ++d) {
        const tpl::Form1Travel& tr = tpl::kForm1Travels[d];
        // Each travel takes 144 units: a button, then pressure, current and percent cells. The
        // second one starts at 236 and its last cell ends at 236 + 99 + 40 = 375, before the error
        // column at 382.
        const int x = 92 + d * 144;
        b.Label(x + 11, head, 120, d == 0 ? "正行程" : "反行程");
        b.Label(x + 11, head + 10, 40, "压力值");
        b.Label(x + 55, head + 10, 40, "电流值");
        b.Label(x + 99, head + 10, 40, "误差 %");
        Buttons(b, tr.button, x);
        Cells(b, tr.pressure, x + 11, ES_READONLY);
        Cells(b, tr.current, x + 55, ES_READONLY);
        Cells(b, tr.percent, x + 99, ES_READONLY);
    }
    // Has its own id because ApplyUnits and UpdateRangeInfo rewrite it with the unit in brackets.
    b.Add(tpl::kForm1ErrorHeading, K::Static, 382, head + 12, 44, 10, 0, "误差");
    b.Label(426, head + 10, 40, "回差");
    Cells(b, tpl::kErrorColumn, 382, ES_READONLY);
    Cells(b, tpl::kHysteresisColumn, 426, ES_READONLY);
    b.Add(9125, K::Static, 470, head + 12, 30, 10, 0, "mA");
    Results(b, false);
    return t;
}

// The user guide stands under the tabs, as wide as they are: beside them
// it made the page wider than the view of a 1400-pixel frame, and its long
// lines were cut.  The page stacks the texts by the lines each takes in its
// font when it starts (LayOutHelpTexts); these places hold one line each.
DialogTemplate MakeHost() {
    DialogTemplate t;
    t.id = tpl::kHostTemplateId;
    t.style = WS_CHILD;
    Builder b{t};
    b.Add(tpl::kTitle, K::Static, 12, 11, 118, 11, 0, "精度测试");
    b.Add(tpl::kHostRule, K::Static, 9, 25, 553, 1, SS_ETCHEDHORZ);
    b.Add(tpl::kTabs, K::Tab, 9, 32, 553, 615);
    b.Add(tpl::kHostLine, K::Static, 568, 32, 1, 615, SS_ETCHEDHORZ);
    const auto& texts = tpl::HelpTexts();
    int y = tpl::kHelpTop;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // LayOutHelpTexts finds the texts again by this same id, base plus index, so the two must
        // number them alike.
        const int id = tpl::kFirstHelpText + static_cast<int>(k);
        const tpl::HelpPlace place = tpl::HelpPlaceOf(k);
        b.Add(id, K::Static, place.x, y, place.cx, 10, 0, texts[k]);
        // The left text of a pair does not advance y, which puts the next one on the same line
        // beside it.
        if (!place.leftOfPair) y += 13;
    }
    t.cx = 575;
    t.cy = y + 8;
    return t;
}

}  // namespace template_layout

const DialogTemplate& MainDialogTemplate() {
    static const DialogTemplate t = template_layout::MakeHost();
    return t;
}

// The first call builds both templates, whichever one it asks for; later calls only choose between
// them.
const DialogTemplate& RecordFormTemplate(bool general) {
    static const DialogTemplate g = template_layout::MakeGeneral();
    static const DialogTemplate f = template_layout::MakeForm1();
    return general ? g : f;
}

}  // namespace printinfo
