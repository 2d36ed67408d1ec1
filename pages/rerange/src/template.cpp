// Template 15001 in the layouts of the variants: the base page, the taller
// pages of the RerangePage04 line with wider edits, and the RerangePage06
// line with its wide edits.  Edits and buttons sit and size as the page is
// described; labels and titles are wide enough for their English texts;
// where only "a few units" is said the positions are ours.
#include "rerange/rerange_dlg.h"

#include <map>
#include <mutex>

namespace rerange {

namespace {

struct Box {
    int x, y, cx, cy;
};

struct Geometry {
    int cy;                          // dialog height
    int editX, editW;
    int sensorLabelX, rangeLabelX;   // right-aligned labels end where the edits start
    std::array<int, 4> sensorRows;   // serial, unit, lower, upper
    std::array<int, 3> rangeRows;    // unit, lower, upper
    int noteX;                       // the notes right of the edits
    int readX, writeX, buttonY;
    Box failureNote, reEnter;
};

Geometry GeometryOf(Layout layout) {
    switch (layout) {
    case Layout::Base:
        return {331, 199, 65, 109, 117, {47, 71, 95, 119}, {174, 200, 225}, 276, 138, 263, 285,
                {0, 312, 318, 16}, {348, 306, 78, 24}};
    case Layout::Base07:
        return {331, 199, 65, 109, 117, {47, 71, 95, 119}, {174, 200, 225}, 276, 138, 263, 281,
                {0, 308, 318, 16}, {348, 302, 78, 24}};
    case Layout::Tall:
        return {353, 199, 71, 113, 121, {47, 71, 95, 119}, {174, 200, 225}, 282, 133, 254, 285,
                {4, 330, 318, 16}, {370, 324, 70, 23}};
    case Layout::Tall11:
        return {353, 199, 71, 113, 121, {47, 71, 95, 119}, {174, 200, 225}, 282, 133, 254, 280,
                {4, 330, 318, 16}, {370, 324, 70, 23}};
    case Layout::Mid:
        return {333, 199, 71, 113, 121, {47, 71, 95, 119}, {174, 200, 225}, 282, 133, 254, 277,
                {4, 312, 318, 16}, {370, 306, 70, 23}};
    case Layout::Line06:
        return {331, 195, 105, 105, 116, {51, 75, 99, 123}, {182, 208, 233}, 306, 133, 254, 285,
                {6, 312, 342, 16}, {366, 306, 78, 24}};
    }
    return GeometryOf(Layout::Base);
}

DialogTemplate Make(const Variant& v) {
    const Geometry g = GeometryOf(v.layout);
    constexpr DWORD kEtched = SS_ETCHEDHORZ;
    const DWORD limitStyle = ES_AUTOHSCROLL | (v.limitsEditable ? 0 : ES_READONLY);
    // The labels end where the descriptions put them; they reach further
    // left so that the English texts fit on one line.
    const int sensorLabelW = 120;
    const int rangeLabelW = 110;
    const int sensorLabelX = g.sensorLabelX + 78 - sensorLabelW;
    const int rangeLabelX = g.rangeLabelX + 67 - rangeLabelW;
    const int rangeHead = g.rangeRows[0] - 18;
    DialogTemplate t;
    t.id = 15001;
    t.cx = 465;
    t.cy = g.cy;
    t.controls = {
        {kTitle, ControlKind::Static, 25, 10, 300, 14, 0, "传感器配置->量程设置"},
        {kRuleTop, ControlKind::Static, 25, 28, 421, 1, kEtched, ""},
        // One line's height: the serial row starts right below it.
        {kHeadSensor, ControlKind::Static, 25, 36, 160, 11, 0, "传感器量程设置:"},
        {kLabelSerial, ControlKind::Static, sensorLabelX, g.sensorRows[0], sensorLabelW, 14, SS_RIGHT, "传感器序列号:"},
        {kSerial, ControlKind::Edit, g.editX, g.sensorRows[0], g.editW, 14, ES_NUMBER | ES_AUTOHSCROLL, ""},
        {kNoteSerial, ControlKind::Static, g.noteX, g.sensorRows[0], 110, 14, 0, "范围: 0~16777215."},
        {kLabelSensorUnit, ControlKind::Static, sensorLabelX, g.sensorRows[1], sensorLabelW, 14, SS_RIGHT,
         "传感器量程单位:"},
        {kSensorUnit, ControlKind::Edit, g.editX, g.sensorRows[1], g.editW, 14, ES_READONLY | ES_AUTOHSCROLL, ""},
        {kLabelLowerLimit, ControlKind::Static, sensorLabelX, g.sensorRows[2], sensorLabelW, 14, SS_RIGHT,
         "传感器量程下限:"},
        {kLowerLimit, ControlKind::Edit, g.editX, g.sensorRows[2], g.editW, 14, limitStyle, ""},
        {kLabelUpperLimit, ControlKind::Static, sensorLabelX, g.sensorRows[3], sensorLabelW, 14, SS_RIGHT,
         "传感器量程上限:"},
        {kUpperLimit, ControlKind::Edit, g.editX, g.sensorRows[3], g.editW, 14, limitStyle, ""},
        {kRuleMiddle, ControlKind::Static, 25, rangeHead - 8, 421, 1, kEtched, ""},
        {kHeadRange, ControlKind::Static, 25, rangeHead, 160, 16, 0, "变送器量程设置:"},
        {kLabelUnit, ControlKind::Static, rangeLabelX, g.rangeRows[0], rangeLabelW, 12, SS_RIGHT, "单位:"},
        {kUnit, ControlKind::ComboBox, g.editX, g.rangeRows[0], g.editW, 130, CBS_DROPDOWNLIST, ""},
        {kLabelLowerRange, ControlKind::Static, rangeLabelX, g.rangeRows[1], rangeLabelW, 14, SS_RIGHT, "量程下限:"},
        {kLowerRange, ControlKind::Edit, g.editX, g.rangeRows[1], g.editW, 14, ES_AUTOHSCROLL, ""},
        {kNote4mA, ControlKind::Static, g.noteX, g.rangeRows[1], 53, 14, 0, "=  4 mA"},
        {kLabelUpperRange, ControlKind::Static, rangeLabelX, g.rangeRows[2], rangeLabelW, 14, SS_RIGHT, "量程上限:"},
        {kUpperRange, ControlKind::Edit, g.editX, g.rangeRows[2], g.editW, 14, ES_AUTOHSCROLL, ""},
        {kNote20mA, ControlKind::Static, g.noteX, g.rangeRows[2], 53, 14, 0, "=  20 mA"},
        {kRuleBottom, ControlKind::Static, 25, g.rangeRows[2] + 35, 421, 1, kEtched, ""},
        {kRead, ControlKind::Button, g.readX, g.buttonY, 58, 18, BS_PUSHBUTTON, "读取"},
        {kWrite, ControlKind::Button, g.writeX, g.buttonY, 58, 18, BS_PUSHBUTTON, "写入"},
        {kEnterFailedNote, ControlKind::Static, g.failureNote.x, g.failureNote.y, g.failureNote.cx, g.failureNote.cy,
         CTL_HIDDEN, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
        {kReEnter, ControlKind::Button, g.reEnter.x, g.reEnter.y, g.reEnter.cx, g.reEnter.cy,
         CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"},
    };
    return t;
}

}  // namespace

const DialogTemplate& TemplateOf(const Variant& variant) {
    static std::mutex mutex;
    static std::map<const Variant*, DialogTemplate> made;
    std::lock_guard hold(mutex);
    auto it = made.find(&variant);
    if (it == made.end()) it = made.emplace(&variant, Make(variant)).first;
    return it->second;
}

}  // namespace rerange
