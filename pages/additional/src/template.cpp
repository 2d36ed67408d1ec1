// Template 4000 of each variant: rows of label, field, unit and note, with a
// rule between the rows.  Positions are ours; the page sizes are the
// variants'.
#include "additional/additional_dlg.h"

#include <map>
#include <mutex>

namespace additional {

namespace {

constexpr DWORD kEtched = SS_ETCHEDHORZ;
constexpr int kRowHeight = 28;

// Holds pointers to string literals, which live for the whole run, so copying a Texts is cheap and
// nothing has to be freed.
struct Texts {
    const char* noteLcd;
    const char* noteCorrection;
    const char* noteUnitText;
    const char* unitFactor;
    const char* noteFactor;
    const char* labelDensity;
    const char* unitDensity;
    const char* noteDensity;
};

// The sensitivity set borrows texts from the other two, so it has to stay declared after them.
// Base and Direction share the pressure set.
Texts TextsOf(Form form) {
    static const Texts pressure{"注: 控制LCD温度显示.",
                                "注: 将当前传感器温度值修正为输入值.",
                                "注：自定义单位LCD显示, 可输入大写字母,小写字母,数字,空格,\n/,\\,+,-,*,%,_,=,<,>,?.",
                                "倍KPa",
                                "注：自定义单位和KPa之间换算系数.",
                                "被测介质密度:",
                                "g/cm3",
                                "注: 本设置仅对单位m,cm,mm,inch,feet有效."};
    // The last three texts are empty because HasDensityRow is false for Level, so Make places no
    // density row.
    static const Texts level{"注: 控制LCD温度显示",
                             "注: 将输入温度值校准为LCD左下角显示值.",
                             "注: 只支持只能输入大写字母A～Z; 字符'/'和2,3,4三个数字",
                             "* mm",
                             "注: 用户自定义单位, 该功能需要将主变量单位设置为Spcl.",
                             "",
                             "",
                             ""};
    static const Texts sensitivity{level.noteLcd,
                                   level.noteCorrection,
                                   "注: 只支持输入大写字母A~Z,和字符'/','2','3','4'.",
                                   pressure.unitFactor,
                                   level.noteFactor,
                                   "输出灵敏度系数:",
                                   "μA",
                                   "输出灵密度系数范围：0 ～ 60μA."};
    if (form == Form::Level) return level;
    if (form == Form::Sensitivity) return sensitivity;
    return pressure;
}

// Builds the dialog from the top down with y as the running position: a row is placed at y, then y
// moves past it. For Base the rows land at 34, 64, 94, 124 and 154, which leaves y at 184 and the
// buttons at 188. A new row shifts everything below it, but not the dialog height, which has its
// own table at the end.
DialogTemplate Make(const Variant& v) {
    const Texts t = TextsOf(v.form);
    const int width = v.form == Form::Level || v.form == Form::Sensitivity ? 548 : 584;
    // Notes start at x 290, so this keeps 10 units free at the right edge: 584 - 300 = 284, and
    // 290 + 284 = 574.
    const int noteWidth = width - 300;
    // The LCD code has capital letters only, so the edit turns letters into capitals as they are
    // typed.
    const DWORD unitStyle = UsesLcdCodes(v) ? ES_UPPERCASE | ES_AUTOHSCROLL : ES_AUTOHSCROLL;
    DialogTemplate d;
    d.id = 4000;
    d.cx = width;
    auto& c = d.controls;
    c.push_back({kTitle, ControlKind::Static, 10, 8, 300, 12, 0, "自定义功能"});
    c.push_back({kRuleTop, ControlKind::Static, 10, 24, width - 20, 2, kEtched, ""});
    int y = 34;
    // Captures y by reference and moves it on by 10, so drawing a rule also makes the gap before
    // the next row.
    const auto rule = [&](int id) {
        c.push_back({id, ControlKind::Static, 10, y, width - 20, 2, kEtched, ""});
        y += 10;
    };
    c.push_back({kLabelLcd, ControlKind::Static, 20, y + 2, 110, 12, SS_RIGHT, "传感器温度显示:"});
    // The height of 80 includes the dropped list, as Win32 counts it; the row itself still takes
    // 20.
    c.push_back({kLcdDisplay, ControlKind::ComboBox, 135, y, 100, 80, CBS_DROPDOWNLIST, ""});
    c.push_back({kNoteLcd, ControlKind::Static, 290, y + 2, noteWidth, 12, 0, t.noteLcd});
    y += kRowHeight - 8;
    rule(kRule2);
    c.push_back({kLabelCorrection, ControlKind::Static, 20, y + 2, 110, 12, SS_RIGHT, "温度值修正:"});
    c.push_back({kCorrection, ControlKind::Edit, 135, y, 100, 14, ES_AUTOHSCROLL, ""});
    c.push_back({kUnitCorrection, ControlKind::Static, 240, y + 2, 45, 12, 0, "degC"});
    c.push_back({kNoteCorrection, ControlKind::Static, 290, y + 2, noteWidth, 12, 0, t.noteCorrection});
    y += kRowHeight - 8;
    rule(kRule3);
    c.push_back({kLabelUnitText, ControlKind::Static, 20, y + 2, 110, 12, SS_RIGHT, "自定义单位:"});
    c.push_back({kUnitText, ControlKind::Edit, 135, y, 100, 14, unitStyle, ""});
    // Starts 4 units higher than the other notes and is 26 high, because the pressure text has a
    // line break.
    c.push_back({kNoteUnitText, ControlKind::Static, 290, y - 2, noteWidth, 26, 0, t.noteUnitText});
    y += kRowHeight + 2;
    c.push_back({kLabelFactor, ControlKind::Static, 20, y + 2, 110, 12, SS_RIGHT, "自定义单位系数:"});
    c.push_back({kFactor, ControlKind::Edit, 135, y, 100, 14, ES_AUTOHSCROLL, ""});
    c.push_back({kUnitFactor, ControlKind::Static, 240, y + 2, 45, 12, 0, t.unitFactor});
    c.push_back({kNoteFactor, ControlKind::Static, 290, y + 2, noteWidth, 12, 0, t.noteFactor});
    y += kRowHeight - 8;
    if (HasDensityRow(v)) {
        rule(kRule4);
        c.push_back({kLabelDensity, ControlKind::Static, 20, y + 2, 110, 12, SS_RIGHT, t.labelDensity});
        c.push_back({kDensity, ControlKind::Edit, 135, y, 100, 14, ES_AUTOHSCROLL, ""});
        c.push_back({kUnitDensity, ControlKind::Static, 240, y + 2, 45, 12, 0, t.unitDensity});
        c.push_back({kNoteDensity, ControlKind::Static, 290, y + 2, noteWidth, 12, 0, t.noteDensity});
        y += kRowHeight - 8;
        rule(kRule5);
    }
    if (v.form == Form::Direction) {
        c.push_back({kLabelDirection, ControlKind::Static, 20, y + 2, 110, 12, SS_RIGHT, "压力方向:"});
        c.push_back({kDirection, ControlKind::ComboBox, 135, y, 100, 60, CBS_DROPDOWNLIST, ""});
        y += kRowHeight - 8;
    }
    // Level has no density row and so no kRule5; this rule closes its rows at y 144 instead and
    // puts the buttons at 158.
    if (v.form == Form::Direction || v.form == Form::Level) rule(kRule6);
    c.push_back({kRead, ControlKind::Button, width / 2 - 100, y + 4, 80, 16, BS_PUSHBUTTON, "读取"});
    c.push_back({kWrite, ControlKind::Button, width / 2 + 20, y + 4, 80, 16, BS_PUSHBUTTON, "写入"});
    // This note and the button after it lie over the first rows, so they start hidden and are
    // shown only in place of the working controls.
    c.push_back({EnterFailedNote(v), ControlKind::Static, 10, 60, 420, 12, CTL_HIDDEN,
                 "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    c.push_back({ReEnterButton(v), ControlKind::Button, 10, 80, 80, 16, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    // A Form without an entry here makes at() throw.
    const std::map<Form, int> heights{{Form::Base, 310}, {Form::Direction, 362}, {Form::Level, 314}, {Form::Sensitivity, 310}};
    d.cy = heights.at(v.form);
    return d;
}

}  // namespace

// Builds each template once and caches it by the variant's address, so a Variant passed in must
// keep its address for the whole run. Map nodes do not move, so the returned reference stays valid
// after the lock is released and when other variants are added.
const DialogTemplate& TemplateOf(const Variant& variant) {
    static std::mutex mutex;
    static std::map<const Variant*, DialogTemplate> made;
    std::lock_guard hold(mutex);
    auto it = made.find(&variant);
    if (it == made.end()) it = made.emplace(&variant, Make(variant)).first;
    return it->second;
}

// The density and direction ids join under the same tests that Make uses, so the list names no
// control the template lacks.
std::vector<int> WorkingControls(const Variant& v) {
    std::vector<int> ids{kLabelLcd,  kLcdDisplay, kNoteLcd,     kLabelCorrection, kRule2,        kRule3,
                         kCorrection, kUnitCorrection, kNoteCorrection, kLabelUnitText, kUnitText, kNoteUnitText,
                         kLabelFactor, kFactor,   kUnitFactor,  kNoteFactor,      kRead,         kWrite};
    if (HasDensityRow(v)) ids.insert(ids.end(), {kRule4, kRule5, kLabelDensity, kDensity, kUnitDensity, kNoteDensity});
    if (v.form == Form::Direction) ids.insert(ids.end(), {kLabelDirection, kDirection});
    return ids;
}

}  // namespace additional
