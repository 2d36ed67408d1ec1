/*
 * Runs a device page with one on/off setting and one temperature, from dialog template to
 * instrument records. The buttons start page jobs; RunPageTask carries them out through
 * ReadDryness or WriteDryness, and OnJobDone brings the outcome back to the controls. DrynessData
 * holds the decoded values and is read under its lock, while toWrite_ and writeProtect_ carry data
 * between the dialog handlers and the job. OnWrite has to fill toWrite_ before it starts the job,
 * because the job sends whatever is stored there.
 */
#include "parameters/dryness_dlg.h"

#include "common/enter_failure.h"
#include "common/genuineness.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/parameter_record.h"
#include "common/shared_decoders.h"
#include "common/write_protect.h"
#include "page_constants.h"

#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <array>
#include <cmath>

namespace parameters {

using namespace page::records;

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace dryness_dlg {

constexpr UINT kDcCursor = 19002;
constexpr double kHighestLiquefaction = 40.0;
// The bounds as the check holds them: 0 itself is refused, 40.0 accepted.
constexpr const char* kRangeMessage = "错误：液化温度范围不合理！(范围: 大于 0 degC，不大于 40.0 degC)";
constexpr page::EnterFailureControls kFailure{.topRule = kDcRule, .note = kDcNote, .reEnterButton = kDcReEnter};
// These are the controls ShowPageControls swaps against the note and the re-enter button when
// entering the page fails. The title and the top rule are in neither set. The array size is fixed,
// so a new control needs both an entry and a larger count.
constexpr std::array<int, 10> kWorking{kDcSwitchLabel, kDcTemperatureLabel, kDcTemperatureUnit, kDcApplicability,
                                       kDcLowerRule,   kDcGroup,           kDcTemperature,     kDcSwitch,
                                       kDcRead,        kDcWrite};
// Static controls for PaintPageLabels; the two etched rules are left out because they carry no
// text.
constexpr std::array<int, 7> kLabels{kDcTitle, kDcSwitchLabel, kDcGroup, kDcApplicability, kDcTemperatureLabel,
                                     kDcTemperatureUnit, kDcNote};
// The codes are the byte values themselves: ShowData selects by them and OnWrite sends the
// selected one.
constexpr page::CodeText kSwitchTable[] = {{0, "关闭"}, {1, "开启"}};

DialogTemplate MakeTemplate() {
    DialogTemplate d;
    d.id = 19000;
    d.cx = 434;
    d.cy = 220;
    // The note and the re-enter button are created hidden because they share space with the
    // working controls: the note covers y 60 to 72, while the applicability line covers 50 to 62.
    // The two sets are therefore not meant to be visible together.
    d.controls = {
        {kDcTitle, ControlKind::Static, 10, 8, 300, 12, 0, "干度补偿"},
        {kDcRule, ControlKind::Static, 10, 24, 414, 2, SS_ETCHEDHORZ, ""},
        {kDcGroup, ControlKind::Static, 20, 34, 200, 12, 0, "干度补偿设置："},
        {kDcApplicability, ControlKind::Static, 10, 50, 414, 12, SS_CENTER, "该功能只适用于蒸汽。"},
        {kDcSwitchLabel, ControlKind::Static, 60, 74, 90, 12, SS_RIGHT, "开启/关闭:"},
        {kDcSwitch, ControlKind::ComboBox, 156, 72, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL, ""},
        {kDcTemperatureLabel, ControlKind::Static, 60, 98, 90, 12, SS_RIGHT, "液化温度:"},
        {kDcTemperature, ControlKind::Edit, 156, 96, 90, 14, ES_AUTOHSCROLL, ""},
        {kDcTemperatureUnit, ControlKind::Static, 252, 98, 60, 12, 0, "degC"},
        {kDcLowerRule, ControlKind::Static, 10, 126, 414, 2, SS_ETCHEDHORZ, ""},
        {kDcRead, ControlKind::Button, 120, 140, 70, 18, BS_PUSHBUTTON, "读取"},
        {kDcWrite, ControlKind::Button, 230, 140, 70, 18, BS_PUSHBUTTON, "写入"},
        {kDcNote, ControlKind::Static, 10, 60, 414, 12, CTL_HIDDEN,
         "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
        {kDcReEnter, ControlKind::Button, 10, 80, 80, 18, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"},
    };
    return d;
}

const DialogTemplate& Template() {
    static const DialogTemplate t = MakeTemplate();
    return t;
}

}  // namespace dryness_dlg

DrynessData::DrynessData() {
    Register(Switch);
    Register(LiquefactionTemperature);
    RecordLayout layout;
    // The layout keeps the addresses of this object's items, so the object must stay where it was
    // built for as long as its decoders are in use.
    layout.fields.push_back({kDrynessSwitchSelector, kIndexAt, FieldKind::Byte, &Switch});
    layout.fields.push_back({kLiquefactionSelector, kFloatA, FieldKind::Float, &LiquefactionTemperature});
    InstallRecordDecoders(*this, std::move(layout));
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    shared.cmd253 = true;   // the genuineness handshake's reply
    page::InstallSharedDecoders(*this, shared);
}

bool LiquefactionInRange(std::optional<double> t) {
    // The optional is tested first, so an empty value is refused without being dereferenced. The
    // finite test refuses NaN and infinities; 0.5 passes, 40.1 does not.
    return t && std::isfinite(*t) && *t > 0.0 && *t <= dryness_dlg::kHighestLiquefaction;
}

// The authenticity exchange comes first, and unless it yields 1 neither value is requested. After
// that each value is requested if force is set or it has not been read yet, so entering again
// after a partial failure asks only for what is still missing. The first failed send ends the
// loop, but control still reaches FinishProgress and EndBusy, which pair with the calls at the
// top.
int ReadDryness(DrynessData& data, page::HostLink& link, bool force) {
    link.BeginBusy();
    link.SetProgressRange(3);
    int elapsedMs = 0;
    int result = page::RunDeviceAuthenticity(data, link, &elapsedMs) == 1 ? 1 : 0;
    // The check moves the progress bar only if it took longer than kStepAboveMs.
    if (result == 1 && elapsedMs > kStepAboveMs) link.StepProgress();
    // Both pairs in a braced list must have the same type, hence the cast on the first item.
    for (const auto& [selector, item] : {std::pair{kDrynessSwitchSelector, static_cast<page::CHartItem*>(&data.Switch)},
                                         std::pair{kLiquefactionSelector, &data.LiquefactionTemperature}}) {
        if (result != 1) break;
        bool due = force;
        {
            // The lock covers just the test and is released before Send, so it is not held during
            // the exchange with the instrument.
            const auto lock = data.Lock();
            due = due || item->IsNotRead();
        }
        if (!due) continue;
        result = link.Send(kParameterRead, ReadRequest(selector, 0)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// Sends only the parts of the write that are present; an empty write sends nothing and returns 1.
// The switch goes first, and if it fails the temperature is not sent. If the temperature fails
// instead, the switch record has already gone out and is not taken back.
int WriteDryness(page::HostLink& link, const DrynessWrite& write) {
    link.BeginBusy();
    link.SetProgressRange(2);
    int result = 1;
    if (write.on) {
        // The switch byte and its one's complement, which the instrument checks.
        const std::uint8_t v = *write.on;
        // For on, v is 1 and the pair is 1, 254; for off it is 0, 255.
        const std::uint8_t bytes[] = {v, static_cast<std::uint8_t>(255 - v)};
        result = link.Send(kParameterWrite, ByteRecord(kDrynessSwitchSelector, bytes)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    }
    if (result == 1 && write.temperature) {
        result = link.Send(kParameterWrite, FloatRecord(kLiquefactionSelector, 0, *write.temperature)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

BEGIN_MESSAGE_MAP(CDrynessDlg, page::CPageDlg)
    ON_BN_CLICKED(kDcRead, &CDrynessDlg::OnRead)
    ON_BN_CLICKED(kDcWrite, &CDrynessDlg::OnWrite)
    ON_BN_CLICKED(kDcReEnter, &CDrynessDlg::OnReEnter)
    ON_CBN_SELCHANGE(kDcSwitch, &CDrynessDlg::OnSwitchChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDrynessDlg::CDrynessDlg(DrynessData& data) : CPageDlg(dryness_dlg::Template()), data_(data) {
    brush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetPageIdBox("DrynessCompensatePage01");
    SetValueEditCursor(dryness_dlg::kDcCursor, {kDcTemperature});
}

void CDrynessDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kDcSwitch, switch_);
    DDX_Control(dx, kDcTemperature, temperature_);
}

BOOL CDrynessDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    CFont* font = page::GetLangFontSet(Link());
    for (const int id : {kDcTitle, kDcSwitchLabel, kDcTemperatureLabel, kDcTemperatureUnit, kDcApplicability, kDcGroup,
                         kDcTemperature, kDcSwitch, kDcRead, kDcWrite, kDcNote, kDcReEnter})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    switch_.FillFromTable(dryness_dlg::kSwitchTable, static_cast<int>(std::size(dryness_dlg::kSwitchTable)));
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, dryness_dlg::kDcCursor, 15, 16);
    return TRUE;
}

void CDrynessDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kDcTitle, title); }

void CDrynessDlg::OnRead() { StartPageJob(page::kTaskRead); }
void CDrynessDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

void CDrynessDlg::OnSwitchChange() {
    if (CWnd* read = GetDlgItem(kDcRead)) read->SetFocus();
}

// What changed is taken and the temperature checked here, before the job:
// a refused temperature sends nothing, not even a changed switch.
void CDrynessDlg::OnWrite() {
    // Leaving while a job runs also keeps toWrite_ from being replaced under a write in progress.
    if (Job().IsBusy()) return;
    DrynessWrite write;
    if (temperature_.UserChanged.load() != 0) {
        const page::TypedValue t =
            temperature_.ReadTyped(page::ValueBounds{0.0, dryness_dlg::kHighestLiquefaction});
        // An empty field and a word are told as such; a number outside the
        // range (0 itself included, and one past the single range) gets the
        // page's own range text.
        if (!t && t.error != page::ParseError::OutOfRange) {
            const std::string field = page::FieldNameOfLabel(GetDlgItemText(kDcTemperatureLabel));
            ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), t, field), "错误", MB_ICONHAND);
            return;
        }
        // Two cases arrive here: a number ReadTyped accepted, such as 0, and one it reported as
        // out of range, such as 41. Both fail this test, so the dereference below is reached only
        // with a usable value.
        if (!LiquefactionInRange(t.value)) {
            ::MessageBox(GetSafeHwnd(), dryness_dlg::kRangeMessage, "错误", MB_ICONHAND);
            return;
        }
        write.temperature = static_cast<float>(*t.value);
    }
    // The switch is included only if the user touched it; with nothing selected, off is sent. If
    // neither field changed, toWrite_ is empty and the job still runs, which refreshes the write
    // protection state.
    if (switch_.UserChanged.load() != 0)
        write.on = static_cast<std::uint8_t>(switch_.GetCurSel() < 0 ? 0 : switch_.GetSelectedCode());
    toWrite_ = write;
    StartPageJob(page::kTaskWrite);
}

int CDrynessDlg::RunPageTask(int taskId) {
    page::HostLink& link = Link();
    int result = 0;
    switch (taskId) {
    case page::kTaskEnter: result = ReadDryness(data_, link, false); break;
    case page::kTaskRead: result = ReadDryness(data_, link, true); break;
    case page::kTaskWrite: result = WriteDryness(link, toWrite_); break;
    default: return 0;
    }
    // Write protection is queried only after the task succeeded, and before OnJobDone calls
    // ShowData, which uses the stored state to enable the controls. A failed task leaves the
    // previous state in place.
    if (result == 1) writeProtect_.store(page::QueryWriteProtect(data_, link));
    return result;
}

void CDrynessDlg::OnJobDone(int taskId, LPARAM result) {
    // A job that never started changes nothing on the page. Any success brings the working
    // controls back, which is what ends the failure view after a re-enter. A failed read or write
    // keeps the controls and the typed values; only a failed enter hides them.
    if (result == page::kJobNotStarted) return;
    if (result == 1) {
        page::ShowPageControls(*this, dryness_dlg::kWorking, dryness_dlg::kFailure, true);
        ShowData();
    } else {
        if (taskId == page::kTaskEnter)
            page::ShowPageControls(*this, dryness_dlg::kWorking, dryness_dlg::kFailure, false);
        page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONHAND);
    }
    Invalidate(TRUE);
}

void CDrynessDlg::ShowData() {
    std::int32_t on;
    float t;
    {
        // Both values are copied under one lock, and the controls are updated after it is
        // released.
        const auto lock = data_.Lock();
        on = data_.Switch.GetInteger();
        t = data_.LiquefactionTemperature.GetFloat();
    }
    switch_.SelectByCode(on);
    temperature_.SetFloat(FALSE, page::kAutoDecimals, t);
    // Zero means writable; any other stored value disables the switch and the write button.
    const BOOL writable = writeProtect_.load() == 0 ? TRUE : FALSE;
    for (const int id : {kDcSwitch, kDcWrite})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(writable);
}

HBRUSH CDrynessDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    if (wnd != nullptr && dc != nullptr && wnd->GetDlgCtrlID() == kDcApplicability) dc->SetTextColor(kBlue);
    return page::PaintPageLabels(dc, wnd, dryness_dlg::kLabels, kDcNote, brush_);
}

DrynessPage::DrynessPage() {
    // The registered page refers to this object, so it is static and outlives the constructor.
    static DrynessData data;
    page::RegisterJobPage<CDrynessDlg>(data);
}

}  // namespace parameters
