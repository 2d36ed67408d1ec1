/*
 * Builds a dense parameter page in code and moves its values between the controls and the
 * instrument. MakeLayout produces the dialog template together with the lists that drive captions,
 * label painting and the failure view. Jobs run through RunPageTask; ShowParameters then copies
 * the data under its lock, fills the controls and records what it showed. OnWrite compares the
 * controls with those shown values and with the edits' change marks, so only changed parts go into
 * toWrite_, which must be complete before the write job starts.
 */
#include "parameters/multiparam_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_registration.h"
#include "common/page_module.h"
#include "common/page_ui.h"
#include "page_constants.h"

#include "platform/hart_timing.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace parameters {

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace multiparam_dlg {

constexpr page::EnterFailureControls kFailure{.topRule = kMpRule, .note = kMpNote, .reEnterButton = kMpReEnter};

// Texts of the totaliser reset (the page's own, in Chinese).
constexpr const char* kResetRefused = "错误: 只有工作模式为流量的情况下才能进行累积流量清零操作!";
constexpr const char* kResetQuestion = "提示: 确定要进行累积流量清零吗?";
constexpr const char* kResetDone = "提示: 累积流量清零成功!";
constexpr const char* kResetFailed = "提示: 累积流量清零失败!";
constexpr const char* kNoteCaption = "提示";

// A keyed control: the dictionary key and whether a colon follows.
struct KeyedText {
    int id;
    const char* key;
    bool colon;
};

// The template and the keys of every captioned control.
struct Layout {
    DialogTemplate dialog;
    std::vector<KeyedText> keys;
    std::vector<int> labels;    // drawn on the page colour
    std::vector<int> working;   // every control but the title, the rule and the re-enter pair
};

// Enters one control in every list it belongs to, so the lists cannot drift from the template.
// Without a key the template text stays as it is in any language. Edits, combo boxes and push
// buttons pass label as false because they are not painted as labels. Controls pushed directly
// into the dialog instead are absent from working and so are not part of the set hidden on a
// failed enter.
void Add(Layout& l, ControlTemplate c, const char* key = nullptr, bool colon = false, bool label = true) {
    l.dialog.controls.push_back(c);
    l.working.push_back(c.id);
    if (key != nullptr) l.keys.push_back({c.id, key, colon});
    if (label) l.labels.push_back(c.id);
}

ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, BS_GROUPBOX, text};
}
// WS_GROUP on the first button starts a new radio group; without it, checking a button would also
// clear one in the preceding set. The width follows the column: at x 16 a button is 68 wide and
// ends at 84, just before the second column at 86.
ControlTemplate Radio(int id, int x, int y, const char* text, bool first = false) {
    return {id, ControlKind::Button, x, y, x < 60 ? 68 : 70, 12, BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0u), text};
}
ControlTemplate Check(int id, int x, int y, int cx, const char* text) {
    return {id, ControlKind::Button, x, y, cx, 12, BS_AUTOCHECKBOX, text};
}
// The text is placed 2 units lower than y, so a label and an edit given the same y line up.
ControlTemplate Label(int id, int x, int y, int cx, const char* text, DWORD style = SS_RIGHT) {
    return {id, ControlKind::Static, x, y + 2, cx, 12, style, text};
}
ControlTemplate EditAt(int id, int x, int y, int cx) {
    return {id, ControlKind::Edit, x, y, cx, 13, ES_AUTOHSCROLL, ""};
}
// For a combo box the height includes the opened list, so 120 is not the height of the closed
// field.
ControlTemplate Combo(int id, int x, int y, int cx) {
    return {id, ControlKind::ComboBox, x, y, cx, 120, CBS_DROPDOWNLIST | WS_VSCROLL, ""};
}

// Lays out one table relative to y: count, two headings, then rows 15 units apart. With y at 26
// the first row is at 76 and the second at 91. The ids of the combo and cells come from the
// RowTable, the same source the handlers use to find them.
void AddTable(Layout& l, const RowTable& t, int y, int groupId, const char* groupText, const char* groupKey,
              int countLabel, const char* countText, const char* countKey, int head1, const char* head1Text,
              const char* head1Key, int head2, const char* head2Text, const char* head2Key) {
    Add(l, Group(groupId, 332, y, 152, 128, groupText), groupKey, true);
    Add(l, Label(countLabel, 336, y + 12, 62, countText), countKey, true);
    Add(l, Combo(t.combo, 402, y + 12, 44), nullptr, false, false);
    // Headings of two lines where a language needs them.
    Add(l, {head1, ControlKind::Static, 336, y + 27, 72, 22, SS_CENTER, head1Text}, head1Key);
    Add(l, {head2, ControlKind::Static, 408, y + 27, 72, 22, SS_CENTER, head2Text}, head2Key);
    for (int row = 0; row < kTableRows; ++row) {
        Add(l, EditAt(t.first[row], 340, y + 50 + 15 * row, 64), nullptr, false, false);
        Add(l, EditAt(t.second[row], 410, y + 50 + 15 * row, 64), nullptr, false, false);
    }
}

Layout MakeLayout() {
    Layout l;
    l.dialog.id = 15001;
    l.dialog.cx = 494;
    l.dialog.cy = 434;
    // Title and rule bypass Add, so they stay visible when entering the page fails. The title
    // therefore has to be added to the labels by hand.
    l.dialog.controls = {{kMpTitle, ControlKind::Static, 10, 6, 300, 12, 0, "传感器配置->量程设置"},
                         {kMpRule, ControlKind::Static, 10, 20, 474, 2, SS_ETCHEDHORZ, ""}};
    l.labels.push_back(kMpTitle);
    // Work mode and medium.
    Add(l, Group(19125, 10, 26, 150, 44, "仪表工作类型:"), "work_mode", true);
    // One position for each radio: there are four here and five for the media below. A longer
    // radio table needs more positions, or the loop reads past the arrays.
    const int wx[] = {16, 86, 16, 86}, wy[] = {38, 38, 52, 52};
    for (std::size_t k = 0; k < kWorkModeRadios.size(); ++k)
        Add(l, Radio(kWorkModeRadios[k].radio, wx[k], wy[k], kWorkModeRadios[k].text, k == 0), kWorkModeRadios[k].key);
    Add(l, Group(19126, 10, 72, 150, 58, "测量介质类型:"), "flow_mode", true);
    const int mx[] = {16, 86, 16, 86, 16}, my[] = {84, 84, 98, 98, 112};
    for (std::size_t k = 0; k < kMediumRadios.size(); ++k)
        Add(l, Radio(kMediumRadios[k].radio, mx[k], my[k], kMediumRadios[k].text, k == 0), kMediumRadios[k].key);
    // Compensations.
    Add(l, Group(19127, 10, 132, 150, 64, ""), nullptr, false, false);
    Add(l, Check(19098, 18, 142, 136, "启动密度补偿"), "density_enable");
    Add(l, Check(19099, 18, 156, 136, "压缩系数补偿"), "compress_enable");
    Add(l, Check(19100, 18, 170, 136, "膨胀系数补偿"), "expansion_enable");
    Add(l, Check(19101, 18, 184, 136, "流出系数补偿"), "dicharge_coef_enable");
    // Sources.
    Add(l, Group(19128, 10, 198, 150, 46, "压力采集方式:"), "press_collect_mode", true);
    Add(l, Radio(kPressureMeasured, 16, 210, "采集", true), "auto");
    Add(l, Radio(kPressureManual, 86, 210, "手动"), "manual");
    Add(l, Label(19020, 12, 226, 60, "工作压力:"), "work_press", true);
    Add(l, EditAt(19071, 76, 226, 50), nullptr, false, false);
    Add(l, Label(19161, 128, 226, 30, "kPa", 0));
    Add(l, Group(19160, 10, 246, 150, 46, "温度采集方式:"), "temp_collect_mode", true);
    Add(l, Radio(kTemperatureMeasured, 16, 258, "采集", true), "auto");
    Add(l, Radio(kTemperatureManual, 86, 258, "手动"), "manual");
    Add(l, Label(19021, 12, 274, 60, "工作温度:"), "work_temp", true);
    Add(l, EditAt(19072, 76, 274, 50), nullptr, false, false);
    Add(l, Label(19162, 128, 274, 30, "degC", 0));
    // Design parameters.
    Add(l, Group(19129, 166, 26, 160, 266, "设计参数:"), "design_param", true);
    // A unit of 0 means the row has no unit text. The row whose field is kFlowUnitCombo gets a
    // combo box instead of an edit.
    struct DesignRow { int label; const char* text; const char* key; int field; int unit; const char* unitText; };
    const DesignRow design[] = {
        {19022, "刻度差压:", "design_scale_pre", 19007, 19132, "kPa"},
        {19023, "流量单位:", "design_flow_unit", kFlowUnitCombo, 0, ""},
        {19024, "刻度流量:", "design_scale_flow", 19011, 0, ""},
        {19025, "设计表压:", "design_pressure", 19050, 19141, "kPa"},
        {19026, "设计温度:", "design_temp", 19014, 19142, "degC"},
        {19027, "设计密度:", "design_density", 19010, 19143, "kg/m3"},
        {19028, "临界压力:", "design_pc_a_kpa", 19017, 19144, "kPa"},
        {19029, "临界温度:", "design_tc_a", 19013, 19145, "K"},
        {19030, "压缩系数:", "design_zd", 19015, 0, ""},
        {19031, "膨胀系数:", "design_ed", 19008, 0, ""},
        {19108, "流出系数:", "design_cd", 19009, 0, ""},
        {19109, "贝塔值:", "design_beta", 19012, 0, ""},
        {19118, "等熵系数:", "design_k", 19016, 0, ""},
    };
    // Thirteen rows at 19 units put the last one at 40 + 12 * 19 = 268, and its edit ends at 281,
    // inside the box that ends at 292. One more row would not fit.
    int y = 40;
    for (const DesignRow& r : design) {
        Add(l, Label(r.label, 170, y, 74, r.text), r.key, true);
        if (r.field == kFlowUnitCombo) Add(l, Combo(r.field, 248, y, 54), nullptr, false, false);
        else Add(l, EditAt(r.field, 248, y, 50), nullptr, false, false);
        if (r.unit != 0) Add(l, Label(r.unit, 300, y, 24, r.unitText, 0));
        y += 19;
    }
    // The two tables.
    AddTable(l, kDensityTable, 26, 19130, "液体密度系数:", "liquid_density_coef", 19119, "特征表点数:",
             "liquid_trim_pts", 19120, "介质温度", "medium_temp", 19121, "修正系数", "correction_factor");
    // The first table's box covers 26 to 154, so this one starts at 160; it ends at 288, above the
    // steam box at 296.
    AddTable(l, kDischargeTable, 160, 19131, "流出系数:", "design_cd", 19122, "校准点数:", "trim_pts", 19123,
             "差压(KPa)", "dp_kpa", 19124, "流出系数", "design_cd");
    // Limit substitution.
    Add(l, Group(15030, 10, 296, 316, 50, ""), nullptr, false, false);
    // In each row, low is the threshold the check applies to and high is the percentage that
    // replaces the value. Both rows use them this way, the upper limit included, so the names do
    // not mean a lower and an upper bound.
    struct LimitRow { int check; const char* text; const char* key; int label; const char* labelText; const char* labelKey;
                      int low; int between; int high; int percent; int y; };
    const LimitRow limits[] = {
        {19147, "启动下限替代", "enable_lower_limit_substitution", 19150, "下限值:", "lower_value", 19073, 19151, 19084, 19152, 306},
        {19148, "启动上限替代", "enable_upper_limit_substitution", 19153, "上限值:", "upper_value", 19088, 19154, 19085, 19155, 326},
    };
    for (const LimitRow& r : limits) {
        Add(l, Check(r.check, 16, r.y, 110, r.text), r.key);
        Add(l, Label(r.label, 128, r.y, 44, r.labelText), r.labelKey, true);
        Add(l, EditAt(r.low, 174, r.y, 40), nullptr, false, false);
        Add(l, Label(r.between, 216, r.y, 54, "% 替换为", 0), "replace%");
        Add(l, EditAt(r.high, 272, r.y, 40), nullptr, false, false);
        Add(l, Label(r.percent, 314, r.y, 10, "%", 0));
    }
    // Steam limits.
    Add(l, Group(15029, 332, 296, 152, 66, ""), nullptr, false, false);
    Add(l, Check(19149, 338, 306, 142, "使能蒸汽限制温度压力值"), "enable_steam_limit_pt");
    // The limits show eight decimals (100.00000000 whole): their edits take
    // the room the captions leave.
    Add(l, Label(19156, 334, 322, 62, "蒸汽压力下限:"), "lower_stream_pres_limit");
    Add(l, EditAt(19086, 398, 322, 60), nullptr, false, false);
    Add(l, Label(19158, 460, 322, 22, "kPa", 0));
    Add(l, Label(19157, 334, 340, 62, "蒸汽温度下限:"), "lower_stream_temp_limit");
    Add(l, EditAt(19087, 398, 340, 60), nullptr, false, false);
    Add(l, Label(19159, 460, 340, 22, "degC", 0));
    // Buttons.
    Add(l, {kMpRead, ControlKind::Button, 110, 380, 70, 18, BS_PUSHBUTTON, "读取"}, "read", false, false);
    Add(l, {kMpWrite, ControlKind::Button, 200, 380, 70, 18, BS_PUSHBUTTON, "写入"}, "write", false, false);
    // This button has no key, so its caption is not translated.
    Add(l, {kMpReset, ControlKind::Button, 290, 380, 90, 18, BS_PUSHBUTTON, "累积流量清零"}, nullptr, false, false);
    // Both controls start hidden and lie over the working ones, so they are pushed directly and
    // not listed in working. Their captions are still translated, through the keys added by hand
    // below.
    l.dialog.controls.push_back({kMpNote, ControlKind::Static, 10, 60, 420, 12, CTL_HIDDEN,
                                 "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    l.dialog.controls.push_back({kMpReEnter, ControlKind::Button, 10, 80, 80, 18, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    l.keys.push_back({kMpNote, "enter_failed", false});
    l.keys.push_back({kMpReEnter, "resend", false});
    l.labels.push_back(kMpNote);
    return l;
}

const Layout& PageLayout() {
    // Built on first use and kept, so the constructor, the translation loop and the painting all
    // work from the same layout.
    static const Layout l = MakeLayout();
    return l;
}

std::vector<int> AllEdits() {
    // Value edits first, then both columns of each table. The constructor creates an edit object
    // for each id returned here, so Edit can look up these ids and no others.
    std::vector<int> ids(kValueEditIds.begin(), kValueEditIds.end());
    for (const RowTable* t : {&kDensityTable, &kDischargeTable}) {
        ids.insert(ids.end(), t->first.begin(), t->first.end());
        ids.insert(ids.end(), t->second.begin(), t->second.end());
    }
    return ids;
}

// The four percentages of the limit substitution show three decimals and the two steam limits
// eight; the rest are formatted automatically.
int DecimalsOf(int editId) {
    if (editId == 19073 || editId == 19084 || editId == 19088 || editId == 19085) return 3;
    if (editId == 19086 || editId == 19087) return 8;
    return page::kAutoDecimals;
}

}  // namespace multiparam_dlg

// Each medium radio needs an entry here, because the click is what enables or disables the liquid
// controls. The work mode radios have none: OnWrite looks at them when it needs them.
BEGIN_MESSAGE_MAP(CMultiParametersDlg, page::CPageDlg)
    ON_BN_CLICKED(kMpRead, &CMultiParametersDlg::OnRead)
    ON_BN_CLICKED(kMpWrite, &CMultiParametersDlg::OnWrite)
    ON_BN_CLICKED(kMpReEnter, &CMultiParametersDlg::OnReEnter)
    ON_BN_CLICKED(kMpReset, &CMultiParametersDlg::OnResetTotal)
    ON_BN_CLICKED(19105, &CMultiParametersDlg::OnLiquid)
    ON_BN_CLICKED(19106, &CMultiParametersDlg::OnOtherMedium)
    ON_BN_CLICKED(19110, &CMultiParametersDlg::OnOtherMedium)
    ON_BN_CLICKED(19111, &CMultiParametersDlg::OnOtherMedium)
    ON_BN_CLICKED(19112, &CMultiParametersDlg::OnOtherMedium)
    ON_CBN_SELCHANGE(19019, &CMultiParametersDlg::OnDensityPointsChange)
    ON_CBN_SELCHANGE(19032, &CMultiParametersDlg::OnDischargePointsChange)
    ON_CBN_SELCHANGE(kFlowUnitCombo, &CMultiParametersDlg::OnFlowUnitChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMultiParametersDlg::CMultiParametersDlg(MultiParameterData& data)
    : CPageDlg(multiparam_dlg::PageLayout().dialog), data_(data) {
    brush_.CreateSolidBrush(page::kPageColor);
    SetPageIdBox("MultiParametersPage01");
    // The edit objects must exist before DoDataExchange attaches them to their windows.
    for (const int id : multiparam_dlg::AllEdits()) edits_[id] = std::make_unique<page::CDDLEdit>();
    SetValueEditCursor(kMpCursor, multiparam_dlg::AllEdits());
}

CMultiParametersDlg::~CMultiParametersDlg() = default;

void CMultiParametersDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (auto& [id, edit] : edits_) DDX_Control(dx, id, *edit);
    DDX_Control(dx, kFlowUnitCombo, flowUnit_);
    DDX_Control(dx, kDensityTable.combo, densityCount_);
    DDX_Control(dx, kDischargeTable.combo, dischargeCount_);
}

BOOL CMultiParametersDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    const page::CodeTextTable units = DesignFlowUnitTable();
    const page::CodeTextTable counts = PointCountTable();
    // The combo boxes are filled from the same tables the data items use, and before
    // ShowParameters selects entries by code.
    flowUnit_.FillFromTable(units.data(), static_cast<int>(units.size()));
    densityCount_.FillFromTable(counts.data(), static_cast<int>(counts.size()));
    dischargeCount_.FillFromTable(counts.data(), static_cast<int>(counts.size()));
    CFont* font = page::GetLangFontSet(link);
    // The rule and the three group boxes without a caption have no text, so they are passed over.
    for (const ControlTemplate& c : multiparam_dlg::PageLayout().dialog.controls)
        if (c.id != kMpRule && c.id != 19127 && c.id != 15029 && c.id != 15030)
            if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    for (const multiparam_dlg::KeyedText& k : multiparam_dlg::PageLayout().keys)
        page::SetDlgItemLangText(link, *this, k.id, k.key,
                                 k.colon ? page::LookupMode::AppendColon : page::LookupMode::Plain);
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kMpCursor, 15, 16);
    return TRUE;
}

void CMultiParametersDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kMpTitle, title); }

// at() throws for an id that is not in the map, so callers must filter out placeholder ids first,
// as OnWrite does.
page::CDDLEdit& CMultiParametersDlg::Edit(int id) { return *edits_.at(id); }

bool CMultiParametersDlg::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

void CMultiParametersDlg::OnRead() { StartPageJob(page::kTaskRead); }
void CMultiParametersDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

// --- controls ------------------------------------------------------------------------

void CMultiParametersDlg::EnableTable(const RowTable& t, bool enable) {
    for (int row = 0; row < kTableRows; ++row) {
        Edit(t.first[row]).EnableWindow(enable ? TRUE : FALSE);
        Edit(t.second[row]).EnableWindow(enable ? TRUE : FALSE);
    }
}

// For a liquid, boxes 19099 and 19100 are cleared as well as disabled, and the density table
// becomes available. Switching back enables the boxes but does not restore their ticks. A tick
// cleared here can count as a changed option in OnWrite, which compares the boxes with what was
// last shown.
void CMultiParametersDlg::EnableLiquidControls(bool liquid) {
    for (const int id : {19099, 19100}) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(liquid ? FALSE : TRUE);
        if (liquid) CheckDlgButton(id, BST_UNCHECKED);
    }
    densityCount_.EnableWindow(liquid ? TRUE : FALSE);
    EnableTable(kDensityTable, liquid);
}

void CMultiParametersDlg::OnLiquid() { EnableLiquidControls(true); }
void CMultiParametersDlg::OnOtherMedium() { EnableLiquidControls(false); }

void CMultiParametersDlg::OnPointsChange(const RowTable& t) {
    // The table is recognised by address, so callers must pass kDensityTable itself; a copy would
    // select the discharge combo box.
    auto& combo = &t == &kDensityTable ? densityCount_ : dischargeCount_;
    if (combo.GetCurSel() < 0) return;
    // A count of 0 turns the cells off; any other count turns them on.
    EnableTable(t, combo.GetSelectedCode() != 0);
    if (CWnd* write = GetDlgItem(kMpWrite)) write->SetFocus();
}
void CMultiParametersDlg::OnDensityPointsChange() { OnPointsChange(kDensityTable); }
void CMultiParametersDlg::OnDischargePointsChange() { OnPointsChange(kDischargeTable); }
void CMultiParametersDlg::OnFlowUnitChange() {
    if (CWnd* write = GetDlgItem(kMpWrite)) write->SetFocus();
}

// --- the write, decided here ------------------------------------------------------------

std::optional<TableWrite> CMultiParametersDlg::TableToWrite(const RowTable& t, std::optional<Refused>& refused) {
    // An empty result means either that nothing changed or that a cell could not be read; the
    // caller tells the two apart by refused. One changed cell or a new count is enough to send the
    // whole table.
    auto& combo = &t == &kDensityTable ? densityCount_ : dischargeCount_;
    bool changed = combo.IsUserChanged() != 0;
    for (int row = 0; row < kTableRows; ++row)
        changed = changed || Edit(t.first[row]).UserChanged.load() != 0 || Edit(t.second[row]).UserChanged.load() != 0;
    if (!changed) return std::nullopt;
    // No count selected: the table keeps the count the instrument holds; a
    // count of 0 would drop its table without the user choosing it.
    std::int32_t countRead;
    {
        // The stored count is copied under the lock, and the edits are read after it is released.
        const auto lock = data_.Lock();
        countRead = (&t == &kDensityTable ? data_.DensityCount : data_.DischargeCount).GetInteger();
    }
    TableWrite w;
    w.count = static_cast<std::uint8_t>(combo.GetCurSel() < 0 ? countRead : combo.GetSelectedCode());
    // Only rows within the count are read: with 5 it is rows 0 to 4, with 0 none, so text in
    // unused cells cannot block the write. The second test keeps a larger stored count from
    // running past the cell arrays.
    for (int row = 0; row < w.count && row < kTableRows; ++row) {
        const page::TypedValue a = Edit(t.first[row]).ReadTyped();
        const page::TypedValue b = Edit(t.second[row]).ReadTyped();
        if (!a || !b) {
            // An earlier refusal is kept, including one from the float groups, so the message
            // names the first bad field. Within a row the left cell takes precedence.
            if (!refused) refused = Refused{!a ? t.first[row] : t.second[row], !a ? a : b};
            return std::nullopt;
        }
        w.rows.emplace_back(static_cast<float>(*a.value), static_cast<float>(*b.value));
    }
    return w;
}

void CMultiParametersDlg::OnWrite() {
    // A running job may still be using toWrite_, which is replaced further down.
    if (Job().IsBusy()) return;
    MultiWrite w;
    // Work mode: only a checked radio that differs from the mode shown.
    const auto mode = CheckedCode(*this, kWorkModeRadios);
    // shownWorkMode_ is set by ShowParameters, so picking another mode and then going back to the
    // original sends nothing.
    if (mode && *mode != shownWorkMode_) w.workMode = *mode;
    // Flags: a medium the user did not choose goes out as read, and so does
    // a flow unit when none is selected.
    const auto medium = CheckedCode(*this, kMediumRadios);
    const int pressure = Checked(kPressureMeasured) ? kPressureMeasuredBits : 0;
    const int temperature = Checked(kTemperatureMeasured) ? kTemperatureMeasuredBits : 0;
    // The flags form a single record, so any one difference here causes all of them to be sent.
    bool flagsChanged = (medium && *medium != shownMedium_) || flowUnit_.IsUserChanged() != 0 ||
                        temperature != shownTemperatureSource_ || pressure != shownPressureSource_;
    for (std::size_t k = 0; k < kOptionChecks.size(); ++k)
        flagsChanged = flagsChanged || (Checked(kOptionChecks[k].check) ? 1 : 0) != shownOptions_[k];
    if (flagsChanged) {
        std::int32_t mediumRead, unitRead;
        {
            // These values stand in for a choice that is missing on the page, so sending the
            // record for another flag does not alter them.
            const auto lock = data_.Lock();
            mediumRead = data_.Medium.GetInteger();
            unitRead = data_.FlowUnit.GetInteger();
        }
        // The array mirrors the reply layout starting at offset 3: unit from offset 3 to index 0,
        // medium from 4 to 1, sources from 5 to 2. Each option's offset must therefore lie between
        // 6 and 12; below that it would overwrite one of the first three bytes, above it would
        // miss the array.
        std::array<std::uint8_t, 10> bytes{};
        bytes[0] = static_cast<std::uint8_t>(flowUnit_.GetCurSel() >= 0 ? flowUnit_.GetSelectedCode() : unitRead);
        bytes[1] = static_cast<std::uint8_t>(medium ? *medium : mediumRead);
        // The two sources occupy separate halves of one byte, so they are combined with a bitwise
        // or.
        bytes[2] = static_cast<std::uint8_t>(temperature | pressure);
        for (const OptionCheck& o : kOptionChecks) bytes[o.at - 3] = Checked(o.check) ? 1 : 0;
        w.flags = bytes;
    }
    // Float groups with a changed edit; every value must be a number.
    std::optional<Refused> refused;
    for (const FloatGroup& g : kFloatGroups) {
        // The id test comes first because placeholder slots have no edit, and Edit would throw for
        // them.
        const bool changed = std::any_of(g.edits.begin(), g.edits.end(),
                                         [this](int id) { return id > 0 && Edit(id).UserChanged.load() != 0; });
        if (!changed) continue;
        // A record carries three floats, so once one edit has changed the whole group is read
        // again, unchanged edits included. A kConstantOne slot sends 1.0 and an unused slot stays
        // 0.0.
        std::array<float, 3> v{};
        for (std::size_t k = 0; k < 3; ++k) {
            if (g.edits[k] == kConstantOne) v[k] = 1.0f;
            if (g.edits[k] <= 0) continue;
            const page::TypedValue value = Edit(g.edits[k]).ReadTyped();
            // The loop goes on after a refusal but keeps only the first one. The group is still
            // appended to w, which is harmless because w is discarded whenever something was
            // refused.
            if (!value && !refused) refused = Refused{g.edits[k], value};
            else if (value) v[k] = static_cast<float>(*value.value);
        }
        w.floats.push_back({g.selector, v[0], v[1], v[2]});
    }
    w.density = TableToWrite(kDensityTable, refused);
    w.discharge = TableToWrite(kDischargeTable, refused);
    // All parts have been collected by now, so a single bad value stops the entire write before
    // any record is sent.
    if (refused) {
        // Named by its label; a table cell has none beside it.
        const int label = page::LabelOfControl(multiparam_dlg::PageLayout().dialog, refused->edit);
        const std::string field = label == 0 ? std::string() : page::FieldNameOfLabel(GetDlgItemText(label));
        ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), refused->typed, field), Link().GetLangText("error"),
                     MB_ICONHAND);
        return;
    }
    // If nothing changed, the write is empty: the job sends no record and its success redraws the
    // page from the stored data.
    toWrite_ = std::move(w);
    StartPageJob(page::kTaskWrite);
}

// The check is against the work mode as read, not the radio the user may
// have changed since.
void CMultiParametersDlg::OnResetTotal() {
    if (Job().IsBusy()) return;
    std::int32_t mode;
    {
        const auto lock = data_.Lock();
        mode = data_.WorkMode.GetInteger();
    }
    if (mode != kModeFlow) {
        ::MessageBox(GetSafeHwnd(), multiparam_dlg::kResetRefused, kErrorCaption, MB_ICONHAND);
        return;
    }
    // Any answer but Yes, closing the box included, leaves the total untouched.
    if (::MessageBox(GetSafeHwnd(), multiparam_dlg::kResetQuestion, multiparam_dlg::kNoteCaption,
                     MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    StartPageJob(kTaskResetTotaliser);
}

int CMultiParametersDlg::RunPageTask(int taskId) {
    // Entering requests only groups not yet read, while the read button requests all of them. The
    // pause is passed in as a callback, so WriteMultiParameters itself does not depend on the
    // timing code.
    switch (taskId) {
    case page::kTaskEnter: return ReadMultiParameters(data_, Link(), false);
    case page::kTaskRead: return ReadMultiParameters(data_, Link(), true);
    case page::kTaskWrite: return WriteMultiParameters(Link(), toWrite_, [](int ms) { hart::PagePause(ms); });
    case kTaskResetTotaliser: return ResetTotaliser(Link());
    default: return 0;
    }
}

void CMultiParametersDlg::OnJobDone(int taskId, LPARAM result) {
    if (result == page::kJobNotStarted) return;
    // The reset is handled apart and returns early: the controls are not refilled, so values typed
    // but not yet written survive it.
    if (taskId == kTaskResetTotaliser) {
        if (result == 1)
            ::MessageBox(GetSafeHwnd(), multiparam_dlg::kResetDone, multiparam_dlg::kNoteCaption, MB_ICONWARNING);
        else
            page::ShowFailureBox(Link(), GetSafeHwnd(), multiparam_dlg::kResetFailed, multiparam_dlg::kNoteCaption, MB_ICONHAND);
        return;
    }
    // Only entering the page switches between the working controls and the failure view. A failed
    // read or write leaves the controls and their contents as they were.
    if (taskId == page::kTaskEnter)
        page::ShowPageControls(*this, multiparam_dlg::PageLayout().working, multiparam_dlg::kFailure, result == 1);
    if (result == 1) ShowParameters();
    else page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONHAND);
    Invalidate(TRUE);
}

// --- show -------------------------------------------------------------------------------

void CMultiParametersDlg::ShowParameters() {
    std::int32_t mode, medium, pressure, temperature, unit, density, discharge, protect;
    std::array<std::int32_t, kOptionChecks.size()> options{};
    std::array<float, kValueEdits> values{};
    std::array<float, kTableRows> df{}, ds{}, qf{}, qs{};
    {
        // All values are copied under one lock, so they belong to the same moment, and no control
        // is touched while it is held.
        const auto lock = data_.Lock();
        mode = data_.WorkMode.GetInteger();
        medium = data_.Medium.GetInteger();
        pressure = data_.PressureSource.GetInteger();
        temperature = data_.TemperatureSource.GetInteger();
        unit = data_.FlowUnit.GetInteger();
        density = data_.DensityCount.GetInteger();
        discharge = data_.DischargeCount.GetInteger();
        protect = data_.WriteProtect.GetInteger();
        for (std::size_t k = 0; k < options.size(); ++k) options[k] = data_.Options[k].GetInteger();
        for (int k = 0; k < kValueEdits; ++k) values[k] = data_.Values[k].GetFloat();
        for (int row = 0; row < kTableRows; ++row) {
            df[row] = data_.DensityFirst[row].GetFloat();
            ds[row] = data_.DensitySecond[row].GetFloat();
            qf[row] = data_.DischargeFirst[row].GetFloat();
            qs[row] = data_.DischargeSecond[row].GetFloat();
        }
    }
    CheckCodeRadio(*this, kWorkModeRadios, mode);
    // The shown values recorded in this method are the baseline for OnWrite; a control set here
    // without its counterpart would look like a change by the user.
    shownWorkMode_ = mode;
    // The reset button is available only in flow mode; OnResetTotal tests the mode again before
    // asking.
    if (CWnd* reset = GetDlgItem(kMpReset)) reset->EnableWindow(mode == kModeFlow ? TRUE : FALSE);
    // This may clear two check boxes, so it runs before the option loop, which then has the final
    // say on the boxes it covers.
    EnableLiquidControls(medium == kMediumLiquid);
    CheckCodeRadio(*this, kMediumRadios, medium);
    shownMedium_ = medium;
    for (std::size_t k = 0; k < kOptionChecks.size(); ++k) {
        CheckDlgButton(kOptionChecks[k].check, options[k] != 0 ? BST_CHECKED : BST_UNCHECKED);
        // Stored as 0 or 1 because OnWrite compares it with a tick: an option read as 5 is shown
        // ticked and kept as 1.
        shownOptions_[k] = options[k] != 0 ? 1 : 0;
    }
    // Only the exact measured code in the upper half counts as measured; any other value is shown
    // as manual. The temperature below follows the same rule with the lower half.
    shownPressureSource_ = (pressure & 0xF0) == kPressureMeasuredBits ? kPressureMeasuredBits : 0;
    CheckDlgButton(kPressureMeasured, shownPressureSource_ != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kPressureManual, shownPressureSource_ != 0 ? BST_UNCHECKED : BST_CHECKED);
    shownTemperatureSource_ = (temperature & 0x0F) == kTemperatureMeasuredBits ? kTemperatureMeasuredBits : 0;
    CheckDlgButton(kTemperatureMeasured, shownTemperatureSource_ != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kTemperatureManual, shownTemperatureSource_ != 0 ? BST_UNCHECKED : BST_CHECKED);
    for (int k = 0; k < kValueEdits; ++k)
        Edit(kValueEditIds[k]).SetFloat(FALSE, multiparam_dlg::DecimalsOf(kValueEditIds[k]), values[k]);
    flowUnit_.SelectByCode(unit);
    densityCount_.SelectByCode(density);
    // The density cells need both a liquid medium and a count other than 0. EnableTable below
    // applies this over the state EnableLiquidControls set from the medium alone.
    const bool densityOn = medium == kMediumLiquid && density != 0;
    for (int row = 0; row < kTableRows; ++row) {
        Edit(kDensityTable.first[row]).SetFloat(FALSE, page::kAutoDecimals, df[row]);
        Edit(kDensityTable.second[row]).SetFloat(FALSE, page::kAutoDecimals, ds[row]);
        Edit(kDischargeTable.first[row]).SetFloat(FALSE, page::kAutoDecimals, qf[row]);
        Edit(kDischargeTable.second[row]).SetFloat(FALSE, page::kAutoDecimals, qs[row]);
    }
    EnableTable(kDensityTable, densityOn);
    dischargeCount_.SelectByCode(discharge);
    EnableTable(kDischargeTable, discharge != 0);
    // Any protection value other than 0 disables writing.
    if (CWnd* write = GetDlgItem(kMpWrite)) write->EnableWindow(protect == 0 ? TRUE : FALSE);
}

HBRUSH CMultiParametersDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    return page::PaintPageLabels(dc, wnd, multiparam_dlg::PageLayout().labels, kMpNote, brush_);
}

MultiParametersPage::MultiParametersPage() {
    // Static because the registered dialog keeps a reference to it; the values read stay available
    // after the constructor returns.
    static MultiParameterData data;
    page::RegisterJobPage<CMultiParametersDlg>(data);
}

}  // namespace parameters
