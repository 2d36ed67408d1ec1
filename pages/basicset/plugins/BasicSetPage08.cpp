// BasicSetPage08: the main-window basic settings page of the density and
// concentration meters (dialog 2000).  The variant (sequences and tables) is
// in src/variant08.cpp; this file is the window: its template with the
// built-in Chinese labels, the texts it carries, and its own handlers.
#include "basicset/basicset_dlg.h"
#include "basicset/variant08.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/str_printf.h"
#include "platform/ui/resources.h"

namespace {

using namespace basicset;
using namespace basicset::v08;

// Labels, groups, unit texts, notes and rules.
enum : int {
    // The numbers belong to this page alone: 12048 is a label here but the upper range's unit text
    // on BasicSetPage11. 12034 is not in this list, and the id loops in MakeSpec step around it.
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupDisplay = 12023, kGroupCutOff = 12024,
    kLabelBackup = 12025, kLabelProtect = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kLabelTransfer = 12031, kGroupTemperature = 12032, kLabelFault = 12033,
    kLabelDensityDecimals = 12035, kLabelDisplayVariable = 12036, kLabelConcentrationDecimals = 12037,
    kLabelCutOffEnable = 12038, kLabelCutOffMode = 12039, kLabelCutOffValue = 12040, kLabelRestore = 12041,
    kLabelTemperatureState = 12042, kUnitSeconds = 12043, kCutOffRange = 12044, kNoteRestore = 12045,
    kNoteBackup = 12046, kUnitLower = 12047, kLabelCorrection = 12048, kUnitUpper = 12050,
    kNoteCorrection = 12059, kNoteTemperatureDisplay = 12060,
    kRule1 = 12049, kRule2 = 12051, kRule3 = 12052, kRule4 = 12053, kRule5 = 12054, kRule6 = 12055,
    kRule7 = 12056,
};

constexpr UINT kDialogId = 2000;
// This page's own I-beam over its value edits (the same image as the other
// pages' 12001, under its own number).
constexpr UINT kValueEditCursor = 2005;

// --- template: one column of labelled rows, denser than the common layout
// because this page has six groups.
constexpr int kMargin = 12;
// A section with n rows takes 14 + 16n + 1 + 4 units: the group line, the rows, one unit of air
// and the gap after its rule. One row makes 35, three rows make 67.
constexpr int kRowHeight = 16;
constexpr int kControlHeight = 13;
constexpr int kGroupHeight = 14;
constexpr int kGap = 4;
constexpr int kLabelX = 30;
constexpr int kLabelWidth = 110;
// Works out to 30 + 110 + 6 = 146, and kUnitX to 146 + 150 + 6 = 302, so wider labels push both
// columns to the right.
constexpr int kControlX = kLabelX + kLabelWidth + 6;
constexpr int kControlWidth = 150;
constexpr int kUnitX = kControlX + kControlWidth + 6;
constexpr int kButtonWidth = 70;
constexpr int kRuleWidth = kPageWidth - 2 * kMargin;

ControlTemplate Label(int id, int x, int y, int cx, const char* text, DWORD style = 0) {
    return RowText(id, x, y, cx, text, style);
}
ControlTemplate Rule(int id, int y) { return {id, ControlKind::Static, kMargin, y, kRuleWidth, 1, SS_BLACKRECT, ""}; }

// One line of a section: a right-aligned label, its control, and a unit text that is made only
// when unit is not 0. Members are filled by position, so a row that needs a style must also spell
// out unit, text and width, as the read-only transfer row does with 0, an empty text and 60.
struct Row {
    int label;
    const char* labelText;
    int control;
    ControlKind kind;
    int unit = 0;
    const char* unitText = "";
    int unitWidth = 60;
    DWORD style = 0;
};
// The rows are placed in vector order under the group caption; rule is the id of the line that
// closes the section.
struct Section {
    int group;
    const char* groupText;
    std::vector<Row> rows;
    int rule;
};

// Walks a running y down the page, so each section's place follows from the ones before it. The
// title stands at 12 and the first section at 36. Six sections with 15 rows take 6 * 19 + 15 * 16
// = 354, which puts the backup row at 390, the restore row at 408 and the last rule at 426.
DialogTemplate Template() {
    const ControlKind combo = ControlKind::ComboBox;
    const ControlKind edit = ControlKind::Edit;
    const std::vector<Section> sections{
        {kGroupProtect, "写保护设置:", {{kLabelProtect, "设置写保护:", kWriteProtect, combo}}, kRule1},
        {kGroupRange,
         "量程设置:",
         {{kLabelUnit, "量程单位:", kRangeUnit, combo},
          {kLabelLower, "量程下限:", kLowerRange, edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, "量程上限:", kUpperRange, edit, kUnitUpper, "=  20 mA"}},
         kRule2},
        {kGroupOutput,
         "输出设置:",
         {{kLabelDamping, "阻尼:", kDamping, edit, kUnitSeconds, "s"},
          {kLabelTransfer, "电流输出特性:", kTransferText, edit, 0, "", 60, ES_READONLY},
          {kLabelFault, "故障电流输出:", kFaultCurrent, combo}},
         kRule3},
        {kGroupDisplay,
         "液晶显示:",
         {{kLabelDisplayVariable, "显示变量:", kDisplayVariable, combo},
          {kLabelDensityDecimals, "密度小数点:", kDensityDecimals, combo},
          {kLabelConcentrationDecimals, "浓度小数点:", kConcentrationDecimals, combo}},
         kRule4},
        {kGroupTemperature,
         "传感器温度显示:",
         {{kLabelTemperatureState, "状态:", kTemperatureDisplay, combo, kNoteTemperatureDisplay,
           "注: 控制LCD温度显示.", 200},
          {kLabelCorrection, "温度值修正:", kTemperatureCorrection, edit, kNoteCorrection,
           "degC  注: 将当前传感器温度值修正为输入值.", 300}},
         kRule5},
        {kGroupCutOff,
         "小信号切除:",
         {{kLabelCutOffEnable, "小信号切除使能:", kCutOffEnable, combo},
          {kLabelCutOffMode, "小信号切除模式:", kCutOffMode, combo},
          {kLabelCutOffValue, "小信号切除值:", kCutOffValue, edit, kCutOffRange, "% (范围: 0~20%)", 120}},
         kRule6},
    };
    DialogTemplate t;
    t.id = kDialogId;
    t.cx = kPageWidth;
    t.cy = kPageHeight;
    t.style = WS_CHILD;
    int y = kMargin;
    t.controls.push_back(Label(kTitle, kMargin, y, kRuleWidth, "任意点迁移"));
    y += 18;
    t.controls.push_back(Rule(kTitleRule, y));
    y += kGap + 2;
    for (const Section& s : sections) {
        t.controls.push_back(Label(s.group, kMargin, y, kLabelWidth + 60, s.groupText));
        y += kGroupHeight;
        for (const Row& r : s.rows) {
            t.controls.push_back(Label(r.label, kLabelX, y, kLabelWidth, r.labelText, SS_RIGHT));
            DWORD style = WS_TABSTOP | r.style;
            // Lets typed text run past the visible width. It is kept to edits because the same
            // style bit has another meaning on a combo box.
            if (r.kind == edit) style |= ES_AUTOHSCROLL;
            t.controls.push_back({r.control, r.kind, kControlX, y, kControlWidth, kControlHeight, style, ""});
            if (r.unit != 0) t.controls.push_back(Label(r.unit, kUnitX, y, r.unitWidth, r.unitText));
            y += kRowHeight;
        }
        y += 1;
        t.controls.push_back(Rule(s.rule, y));
        y += kGap;
    }
    const struct {
        int label;
        const char* labelText;
        int button;
        const char* buttonText;
        int note;
    } buttons[] = {{kLabelBackup, "数据备份:", kBackupButton, "数据备份", kNoteBackup},
                   {kLabelRestore, "数据恢复:", kRestoreButton, "数据恢复", kNoteRestore}};
    for (const auto& b : buttons) {
        t.controls.push_back(Label(b.label, kLabelX, y, kLabelWidth, b.labelText, SS_RIGHT));
        t.controls.push_back(
            {b.button, ControlKind::Button, kControlX, y, kButtonWidth, kControlHeight + 1, WS_TABSTOP, b.buttonText});
        // The notes start empty because OnInit writes them. Their width runs from x = 146 + 70 +
        // 10 = 226 to the right margin.
        t.controls.push_back(Label(b.note, kControlX + kButtonWidth + 10, y,
                                   kPageWidth - kMargin - (kControlX + kButtonWidth + 10), ""));
        y += kRowHeight + 2;
    }
    t.controls.push_back(Rule(kRule7, y));
    // Measured up from the page's bottom, not on from y, so added rows do not move it. It comes to
    // kPageHeight - 27, so the page must be higher than 453 for Read and Write to lie below the
    // rule at 426.
    const int footY = kPageHeight - kMargin - kControlHeight - 2;
    // Read starts 12 + 2 * 70 + 10 = 162 units from the right edge and Write 82, which leaves 10
    // between them.
    t.controls.push_back({kReadButton, ControlKind::Button, kPageWidth - kMargin - 2 * kButtonWidth - 10, footY,
                          kButtonWidth, kControlHeight + 2, WS_TABSTOP, "读取"});
    t.controls.push_back({kWriteButton, ControlKind::Button, kPageWidth - kMargin - kButtonWidth, footY, kButtonWidth,
                          kControlHeight + 2, WS_TABSTOP, "写入"});
    // Shown only when the enter read failed; ShowPageControls places them.
    t.controls.push_back({kEnterFailedNote, ControlKind::Static, kMargin, 60, 400, 12, CTL_HIDDEN, ""});
    // The caption is empty here, like that of the note above, and comes from the dictionary
    // through spec.texts.
    t.controls.push_back({kReEnterButton, ControlKind::Button, kMargin, 90, kButtonWidth, kControlHeight + 2,
                          CTL_HIDDEN | WS_TABSTOP, ""});
    return t;
}

// --- handlers ----------------------------------------------------------------

void FocusRead(CBasicSetDlg& dlg) {
    // OnSelChange sets the focus to Write before it calls a page's handler, so this later call
    // decides where the focus ends up.
    if (CWnd* read = dlg.GetDlgItem(kReadButton)) read->SetFocus();
}

// Mode and value mean something only while the cut-off is on.
void OnCutOffEnableChange(CBasicSetDlg& dlg) {
    page::CDDLComboBox* enable = dlg.Combo(kCutOffEnable);
    // Without a selection there is no code to judge by, so mode and value keep their present
    // state.
    if (enable != nullptr && enable->GetCurSel() >= 0) {
        // Code 1 alone counts as on; another code disables both controls. When device data is
        // shown, ApplyWriteProtect sets the enabled states instead.
        const BOOL on = enable->GetSelectedCode() == 1 ? TRUE : FALSE;
        for (const int id : {kCutOffMode, kCutOffValue})
            if (CWnd* w = dlg.GetDlgItem(id)) w->EnableWindow(on);
    }
    FocusRead(dlg);
}

// OnInitDialog calls this after it has set the fonts and dictionary texts, so neither step can
// overwrite the notes and the larger font set here.
void OnInit(CBasicSetDlg& dlg) {
    // The shared dialog registers the hot spot of its own cursor only, so this page's cursor
    // number needs a call of its own.
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueEditCursor, 15, 16);
    // The restore note names the damping value that also restores the data.
    const float restore = DefaultSpecialDamping().restoreBackup;
    // The value is shown with one decimal: a setting of 25, for example, would read 25.0.
    dlg.SetDlgItemText(kNoteRestore,
                       page::StrPrintf("注: 恢复到最后一次数据备份状态. 在阻尼中输入%.1f也可恢复数据.", double(restore)));
    dlg.SetDlgItemText(kNoteBackup, "注: 备份按键可修改的所有参数.");
    // Values are typed in a larger font.
    CFont* editFont = page::GetLangFont(dlg.Link(), 16);
    for (const int id : std::initializer_list<int>{kLowerRange, kUpperRange, kDamping, kCutOffValue, kTemperatureCorrection})
        if (CWnd* w = dlg.GetDlgItem(id)) w->SetFont(editFont, TRUE);
}

PageSpec MakeSpec() {
    PageSpec spec;
    spec.variant = &Variant08();
    spec.dialog = Template();
    spec.titleControl = kTitle;
    // Just these two captions go through the dictionary. The other captions stay as the template
    // or OnInit gives them.
    spec.texts = {{kEnterFailedNote, "enter_failed", TextMode::Plain}, {kReEnterButton, "resend", TextMode::Plain}};
    spec.builtInTexts = {
        {kCutOffRangeKey, std::string(kCutOffRangeError)},
        {kErrorCaptionKey, std::string(kErrorCaption)},
        {kRestoreDoneKey, std::string(kRestoreDone)},
        {kNoteCaptionKey, std::string(kNoteCaption)},
    };
    spec.fontControls = {kTitle, kTransferText, kReadButton, kWriteButton, kRestoreButton, kBackupButton,
                         kReEnterButton, kEnterFailedNote};
    // The two loops add 14 ids each and cover the groups, labels, unit texts and notes in that
    // span. The rules start at 12049 and are left out, as they have no text.
    for (int id = 12020; id <= 12033; ++id) spec.fontControls.push_back(id);
    for (int id = 12035; id <= 12048; ++id) spec.fontControls.push_back(id);
    spec.fontControls.insert(spec.fontControls.end(),
                             {kUnitUpper, kNoteCorrection, kNoteTemperatureDisplay, kWriteProtect, kRangeUnit,
                              kFaultCurrent, kDisplayVariable, kDensityDecimals, kConcentrationDecimals,
                              kTemperatureDisplay, kCutOffEnable, kCutOffMode});
    // IsLabel searches this list when a control is about to be painted. A new static has to be
    // added here as well as to fontControls; the order of the ids has no effect.
    spec.labelControls = {kTitle, kUnitUpper, kNoteCorrection, kNoteTemperatureDisplay, kEnterFailedNote};
    for (int id = 12020; id <= 12033; ++id) spec.labelControls.push_back(id);
    for (int id = 12035; id <= 12048; ++id) spec.labelControls.push_back(id);
    // Every other setting moves the focus to Read: this page writes only on
    // a press of Write.
    for (const int id : std::initializer_list<int>{kWriteProtect, kDensityDecimals, kDisplayVariable, kConcentrationDecimals, kCutOffMode,
                         kTemperatureDisplay, kFaultCurrent})
        spec.onSelection[id] = FocusRead;
    // Replaces the plain focus handler, which it calls itself at its end. A control that the
    // variant names as rangeUnitCombo would not reach this map, since OnSelChange returns before
    // searching it.
    spec.onSelection[kCutOffEnable] = OnCutOffEnableChange;
    spec.onInit = OnInit;
    // Its background comes from the dialog itself, not from a WM_PAINT of its own.
    spec.paintsBackground = false;
    return spec;
}

// A function static, so the spec exists by the time the dialog's constructor asks for it and stays
// valid for each dialog made later.
const PageSpec& MainWindowSpec() {
    static const PageSpec spec = MakeSpec();
    return spec;
}

// The page's own names: the shared basic settings dialog with its own
// template (dialog 2000) and value-edit cursor, and the module's
// application object.
class CMainWindowDlg : public CBasicSetDlg {
public:
    // The base constructor has already called SetValueEditCursor with the common cursor, so this
    // call has to follow it to put this page's cursor and edits in place.
    CMainWindowDlg() : CBasicSetDlg(MainWindowSpec()) {
        SetValueEditCursor(kValueEditCursor, Variant08().cursorEdits);
    }
    static const char* GetRuntimeClassName() { return "CMainWindowDlg"; }
};
using CVelmoraApp = CWinApp;

// Does the work of BasicSetPage for a dialog class of its own. CMainWindowDlg fetches its spec
// itself, so the data is all that is handed over. That data is a function static because the
// registration refers to it after this constructor has returned.
struct MainWindowPage {
    MainWindowPage() {
        static std::unique_ptr<BasicSetData> data = MakePageData(Variant08());
        page::RegisterPage<CMainWindowDlg>(*data);
    }
};

// Constructing this object at module load is what registers the page.
const MainWindowPage registered;

}  // namespace
