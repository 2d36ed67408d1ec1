#include "vortexut/vortexut_dlg.h"

#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_settings.h"
#include "common/value_format.h"
#include "platform/ui/app.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "typed_number.h"

#include <cmath>
#include <limits>

namespace vortexut {

namespace {

constexpr const char* kPointFileFilter = "*.utf|*.utf|*.utf|*.utf||";
constexpr int kTypedMode = 0;   // the value typed, not collected

// The point-count combo: 2 .. 5.
const page::CodeText kPointCounts[] = {{2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}};

// The row whose control `id` is in column `column` (-1: none).
int RowOf(int id, int RowIds::*column) {
    for (int r = 0; r < kRows; ++r)
        if (Row(r).*column == id) return r;
    return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CVortexTrimDlg, trimkit::CTrimPageDlg)
    ON_CBN_SELCHANGE(kPointCountCombo, &CVortexTrimDlg::OnPointCountChange)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CVortexTrimDlg::OnButton)
END_MESSAGE_MAP()

CVortexTrimDlg::CVortexTrimDlg()
    : CTrimPageDlg(PageTemplate(), trimkit::TrimPageIds{kTitle, kTopLine, kEnterFailedNote, kReEnterButton},
                   "UserTrimPage02"),
      collectSpec_(CollectSpec()) {
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueCursor, 15, 16);
    std::vector<int> valueEdits{kCalibratedEdit, kMultipleEdit, kMediumEdit, kMeterFactorEdit};
    for (int r = 0; r < kRows; ++r)
        for (const int id : {Row(r).frequency, Row(r).flow, Row(r).factor, Row(r).kFactor}) valueEdits.push_back(id);
    SetValueEditCursor(kValueCursor, std::move(valueEdits));
    SetPageIdBox("UserTrimPage02", "提示");
}

CVortexTrimDlg::~CVortexTrimDlg() { *alive_ = false; }

VortexTrimData& CVortexTrimDlg::PageData() const { return static_cast<VortexTrimData&>(Data()); }

void CVortexTrimDlg::DoDataExchange(CDataExchange* dx) {
    CTrimPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kPointCountCombo, combo_);
}

BOOL CVortexTrimDlg::OnInitDialog() {
    CTrimPageDlg::OnInitDialog();
    SetControlFonts();
    iniPath_ = page::GetProgramDir() + "config.ini";
    combo_.FillFromTable(kPointCounts, kRows - 1);
    combo_.SetCurSel(-1);
    CheckRadioButton(kFrequencyRadio, kFlowRadio, kFrequencyRadio);
    CheckRadioButton(kFactorRadio, kKFactorRadio, kFactorRadio);
    return TRUE;
}

BOOL CVortexTrimDlg::DestroyWindow() {
    // A collection still open goes first: its loop is joined before the page goes.
    if (collecting_ != nullptr) collecting_->Abort();
    return CTrimPageDlg::DestroyWindow();
}

int CVortexTrimDlg::Box(Message m, int point, const std::string& file) {
    const MessageText t = TextOf(m);
    return ::MessageBox(GetSafeHwnd(), FormatMessage(m, point, file), t.caption, t.type);
}

void CVortexTrimDlg::Refuse(const Refusal& refusal) {
    if (refusal.text.empty()) Box(refusal.message, refusal.point);
    else ::MessageBox(GetSafeHwnd(), refusal.text, "错误", MB_ICONERROR);
}

// ------------------------------------------------------------------ jobs

int CVortexTrimDlg::RunPageTask(int taskId) {
    View view;
    int result = 0;
    VortexTrimData& data = PageData();
    switch (taskId) {
    case kTaskEnter: result = EnterRead(data, Link(), view); break;
    case kTaskRead: result = ReadTable(data, Link(), readModes_, view); break;
    case kTaskWriteRead: result = WriteReads(Link()); break;
    case kTaskWrite: result = WriteTable(data, Link(), checked_, view); break;
    case kTaskCancel: result = CancelTrim(data, Link(), view); break;
    case kTaskReadMultiple: result = ReadMultiple(data, Link(), view); break;
    case kTaskWriteMultiple: result = WriteMultiple(data, Link(), multiple_, view); break;
    default: return 0;
    }
    std::lock_guard hold(viewMutex_);
    pending_ = std::move(view);
    return result;
}

void CVortexTrimDlg::OnJobDone(int taskId, LPARAM result) {
    View view;
    {
        std::lock_guard hold(viewMutex_);
        std::swap(view, pending_);
    }
    if (taskId == kTaskEnter && result == page::kJobNotStarted) view.showPage = false;
    ApplyView(view);
    if (view.applyModes) {
        SetMode(true, ReadMode(iniPath_, kCollectModeKey));
        SetMode(false, ReadMode(iniPath_, kTrimModeKey));
    }
    Invalidate();
    if (view.message) Box(*view.message);
    if (taskId == kTaskWriteRead) ContinueWrite(static_cast<int>(result));
}

void CVortexTrimDlg::ApplyView(const View& view) {
    if (view.showPage) ShowPageControls(*view.showPage);
    for (const auto& [id, text] : view.texts) SetDlgItemText(id, text);
    for (const auto& [id, shown] : view.values) {
        page::CDDLEdit* edit = Edit(id);
        if (edit == nullptr) continue;
        if (shown.value) edit->SetFloat(shown.changed ? TRUE : FALSE, shown.decimals, *shown.value);
        else edit->SetChangedText("");
    }
    for (const auto& [id, readOnly] : view.readOnly) SetReadOnly(id, readOnly);
    for (const auto& [id, on] : view.enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    if (view.comboCode) {
        if (*view.comboCode == 0) combo_.SetCurSel(-1);
        else combo_.SelectByCode(*view.comboCode);
    }
    if (view.radiosEnabled) EnableRadios(*view.radiosEnabled);
}

void CVortexTrimDlg::SetReadOnly(int id, bool readOnly) {
    if (page::CDDLEdit* edit = Edit(id)) {
        edit->SetReadOnly(readOnly ? TRUE : FALSE);
        edit->Invalidate();
    }
}

void CVortexTrimDlg::EnableRadios(bool on) {
    for (const int id : {kFrequencyRadio, kFlowRadio, kFactorRadio, kKFactorRadio})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

Modes CVortexTrimDlg::CheckedModes() const {
    auto mode = [this](int first, int second) {
        const int checked = GetCheckedRadioButton(first, second);
        return checked == first ? 0 : checked == second ? 1 : -1;
    };
    return Modes{mode(kFrequencyRadio, kFlowRadio), mode(kFactorRadio, kKFactorRadio)};
}

void CVortexTrimDlg::SetMode(bool collectPair, int mode) {
    const int first = collectPair ? kFrequencyRadio : kFactorRadio;
    const int second = collectPair ? kFlowRadio : kKFactorRadio;
    CheckRadioButton(first, second, mode == kTypedMode ? first : second);
    const int n = combo_.GetSelectedCode();
    const bool counted = n >= kFewestPoints && n <= kRows;
    for (const int id : {first, second})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(counted ? TRUE : FALSE);
    if (!counted) return;   // nothing to choose for, nothing kept
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const int typed = collectPair ? ids.frequency : ids.factor;
        const int computed = collectPair ? ids.flow : ids.kFactor;
        SetReadOnly(typed, r >= n || mode != kTypedMode);
        SetReadOnly(computed, r >= n || mode == kTypedMode);
    }
    if (!SaveMode(iniPath_, collectPair ? kCollectModeKey : kTrimModeKey, mode)) Box(Message::SaveFailed, 0, iniPath_);
}

// ------------------------------------------------------- the paired columns

double CVortexTrimDlg::MeterFactor() const {
    VortexTrimData& data = PageData();
    const auto lock = data.Lock();
    return data.MeterFactorK.IsNotRead() ? 1.0 : data.MeterFactorK.GetFloat();
}

// An empty value empties the computed cell; one the typed text cannot give
// shows as "---", which the write refuses.
void CVortexTrimDlg::ShowComputed(int id, std::optional<double> value) {
    page::CDDLEdit* edit = Edit(id);
    if (edit == nullptr) return;
    if (value) edit->SetFloat(TRUE, page::kAutoDecimals, *value);
    else edit->SetFloat(TRUE, page::kAutoDecimals, std::numeric_limits<double>::quiet_NaN());
}

void CVortexTrimDlg::UpdateFlowFromFrequency(int r) {
    const std::string text = GetDlgItemText(Row(r).frequency);
    if (text.empty()) {
        if (page::CDDLEdit* e = Edit(Row(r).flow)) e->SetChangedText("");
        return;
    }
    const std::optional<double> f = Number(text);
    ShowComputed(Row(r).flow, f ? std::optional<double>(FlowFromFrequency(*f, MeterFactor())) : std::nullopt);
}

void CVortexTrimDlg::UpdateFrequencyFromFlow(int r) {
    const std::string text = GetDlgItemText(Row(r).flow);
    if (text.empty()) {
        if (page::CDDLEdit* e = Edit(Row(r).frequency)) e->SetChangedText("");
        return;
    }
    const std::optional<double> flow = Number(text);
    ShowComputed(Row(r).frequency, flow ? FrequencyFromFlow(*flow, MeterFactor()) : std::nullopt);
}

void CVortexTrimDlg::UpdateKFactorFromFactor(int r) {
    const std::string text = GetDlgItemText(Row(r).factor);
    if (text.empty()) {
        if (page::CDDLEdit* e = Edit(Row(r).kFactor)) e->SetChangedText("");
        return;
    }
    const std::optional<double> c = Number(text);
    ShowComputed(Row(r).kFactor, c ? std::optional<double>(KFactorFromFactor(*c, MeterFactor())) : std::nullopt);
}

void CVortexTrimDlg::UpdateFactorFromKFactor(int r) {
    const std::string text = GetDlgItemText(Row(r).kFactor);
    if (text.empty()) {
        if (page::CDDLEdit* e = Edit(Row(r).factor)) e->SetChangedText("");
        return;
    }
    const std::optional<double> k = Number(text);
    ShowComputed(Row(r).factor, k ? std::optional<double>(FactorFromKFactor(*k, MeterFactor())) : std::nullopt);
}

void CVortexTrimDlg::Recompute(int id) {
    // Only a typed (editable) cell computes its partner.
    if (CWnd* w = GetDlgItem(id); w == nullptr || (w->GetStyle() & ES_READONLY) != 0) return;
    if (const int r = RowOf(id, &RowIds::frequency); r >= 0) UpdateFlowFromFrequency(r);
    else if (const int r2 = RowOf(id, &RowIds::flow); r2 >= 0) UpdateFrequencyFromFlow(r2);
    else if (const int r3 = RowOf(id, &RowIds::factor); r3 >= 0) UpdateKFactorFromFactor(r3);
    else if (const int r4 = RowOf(id, &RowIds::kFactor); r4 >= 0) UpdateFactorFromKFactor(r4);
}

BOOL CVortexTrimDlg::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->message == WM_KEYUP)
        if (CWnd* focus = CWnd::GetFocus(); focus != nullptr && IsChild(focus)) Recompute(focus->GetDlgCtrlID());
    return CTrimPageDlg::PreTranslateMessage(msg);
}

// --------------------------------------------------------------- buttons

void CVortexTrimDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    if (const int row = RowOf(control, &RowIds::collect); row >= 0) {
        CollectPoint(row);
        return;
    }
    switch (control) {
    case kReadButton:
        if (Job().IsBusy()) break;
        readModes_ = CheckedModes();
        StartPageJob(kTaskRead);
        break;
    case kWriteButton: StartWrite(); break;
    case kCancelTrimButton: StartCancel(); break;
    case kReEnterButton: StartPageJob(kTaskEnter); break;
    case kReadMultipleButton: StartPageJob(kTaskReadMultiple); break;
    case kWriteMultipleButton: StartWriteMultiple(); break;
    case kLoadButton: LoadPoints(); break;
    case kSaveButton: SavePoints(); break;
    case kFrequencyRadio: SetMode(true, 0); break;
    case kFlowRadio: SetMode(true, 1); break;
    case kFactorRadio: SetMode(false, 0); break;
    case kKFactorRadio: SetMode(false, 1); break;
    default: break;
    }
}

void CVortexTrimDlg::OnPointCountChange() {
    const int n = combo_.GetSelectedCode();
    const Modes modes = CheckedModes();
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const bool used = r < n;
        // A count chosen anew gives every used row its edits back, also
        // those a shorter point file disabled.
        for (const int e : {ids.frequency, ids.flow, ids.factor, ids.kFactor}) {
            if (used)
                if (CWnd* w = GetDlgItem(e)) w->EnableWindow(TRUE);
            if (!used) SetReadOnly(e, true);
        }
        if (used) {
            if (modes.collect >= 0) {
                SetReadOnly(ids.frequency, modes.collect != kTypedMode);
                SetReadOnly(ids.flow, modes.collect == kTypedMode);
            }
            if (modes.trim >= 0) {
                SetReadOnly(ids.factor, modes.trim != kTypedMode);
                SetReadOnly(ids.kFactor, modes.trim == kTypedMode);
            }
        }
        if (CWnd* w = GetDlgItem(ids.collect)) w->EnableWindow(used ? TRUE : FALSE);
    }
    if (CWnd* read = GetDlgItem(kReadButton)) read->SetFocus();
    EnableRadios(true);
}

void CVortexTrimDlg::StartWrite() {
    if (Job().IsBusy()) return;
    TableInput in;
    in.count = combo_.GetSelectedCode();
    if (in.count < kFewestPoints) {
        Box(Message::SelectPointCount);
        return;
    }
    in.modes = CheckedModes();
    for (int r = 0; r < kRows; ++r) {
        in.frequency[r] = GetDlgItemText(Row(r).frequency);
        in.flow[r] = GetDlgItemText(Row(r).flow);
        in.factor[r] = GetDlgItemText(Row(r).factor);
    }
    input_ = std::move(in);
    StartPageJob(kTaskWriteRead);
}

// After the range unit was read: the checks and the question here; the
// table goes out in a second job.
void CVortexTrimDlg::ContinueWrite(int readResult) {
    if (readResult != 1) {
        Box(Message::ReadUnitFailed);
        return;
    }
    CheckedTable table;
    if (const std::optional<Refusal> refusal = CheckTable(PageData(), Link(), input_, table)) {
        Refuse(*refusal);
        return;
    }
    if (Box(Message::Overwrite) != IDYES) return;
    checked_ = table;
    StartPageJob(kTaskWrite);
}

void CVortexTrimDlg::StartCancel() {
    if (Job().IsBusy()) return;
    if (Box(Message::CancelQuestion) != IDYES) return;
    StartPageJob(kTaskCancel);
}

void CVortexTrimDlg::StartWriteMultiple() {
    if (Job().IsBusy()) return;
    float x = 0.0f;
    if (const std::optional<Refusal> refusal = CheckMultiple(Link(), GetDlgItemText(kMultipleEdit), x)) {
        Refuse(*refusal);
        return;
    }
    multiple_ = x;
    StartPageJob(kTaskWriteMultiple);
}

// ------------------------------------------------- the collection dialog

page::CollectDialogSpec CVortexTrimDlg::CollectSpec() {
    page::CollectDialogSpec spec;
    spec.dialog = CollectTemplate();
    spec.valueId = kCollectFrequency;
    spec.secondValueId = kCollectFlow;
    spec.okId = kCollectOk;
    spec.cancelId = kCollectCancel;
    spec.errorLineId = kCollectError;
    spec.labels = {kCollectGroupBox, 17072, kCollectFrequencyUnit, 17073, 17075, kCollectError};
    return spec;
}

page::CollectPoll CVortexTrimDlg::FrequencyPoll(VortexTrimData& data) {
    return [&data](page::HostLink& link) {
        page::CollectReading r;
        // Device variables 4, 0, 1 and 2: the sensor frequency first.
        r.ok = link.Send(33, page::Request(4).Byte(0, 4).Byte(1, 0).Byte(2, 1).Byte(3, 2)) == 1;
        const auto lock = data.Lock();
        r.value = data.SensorValue().GetFloat();
        const double k = data.MeterFactorK.IsNotRead() ? 1.0 : data.MeterFactorK.GetFloat();
        r.second = static_cast<float>(r.value * 3600.0 / UsableK(k));
        return trimkit::FiniteOnly(r);
    };
}

void CVortexTrimDlg::CollectPoint(int row) {
    // No collection while a job talks to the instrument.
    if (Job().IsBusy() || collecting_ != nullptr) return;
    page::CDDLEdit* factor = Edit(Row(row).factor);
    if (factor == nullptr || factor->IsTextEmpty()) {
        Box(Message::CollectNeedsFactor);
        return;
    }
    page::CCollectDialog dialog(collectSpec_, Link(), FrequencyPoll(PageData()), this);
    const std::shared_ptr<bool> alive = alive_;
    collecting_ = &dialog;
    const std::intptr_t answer = dialog.DoModal();
    if (!*alive) return;   // the page went away while the dialog was open
    collecting_ = nullptr;
    if (answer != IDOK || !dialog.Value()) return;
    if (page::CDDLEdit* frequency = Edit(Row(row).frequency)) frequency->SetFloat(TRUE, page::kAutoDecimals, *dialog.Value());
    UpdateFlowFromFrequency(row);
}

// ------------------------------------------------------------ point file

void CVortexTrimDlg::SavePoints() {
    CFileDialog dialog(FALSE, "utf", "*.utf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPointFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    PointFile file;
    file.count = combo_.GetSelectedCode();
    if (file.count == 0) {
        Box(Message::SaveWithoutCount);
        return;
    }
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        file.rows[r] = PointRow{GetDlgItemText(ids.frequency), GetDlgItemText(ids.flow), GetDlgItemText(ids.factor),
                                GetDlgItemText(ids.kFactor)};
    }
    if (!SavePointFile(path, file)) Box(Message::SaveFailed, 0, path);
}

void CVortexTrimDlg::LoadPoints() {
    CFileDialog dialog(TRUE, "utf", "*.utf", OFN_EXPLORER, kPointFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const std::optional<PointFile> file = LoadPointFile(dialog.GetPathName());
    if (!file) {
        Box(Message::PointFileUnreasonable);
        return;
    }
    combo_.SelectByCode(file->count);
    EnableRadios(true);
    const Modes modes = CheckedModes();
    // A typed column takes its value and becomes editable; its partner takes
    // the stored text, read-only.  Nothing is recomputed.
    auto pair = [this](int mode, int typed, int computed, const std::string& typedText, const std::string& computedText) {
        if (mode < 0) return;
        if (page::CDDLEdit* e = Edit(typed)) e->SetChangedText(typedText);
        if (page::CDDLEdit* e = Edit(computed)) e->SetChangedText(computedText);
        SetReadOnly(typed, mode != kTypedMode);
        SetReadOnly(computed, mode == kTypedMode);
    };
    for (int r = 0; r < kRows; ++r) {
        const RowIds ids = Row(r);
        const PointRow& row = file->rows[r];
        if (r < file->count) {
            pair(modes.collect, ids.frequency, ids.flow, row.frequency, row.flow);
            pair(modes.trim, ids.factor, ids.kFactor, row.factor, row.kFactor);
            if (CWnd* w = GetDlgItem(ids.factor)) w->EnableWindow(TRUE);
            if (CWnd* w = GetDlgItem(ids.collect)) w->EnableWindow(TRUE);
            continue;
        }
        if (modes.collect >= 0)
            for (const int id : {ids.frequency, ids.flow}) {
                if (page::CDDLEdit* e = Edit(id)) e->SetChangedText("");
                SetReadOnly(id, true);
            }
        if (page::CDDLEdit* e = Edit(ids.factor)) {
            e->SetChangedText("");
            e->EnableWindow(FALSE);
        }
        if (CWnd* w = GetDlgItem(ids.collect)) w->EnableWindow(FALSE);
    }
}

// ------------------------------------------------------------ the plug-in

VortexTrimPage::VortexTrimPage() {
    static VortexTrimData data;
    InstallVortexTrimDecoders(data);
    page::PageRegistration registration;
    registration.createDialog = [] { return std::make_unique<CVortexTrimDlg>(); };
    registration.data = &data;
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace vortexut
