/*
 * Builds the float page's dialog in code, fills it and carries its input to the instrument. The
 * button handlers run on the UI thread and start page jobs; RunPageTask picks the read or write
 * sequence for a job, and OnJobDone brings the outcome back to the controls. The item data is
 * shared by both sides, so it is copied out under its lock, while the checked input is stored
 * before the write job starts and the job touches no control. A FloatPage object registers the
 * dialog.
 */
#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_registration.h"
#include "common/page_module.h"
#include "common/page_ui.h"
#include "common/value_format.h"
#include "float73k5/level_dlgs.h"

#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <vector>

namespace float73k5 {

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace float_dlg {

constexpr page::EnterFailureControls kFailure{.topRule = kFlRule, .note = kFlNote, .reEnterButton = kFlReEnter};

struct FieldRow {
    const char* label;
    const char* key;
    const char* unit;
    int y;
};
// One index k addresses these rows together with kFloatSubCodes, kFlLabels and kFlUnits, so a
// reordering in one of them alone puts a value under another's label. The label texts are replaced
// by key in OnInitDialog, the first four units by ShowValues.
constexpr std::array<FieldRow, kFloatValues> kRows{{{"量程下限:", "lower_range_value", "mm", 63},
                                                     {"量程上限:", "upper_range_value", "mm", 91},
                                                     {"报警下限:", "low_alarm_limit", "mm", 119},
                                                     {"报警上限:", "high_alarm_limit", "mm", 149},
                                                     {"附加偏移量:", "additional_offset", "mm (-100.0~100.0 mm)", 177}}};

// The ids run on from kFlValue0: index 4 gives 2052. The next id, 2053, is the read button, so a
// sixth value would need ids elsewhere.
int Edit(int k) { return kFlValue0 + k; }

DialogTemplate MakeTemplate() {
    DialogTemplate t;
    t.id = 2000;
    t.cx = 506;
    t.cy = 320;
    t.controls = {
        {kFlTitle, ControlKind::Static, 23, 10, 300, 12, 0, "第二浮子参数:"},
        {kFlRule, ControlKind::Static, 16, 27, 463, 1, SS_ETCHEDHORZ, ""},
        {kFlGroup, ControlKind::Static, 23, 37, 300, 12, 0, "第二浮子参数设置:"},
    };
    // Label and unit sit 2 lower than the edit, which is 14 high against their 12: row y = 63 puts
    // them at 65.
    for (int k = 0; k < kFloatValues; ++k) {
        const FieldRow& r = kRows[k];
        t.controls.push_back({kFlLabels[k], ControlKind::Static, 20, r.y + 2, 176, 12, SS_RIGHT, r.label});
        t.controls.push_back({Edit(k), ControlKind::Edit, 202, r.y, 80, 14, ES_AUTOHSCROLL, ""});
        t.controls.push_back({kFlUnits[k], ControlKind::Static, 286, r.y + 2, 150, 12, 0, r.unit});
    }
    t.controls.push_back({kFlBottomRule, ControlKind::Static, 16, 211, 467, 1, SS_ETCHEDHORZ, ""});
    t.controls.push_back({kFlRead, ControlKind::Button, 134, 229, 80, 18, BS_PUSHBUTTON, "读取"});
    t.controls.push_back({kFlWrite, ControlKind::Button, 279, 229, 80, 18, BS_PUSHBUTTON, "写入"});
    // The note and the re-enter button start hidden. They are the controls named in kFailure,
    // which OnJobDone passes on when an enter job ends.
    t.controls.push_back({kFlNote, ControlKind::Static, 24, 291, 420, 12, CTL_HIDDEN,
                          "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    t.controls.push_back({kFlReEnter, ControlKind::Button, 389, 291, 80, 18, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    return t;
}

// Built on the first call and kept until the program ends, so the reference stays valid for the
// dialog constructed from it.
const DialogTemplate& Template() {
    static const DialogTemplate t = MakeTemplate();
    return t;
}

// The controls that give way to the failure note. The title and the top rule are left out, as they
// belong to both states.
std::vector<int> Working() {
    std::vector<int> ids{kFlGroup, kFlBottomRule, kFlRead, kFlWrite};
    for (int k = 0; k < kFloatValues; ++k) ids.insert(ids.end(), {kFlLabels[k], kFlUnits[k], Edit(k)});
    return ids;
}

// Used for the font and, in OnCtlColor, for painting. OnInitDialog adds edits and buttons to its
// own copy only, so they are not painted as labels.
std::vector<int> Labels() {
    std::vector<int> ids{kFlTitle, kFlGroup, kFlNote};
    ids.insert(ids.end(), kFlLabels.begin(), kFlLabels.end());
    ids.insert(ids.end(), kFlUnits.begin(), kFlUnits.end());
    return ids;
}

}  // namespace float_dlg

BEGIN_MESSAGE_MAP(CFloatDlg, page::CPageDlg)
    ON_BN_CLICKED(kFlRead, &CFloatDlg::OnRead)
    ON_BN_CLICKED(kFlWrite, &CFloatDlg::OnWrite)
    ON_BN_CLICKED(kFlReEnter, &CFloatDlg::OnReEnter)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CFloatDlg::CFloatDlg(FloatData& data) : CPageDlg(float_dlg::Template()), data_(data) {
    // Made before the window exists and kept as a member, because OnCtlColor needs it at every
    // label repaint.
    brush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetPageIdBox("FloatPage01");
    std::vector<int> edits;
    for (int k = 0; k < kFloatValues; ++k) edits.push_back(float_dlg::Edit(k));
    SetValueEditCursor(kFlCursor, std::move(edits));
}

void CFloatDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (int k = 0; k < kFloatValues; ++k) DDX_Control(dx, float_dlg::Edit(k), edits_[k]);
}

BOOL CFloatDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    CFont* font = page::GetLangFontSet(link);
    std::vector<int> ids = float_dlg::Labels();
    for (int k = 0; k < kFloatValues; ++k) ids.push_back(float_dlg::Edit(k));
    ids.insert(ids.end(), {kFlRead, kFlWrite, kFlReEnter});
    for (const int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    page::SetDlgItemLangText(link, *this, kFlGroup, "2_float_setting", page::LookupMode::AppendColon);
    // The units have no key and the title is not set here: it comes with PageEnterHandler.
    for (int k = 0; k < kFloatValues; ++k)
        page::SetDlgItemLangText(link, *this, kFlLabels[k], float_dlg::kRows[k].key, page::LookupMode::AppendColon);
    page::SetDlgItemLangText(link, *this, kFlRead, "read");
    page::SetDlgItemLangText(link, *this, kFlWrite, "write");
    page::SetDlgItemLangText(link, *this, kFlNote, "enter_failed");
    page::SetDlgItemLangText(link, *this, kFlReEnter, "resend");
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kFlCursor, 15, 16);
    return TRUE;
}

void CFloatDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kFlTitle, title); }

void CFloatDlg::OnRead() { StartPageJob(page::kTaskFullRead); }
// Runs the enter task again instead of a full read, because only after that task does OnJobDone
// switch between the failure note and the working controls.
void CFloatDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

// The changed fields are checked here; a refusal sends nothing.
void CFloatDlg::OnWrite() {
    // A running write job may still be reading toWrite_, which is overwritten below.
    if (Job().IsBusy()) return;
    std::array<FloatField, kFloatValues> fields{};
    for (int k = 0; k < kFloatValues; ++k) {
        fields[k].changed = edits_[k].UserChanged.load() != 0;
        fields[k].empty = edits_[k].IsTextEmpty() != FALSE;
        fields[k].typed = edits_[k].ReadTyped();
        fields[k].value = fields[k].typed.value;
    }
    const FloatCheck check = CheckFloatFields(fields);
    // A typed refusal leaves refusalKey empty, so a test of the key alone would let it through to
    // the write.
    if (check.typed) {
        const std::string field = page::FieldNameOfLabel(GetDlgItemText(kFlLabels[check.refusedField]));
        ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), *check.typed, field), Link().GetLangText("error"),
                     MB_ICONHAND);
        return;
    }
    if (!check.refusalKey.empty()) {
        page::LangMessageBox(Link(), GetSafeHwnd(), check.refusalKey, "error", MB_ICONHAND);
        return;
    }
    toWrite_ = check;
    StartPageJob(page::kTaskWrite);
}

int CFloatDlg::RunPageTask(int taskId) {
    switch (taskId) {
    case page::kTaskEnter: return ReadFloatSettings(data_, Link(), false);
    case page::kTaskFullRead: return ReadFloatSettings(data_, Link(), true);
    case page::kTaskWrite: {
        // The lock covers only the copy of the unit and is released before the exchange with the
        // instrument.
        std::uint8_t unit;
        {
            const auto lock = data_.Lock();
            unit = static_cast<std::uint8_t>(data_.RangeUnit.GetInteger());
        }
        return WriteFloatSettings(Link(), unit, toWrite_);
    }
    // An unknown task counts as failed, since OnJobDone takes only 1 as success.
    default: return 0;
    }
}

void CFloatDlg::OnJobDone(int taskId, LPARAM result) {
    // No job ran, so the controls keep their state and no failure is told.
    if (result == page::kJobNotStarted) return;
    if (taskId == page::kTaskEnter)
        page::ShowPageControls(*this, float_dlg::Working(), float_dlg::kFailure, result == 1);
    if (result == 1) ShowValues();
    else page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONHAND);
    Invalidate(TRUE);
}

void CFloatDlg::ShowValues() {
    std::array<float, kFloatValues> values{};
    std::string unit;
    {
        // Values and unit are copied in one go, so they belong together. The controls are filled
        // after the lock is released, and FloatEditable further down takes it anew.
        const auto lock = data_.Lock();
        for (int k = 0; k < kFloatValues; ++k) values[k] = data_.Values[k].GetFloat();
        unit = page::FormatEnumValue(data_.RangeUnit);
    }
    for (int k = 0; k < kFloatValues; ++k) edits_[k].SetFloat(FALSE, 3, values[k]);
    // Stops before the last field: the offset is sent with unit 0, not the range unit, and keeps
    // its fixed text with the bounds.
    for (int k = 0; k + 1 < kFloatValues; ++k) SetDlgItemText(kFlUnits[k], unit);
    const BOOL editable = FloatEditable(data_) ? TRUE : FALSE;
    for (int k = 0; k < kFloatValues; ++k) edits_[k].EnableWindow(editable);
    for (const int id : {kFlRead, kFlWrite})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(editable);
}

HBRUSH CFloatDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    return page::PaintPageLabels(dc, wnd, float_dlg::Labels(), kFlNote, brush_);
}

FloatPage::FloatPage() {
    // The dialog holds a reference to this object, so it is static and outlives the constructor.
    static FloatData data;
    page::RegisterJobPage<CFloatDlg>(data);
}

}  // namespace float73k5
