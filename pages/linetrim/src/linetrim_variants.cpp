// The line trim variants as data: template 19000 in each variant's form, the
// collection dialog's template 19001, the texts, the unit tables and the
// messages.
#include "linetrim/linetrim.h"
#include "trimkit/pressure_units.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace linetrim {

namespace {

using page::CodeText;

// The range units: the 21-point page's, the 15-point page's with degF.
using trimkit::kPressureUnits;
// A reference to the shared table, so the units exist once and a change there reaches this page as
// well.
constexpr const auto& kPressureUnits28 = trimkit::kPressureUnitsWithDegF;

// The level meter's length units.
constexpr CodeText kLengthUnits[] = {{49, "mm"}, {48, "cm"}, {45, "m"}, {44, "feet"}, {47, "inch"}, {253, "Special"}};

// The flow meter's short list: the units its fixed factors know.
constexpr CodeText kShortPressureUnits[] = {
    {1, "inH20"}, {2, "inHg"},   {3, "ftH20"},   {4, "mmH20"},   {5, "mmHg"}, {6, "psi"}, {7, "bar"}, {8, "mbar"},
    {9, "g/cm2"}, {10, "kg/cm2"}, {11, "Pa"},    {12, "kPa"},    {13, "torr"}, {14, "atm"}, {237, "MPa"},
    {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {49, "mm"}, {48, "cm"}, {45, "m"}, {253, "Special"},
};

// The density page's units.
constexpr CodeText kDensityUnits[] = {{38, "Hz"},         {55, "cP"},          {91, "g/cm3"}, {92, "kg/m3"},
                                      {101, "oBrix"},     {102, "degBaum hv"}, {103, "degBaum lt"},
                                      {105, "%"},         {106, "%"},          {108, "Proof"}};

// Has no WS_TABSTOP, so the Tab key passes over the read-only edits, while a text longer than the
// box can still be scrolled.
constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kGroup = BS_GROUPBOX;

// The helpers fill a ControlTemplate in its field order: id, kind, place, size, style, text. The
// default style 0 is SS_LEFT, so a label that should stand against its field passes SS_RIGHT.
ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
// Windows has no separate class for a group box: it is a button with the style BS_GROUPBOX, hence
// the kind Button.
ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, kGroup, text};
}
// A style passed in replaces the default as a whole. A caller that wants a tab stop besides its
// own style has to name WS_TABSTOP again; kReadOnly leaves it out.
ControlTemplate Edit(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_TABSTOP) {
    return {id, ControlKind::Edit, x, y, cx, cy, style, ""};
}
// As with Edit, a style passed in replaces the default, which is why the check boxes and the
// disabled buttons name WS_TABSTOP themselves.
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text, DWORD style = WS_TABSTOP) {
    return {id, ControlKind::Button, x, y, cx, cy, style, text};
}

// Where a template puts its point rows: the x of the collected edit, the
// calibration edit and the collect button, and the y of row r's edits and
// of its button.
struct RowPlaces {
    int collectedX, calibrationX, collectX;
    // Functions instead of a start and a step, because the collect buttons of the 15-point page
    // follow a table with uneven gaps.
    std::function<int(int)> editY, buttonY;
};

// Each row's two edits and its collect button ("采集1" ...), all disabled
// until a point count is chosen.
void AppendRows(std::vector<ControlTemplate>& c, int rows, const RowPlaces& p) {
    // Static, because the templates receive c_str() pointers into these strings. A local array
    // would be gone when the function returns; this one lasts as long as the program.
    static const std::array<std::string, kRows> kCollectTexts = [] {
        std::array<std::string, kRows> t;
        for (int r = 0; r < kRows; ++r) t[static_cast<std::size_t>(r)] = "采集" + std::to_string(r + 1);
        return t;
    }();
    constexpr DWORD kRowEdit = ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED;
    // Cut to kRows, since there are no captions beyond that. The two y functions are called for
    // each row up to this limit, so a table behind one of them needs at least as many entries.
    for (int r = 0; r < std::min(rows, kRows); ++r) {
        const RowIds ids = Row(r);
        c.push_back(Edit(ids.collected, p.collectedX, p.editY(r), 76, 14, kRowEdit));
        c.push_back(Edit(ids.calibration, p.calibrationX, p.editY(r), 76, 14, kRowEdit));
        c.push_back(Button(ids.collect, p.collectX, p.buttonY(r), 62, 15, kCollectTexts[static_cast<std::size_t>(r)].c_str(),
                           WS_TABSTOP | WS_DISABLED));
    }
}

// What both variants have: title, rule, point columns, Read and Write, and
// the enter-failure pair.
std::vector<ControlTemplate> Common(const char* collectedCaption, const char* calibrationCaption) {
    std::vector<ControlTemplate> c = {
        Label(kTitle, 23, 10, 200, 12, "线性化"),
        Label(kTopLine, 23, 26, 430, 1, "", SS_ETCHEDHORZ),
        Group(kCollectedGroup, 152, 39, 94, 375, collectedCaption),
        Group(kCalibrationGroup, 252, 39, 95, 375, calibrationCaption),
        Group(kCollectGroup, 353, 39, 78, 375, "采集操作:"),
    };
    // The rows are 17 units apart. The row with index 20 starts at 53 + 340 = 393 and ends at 407,
    // still inside the group boxes, which end at 39 + 375 = 414.
    AppendRows(c, kRows, {164, 264, 361, [](int r) { return 53 + 17 * r; }, [](int r) { return 53 + 17 * r; }});
    c.push_back(Button(kReadButton, 200, 426, 60, 18, "读取"));
    c.push_back(Button(kWriteButton, 300, 426, 60, 18, "写入"));
    c.push_back(Label(kEnterFailedNote, 23, 258, 348, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.",
                      CTL_HIDDEN));
    // Together with the note before it, this button lies at y 258 across the file buttons and the
    // point rows, so both start hidden.
    c.push_back(Button(kReEnterButton, 365, 258, 73, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN));
    return c;
}

// The frame shared by the two templates built on Common. The list is taken by value and moved in,
// so the callers hand theirs over with std::move and do not use it afterwards.
DialogTemplate PageTemplate(std::vector<ControlTemplate> controls) {
    DialogTemplate t;
    t.id = 19000;
    t.cx = 476;
    t.cy = 470;
    t.style = WS_CHILD;
    t.controls = std::move(controls);
    return t;
}

DialogTemplate Page01Template() {
    // The brackets are empty because the units are not known yet; PageDataView replaces both
    // captions once the enter read has succeeded.
    std::vector<ControlTemplate> c = Common("传感器值():", "标定值():");
    // The combo box has no helper and is written out in full. Its height of 186 includes the list
    // that drops down; closed, it is only one line high.
    const std::vector<ControlTemplate> left = {
        Group(kOperationsGroup, 19, 38, 126, 280, "操作:"),
        Label(kPointCountLabel, 24, 59, 51, 12, "校准点数:"),
        {kPointCountCombo, ControlKind::ComboBox, 80, 57, 57, 186, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        Label(kUnitLabel, 24, 86, 51, 14, "量程单位:"),
        Edit(kUnitEdit, 80, 84, 57, 14, kReadOnly),
        Label(kLowerRangeLabel, 24, 113, 51, 14, "量程下限:"),
        Edit(kLowerRangeEdit, 80, 111, 57, 14),
        Label(kUpperRangeLabel, 24, 141, 51, 14, "量程上限:"),
        Edit(kUpperRangeEdit, 80, 139, 57, 14),
        Button(kRangeCheck, 28, 160, 108, 20, "将<标定量程>设置\n为<当前量程>", BS_AUTOCHECKBOX | WS_TABSTOP),
        Button(kEqualDistributeButton, 36, 186, 94, 21, "平均分配标定值"),
        Label(kSecondLine, 27, 215, 109, 1, "", SS_ETCHEDHORZ),
        Label(kHint, 37, 224, 95, 24, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
        Button(kLoadButton, 36, 258, 94, 21, "读取标定值"),
        Button(kSaveButton, 36, 285, 94, 21, "保存标定值"),
        Group(kExtensionGroup, 19, 322, 126, 72, "扩展校准数据:"),
        Button(kExtendPositiveButton, 36, 338, 94, 21, "扩展正压数据"),
        Button(kExtendMirroredButton, 36, 364, 94, 21, "扩展正负压数据"),
        Group(kCalibrationInfoGroup, 19, 398, 126, 60, "校准信息:"),
        Label(kCalibratedLabel, 29, 414, 44, 14, "是否校准:"),
        Edit(kCalibratedEdit, 78, 412, 60, 14, kReadOnly),
        Label(kStoredCountLabel, 29, 436, 44, 14, "校准点数:"),
        Edit(kStoredCountEdit, 78, 434, 60, 14, kReadOnly),
    };
    c.insert(c.end(), left.begin(), left.end());
    return PageTemplate(std::move(c));
}

// Has neither the range check box nor the extension group, which fits rangeCheck = false and
// extension = false in LineTrimPage08. A control added here needs the matching switch there.
DialogTemplate Page08Template() {
    // PageDataView replaces the first caption by the sensor's unit. The second stays as written
    // here, because only a variant with fixedChinese has it replaced among those with built-in
    // texts.
    std::vector<ControlTemplate> c = Common("传感器值(Special):", "标定值(g/cm3):");
    const std::vector<ControlTemplate> left = {
        Group(kOperationsGroup, 19, 38, 126, 281, "操作:"),
        Label(kPointCountLabel, 24, 59, 51, 12, "校准点数:"),
        {kPointCountCombo, ControlKind::ComboBox, 80, 59, 57, 186, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        Label(kUnitLabel, 24, 86, 51, 14, "标定值单位:"),
        Edit(kUnitEdit, 80, 86, 57, 14, kReadOnly),
        Label(kLowerRangeLabel, 24, 113, 51, 14, "标定值下限:"),
        Edit(kLowerRangeEdit, 80, 113, 57, 14),
        Label(kUpperRangeLabel, 24, 141, 51, 14, "标定值上限:"),
        Edit(kUpperRangeEdit, 80, 141, 57, 14),
        Button(kEqualDistributeButton, 36, 173, 94, 21, "平均分配标定值"),
        Label(kSecondLine, 27, 210, 109, 1, "", SS_ETCHEDHORZ),
        // Its compiled Chinese takes three lines in the English page font:
        // down to the buttons.
        Label(kHint, 37, 221, 95, 35, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
        Button(kLoadButton, 36, 258, 94, 21, "读取标定值"),
        Button(kSaveButton, 36, 285, 94, 21, "保存标定值"),
        Group(kCalibrationInfoGroup, 19, 330, 126, 83, "校准信息:"),
        Label(kCalibratedLabel, 29, 353, 44, 14, "是否校准:"),
        Edit(kCalibratedEdit, 78, 353, 60, 14, kReadOnly),
        Label(kStoredCountLabel, 29, 380, 44, 14, "校准点数:"),
        Edit(kStoredCountEdit, 78, 380, 60, 14, kReadOnly),
    };
    c.insert(c.end(), left.begin(), left.end());
    return PageTemplate(std::move(c));
}

// The 15-point page: its form varies by the legend's pressure line and a
// narrower layout without the second rule.
enum class Form15 { Standard, WithoutPressureLegend, Narrow };

struct Legend {
    int id;
    const char* text;
};
// The order of this list is the order on the page, from top to bottom; the ids do not rise with
// it, so sorting by id would move the lines.
constexpr Legend kLegendLines[] = {
    {17076, "Coll. = Collection"}, {17084, "Cali. = Calibration"}, {17077, "Val = Value"},
    {17083, "Temp. = Temperature"}, {17085, "Pres. = Pressure"},  {17086, "Snsr = Sensor"},
    {17078, "PT = Point"},         {17079, "PTs = Points"},       {17082, "LRV = Lower Range Value"},
    {17081, "URV = Upper Range Value"},
};
// The limit for the template rows, the button texts and the variant's row count of the 15-point
// pages, and the length of the table below. These have to stay equal, or a row would lack its
// control or its place.
constexpr int kRows15 = 15;
// The y of each collect button, in steps of 19 to 21 units. The edits beside them keep a step of
// exactly 20, so the two differ by up to one unit: row 1 has its edits at 77 and its button at 78.
constexpr int kCollectButtonY15[kRows15] = {57, 78, 98, 117, 137, 157, 178, 198, 217, 237, 257, 278, 298, 318, 338};

// One builder for all three forms, so that the controls they share are written once. Narrow moves
// and resizes controls and drops the second rule; WithoutPressureLegend only leaves out one legend
// line.
DialogTemplate Page15Template(Form15 form) {
    const bool narrow = form == Form15::Narrow;
    // x, y, cx, cy of the controls whose place differs in the narrow form.
    auto at = [narrow](int x, int y, int cx, int cy, int nx, int ny, int ncx, int ncy) {
        // The first four numbers are the ordinary place, the last four the narrow one. at(19, 9,
        // 353, 14, 19, 9, 233, 14) gives a title 353 wide, or 233 wide in the narrow form.
        return narrow ? std::array<int, 4>{nx, ny, ncx, ncy} : std::array<int, 4>{x, y, cx, cy};
    };
    // Takes a control made with zeros for its place and fills in the real one; id, kind, style and
    // text remain as the helper set them.
    auto place = [](ControlTemplate c, std::array<int, 4> p) {
        c.x = p[0];
        c.y = p[1];
        c.cx = p[2];
        c.cy = p[3];
        return c;
    };
    // A control wrapped in place() has zeros in its own call, and its position comes from at().
    // One written with its own numbers stands in the same place in all forms.
    std::vector<ControlTemplate> c = {
        place(Label(kTitle, 0, 0, 0, 0, "线性化"), at(19, 9, 353, 14, 19, 9, 233, 14)),
        Label(kTopLine, 19, 29, 421, 1, "", SS_ETCHEDHORZ),
        place(Group(kOperationsGroup, 0, 0, 0, 0, "操作:"), at(19, 38, 129, 255, 19, 38, 126, 255)),
        place(Label(kPointCountLabel, 0, 0, 0, 0, "校准点数:", SS_RIGHT), at(27, 56, 45, 12, 24, 56, 47, 12)),
        place({kPointCountCombo, ControlKind::ComboBox, 0, 0, 0, 0, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
              at(77, 56, 59, 186, 76, 56, 57, 186)),
        place(Label(kUnitLabel, 0, 0, 0, 0, "量程单位:", SS_RIGHT), at(27, 75, 45, 14, 24, 75, 47, 14)),
        place(Edit(kUnitEdit, 0, 0, 0, 0, kReadOnly), at(77, 75, 59, 14, 76, 75, 57, 14)),
        place(Label(kLowerRangeLabel, 0, 0, 0, 0, "量程下限:", SS_RIGHT), at(27, 95, 45, 14, 24, 95, 47, 14)),
        place(Edit(kLowerRangeEdit, 0, 0, 0, 0), at(77, 95, 59, 14, 76, 95, 57, 14)),
        place(Label(kUpperRangeLabel, 0, 0, 0, 0, "量程上限:", SS_RIGHT), at(27, 113, 45, 14, 24, 113, 47, 14)),
        place(Edit(kUpperRangeEdit, 0, 0, 0, 0), at(77, 113, 59, 14, 76, 113, 57, 14)),
        place(Button(kRangeCheck, 0, 0, 0, 0, "将<标定量程>设置\n为<当前量程>", BS_AUTOCHECKBOX | WS_TABSTOP),
              at(38, 134, 101, 19, 37, 132, 98, 19)),
        Button(kEqualDistributeButton, 36, 158, 94, 21, "平均分配标定值"),
        place(Label(kHint15, 0, 0, 0, 0, "注:   可以将标定值存入到文件, 快速加载标定值数据."), at(35, 202, 101, 28, 33, 204, 106, 27)),
        Button(kLoadButton, 36, 236, 94, 21, "读取标定值"),
        Button(kSaveButton, 36, 263, 94, 21, "保存标定值"),
        place(Group(kCalibrationInfoGroup, 0, 0, 0, 0, "校准信息:"), at(19, 297, 129, 63, 17, 297, 126, 63)),
        place(Label(kCalibratedLabel, 0, 0, 0, 0, "是否校准:", SS_RIGHT), at(27, 314, 45, 14, 29, 314, 44, 14)),
        place(Edit(kCalibratedEdit, 0, 0, 0, 0, kReadOnly), at(77, 314, 59, 14, 78, 314, 60, 14)),
        place(Label(kStoredCountLabel, 0, 0, 0, 0, "校准点数:", SS_RIGHT), at(27, 335, 45, 14, 29, 335, 44, 14)),
        place(Edit(kStoredCountEdit, 0, 0, 0, 0, kReadOnly), at(77, 335, 59, 14, 78, 335, 60, 14)),
        Group(kCollectedGroup, 152, 39, 98, 321, "传感器值():"),
        Group(kCalibrationGroup, 253, 39, 98, 321, "标定值():"),
        place(Group(kCollectGroup, 0, 0, 0, 0, "采集操作:"), at(355, 39, 84, 321, 356, 39, 84, 321)),
        Button(kReadButton, 126, 371, 79, 19, "读取"),
        Button(kWriteButton, 264, 371, 79, 19, "写入"),
        Label(kEnterFailedNote15, 0, 395, 378, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
        Button(kReEnterButton15, 390, 395, 78, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN),
    };
    if (!narrow) c.push_back(Label(kSecondLine, 27, 191, 109, 1, "", SS_ETCHEDHORZ));
    // The edits follow a formula, the buttons the table. The last row has its edits at 57 + 280 =
    // 337 and ends at 351, inside the boxes that end at 39 + 321 = 360.
    AppendRows(c, kRows15, {164, 265, narrow ? 368 : 367, [](int r) { return 57 + 20 * r; }, [](int r) { return kCollectButtonY15[r]; }});
    const int legendX = narrow ? 465 : 462;
    c.push_back(Label(kLegendTitle, narrow ? 454 : 451, 41, 85, 11, "Abbreviation:"));
    // y moves on only after a line has been added, so leaving out the pressure line leaves no gap:
    // ten lines end with one at 182, nine with one at 168.
    int y = 56;
    for (const Legend& l : kLegendLines) {
        if (l.id == kLegendPressure && form == Form15::WithoutPressureLegend) continue;
        c.push_back(Label(l.id, legendX, y, 140, 11, l.text));
        y += 14;
    }
    DialogTemplate t;
    t.id = 19000;
    // Both widths leave room for the legend lines, which end at 465 + 140 = 605 in the narrow form
    // and at 602 in the others.
    t.cx = narrow ? 614 : 632;
    t.cy = 422;
    t.style = WS_CHILD;
    t.controls = std::move(c);
    return t;
}

// Has to leave out the same line as the loop in Page15Template. If the two conditions differed,
// the variant would name a legend control its dialog does not have, or miss one it has.
std::vector<int> LegendIds(Form15 form) {
    std::vector<int> ids{kLegendTitle};
    for (const Legend& l : kLegendLines)
        if (!(l.id == kLegendPressure && form == Form15::WithoutPressureLegend)) ids.push_back(l.id);
    return ids;
}

// The 15-point page's collection dialogs.
enum class Collect15 {
    Paced,        // the value in an edit, no error line
    ErrorLine,    // the value in a bordered static, an error line below
    Narrow,       // as ErrorLine in a slightly taller dialog
    EditAndLine,  // the value in a bordered edit, an error line below
};

// The forms differ in places and in the kind of the value control, but the ids keep their roles:
// 19090 is the value, 19042 confirms, 19043 cancels and 19088 is the error line. A new form should
// keep them.
DialogTemplate Collect15Template(Collect15 form) {
    DialogTemplate t;
    t.id = 19001;
    t.cx = 242;
    t.cy = form == Collect15::Narrow ? 102 : 99;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = "线性化---采集";
    switch (form) {
    case Collect15::Paced:
        t.controls = {Group(19091, 9, 7, 222, 60, "当前采集值:"), Label(19089, 24, 33, 70, 14, "采集值:", SS_RIGHT),
                      Edit(19090, 102, 33, 57, 14), Label(19087, 167, 33, 49, 14, "")};
        break;
    case Collect15::ErrorLine:
    case Collect15::EditAndLine:
        t.controls = {Group(19091, 7, 7, 228, 60, "当前采集值:")};
        if (form == Collect15::ErrorLine) {
            t.controls.push_back(Label(19089, 18, 30, 70, 16, "采集值:", SS_RIGHT));
            t.controls.push_back(Label(19090, 95, 30, 67, 16, "0.000", WS_BORDER | SS_CENTER));
            t.controls.push_back(Label(19087, 167, 30, 49, 16, ""));
        } else {
            t.controls.push_back(Label(19089, 18, 32, 70, 16, "采集值:", SS_RIGHT));
            t.controls.push_back(Edit(19090, 96, 32, 66, 16, ES_AUTOHSCROLL | WS_BORDER));
            t.controls.push_back(Label(19087, 167, 32, 49, 16, ""));
        }
        break;
    case Collect15::Narrow:
        t.controls = {Group(19091, 11, 7, 216, 57, "当前采集值:"), Label(19089, 24, 30, 64, 16, "采集值:", SS_RIGHT),
                      Label(19090, 95, 30, 67, 16, "0.000", WS_BORDER | SS_CENTER), Label(19087, 167, 30, 49, 16, "")};
        break;
    }
    // The confirm button starts disabled and the cancel button does not. With an error line the
    // buttons stand at 72 and end at 89, just above the line at 90; at 75 they would end at 92 and
    // run into it.
    t.controls.push_back(Button(19042, 47, form == Collect15::Paced ? 75 : 72, 52, 17, "确定", WS_TABSTOP | WS_DISABLED));
    t.controls.push_back(Button(19043, 143, form == Collect15::Paced ? 75 : 72, 52, 17, "取消"));
    // The same test sets collectErrorLine in Page15. The two must agree, or the variant would
    // claim an error line its dialog does not have.
    if (form != Collect15::Paced)
        t.controls.push_back(Label(19088, 0, 90, 240, 8, "错误: 通讯失败!", SS_CENTER | CTL_HIDDEN));
    return t;
}

// The collection dialog; `editValue`: the value in an edit box (the first
// version) instead of a bordered static.
DialogTemplate CollectTemplate(bool editValue) {
    DialogTemplate t;
    t.id = 19001;
    t.cx = 242;
    // The error line is above the buttons here, at 56 to 66 with the buttons from 70. In the
    // 15-point dialogs it is below them.
    t.cy = editValue ? 95 : 90;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = "线性化---采集";
    // The form with an edit is shifted down by 2 units as a whole. The static is used only when
    // the shift is 0, which is why its y is a plain 24 without the shift.
    const int down = editValue ? 2 : 0;
    t.controls = {
        Group(19091, 10, 7 + down, 222, 45, "当前采集值:"),
        Label(19089, 20, 26 + down, 66, 12, "采集值:", SS_RIGHT),
        editValue ? Edit(19090, 91, 24 + down, 68, 14) : Label(19090, 91, 24, 68, 14, "0.000", WS_BORDER | SS_CENTER),
        Label(19087, 164, 26 + down, 60, 12, ""),
        Label(19088, 10, 56 + down, 222, 10, "错误: 通讯失败!", SS_CENTER | CTL_HIDDEN),
        Button(19042, 50, 70 + down, 50, 16, "确定", WS_TABSTOP | WS_DISABLED),
        Button(19043, 142, 70 + down, 50, 16, "取消"),
    };
    return t;
}

// Text and caption are keys: MessageTextOf and MessageCaptionOf look them up in the host's
// language when the message is needed. The type is a set of message box flags, by default the
// error icon with an OK button.
MessageText Keyed(const char* text, const char* caption = "error", unsigned type = 0x10) {
    return MessageText{text, caption, type, false};
}
// Text and caption are shown as written, without a lookup, so they stay in Chinese whatever
// language the host uses.
MessageText Fixed(const char* text, const char* caption = "错误", unsigned type = 0x10) {
    return MessageText{text, caption, type, true};
}

constexpr unsigned kIconError = 0x10;
// MB_YESNO with the exclamation icon, 0x34 together, for the messages that ask whether to go on.
constexpr unsigned kYesNoExclamation = 0x04 | 0x30;

// Several messages share one key, such as err_sel_trim_pts for the four that ask for a point
// count. Each still has its own entry, so a variant can replace one without touching the others.
// Page15Messages starts from this map, so an entry added here appears there too.
std::map<Message, MessageText> Page01Messages() {
    return {
        {Message::SendFailed, Keyed("send_failed")},
        {Message::SelectPointCount, Keyed("err_sel_trim_pts")},
        {Message::EqualDistributeCount, Keyed("err_sel_trim_pts")},
        {Message::ReadUnitFailed, Keyed("err_read_pv_unit_failed")},
        {Message::SpecialUnit, Keyed("err_trim_unit_not_be_spcl")},
        {Message::CollectedEmpty, Keyed("err_col_not_complete")},
        {Message::CalibrationEmpty, Keyed("err_trim_value_empty")},
        {Message::CalibrationNotNumber, Keyed("err_trim_value_not_number")},
        {Message::UnitFactor, Keyed("err_trim_unit_factor")},
        {Message::CalibrationOrder, Keyed("err_trim_value_sort")},
        {Message::CollectedOrder, Keyed("err_col_value_sort")},
        {Message::Overwrite, Keyed("note_trim_data_overwrite", "note", kYesNoExclamation)},
        {Message::WriteFailed, Keyed("send_failed")},
        {Message::CollectNeedsCalibration, Keyed("err_input_trim_dat")},
        {Message::ExtendUnreasonable, Keyed("expand_line_pt_is_unreasonable", "warning", kIconError)},
        {Message::ExtendConfirm, Keyed("note_ext_positive_pres", "warning", kYesNoExclamation)},
        {Message::MirrorTooMany, Keyed("expand_line_pt_less8")},
        {Message::MirrorFirstNotZero, Keyed("first_data_must_0")},
        {Message::MirrorConfirm, Keyed("ensure_extend_pn_press", "warning", kYesNoExclamation)},
        {Message::MirrorNoCount, Keyed("err_sel_trim_pts")},
        {Message::SaveWithoutCount, Keyed("err_sel_trim_pts")},
    };
}

// MessageTextOf fills in %d only for the two "empty" messages and the "not a number" one; in any
// other text it would be shown as it stands. PageFixedMessages builds on this map, so a change
// here also reaches LineTrimPage09 unless it sets that message itself.
std::map<Message, MessageText> Page08Messages() {
    return {
        {Message::SendFailed, Fixed("错误: 命令发送失败!")},
        {Message::SelectPointCount, Fixed("错误: 请选择线性化点数!")},
        {Message::EqualDistributeCount, Fixed("错误: 请先选择校准点数!")},
        {Message::ReadUnitFailed, Fixed("错误: 读取量程单位失败!")},
        {Message::SpecialUnit, Fixed("错误: 校准时量程单位不能是Special, 建议将量程单位更改为kPa!")},
        {Message::CollectedEmpty, Fixed("错误: 线性化%d点, 原始采集值不能为空!")},
        {Message::CalibrationEmpty, Fixed("错误: 线性化%d点, 标定值不能为空!")},
        {Message::CalibrationNotNumber, Fixed("错误: 线性化%d点, 标定值不是有效数字!")},
        {Message::CalibrationOrder, Fixed("错误: 标定值升降序错误!")},
        {Message::CollectedOrder, Fixed("错误: 原始采集值升降序错误!")},
        {Message::Overwrite,
         Fixed("   提示: 将把新的线性化标定数据写入到仪表中!\n原有的线性化标定数据将取消!请确认是否需要继续", "提示",
               kYesNoExclamation)},
        {Message::WriteFailed, Fixed("错误: 线性化数据写入失败!")},
        {Message::CollectNeedsCalibration, Fixed("错误: 请输入压力\"标定值\"!")},
    };
}

// The 15-point page: the 21-point page's keys without the extension, and
// the resistance input's two.
std::map<Message, MessageText> Page15Messages() {
    // Starts from a copy and takes away the six extension messages. MessageTextOf gives an empty
    // text for a missing entry, so these six must not be raised on a page that uses this map.
    std::map<Message, MessageText> m = Page01Messages();
    for (const Message gone : {Message::ExtendUnreasonable, Message::ExtendConfirm, Message::MirrorTooMany,
                               Message::MirrorFirstNotZero, Message::MirrorConfirm, Message::MirrorNoCount})
        m.erase(gone);
    m[Message::ResistanceDistribute] = Keyed("err_temp_trim_average_dist");
    // Carries the exclamation icon with OK only, as a note and not a question.
    m[Message::ResistanceDifference] = Keyed("note_input_trim_dat", "note", 0x30);
    return m;
}

// A save of the first version without a point count.
constexpr const char* kPage08SaveWithoutCount = "错误: 请先选择线性化校准点数!";

// The texts of the 15-point page (its hint and failure pair have their own ids).
std::vector<ControlText> Page15Texts() {
    std::vector<ControlText> t = {
        {kOperationsGroup, "setting", true},       {kUnitLabel, "pv_unit", true},
        {kLowerRangeLabel, "pv_lrv", true},        {kUpperRangeLabel, "pv_urv", true},
        {kEqualDistributeButton, "equal_distribute"}, {kLoadButton, "read_cali_val"},
        {kSaveButton, "save_cali_val"},            {kPointCountLabel, "trim_pts", true},
        {kCalibrationInfoGroup, "cali_info", true}, {kCalibratedLabel, "cali_stat", true},
        {kStoredCountLabel, "trim_pts", true},     {kCollectGroup, "collect", true},
        {kRangeCheck, "trim_rage_to_pv_rage"},     {kHint15, "note_shortcut"},
        {kCollectedGroup, "collected_data"},       {kCalibrationGroup, "cali_val"},
        {kReadButton, "read"},                     {kWriteButton, "write"},
        {kEnterFailedNote15, "enter_failed"},      {kReEnterButton15, "resend"},
    };
    // All the collect buttons get the same key; the row number is not part of it.
    for (int r = 0; r < kRows15; ++r) t.push_back({Row(r).collect, "collect"});
    return t;
}

// What every 15-point variant shares; the variants below change what differs.
Variant Page15(const char* pageId, Form15 form, Collect15 collect) {
    // Six variants start from this one and then set what differs: pages 02, 04, 05, 06, 07 and 09.
    // A value changed here reaches each of them that does not assign the field afterwards.
    Variant x;
    x.pageId = pageId;
    x.dialog = Page15Template(form);
    x.collectDialog = Collect15Template(collect);
    x.texts = Page15Texts();
    x.rangeUnits = page::CodeTextTable(kPressureUnits28);
    x.messages = Page15Messages();
    // Has to match the row count given to AppendRows in the template, since PageDataView and
    // ReadTable set entries for row controls up to this number.
    x.rows = kRows15;
    x.firstCount = 2;
    // These dialogs give the failure note and the re-enter button their own ids, so the variant
    // has to name them.
    x.enterFailedNote = kEnterFailedNote15;
    x.reEnterButton = kReEnterButton15;
    // Seven enter commands and the handshake's step make eight. An item that is already known
    // saves its command, so the progress may end short of this.
    x.enterProgress = 8;
    x.enterSteps = {EnterStep::Limits, EnterStep::Range, EnterStep::UnitRecord, EnterStep::Flags,
                    EnterStep::Count,  EnterStep::SensorValue, EnterStep::InputKind};
    x.resistanceInput = true;
    x.calibratedKeyAfterWrite = true;
    x.extension = false;
    x.gatesRangeEdits = true;
    x.legend = LegendIds(form);
    // Taken from the form of the dialog and not set by each variant, so the flag follows the
    // controls that Collect15Template creates.
    x.collectErrorLine = collect != Collect15::Paced;
    x.collectPlacedByLanguage = collect != Collect15::Narrow;
    return x;
}

}  // namespace

// Built at the first call and kept for the life of the program, which makes the returned reference
// valid for good. The language makes the first call thread-safe, and the object is const
// afterwards. The other getters work the same way.
const Variant& LineTrimPage02() {
    static const Variant v = [] {
        Variant x = Page15("LineTrimPage02", Form15::Standard, Collect15::Paced);
        // One try a poll, at most one good reading each 600 ms.
        x.collectPaceMs = 600;
        x.collectTries = 1;
        return x;
    }();
    return v;
}

const Variant& LineTrimPage04() {
    static const Variant v = [] {
        Variant x = Page15("LineTrimPage04", Form15::Standard, Collect15::ErrorLine);
        // These three settings belong together: the layout in which the record of command 239 is
        // read, the item that tells whether it has been read, and the way the pressure factor is
        // formed from it. Changing one alone could convert with a value the record did not fill.
        x.unitRecord = page::CustomUnitFamily::FiveCharThreeValues;
        x.unitRecordItem = UnitRecordItem::Third;
        x.unitBuild = page::pressure_build::kCurrentThirdDivisor;
        return x;
    }();
    return v;
}

const Variant& LineTrimPage05() {
    static const Variant v = [] {
        Variant x = Page15("LineTrimPage05", Form15::WithoutPressureLegend, Collect15::ErrorLine);
        // The length units and Conversion::Length have to change together, because the conversion
        // is given the code chosen from this table. Stored values are then in mm, and no pressure
        // scale is formed.
        x.rangeUnits = page::CodeTextTable(kLengthUnits);
        x.unitRecord = page::CustomUnitFamily::FiveCharThreeValues;
        x.unitRecordItem = UnitRecordItem::Third;
        x.conversion = Conversion::Length;
        return x;
    }();
    return v;
}

const Variant& LineTrimPage06() {
    static const Variant v = [] {
        Variant x = Page15("LineTrimPage06", Form15::Narrow, Collect15::Narrow);
        // A handshake of up to 100 ms passes without a progress step; only a longer one adds a
        // step of its own.
        x.handshakeStepAfterMs = 100;
        // 239 without data, once, last of the enter read.
        x.enterSteps = {EnterStep::Limits, EnterStep::Range,       EnterStep::Flags,     EnterStep::Count,
                        EnterStep::SensorValue, EnterStep::InputKind, EnterStep::UnitRecord};
        x.unitRecord = page::CustomUnitFamily::FiveCharWithCode;
        x.unitRecordRequest = UnitRecordRequest::Plain;
        // The factor is the item that shows whether the record has arrived. With the plain
        // request, command 239 carries no guard bytes.
        x.unitRecordItem = UnitRecordItem::Factor;
        // Command 239 is repeated neither in the table read nor before a write, so the conversion
        // relies on the record from the enter read.
        x.unitRecordInRead = false;
        x.unitRecordInWrite = false;
        // Fifteen points, the flags and the count make 17; the unit record adds nothing, since the
        // table read leaves it out.
        x.readProgress = 17;
        x.unitBuild = page::pressure_build::kRoundedNoDivisor;
        // The caption of the calibration column is formatted with an empty unit, while the unit
        // edit still shows the range unit.
        x.calibrationCaption = CalibrationCaption::NoUnit;
        x.collectFocusCancel = true;
        return x;
    }();
    return v;
}

const Variant& LineTrimPage07() {
    static const Variant v = [] {
        Variant x = Page15("LineTrimPage07", Form15::Standard, Collect15::EditAndLine);
        x.rangeUnits = page::CodeTextTable(kShortPressureUnits);
        x.enterProgress = 6;
        // WorkMode is read here because the WorkModeUnit caption below depends on it. The unit
        // record and the input kind are missing, in line with unitRecord None and resistanceInput
        // = false.
        x.enterSteps = {EnterStep::Limits, EnterStep::Range, EnterStep::Flags, EnterStep::Count, EnterStep::SensorValue,
                        EnterStep::WorkMode};
        x.unitRecord = page::CustomUnitFamily::None;
        x.unitRecordInRead = false;
        x.unitRecordInWrite = false;
        x.resistanceInput = false;
        // The fixed factors work in single precision and need no custom unit record, which is why
        // no step of this variant reads one.
        x.conversion = Conversion::FixedPressure;
        x.calibrationCaption = CalibrationCaption::WorkModeUnit;
        return x;
    }();
    return v;
}

// Assigns only a few fields and takes the others from the defaults in Variant, so a changed
// default shows up on this page. LineTrimPage03 copies the texts from here, and a text added to
// this list appears there too unless it is filtered out.
const Variant& LineTrimPage01() {
    static const Variant v = [] {
        Variant x;
        x.pageId = "LineTrimPage01";
        x.dialog = Page01Template();
        x.collectDialog = CollectTemplate(false);
        x.texts = {
            {kOperationsGroup, "setting", true},       {kPointCountLabel, "trim_pts", true},
            {kUnitLabel, "pv_unit", true},             {kLowerRangeLabel, "pv_lrv", true},
            {kUpperRangeLabel, "pv_urv", true},        {kRangeCheck, "trim_rage_to_pv_rage"},
            {kEqualDistributeButton, "equal_distribute"}, {kHint, "note_shortcut"},
            {kLoadButton, "read_cali_val"},            {kSaveButton, "save_cali_val"},
            {kExtensionGroup, "ext_trim_data"},        {kExtendPositiveButton, "ext_positive_press"},
            {kExtendMirroredButton, "ext_pos_neg_press"}, {kCalibrationInfoGroup, "cali_info", true},
            {kCalibratedLabel, "cali_stat", true},     {kStoredCountLabel, "trim_pts", true},
            {kCollectedGroup, "collected_data"},       {kCalibrationGroup, "cali_val"},
            {kCollectGroup, "collect", true},          {kReadButton, "read"},
            {kWriteButton, "write"},                   {kEnterFailedNote, "enter_failed"},
            {kReEnterButton, "resend"},
        };
        for (int r = 0; r < kRows; ++r) x.texts.push_back({Row(r).collect, "collect"});
        x.rangeUnits = page::CodeTextTable(kPressureUnits);
        x.messages = Page01Messages();
        return x;
    }();
    return v;
}

const Variant& LineTrimPage08() {
    static const Variant v = [] {
        Variant x;
        x.pageId = "LineTrimPage08";
        x.dialog = Page08Template();
        x.collectDialog = CollectTemplate(true);
        x.rangeUnits = page::CodeTextTable(kDensityUnits);
        // With built-in texts no language keys are needed, so texts is not filled and the captions
        // of the template remain. calibratedText and notCalibratedText below are then required,
        // because CalibratedText returns them directly.
        x.builtInTexts = true;
        x.handshake = false;
        // Four commands and no handshake, so four steps.
        x.enterProgress = 4;
        x.enterSteps = {EnterStep::Limits, EnterStep::Range, EnterStep::Flags, EnterStep::Count};
        x.unitRecord = page::CustomUnitFamily::None;
        x.unitRecordInRead = false;
        x.unitRecordInWrite = false;
        // Typed and stored values are the same number here, apart from the narrowing to float, so
        // only a value that is not finite can fail to convert.
        x.conversion = Conversion::None;
        x.rangeCheck = false;
        x.extension = false;
        // The length of the progress follows the stored point count instead of a fixed number;
        // ReadTable works it out from what is known before it sends anything.
        x.readProgressFromTable = true;
        x.messages = Page08Messages();
        x.messages[Message::SaveWithoutCount] = Fixed(kPage08SaveWithoutCount);
        x.calibratedText = "是";
        x.notCalibratedText = "否";
        return x;
    }();
    return v;
}

// ------------------------------------------------ the 16-point flow page

namespace {

// The float flow meter's range units, in the order its list shows them.
constexpr CodeText kFlowUnits[] = {
    {121, "Nm3/h"}, {182, "Nm3/min"}, {122, "NL/h"},  {175, "NL/min"},  {19, "m3/h"},  {131, "m3/min"},
    {24, "l/s"},    {17, "l/min"},    {138, "l/h"},   {78, "t/h"},      {75, "kg/h"},  {74, "kg/min"},
    {72, "g/h"},    {186, "scf/s"},   {123, "scf/min"}, {185, "scf/h"}, {26, "cf/s"},  {15, "cf/min"},
    {130, "cf/h"},  {22, "USG/s"},    {16, "USG/min"}, {136, "USG/h"},  {137, "UKG/s"}, {18, "UKG/min"},
    {30, "UKG/h   (UKgal/h)"}, {80, "lb/s"}, {81, "lb/min"}, {82, "lb/h"}, {253, "Special"},
};

// Used for the template's rows, for the variant's row count and for the filter that copies the
// texts, so these three stay in step.
constexpr int kRows16 = 16;
// The rule under the point count (the 21-point page's extension button id).
constexpr int kMediumRule = 19100;

DialogTemplate Page03Template() {
    // The medium edit is empty here and filled by PageDataView with "gas" or "liquid". There is no
    // check box for the range, in line with rangeCheck = false in the variant.
    std::vector<ControlTemplate> c = {
        Label(kTitle, 19, 9, 281, 14, "线性化"),
        Label(kTopLine, 19, 29, 421, 1, "", SS_ETCHEDHORZ),
        Group(kOperationsGroup, 19, 39, 128, 242, "操作:"),
        Label(kMediumLabel, 24, 52, 54, 14, "介质类型:", SS_RIGHT),
        Edit(kMediumEdit, 83, 52, 57, 14, kReadOnly),
        Label(kPointCountLabel, 24, 75, 54, 12, "校准点数:", SS_RIGHT),
        {kPointCountCombo, ControlKind::ComboBox, 83, 75, 57, 186, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        Label(kMediumRule, 24, 95, 118, 1, "", SS_ETCHEDHORZ),
        Label(kUnitLabel, 24, 102, 54, 14, "量程单位:", SS_RIGHT),
        Edit(kUnitEdit, 83, 102, 57, 14, kReadOnly),
        Label(kLowerRangeLabel, 24, 123, 54, 14, "量程下限:", SS_RIGHT),
        Edit(kLowerRangeEdit, 83, 123, 57, 14),
        Label(kUpperRangeLabel, 24, 144, 54, 14, "量程上限:", SS_RIGHT),
        Edit(kUpperRangeEdit, 83, 144, 57, 14),
        Button(kEqualDistributeButton, 36, 164, 94, 21, "平均分配标定值"),
        Label(kSecondLine, 24, 190, 118, 1, "", SS_ETCHEDHORZ),
        Label(kHint, 37, 198, 95, 25, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
        Button(kLoadButton, 36, 230, 94, 21, "读取标定值"),
        Button(kSaveButton, 36, 254, 94, 21, "保存标定值"),
        Group(kCalibrationInfoGroup, 19, 285, 126, 60, "校准信息:"),
        Label(kCalibratedLabel, 25, 301, 44, 14, "是否校准:", SS_RIGHT),
        Edit(kCalibratedEdit, 74, 301, 64, 14, kReadOnly),
        Label(kStoredCountLabel, 25, 323, 44, 14, "校准点数:", SS_RIGHT),
        Edit(kStoredCountEdit, 74, 323, 64, 14, kReadOnly),
        Group(kCollectedGroup, 154, 39, 94, 307, "传感器值(Special):"),
        Group(kCalibrationGroup, 256, 39, 95, 307, "标定值():"),
        Group(kCollectGroup, 359, 39, 75, 307, "采集操作:"),
        Button(kReadButton, 126, 355, 79, 19, "读取"),
        Button(kWriteButton, 264, 355, 79, 19, "写入"),
        Label(kEnterFailedNote, 0, 382, 318, 16, "", CTL_HIDDEN),
        Button(kReEnterButton, 348, 376, 78, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN),
    };
    // The rows are 18 units apart. The last one, with index 15, starts at 53 + 270 = 323 and ends
    // at 337, inside the boxes that end at 39 + 307 = 346.
    AppendRows(c, kRows16, {166, 268, 367, [](int r) { return 53 + 18 * r; }, [](int r) { return 53 + 18 * r; }});
    DialogTemplate t;
    t.id = 19000;
    t.cx = 476;
    t.cy = 410;
    t.style = WS_CHILD;
    t.controls = std::move(c);
    return t;
}

}  // namespace

// Building this variant calls LineTrimPage01 and so builds that one first if needed. That one does
// not call back, so the two initialisations cannot wait for each other.
const Variant& LineTrimPage03() {
    static const Variant v = [] {
        Variant x;
        x.pageId = "LineTrimPage03";
        x.dialog = Page03Template();
        x.collectDialog = CollectTemplate(false);
        // The 21-point page's texts without the range box and the
        // extension, with the medium's label, for 16 rows.
        for (const ControlText& t : LineTrimPage01().texts) {
            // Leaving these out is more than tidiness: kMediumRule has the id of one of the
            // extension buttons, so that button's text would land on the rule.
            if (t.id == kRangeCheck || t.id == kExtensionGroup || t.id == kExtendPositiveButton ||
                t.id == kExtendMirroredButton)
                continue;
            // Collect buttons of row index 16 and above have no control in this template, so their
            // texts are dropped.
            if (RowOfCollectButton(t.id, kRows) >= kRows16) continue;
            x.texts.push_back(t);
        }
        x.texts.push_back({kMediumLabel, "medium_type", true});
        x.rangeUnits = page::CodeTextTable(kFlowUnits);
        x.handshake = false;
        x.rows = kRows16;
        // Both medium records are read on entering, because the density factor behind the shown
        // calibration values is formed from the medium's data.
        x.enterSteps = {EnterStep::Limits,    EnterStep::Range,        EnterStep::SensorValue, EnterStep::GasMedium,
                        EnterStep::LiquidMedium, EnterStep::Flags, EnterStep::Count};
        x.unitRecord = page::CustomUnitFamily::None;
        x.unitRecordInRead = false;
        x.unitRecordInWrite = false;
        x.conversion = Conversion::FlowBase;
        x.rangeCheck = false;
        x.extension = false;
        x.readProgress = 20;
        // Page15Messages already lacks the extension messages; the two about a resistance are then
        // taken out again, which leaves the common ones.
        x.messages = Page15Messages();
        x.messages.erase(Message::ResistanceDistribute);
        x.messages.erase(Message::ResistanceDifference);
        x.messages[Message::CollectNeedsCalibration] = Keyed("err_input_utrim_dat");
        // The range unit converts by the medium: what fails there is the medium's data.
        x.messages[Message::UnitFactor] = Keyed("err_trim_flow_medium");
        // The table commands of this variant use their own numbers and bits. ReadTable and
        // WriteTable take these from the variant, while the flags and the take-over command have
        // the same numbers for all variants.
        x.table = TableCodes{3, 5, 251, 0x04, 0x02, 0.0f};
        // Switches on the text of the medium edit and the reads of command 144 in the table read
        // and before a write, so that a medium changed at the instrument is taken into account.
        x.flowMedium = true;
        // WriteTable looks at this key first, so calibratedKeyAfterWrite has no effect for this
        // variant.
        x.writtenKey = "yes";
        x.collectCaptionKey = "data_collection";
        x.collectVariables = {4, 4, 4, 4};
        x.sensorUnitsWithMicroseconds = true;
        return x;
    }();
    return v;
}

// ------------------------------------------------ the build with fixed texts

namespace {

// Template 19000 of the build with fixed Chinese texts: narrower, no legend,
// its rule between the range and the file buttons has the id 19096, and its
// enter-failure pair sits at 4009 and 4008.
DialogTemplate PageFixedTemplate() {
    // The failure note and the re-enter button have ids that differ from those of the other
    // templates, so LineTrimPage09 has to set enterFailedNote and reEnterButton to match.
    std::vector<ControlTemplate> c = {
        // The title as wide as the rule: the host's title in English does not fit 107 units.
        Label(kTitle, 19, 9, 421, 14, "线性化"),
        Label(kTopLine, 19, 29, 421, 1, "", SS_ETCHEDHORZ),
        Group(kOperationsGroup, 19, 38, 126, 255, "操作:"),
        Label(kPointCountLabel, 24, 56, 47, 12, "校准点数:", SS_RIGHT),
        {kPointCountCombo, ControlKind::ComboBox, 76, 56, 57, 186, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""},
        Label(kUnitLabel, 24, 75, 47, 14, "量程单位:", SS_RIGHT),
        Edit(kUnitEdit, 76, 75, 57, 14, kReadOnly),
        Label(kLowerRangeLabel, 24, 95, 47, 14, "量程下限:", SS_RIGHT),
        Edit(kLowerRangeEdit, 76, 95, 57, 14),
        Label(kUpperRangeLabel, 24, 113, 47, 14, "量程上限:", SS_RIGHT),
        Edit(kUpperRangeEdit, 76, 113, 57, 14),
        Button(kRangeCheck, 37, 132, 81, 19, "将<标定量程>设置\n为<当前量程>", BS_AUTOCHECKBOX | WS_TABSTOP),
        Button(kEqualDistributeButton, 36, 158, 94, 21, "平均分配标定值"),
        Label(19096, 27, 191, 109, 1, "", SS_ETCHEDHORZ),
        Label(kHint15, 37, 206, 95, 21, "注:   可以将标定值存入到文件, 快速加载标定值数据."),
        Button(kLoadButton, 36, 236, 94, 21, "读取标定值"),
        Button(kSaveButton, 36, 263, 94, 21, "保存标定值"),
        Group(kCalibrationInfoGroup, 17, 297, 126, 63, "校准信息:"),
        Label(kCalibratedLabel, 29, 314, 44, 14, "是否校准:", SS_RIGHT),
        Edit(kCalibratedEdit, 78, 314, 53, 14, kReadOnly),
        Label(kStoredCountLabel, 29, 335, 44, 14, "校准点数:", SS_RIGHT),
        Edit(kStoredCountEdit, 78, 335, 53, 14, kReadOnly),
        Group(kCollectedGroup, 149, 39, 98, 321, "传感器值():"),
        Group(kCalibrationGroup, 251, 39, 98, 321, "标定值():"),
        Group(kCollectGroup, 354, 39, 84, 321, "采集操作:"),
        Button(kReadButton, 126, 369, 79, 19, "读取"),
        Button(kWriteButton, 264, 369, 79, 19, "写入"),
        Label(kEnterFailedNoteFixed, 0, 402, 360, 18, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
        Button(kReEnterButtonFixed, 372, 396, 72, 25, "重新进入", WS_TABSTOP | CTL_HIDDEN),
    };
    // Takes its button places from the same table as Page15Template, so a change to that table
    // moves the buttons of both.
    AppendRows(c, kRows15, {161, 263, 366, [](int r) { return 57 + 20 * r; }, [](int r) { return kCollectButtonY15[r]; }});
    DialogTemplate t;
    t.id = 19000;
    t.cx = 476;
    t.cy = 422;
    t.style = WS_CHILD;
    t.controls = std::move(c);
    return t;
}

// Its collection dialog: no group box, the value in a plain static, the
// error line below the buttons.
DialogTemplate CollectFixedTemplate() {
    DialogTemplate t;
    t.id = 19001;
    t.cx = 242;
    t.cy = 99;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = "线性化---采集";
    // Uses the same ids as the other collection dialogs, only without the group box 19091. The
    // buttons end at 65 + 17 = 82, clear of the error line at 90.
    t.controls = {
        Label(19089, 48, 30, 40, 16, "采集值:", SS_RIGHT),
        Label(19090, 95, 30, 67, 16, "0.000"),
        Label(19087, 167, 30, 49, 16, ""),
        Button(19042, 47, 65, 52, 17, "确定", WS_TABSTOP | WS_DISABLED),
        Button(19043, 143, 65, 52, 17, "取消"),
        Label(19088, 0, 90, 240, 8, "错误: 通讯失败!", SS_CENTER | CTL_HIDDEN),
    };
    return t;
}

std::map<Message, MessageText> PageFixedMessages() {
    constexpr unsigned kExclamation = 0x30;
    // Starts from a copy of the fixed texts and then overrides some and adds others, so a text
    // that is not named below is the one LineTrimPage08 shows.
    std::map<Message, MessageText> m = Page08Messages();
    m[Message::SpecialUnit] = Fixed("错误: 校准时量程单位不能是Secl, 建议将量程单位更改为kPa!");
    m[Message::Overwrite] = Fixed("   提示: 将把新的线性化标定数据写入到仪表中!\n原有的线性化标定数据将取消!请确认是否需要继续?",
                                  "提示", kYesNoExclamation);
    m[Message::SaveWithoutCount] = Fixed(kPage08SaveWithoutCount);
    m[Message::ResistanceDifference] =
        Fixed("提示: 输入的\"标定值\"应该是电阻值(单位: ohm), 不能输入温度值!", "提示", kExclamation);
    m[Message::ResistanceDistribute] = Fixed("注意: 温度变送器线性化\"标定值\"为\"电阻值\", 不能使用该功能!");
    // A refusal of values that cannot be sent, in the page's own words.
    m[Message::UnitFactor] = Fixed("错误: 量程单位无法换算, 请将量程单位更改为kPa!");
    return m;
}

}  // namespace

const Variant& LineTrimPage09() {
    static const Variant v = [] {
        // ErrorLine matters although the dialog it builds is replaced below: it also sets
        // collectErrorLine, and CollectFixedTemplate does have such a line.
        Variant x = Page15("LineTrimPage09", Form15::Standard, Collect15::ErrorLine);
        x.dialog = PageFixedTemplate();
        x.collectDialog = CollectFixedTemplate();
        // The language keys would replace the fixed texts of the template, and the legend ids have
        // no controls in it, so both lists from Page15 are emptied.
        x.texts.clear();
        x.legend.clear();
        x.builtInTexts = true;
        // Goes further than builtInTexts: PageDataView then also sets the unit edit and the
        // caption of the calibration column, with "ohm" for a resistance.
        x.fixedChinese = true;
        x.messages = PageFixedMessages();
        x.calibratedText = "是";
        x.notCalibratedText = "否";
        // With this off and no writtenKey, WriteTable shows its built-in word after a write and
        // does not ask the host for a text.
        x.calibratedKeyAfterWrite = false;
        x.enterFailedNote = kEnterFailedNoteFixed;
        x.reEnterButton = kReEnterButtonFixed;
        // The enter read goes on after a failed handshake. The failure counts only if all items
        // were known already, so that no command was sent that could give a result of its own.
        x.enterAfterFailedHandshake = true;
        // 239 without data, last of the enter read and first of the table
        // read, in the layout and with the fixed factors of its family.
        x.enterSteps = {EnterStep::Limits, EnterStep::Range,       EnterStep::Flags,     EnterStep::Count,
                        EnterStep::SensorValue, EnterStep::InputKind, EnterStep::UnitRecord};
        x.unitRecord = page::CustomUnitFamily::FiveCharWithCode;
        x.unitRecordRequest = UnitRecordRequest::Plain;
        x.unitRecordItem = UnitRecordItem::Factor;
        x.unitRecordInWrite = false;
        x.unitBuild = page::pressure_build::kRoundedNoDivisor;
        // The range edits no longer depend on write permission. With readGatedRangeFree the Read
        // button does instead, and the input kind decides about the range controls and the
        // distribute button.
        x.gatesRangeEdits = false;
        x.readGatedRangeFree = true;
        x.inputKindOnCollect = true;
        // Write permission comes from the item alone, without a query. It also takes WriteProtect
        // out of the items that make the enter read send command 15.
        x.writeProtectFromItem = true;
        // The progress also moves on after a command that failed; no further command is sent after
        // it.
        x.stepAfterFailure = true;
        // Set here and not in Page15, so the other variants built on that base keep the default.
        x.distributionByInputKindValue = true;
        // Its own collection dialog keeps its controls where the template has them.
        x.collectPlacedByLanguage = false;
        // Assigned after the call to Page15, which had set collectPlacedByLanguage from the dialog
        // form; the order of these assignments decides which value stands.
        x.collectFocusCancel = true;
        x.pointFileFolder = "FileConfig";
        x.pageIdCaption = "提示";
        return x;
    }();
    return v;
}

}  // namespace linetrim
