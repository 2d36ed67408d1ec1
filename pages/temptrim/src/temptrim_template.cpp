// Template 18000 of the temperature trim page and 18005 of its collection
// dialog, and the texts the page sets by key.
#include "temptrim/temptrim_dlg.h"

#include <string>

namespace temptrim {

namespace {

// Without WS_TABSTOP, the Tab key passes over these fields, which only show values.
constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL;
// Value edits start disabled. The page enables those within the chosen counts: with 3 temperature
// and 4 pressure points, GridEdit(2, 3) opens and GridEdit(3, 0) stays closed.
constexpr DWORD kValueEdit = ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The braces fill ControlTemplate by position, with style before text. The helpers take the text
// first so that the style can be left out.
ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
// A rule is an empty static one unit high, drawn by its etched style.
ControlTemplate Line(int id, int x, int y, int cx) { return Label(id, x, y, cx, 1, "", SS_ETCHEDHORZ); }
ControlTemplate Edit(int id, int x, int y, int cx, int cy, DWORD style = kValueEdit) {
    return {id, ControlKind::Edit, x, y, cx, cy, style, ""};
}
// A style passed here replaces the default instead of adding to it, so a caller must repeat
// WS_TABSTOP to keep the button reachable by Tab.
ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text, DWORD style = WS_TABSTOP) {
    return {id, ControlKind::Button, x, y, cx, cy, style, text};
}
// For a drop-down list, the height of 150 takes in the opened list; the closed box gets its height
// from the font.
ControlTemplate Combo(int id, int x, int y, int cx) { return {id, ControlKind::ComboBox, x, y, cx, 150, kDropList, ""}; }

// The 602 x 415 page: a margin of 15 units on the left, rules to 587.
constexpr int kLeft = 15;
constexpr int kRuleWidth = 572;
// Columns start at 168, 252, 336, 420 and 504. The 78-unit heads leave 6 units between neighbours,
// and the last ends at 582, inside the rules.
constexpr int kColumnX = 168;
constexpr int kColumnStep = 84;
// Row i starts at 148 + 24 * i. The seventh starts at 292 and ends at 308, above the rule at 316;
// an eighth would start on that rule.
constexpr int kRowY = 148;
constexpr int kRowStep = 24;

// A list shorter than kPresPoints still compiles and leaves null pointers at its end, so both head
// lists must grow with that count.
const char* const kStdPresHeads[kPresPoints] = {"标定值1", "标定值2", "标定值3", "标定值4", "标定值5"};
const char* const kColumnHeads[kPresPoints] = {"压力点1", "压力点2", "压力点3", "压力点4", "压力点5"};

}  // namespace

// Builds the control list in three parts: the fixed top, the point table by loops, then the fixed
// bottom.
const DialogTemplate& PageTemplate() {
    // The lambda runs once, on the first call. Later calls return the same object, so the
    // reference stays valid for callers that keep it.
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 18000;
        // Sizes are dialog units. With base units of 6 by 13, 602 x 415 becomes 903 x 674 pixels,
        // the client size the page test expects.
        d.cx = 602;
        d.cy = 415;
        d.style = WS_CHILD;
        auto& c = d.controls;
        // This assignment replaces the whole list, so it must come before the loops that append to
        // it.
        c = {
            Label(kTitle, kLeft, 8, 200, 12, "温度补偿"),
            Line(kTopLine, kLeft, 24, kRuleWidth),
            Label(kTempCountLabel, kLeft, 35, 90, 12, "温度点数:"),
            Combo(kTempCountCombo, 107, 32, 40),
            Label(kPresCountLabel, 155, 35, 90, 12, "压力点数:"),
            Combo(kPresCountCombo, 247, 32, 40),
            Button(kLoadButton, 300, 30, 85, 20, "读取设置值"),
            Button(kSaveButton, 392, 30, 85, 20, "保存设置值"),
            Line(18199, kLeft, 56, kRuleWidth),
            Label(kUnitLabel, kLeft, 64, 250, 12, "标定值单位: kPa."),
            Label(kStateLabel, 300, 64, 90, 12, "温度补偿信息:"),
            Edit(kStateEdit, 392, 61, 195, 16, kReadOnly),
            Line(18200, kLeft, 114, kRuleWidth),
            Label(kStdTempHead, kLeft, 119, 65, 12, " 标定温度值"),
            Label(kSnsrTempHead, 81, 119, 84, 12, " 温度传感器"),
            Label(kStdTempUnit, kLeft, 131, 65, 12, "degC"),
            // The transmitter reports its sensor temperatures in degC.
            Label(kSnsrTempUnit, 81, 131, 84, 12, "degC"),
        };
        // Standard pressure j uses the same x as grid column j, so each calibration value stands
        // above the readings taken at it.
        for (int j = 0; j < kPresPoints; ++j) {
            const int x = kColumnX + j * kColumnStep;
            c.push_back(Label(StdPresHead(j), x, 80, 78, 12, kStdPresHeads[j]));
            c.push_back(Edit(StdPresEdit(j), x, 93, 60, 16));
            c.push_back(Label(PresColumnHead(j), x, 127, 78, 12, kColumnHeads[j]));
        }
        for (int i = 0; i < kTempPoints; ++i) {
            const int y = kRowY + i * kRowStep;
            c.push_back(Edit(StdTempEdit(i), kLeft, y, 60, 16));
            c.push_back(Edit(SnsrTempEdit(i), 81, y, 60, 16));
            for (int j = 0; j < kPresPoints; ++j) {
                const int x = kColumnX + j * kColumnStep;
                c.push_back(Edit(GridEdit(i, j), x, y, 60, 16));
                // The button starts 2 units after its 60-unit edit and ends at x + 73, 11 units
                // before the next column. It starts disabled like the edit, until the counts cover
                // its point.
                c.push_back(Button(CollectButton(i, j), x + 62, y, 11, 16, "采", WS_TABSTOP | WS_DISABLED));
            }
        }
        // The last two entries start hidden because they share space with the upper part of the
        // page: the note at y 54 overlaps the rule at 56 and the unit label at 64.
        const std::vector<ControlTemplate> bottom = {
            Line(18201, kLeft, 316, kRuleWidth),
            Label(kHintBitmap, kLeft, 321, 11, 15, "", SS_BITMAP),
            Label(kHint, 30, 326, 400, 12, ": 点击按钮完成对应点的数据采集."),
            Label(kCollectHead, kLeft, 350, 85, 12, "当前采集设定:"),
            Label(kCollectTempLabel, 105, 350, 60, 12, "温度点:"),
            Combo(kCollectTempCombo, 167, 347, 40),
            Label(kCollectPresLabel, 215, 350, 60, 12, "压力点:"),
            Combo(kCollectPresCombo, 277, 347, 40),
            Button(kOrderCollectButton, 330, 345, 85, 20, "顺序采集", WS_TABSTOP | WS_DISABLED),
            Line(18202, kLeft, 373, kRuleWidth),
            Button(kContinueButton, kLeft, 382, 110, 22, "继续未完校准"),
            Button(kReadButton, 230, 382, 75, 22, "读取"),
            Button(kWriteButton, 315, 382, 75, 22, "写入"),
            Button(kCancelButton, 477, 382, 110, 22, "取消温度补偿"),
            Label(kEnterFailedNote, kLeft, 54, 420, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
            Button(kReEnterButton, kLeft, 94, 80, 24, "重新进入", WS_TABSTOP | CTL_HIDDEN),
        };
        c.insert(c.end(), bottom.begin(), bottom.end());
        return d;
    }();
    return t;
}

// Built once, like the page, but as a captioned popup instead of a child window.
const DialogTemplate& CollectTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 18005;
        d.cx = 297;
        d.cy = 135;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        d.caption = "温度补偿---当前采集值";
        // Ids 18200 to 18202 also belong to rules on the page, so a lookup must start from the
        // right dialog. The kPa is a starting text: the dialog shows the range unit, such as bar,
        // before any reading arrives.
        d.controls = {
            {18200, ControlKind::Button, 10, 7, 277, 75, BS_GROUPBOX, "当前采集值:"},
            Label(18201, 20, 28, 90, 14, "温度传感器值:", SS_RIGHT),
            Edit(kCollectTempValue, 115, 25, 90, 18, kReadOnly),
            Label(18202, 20, 54, 90, 14, "压力值:", SS_RIGHT),
            Edit(kCollectPresValue, 115, 51, 90, 18, kReadOnly),
            Label(kCollectPresUnit, 210, 54, 70, 14, "kPa"),
            Button(kCollectOk, 60, 95, 70, 24, "确定"),
            Button(kCollectCancel, 170, 95, 70, 24, "取消"),
        };
        return d;
    }();
    return t;
}

// Pairs control ids with text keys. The title, the two degC labels and the collect buttons have no
// entry here.
const std::vector<PageText>& PageTexts() {
    static const std::vector<PageText> texts = [] {
        std::vector<PageText> t = {
            {kTempCountLabel, "temp_pts", true},     {kPresCountLabel, "pres_pts", true},
            {kLoadButton, "read_cali_val", false},   {kSaveButton, "save_cali_val", false},
            {kStateLabel, "temp_cali_state", true},  {kContinueButton, "temp_trim_continue", false},
            {kCancelButton, "cancel_temp_cali", false}, {kStdTempHead, "trim_temp_val", false},
            {kSnsrTempHead, "temp_snsr_val", false}, {kHint, "note_data_collection", false},
            {kCollectTempLabel, "temp_pt", true},    {kCollectPresLabel, "pres_pt", true},
            {kUnitLabel, "cali_unit", false},        {kOrderCollectButton, "order_col", false},
            {kReadButton, "read", false},            {kWriteButton, "write", false},
            {kEnterFailedNote, "enter_failed", false}, {kReEnterButton, "resend", false},
            {kCollectHead, "sel_col_pt", false},
        };
        static const char* const kCali[kPresPoints] = {"cali_pt_1", "cali_pt_2", "cali_pt_3", "cali_pt_4", "cali_pt_5"};
        static const char* const kSnsr[kPresPoints] = {"snsr_pt_1", "snsr_pt_2", "snsr_pt_3", "snsr_pt_4", "snsr_pt_5"};
        // Ids count from 0 and keys from 1: j = 0 pairs StdPresHead(0) with cali_pt_1 and
        // PresColumnHead(0) with snsr_pt_1.
        for (int j = 0; j < kPresPoints; ++j) {
            t.push_back({StdPresHead(j), kCali[j], false});
            t.push_back({PresColumnHead(j), kSnsr[j], false});
        }
        return t;
    }();
    return texts;
}

}  // namespace temptrim
