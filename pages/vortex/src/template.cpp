// Templates 12000 (the page, in its two forms) and 12002 (the set dialog).
// Rows of label, field and unit; the early firmware's page lacks the
// automatic gain row and the flow coefficient group and sits higher.
// Positions are ours; the page sizes are the forms'.
#include "vortex/vortex_dlg.h"

#include <algorithm>

namespace vortex {

namespace {

constexpr DWORD kEtched = SS_ETCHEDHORZ;
constexpr int kRow = 18;
// The first field ends at 95 + 100 = 195, which leaves 3 before its unit at 198. The second label
// column ends at 240 + 80 = 320, exactly where its field starts.
constexpr int kLabelX = 12, kLabelW = 80, kFieldX = 95, kFieldW = 100, kUnitX = 198;
constexpr int kLabel2X = 240, kField2X = 320, kField2W = 80, kUnit2X = 403;

// Lays the page out from the top down. y is the top of the current row and every block moves it
// on, so a block that one form lacks pulls up all that follows. The work mode row, for example,
// lands at 28 + 14 + 18 = 60.
DialogTemplate Make(const Variant& v) {
    const bool full = v.form == Form::Full;
    DialogTemplate d;
    d.id = 12000;
    d.cx = 554;
    d.cy = full ? 548 : 500;
    d.style = WS_CHILD;
    auto& c = d.controls;
    // A text starts 2 below the row's top and is 12 high, so it ends level with the 14 high edit
    // beside it.
    const auto label = [&](int id, int x, int y, const char* text, DWORD style = SS_RIGHT) {
        c.push_back({id, ControlKind::Static, x, y + 2, kLabelW, 12, style, text});
    };
    const auto edit = [&](int id, int x, int y, int w, DWORD style = ES_AUTOHSCROLL) {
        c.push_back({id, ControlKind::Edit, x, y, w, 14, style, ""});
    };
    // The height of a drop-down box counts its opened list, so 120 does not push the rows apart.
    const auto combo = [&](int id, int x, int y, int w) {
        c.push_back({id, ControlKind::ComboBox, x, y, w, 120, CBS_DROPDOWNLIST, ""});
    };
    const auto unit = [&](int id, int x, int y, int w, const char* text, DWORD style = 0) {
        c.push_back({id, ControlKind::Static, x, y + 2, w, 12, style, text});
    };
    const auto rule = [&](int id, int y) { c.push_back({id, ControlKind::Static, 10, y, 534, 2, kEtched, ""}); };

    c.push_back({kTitle, ControlKind::Static, 10, 6, 300, 12, 0, "基本设置:"});
    rule(kRuleTop, 22);
    int y = 28;
    unit(kGroupWork, 10, y, 120, "工作参数:");
    y += 14;
    label(kLabelMedium, kLabelX, y, "介质:");
    combo(kMedium, kFieldX, y, kFieldW);
    label(kLabelCaliber, kLabel2X, y, "口径:");
    combo(kCaliber, kField2X, y, kField2W);
    if (full) {
        edit(kCustomCaliber, kUnit2X, y, 50);
        // Hides the edit pushed on the line before, keeping its scroll style. Nothing may be added
        // between the two lines, or the wrong control is hidden.
        c.back().style |= CTL_HIDDEN;
        unit(kUnitCustomCaliber, kUnit2X + 53, y, 20, "mm", CTL_HIDDEN);
    }
    y += kRow;
    label(kLabelWorkMode, kLabelX, y, "工作模式:");
    combo(kWorkMode, kFieldX, y, kFieldW);
    label(kLabelChannels, kLabel2X, y, "通道:");
    c.push_back({kChannelX1, ControlKind::Button, kField2X, y, 34, 14, BS_AUTOCHECKBOX, "X1"});
    c.push_back({kChannelX2, ControlKind::Button, kField2X + 38, y, 34, 14, BS_AUTOCHECKBOX, "X2"});
    c.push_back({kChannelX3, ControlKind::Button, kField2X + 76, y, 34, 14, BS_AUTOCHECKBOX, "X3"});
    y += kRow;
    label(kLabelLowerFlow, kLabelX, y, "下限流量:");
    edit(kLowerFlow, kFieldX, y, kFieldW);
    unit(kUnitLowerFlow, kUnitX, y, 36, "m3/h");
    // Read only because ShowFrequencies works the value out from the meter factor and the flows.
    // It is not in EditIds, so no snapshot takes it.
    edit(kLowerFrequency, kField2X, y, 60, ES_AUTOHSCROLL | ES_READONLY);
    unit(kUnitLowerFrequency, kField2X + 63, y, 20, "Hz");
    y += kRow;
    label(kLabelUpperFlow, kLabelX, y, "上限流量:");
    edit(kUpperFlow, kFieldX, y, kFieldW);
    unit(kUnitUpperFlow, kUnitX, y, 36, "m3/h");
    edit(kUpperFrequency, kField2X, y, 60, ES_AUTOHSCROLL | ES_READONLY);
    unit(kUnitUpperFrequency, kField2X + 63, y, 20, "Hz");
    y += kRow;
    label(kLabelMaxGain, kLabelX, y, "最大放大倍数:");
    edit(kMaxGain, kFieldX, y, kFieldW);
    label(kLabelMeterFactor, kLabel2X, y, "仪表系数K:");
    edit(kMeterFactor, kField2X, y, kField2W);
    unit(kUnitMeterFactor, kUnit2X, y, 70, "单位: /m3");
    y += kRow;
    // The row's step of 18 belongs inside the test: the rule below then lies at 152 in the full
    // form and at 134 in the early one, with no gap.
    if (full) {
        label(kLabelAutoGain, kLabelX, y, "自动放大:");
        combo(kAutoGain, kFieldX, y, kFieldW);
        label(kLabelStartSuppression, kLabel2X, y, "启动抑制率:");
        combo(kStartSuppression, kField2X, y, kField2W);
        y += kRow;
    }
    rule(kRule2, y + 2);
    y += 8;
    unit(kGroupPulse, 10, y, 120, "脉冲输出设置:");
    y += 14;
    label(kLabelPulseUnit, kLabelX, y, "脉冲单位:");
    combo(kPulseUnit, kFieldX, y, kFieldW);
    y += kRow;
    label(kLabelPulseFactor, kLabelX, y, "脉冲因子:");
    edit(kPulseFactor, kFieldX, y, kFieldW);
    unit(kPulseFactorNote, kUnitX + 10, y, 330, "注: 1个脉冲对应的\"m3\"累积流量.");
    y += kRow;
    label(kLabelPulseCoefficient, kLabelX, y, "脉冲系数:");
    edit(kPulseCoefficient, kFieldX, y, kFieldW);
    unit(kPulseCoefficientNote, kUnitX + 10, y, 330, "注: 1\"m3\"累积流量输出的脉冲个数.");
    y += kRow;
    rule(kRule3, y + 2);
    y += 8;
    label(kLabelFlowMode, kLabelX, y, "流量模式:");
    combo(kFlowMode, kFieldX, y, 120);
    // Matches flow mode 0 until ShowFlowModeFields puts in the text of the mode in force.
    unit(kModeText, kFieldX + 125, y, 100, "(Liquid QV)");
    y += kRow;
    label(kLabelStdDensity, kLabelX, y, "标况密度:");
    edit(kStdDensity, kFieldX, y, kFieldW);
    unit(kUnitStdDensity, kUnitX, y, 160, "kg/m3 (20 degC, 101.3kPa)");
    // The liquid density row has the same y as the standard density row above. The two share one
    // place and ShowFlowModeFields shows one of them at a time; this one starts hidden.
    label(kLabelLiquidDensity, kLabelX, y, "液体密度:", SS_RIGHT | CTL_HIDDEN);
    edit(kLiquidDensity, kFieldX, y, kFieldW, ES_AUTOHSCROLL | CTL_HIDDEN);
    unit(kUnitLiquidDensity, kUnitX, y, 60, "g/cm3", CTL_HIDDEN);
    y += kRow;
    label(kLabelPressure, kLabelX, y, "工况压力:");
    edit(kPressure, kFieldX, y, kFieldW);
    unit(kUnitPressure, kUnitX, y, 36, "kPa");
    y += kRow;
    label(kLabelTemperature, kLabelX, y, "工况温度:");
    edit(kTemperature, kFieldX, y, kFieldW);
    unit(kUnitTemperature, kUnitX, y, 36, "degC");
    y += kRow;
    rule(kRule5, y + 2);
    y += 8;
    // This block takes 14 + 18 + 8 = 40. Together with the automatic gain row it puts Read and
    // Write at 392 in the full form against 334 in the early one.
    if (full) {
        unit(kGroupFlowCoefficient, 10, y, 120, "流量系数:");
        y += 14;
        label(kLabelFlowCoefficient, kLabelX, y, "流量系数:");
        edit(kFlowCoefficient, kFieldX, y, kFieldW);
        unit(kFlowCoefficientRange, kUnitX, y, 120, "范围: 0.1 ~ 10.0.");
        y += kRow;
        rule(kRule7, y + 2);
        y += 8;
    }
    rule(kRule4, y + 2);
    y += 8;
    c.push_back({kResetTotal, ControlKind::Button, 20, y, 90, 16, BS_PUSHBUTTON, "累积流量清零"});
    c.push_back({kEditSets, ControlKind::Button, 120, y, 90, 16, BS_PUSHBUTTON, "编辑配置信息"});
    y += 22;
    rule(kRule6, y);
    y += 8;
    c.push_back({kRead, ControlKind::Button, 180, y, 80, 16, BS_PUSHBUTTON, "读取"});
    c.push_back({kWrite, ControlKind::Button, 290, y, 80, 16, BS_PUSHBUTTON, "写入"});
    // The note and its button have fixed places over the upper rows. They start hidden and are
    // meant for the time when the working controls are away.
    c.push_back({kEnterFailedNote, ControlKind::Static, 10, 60, 420, 12, CTL_HIDDEN,
                 "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    c.push_back({kReEnter, ControlKind::Button, 10, 80, 80, 16, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    return d;
}

// Both variants use this one layout, so the positions are plain numbers. The grid ends at 2 + 249
// = 251, just above the note at 255, and the last button ends at 650 within the width of 660.
DialogTemplate MakeSettings() {
    DialogTemplate d;
    d.id = 12002;
    d.cx = 660;
    d.cy = 290;
    d.caption = "涡街参数配置";
    auto& c = d.controls;
    c.push_back({kSetGrid, ControlKind::Grid, 2, 2, 653, 249, WS_BORDER, ""});
    c.push_back({kSetNote, ControlKind::Static, 6, 255, 380, 32, 0,
                 "提示:  1,用户点击\"保存\"后, 系统将会使用用户修改后的数据.\n"
                 "           2,\"恢复系统默认配置\"将数据恢复为系统默认值.\n"
                 "           3,\"放大倍数\"为整型数据."});
    c.push_back({kSetRestore, ControlKind::Button, 400, 262, 90, 16, BS_PUSHBUTTON, "恢复系统默认配置"});
    c.push_back({kSetSave, ControlKind::Button, 500, 262, 70, 16, BS_PUSHBUTTON, "保存"});
    c.push_back({kSetCancel, ControlKind::Button, 580, 262, 70, 16, BS_PUSHBUTTON, "取消"});
    return d;
}

}  // namespace

// Both templates are built on the first call and then kept, so the returned reference stays valid
// and the loops over the controls do not lay the page out again. Any form other than Full gets the
// early page.
const DialogTemplate& TemplateOf(const Variant& variant) {
    static const DialogTemplate full = Make(Variant01());
    static const DialogTemplate early = Make(Variant02());
    return variant.form == Form::Full ? full : early;
}

const DialogTemplate& SettingsTemplate() {
    static const DialogTemplate t = MakeSettings();
    return t;
}

// Derived from the template, so a control added there joins the list unless it is excluded here.
// The liquid density row is excluded because showing it along with the standard density row would
// put one on top of the other.
std::vector<int> WorkingControls(const Variant& v) {
    std::vector<int> ids;
    const std::vector<int> excluded{kTitle, kRuleTop, kRule5, kRule7, kLabelLiquidDensity, kLiquidDensity,
                                    kUnitLiquidDensity, kReEnter, kEnterFailedNote};
    for (const ControlTemplate& c : TemplateOf(v).controls)
        if (std::find(excluded.begin(), excluded.end(), c.id) == excluded.end()) ids.push_back(c.id);
    return ids;
}

// Unlike WorkingControls this list is kept by hand: a new control stays usable under write
// protection until its id is added. Read is not in it, so a protected instrument can still be
// read.
std::vector<int> ProtectedControls(const Variant& v) {
    std::vector<int> ids{kWorkMode,   kMedium,      kCaliber,           kChannelX1, kChannelX2, kChannelX3,
                         kLowerFlow,  kUpperFlow,   kMaxGain,           kMeterFactor, kPulseUnit, kPulseFactor,
                         kPulseCoefficient, kFlowMode, kStdDensity,     kPressure,  kTemperature, kLiquidDensity,
                         kResetTotal, kWrite};
    if (v.form == Form::Full) ids.insert(ids.end(), {kCustomCaliber, kFlowCoefficient});
    return ids;
}

}  // namespace vortex
