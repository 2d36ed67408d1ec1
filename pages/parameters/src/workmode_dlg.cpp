/*
 * Shows the work mode as radio buttons and lets the user read it again or write another. The
 * button handlers start a job, RunPageTask picks the read or the write for it, and OnJobDone
 * refreshes the page or reports the failure. Decoded values live in WorkModeData and are accessed
 * under its lock, while a chosen mode reaches the write job through modeToWrite_. shownMode_ holds
 * the mode last displayed, so that an unchanged choice is not sent.
 */
#include "parameters/workmode_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_registration.h"
#include "common/page_module.h"
#include "common/page_ui.h"
#include "common/parameter_record.h"
#include "common/shared_decoders.h"

#include "platform/ui/msgbox.h"

#include <algorithm>

namespace parameters {

using namespace page::records;

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace workmode_dlg {

constexpr page::EnterFailureControls kFailure{.topRule = kWmRule, .note = kWmNote, .reEnterButton = kWmReEnter};
// The radio ids are spelled out here, in kLabels and in OnInitDialog's font list, while the
// template and the captions loop over kWorkModeRadios; a radio added there has to go into all
// three lists.
constexpr std::array<int, 7> kWorking{kWmRead, kWmWrite, kWmGroup, 19097, 19102, 19103, 19104};
constexpr std::array<int, 8> kLabels{kWmTitle, kWmGroup, 19097, 19102, 19103, 19104, kWmNote, kWmReEnter};

DialogTemplate MakeTemplate() {
    DialogTemplate t;
    t.id = 15001;
    t.cx = 494;
    t.cy = 266;
    t.controls = {
        {kWmTitle, ControlKind::Static, 10, 8, 300, 12, 0, "工作模式->工作模式"},
        {kWmRule, ControlKind::Static, 10, 24, 474, 2, SS_ETCHEDHORZ, ""},
        {kWmGroup, ControlKind::Button, 40, 40, 200, 96, BS_GROUPBOX, "工作模式:"},
    };
    // Radios sit 18 units apart from y = 56, so a fourth ends at 110 + 14 = 124, inside the group
    // box that ends at 40 + 96 = 136; a fifth would end at 142, below it.
    int y = 56;
    for (const CodeRadio& r : kWorkModeRadios) {
        // WS_GROUP on the first radio alone makes them one group, so checking one clears the
        // others.
        const DWORD group = r.radio == kWorkModeRadios.front().radio ? WS_GROUP : 0;
        t.controls.push_back({r.radio, ControlKind::Button, 60, y, 120, 14, BS_AUTORADIOBUTTON | group, r.text});
        y += 18;
    }
    t.controls.push_back({kWmRead, ControlKind::Button, 120, 160, 70, 18, BS_PUSHBUTTON, "读取"});
    t.controls.push_back({kWmWrite, ControlKind::Button, 230, 160, 70, 18, BS_PUSHBUTTON, "写入"});
    // The note and its button overlap the group box, so they must not be visible together with the
    // working controls; OnJobDone switches between the two sets.
    t.controls.push_back({kWmNote, ControlKind::Static, 10, 60, 420, 12, CTL_HIDDEN,
                          "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."});
    t.controls.push_back({kWmReEnter, ControlKind::Button, 10, 80, 80, 18, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"});
    return t;
}

const DialogTemplate& Template() {
    static const DialogTemplate t = MakeTemplate();
    return t;
}

}  // namespace workmode_dlg

WorkModeData::WorkModeData() {
    Register(WorkMode);
    InstallRecordDecoders(*this, RecordLayout{{{kWorkModeSelector, 3, FieldKind::Byte, &WorkMode}}, {}});
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    page::InstallSharedDecoders(*this, shared);
}

BEGIN_MESSAGE_MAP(CWorkModeDlg, page::CPageDlg)
    ON_BN_CLICKED(kWmRead, &CWorkModeDlg::OnRead)
    ON_BN_CLICKED(kWmWrite, &CWorkModeDlg::OnWrite)
    ON_BN_CLICKED(kWmReEnter, &CWorkModeDlg::OnReEnter)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWorkModeDlg::CWorkModeDlg(WorkModeData& data) : CPageDlg(workmode_dlg::Template()), data_(data) {
    brush_.CreateSolidBrush(page::kPageColor);
    SetPageIdBox("WorkModePage01");
}

BOOL CWorkModeDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    CFont* font = page::GetLangFontSet(link);
    for (const int id : std::initializer_list<int>{kWmTitle, kWmGroup, 19097, 19102, 19103, 19104, kWmRead, kWmWrite,
                                                  kWmNote, kWmReEnter})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    page::SetDlgItemLangText(link, *this, kWmGroup, "work_mode", page::LookupMode::AppendColon);
    for (const CodeRadio& r : kWorkModeRadios) page::SetDlgItemLangText(link, *this, r.radio, r.key);
    page::SetDlgItemLangText(link, *this, kWmRead, "read");
    page::SetDlgItemLangText(link, *this, kWmWrite, "write");
    page::SetDlgItemLangText(link, *this, kWmNote, "enter_failed");
    page::SetDlgItemLangText(link, *this, kWmReEnter, "resend");
    return TRUE;
}

void CWorkModeDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kWmTitle, title); }

void CWorkModeDlg::OnRead() { StartPageJob(page::kTaskRead); }
void CWorkModeDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

// The choice is taken here, on the UI thread, before the job starts.  No
// radio checked, or the mode shown: nothing to send.
void CWorkModeDlg::OnWrite() {
    if (Job().IsBusy()) return;
    const auto checked = CheckedCode(*this, kWorkModeRadios);
    // A failed write leaves shownMode_ as it was, so pressing Write again sends the same choice
    // again.
    if (!checked || *checked == shownMode_) return;
    modeToWrite_.store(*checked);
    StartPageJob(page::kTaskWrite);
}

// With force false, a record already read gives 1 without a send; the progress is finished even
// though no step was made.
int CWorkModeDlg::ReadJob(bool force) {
    page::HostLink& link = Link();
    link.BeginBusy();
    link.SetProgressRange(1);
    const int result = ReadWorkModeRecord(data_.WorkMode, data_, link, force);
    link.FinishProgress();
    link.EndBusy();
    return result;
}

int CWorkModeDlg::WriteJob() {
    page::HostLink& link = Link();
    link.BeginBusy();
    link.SetProgressRange(4);
    const int result = WriteWorkModeSteps(link, static_cast<std::uint8_t>(modeToWrite_.load()));
    link.FinishProgress();
    link.EndBusy();
    return result;
}

int CWorkModeDlg::RunPageTask(int taskId) {
    switch (taskId) {
    case page::kTaskEnter: return ReadJob(false);
    case page::kTaskRead: return ReadJob(true);
    case page::kTaskWrite: return WriteJob();
    default: return 0;
    }
}

void CWorkModeDlg::OnJobDone(int taskId, LPARAM result) {
    if (result == page::kJobNotStarted) return;
    // Only an enter switches the controls; a failed read or write leaves the working ones in place
    // and shows the failure box.
    if (taskId == page::kTaskEnter)
        page::ShowPageControls(*this, workmode_dlg::kWorking, workmode_dlg::kFailure, result == 1);
    if (result == 1) ShowWorkMode();
    else page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONHAND);
    Invalidate(TRUE);
}

void CWorkModeDlg::ShowWorkMode() {
    std::int32_t mode;
    std::int32_t protect;
    {
        // Both values are copied under one lock, which is released before the controls are
        // touched.
        const auto lock = data_.Lock();
        mode = data_.WorkMode.GetInteger();
        protect = data_.WriteProtect.GetInteger();
    }
    CheckCodeRadio(*this, kWorkModeRadios, mode);
    shownMode_ = mode;
    // Any protect value other than 0 disables Write.
    if (CWnd* write = GetDlgItem(kWmWrite)) write->EnableWindow(protect == 0 ? TRUE : FALSE);
}

HBRUSH CWorkModeDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    return page::PaintPageLabels(dc, wnd, workmode_dlg::kLabels, kWmNote, brush_);
}

WorkModePage::WorkModePage() {
    // Static because the decoders are given a pointer to WorkMode inside this object, and the page
    // is registered with a reference to it.
    static WorkModeData data;
    page::RegisterJobPage<CWorkModeDlg>(data);
}

}  // namespace parameters
