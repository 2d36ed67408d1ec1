// Template 30000 of each variant.  Positions are ours; sizes follow the
// pictures (76 x 67 pixels) and the page sizes of the variants.
#include "selftest/selftest_dlg.h"

#include <map>
#include <mutex>

namespace selftest {

namespace {

constexpr DWORD kEtched = SS_ETCHEDHORZ;
constexpr int kStateRowTop = 52;
constexpr int kStateRowStep = 18;

std::vector<ControlTemplate> SelfTestPart() {
    std::vector<ControlTemplate> c{
        {kTitle, ControlKind::Static, 10, 8, 300, 12, 0, "自检测试"},
        {kRuleTop, ControlKind::Static, 10, 24, 466, 2, kEtched, ""},
        {kHeadingSelfTest, ControlKind::Static, 20, 34, 200, 12, 0, "自检信息"},
    };
    const std::array<std::pair<int, const char*>, 5> labels{{{kLabelAd, "AD状态:"},
                                                             {kLabelInnerRam, "内部RAM状态:"},
                                                             {kLabelExternalRam, "外部RAM状态:"},
                                                             {kLabelEeprom, "EEPROM状态:"},
                                                             {kLabelReset, "系统复位:"}}};
    for (int i = 0; i < 5; ++i) {
        // The rows start at y = 52, 70, 88, 106 and 124, so the last one is level with the read
        // button at 124.
        const int y = kStateRowTop + kStateRowStep * i;
        c.push_back({labels[i].first, ControlKind::Static, 40, y + 2, 100, 12, SS_RIGHT, labels[i].second});
        // The five state ids must be consecutive from kStateAd and in the order of the labels, or
        // a state appears beside the wrong label.
        c.push_back({kStateAd + i, ControlKind::Edit, 150, y, 120, 14, ES_READONLY | ES_AUTOHSCROLL, ""});
    }
    c.push_back({kReadSelfTest, ControlKind::Button, 300, 124, 100, 16, BS_PUSHBUTTON, "读取自检状态"});
    c.push_back({kRuleMiddle, ControlKind::Static, 10, 150, 466, 2, kEtched, ""});
    return c;
}

void AddKeyTestPart(std::vector<ControlTemplate>& c, bool mLeft) {
    c.push_back({kHeadingKeyTest, ControlKind::Static, 20, 160, 200, 12, 0, "按键测试"});
    // Columns left, middle, right; the flow variant swaps S and M.
    constexpr std::array<int, 3> kColumn{70, 210, 350};
    struct KeyColumn { int name, indicator, text; const char* label; int column; };
    // S and M trade columns 0 and 1 by mLeft: when it is set, M stands at x = 70 and S at 210;
    // otherwise S is at 70 and M at 210.
    const std::array<KeyColumn, 3> keys{{{kNameS, kIndicatorS, kTextS, "S", mLeft ? 1 : 0},
                                         {kNameM, kIndicatorM, kTextM, "M", mLeft ? 0 : 1},
                                         {kNameZ, kIndicatorZ, kTextZ, "Z", 2}}};
    for (const KeyColumn& k : keys) {
        const int x = kColumn[k.column];
        c.push_back({k.name, ControlKind::Static, x, 180, 51, 12, SS_CENTER, k.label});
        c.push_back({k.indicator, ControlKind::Static, x, 196, 51, 42, 0, ""});
        // The text is 71 wide under an indicator of 51, so starting 10 further left centres it.
        c.push_back({k.text, ControlKind::Static, x - 10, 244, 71, 12, SS_CENTER, "抬起"});
    }
    c.push_back({kStart, ControlKind::Button, 130, 276, 80, 16, BS_PUSHBUTTON, "启动"});
    c.push_back({kStop, ControlKind::Button, 270, 276, 80, 16, BS_PUSHBUTTON, "停止"});
}

DialogTemplate Make(const Variant& v) {
    DialogTemplate t;
    t.id = 30000;
    t.cx = 486;
    t.cy = v.keyTest ? 380 : 285;
    t.controls = SelfTestPart();
    if (v.keyTest) AddKeyTestPart(t.controls, v.mLeft);
    // This note and the button below it overlap the state rows, which start at 52. They therefore
    // start hidden, and the page has to show either the pair or the normal controls.
    t.controls.push_back({kEnterFailedNote, ControlKind::Static, 10, 60, 400, 12, CTL_HIDDEN,
                          "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    t.controls.push_back({kReEnter, ControlKind::Button, 10, 80, 80, 16, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    return t;
}

}  // namespace

// Builds the template of a variant at its first request and hands out the same one afterwards. The
// key is the variant's address, not its content, so callers must pass an object that stays in
// place, as the statics of the VariantNN functions do. The reference stays valid after the lock is
// released, because a std::map does not move its elements on insertion and none is erased here.
const DialogTemplate& TemplateOf(const Variant& variant) {
    static std::mutex mutex;
    static std::map<const Variant*, DialogTemplate> made;
    std::lock_guard hold(mutex);
    auto it = made.find(&variant);
    if (it == made.end()) it = made.emplace(&variant, Make(variant)).first;
    return it->second;
}

}  // namespace selftest
