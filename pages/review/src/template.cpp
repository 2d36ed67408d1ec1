// Template 21000: the title and rule, one label/value row every 18 units
// from y 44 in the deliverable's order, the middle rule, the save button and
// the enter-failure pair.
#include "review/review_dlg.h"

#include <map>
#include <mutex>

namespace review {

namespace review_template {

// The labels' own texts (the dictionary replaces all but 21046 and 21048).
const char* LabelText(int label) {
    // Built once, on the first call; the pointers handed out are to string literals, so they stay
    // valid for the whole run.
    static const std::map<int, const char*> texts{
        {21023, "变送器编码:"},   {21024, "设备类型:"},     {kLabelEmbeddedRevision, "嵌入式软件版本号:"},
        {kLabelSoftwareRevision, "软件版本号:"},             {21025, "通用指令版本号:"},
        {21026, "专用指令版本号:"}, {21027, "硬件版本号:"},  {21028, "消息:"},
        {21029, "工位号:"},       {21030, "描述符:"},       {21031, "最终装配代码:"},
        {21032, "日期:"},         {21033, "传感器序列号:"}, {21034, "传感器量程:"},
        {21035, "变送器量程:"},   {21036, "阻尼:"},         {21037, "写保护状态:"},
        {21038, "差压线性化:"},   {21039, "差压温度补偿:"}, {21040, "差压用户校准:"},
        {21041, "差压上下限校准:"}, {21042, "差压零点校准:"},
    };
    const auto it = texts.find(label);
    // An id outside the table gets an empty text, so its row is still made and takes whatever an
    // override supplies.
    return it == texts.end() ? "" : it->second;
}

DialogTemplate Make(const Deliverable& d) {
    const FrameLayout& f = d.layout;
    DialogTemplate t;
    t.id = 21000;
    t.cx = 535;
    t.cy = f.height;
    t.controls = {
        {kTitle, ControlKind::Static, 28, 12, f.titleWidth, 13, 0, "详细信息"},
        {kRuleTop, ControlKind::Static, 23, 30, 427, 1, SS_ETCHEDHORZ, ""},
    };
    // With a row step of 18 the rows stand at y 44, 62, 80 and so on.
    int y = 44;
    for (const int label : f.rowLabels) {
        const char* text = LabelText(label);
        // The scan doesn't stop at a match: if a label is listed twice, the later override wins.
        for (const LabelOverride& o : d.labels)
            if (o.label == label) text = o.text;
        t.controls.push_back({label, ControlKind::Static, f.labelX, y, f.labelWidth, 13, SS_RIGHT, text});
        // The value shares its label's y and shows dashes until a text is set.
        t.controls.push_back({ValueOf(label), ControlKind::Static, f.valueX, y, f.valueWidth, 13, 0, "------"});
        y += f.rowStep;
    }
    t.controls.push_back({kRuleMiddle, ControlKind::Static, f.ruleMiddleX, 36, 1, f.ruleMiddleHeight, SS_ETCHEDVERT, ""});
    t.controls.push_back({kSaveToPc, ControlKind::Button, f.saveX, f.saveY, 99, 21, BS_PUSHBUTTON, "保存信息到PC文件"});
    // An x of 0 means the deliverable has no read button, so a real one can't be placed at x 0.
    if (d.readButtonX != 0)
        t.controls.push_back({kReadDevice, ControlKind::Button, d.readButtonX, d.readButtonY, 99, 21, BS_PUSHBUTTON,
                              "读取变送器信息"});
    // The note and its button are created hidden, because they belong only to a failed enter read.
    t.controls.push_back({f.noteId, ControlKind::Static, f.noteX, f.noteY, f.noteWidth, f.noteHeight, CTL_HIDDEN,
                          "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    t.controls.push_back({f.reEnterId, ControlKind::Button, f.reEnterX, f.reEnterY, 72, 24, CTL_HIDDEN | BS_PUSHBUTTON,
                          "重新进入"});
    return t;
}

}  // namespace review_template

// The template is made on first use and kept under the deliverable's address, not its contents. A
// deliverable changed later still gets the old template, and one at a reused address would get its
// predecessor's. Nothing is erased and map nodes don't move, so the returned reference stays valid
// after the lock is released.
const DialogTemplate& TemplateOf(const Deliverable& deliverable) {
    static std::mutex mutex;
    static std::map<const Deliverable*, DialogTemplate> made;
    // Held over both lookup and making, so two threads can't build or insert the same entry at
    // once.
    std::lock_guard hold(mutex);
    auto it = made.find(&deliverable);
    if (it == made.end()) it = made.emplace(&deliverable, review_template::Make(deliverable)).first;
    return it->second;
}

}  // namespace review
